/*
 * Paints a one-line caption over a copy of the parent's background, switching fonts for the
 * mnemonic letter.
 */
#include "CMFC_Text.h"

#include <cstring>

#include "PageDrawing.h"

namespace {
void MakeFont(CFont* font, int height, bool underline) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfUnderline = underline ? 1 : 0;
  std::strcpy(lf.lfFaceName, "Arial");
  font->CreateFontIndirect(&lf);
}
}  // namespace

CMFC_Text::CMFC_Text(int height) {
  MakeFont(&m_font, height, false);
  MakeFont(&m_underlined, height, true);
}

void CMFC_Text::SetCaption(const char* text) {
  m_strCaption = text ? text : "";
  if (m_hWnd) Invalidate(FALSE);
}

void CMFC_Text::OnPaint() {
  COffscreenPaint dc(this);
  CopyParentBackground(this, &dc);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  // With TA_UPDATECP each TextOut ignores its coordinates and continues where the last one ended:
  // "Mi&x it" is drawn as "Mi", "x" and " it". A later ampersand is drawn as it stands.
  dc.SetTextAlign(TA_UPDATECP);
  dc.MoveTo(0, 0);
  CFont* oldFont = dc.SelectObject(&m_font);
  const char* s = m_strCaption;
  const char* amp = std::strchr(s, '&');
  if (!amp) {
    dc.TextOut(0, 0, s, (int)std::strlen(s));
  } else {
    dc.TextOut(0, 0, s, (int)(amp - s));
    // An ampersand at the very end has no letter to underline.
    if (amp[1]) {
      dc.SelectObject(&m_underlined);
      dc.TextOut(0, 0, amp + 1, 1);
      dc.SelectObject(&m_font);
      dc.TextOut(0, 0, amp + 2, (int)std::strlen(amp + 2));
    }
  }
  dc.SelectObject(oldFont);
}
