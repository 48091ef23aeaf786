/*
 * Builds one LOGFONT from face and size, both for creating the font and for opening the dialog on
 * it.
 */
#include "TimeDisplayFont.h"

#include <cstring>

#include "AfxFontDialog.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CProperty.h"

namespace {
LOGFONT TimeLogFont(const CString& face, int size, CDC* dc) {
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading: 30 points at 96 dots
  // per inch give -40.
  lf.lfHeight = -MulDiv(size, dc->GetDeviceCaps(LOGPIXELSY), 72);
  lf.lfWeight = 900;
  lf.lfCharSet = GetTextCharSet();
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}
}  // namespace

BOOL CreateTimeDisplayFont(CFont& font, CString& face, int& size, CDC* dc, LPCSTR fallbackFace) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    LOGFONT lf = TimeLogFont(face, size, dc);
    if (font.CreateFontIndirect(&lf)) return TRUE;
    // After a first failure the caller's face and size are overwritten, and they stay so even if
    // the second attempt fails too.
    size = 8;
    face = fallbackFace;
  }
  return FALSE;
}

BOOL ChooseTimeDisplayFont(CWnd* owner, CString& face, int& size, COLORREF& colour, BOOL bInitFromFont) {
  CClientDC dc(owner);
  LOGFONT lf = TimeLogFont(face, size, &dc);
  DWORD flags = CF_SCREENFONTS | CF_EFFECTS | CF_NOVECTORFONTS | CF_FORCEFONTEXIST | CF_LIMITSIZE;
  if (bInitFromFont) flags |= CF_INITTOLOGFONTSTRUCT;
  CBaseApp* app = CBaseApp::Get();
  if (!app || !app->IsJapanese()) flags |= CF_ANSIONLY;
  CFontDialog dialog(&lf, flags, &dc, owner);
  // The dialog counts in tenths of a point, so 30 goes in as 300 and is divided by 10 on the way
  // out.
  dialog.m_cf.iPointSize = size * 10;
  dialog.m_cf.rgbColors = colour;
  dialog.m_cf.nSizeMin = 18;
  dialog.m_cf.nSizeMax = 96;
  // On Cancel the caller's face, size and colour are left untouched.
  if (dialog.DoModal() != IDOK) return FALSE;
  face = dialog.GetFaceName();
  size = dialog.GetSize() / 10;
  colour = dialog.GetColor();
  return TRUE;
}
