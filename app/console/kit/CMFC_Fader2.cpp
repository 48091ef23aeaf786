/*
 * Places the cap and the markings with the same rounding and keeps the cap near the left edge,
 * with the labels to its right. A press notes whether it hit the cap before the base class can
 * move the cap there; the double-click that may follow uses that note to choose whether to reset.
 */
#include "CMFC_Fader2.h"

#include <algorithm>
#include <cmath>

#include "AfxGdi.h"
#include "CDC.h"

void CMFC_Fader2::SetDefault(float v) {
  m_fDefault = ClampToRange(v);
}

// 118 - 25.4 = 92.6 gives 93 here, where the base class cuts it to 92. DrawScale places the
// marking ticks by it too, so a cap on a marking's value meets its tick.
int CMFC_Fader2::ThumbFromValue(float fValue) const {
  return (int)std::floor(Fraction(fValue) * (float)(m_nTop - m_nBottom) + (float)m_nBottom + 0.5f);
}

void CMFC_Fader2::OnLButtonDown(UINT flags, CPoint p) {
  if (m_bHold) return;
  SetFocus();
  Layout();
  m_bOnThumb = OnThumb(p);
  if (flags & MK_SHIFT) {
    SetPos(m_fDefault, FALSE);
    // m_bDragging is not set here, so later moves do not drag the cap off the default; the capture
    // still brings the release to this window.
    SetCapture();
    Send(NotifyPressed);
    return;
  }
  CMFC_Fader::OnLButtonDown(flags, p);
}

void CMFC_Fader2::OnLButtonDblClk(UINT, CPoint) {
  if (m_bHold) return;
  if (m_bOnThumb) SetPos(m_fDefault, FALSE);
  Send(NotifyDoubleClicked);
}

int CMFC_Fader2::BitmapWidth() const {
  BITMAP info{};
  if (s_pThumb && s_pThumb->m_hObject) s_pThumb->GetBitmap(&info);
  return info.bmWidth ? (int)info.bmWidth : 12;
}

// The halves cancel, so the cap starts at column 4 at any width; a 12-pixel bitmap is centred on
// column 10, the cx of DrawScale.
int CMFC_Fader2::ThumbLeft(int) const { return BitmapWidth() / 2 + 4 - BitmapWidth() / 2; }

CPoint CMFC_Fader2::CapOrigin(int w) const { return CPoint(ThumbLeft(w) + 3, 0); }

void CMFC_Fader2::DrawScale(CDC& dc, int w, int h) {
  const int b = BitmapWidth(), cx = b / 2 + 4;
  CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT)), shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* old = dc.SelectObject(&light);
  if (m_markings.empty()) {
    float y = (float)m_nTop;
    const float step = (float)(m_nBottom - m_nTop) / 10.0f;
    for (int k = 0; k <= 10; ++k, y += step) {
      dc.MoveTo(2, (int)y);
      dc.LineTo(cx - 2, (int)y);
      dc.MoveTo(cx + 2, (int)y);
      dc.LineTo(w - 2, (int)y);
    }
  } else {
    CFont* oldFont = dc.SelectObject(s_pLabelFont);
    const UINT oldAlign = dc.SetTextAlign(TA_RIGHT);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.TextOut(w - 2, 2, m_strCaption);
    for (const CMarking& m : m_markings) {
      const int y = ThumbFromValue(m.fValue);
      dc.MoveTo(2, y);
      dc.LineTo(cx - 2, y);
      dc.MoveTo(cx + 2, y);
      dc.LineTo(cx + b / 2 + 2, y);
      if (m.nFlags < 0 || m.nFlags > 2) continue;
      dc.SelectObject(m.nFlags == 1 ? s_pSymbolFont : s_pLabelFont);
      // tm was measured in the label face and centres the symbol labels too.
      dc.TextOut(w - 2, y - tm.tmHeight / 2, m.strLabel);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
  }
  if (m_bFocus) {
    CRect f(2, 2, cx + b / 2 + 2, h - 3);
    dc.DrawFocusRect(&f);
  }
  dc.FillSolidRect(cx - 2, m_nTop, 5, m_nBottom - m_nTop + 1, RGB(64, 64, 64));
  dc.SelectObject(&shadow);
  dc.MoveTo(cx - 1, m_nBottom - 1);
  dc.LineTo(cx - 1, m_nTop + 1);
  dc.LineTo(cx + 2, m_nTop + 1);
  dc.SelectObject(old);
}
