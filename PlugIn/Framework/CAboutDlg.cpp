/*
 * Paints the About box around two hidden controls that serve as placeholders. OnInitDialog settles
 * which picture frame is used and hides both frames; OnEraseBkgnd, OnPaint and OnCtlColor then
 * work from their positions. The background is split at the picture's lower edge, and the child
 * controls are drawn without a fill so that it shows through.
 */
#include "CAboutDlg.h"

#include "PageDrawing.h"
#include "PlugInModule.h"
#include "afx/AfxNotifyIcon.h"

CAboutDlg::CAboutDlg(UINT dialog, int iconFrame, UINT bitmap, UINT icon, CWnd* parent, int pictureFrame)
    : CDialog(dialog, parent), m_nIconFrame(iconFrame), m_nBitmap(bitmap), m_nIcon(icon), m_nPictureFrame(pictureFrame) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Needs the controls to exist, so it follows the base call. 0 means that no frame was given.
  if (!m_nPictureFrame) m_nPictureFrame = GetDlgItem(IDC_ABOUT_PICTURE) ? IDC_ABOUT_PICTURE : IDC_ABOUT_PICTURE_ALT;
  // The frames only say where the pictures go.
  if (CWnd* picture = GetDlgItem(m_nPictureFrame)) picture->ShowWindow(SW_HIDE);
  if (CWnd* icon = GetDlgItem(m_nIconFrame)) icon->ShowWindow(SW_HIDE);
  return TRUE;
}

CRect CAboutDlg::PictureRect() const { return ChildRect(this, m_nPictureFrame); }
CRect CAboutDlg::IconRect() const { return ChildRect(this, m_nIconFrame); }

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  const CRect picture = PictureRect();
  CBitmap bitmap;
  {
    CPlugInModuleState state;
    if (bitmap.LoadBitmap(m_nBitmap)) {
      BITMAP bm{};
      bitmap.GetBitmap(&bm);
      CDC memory;
      memory.CreateCompatibleDC(&dc);
      CBitmap* old = memory.SelectObject(&bitmap);
      dc.BitBlt(picture.left, picture.top, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
      // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
      // first.
      memory.SelectObject(old);
    }
    if (HICON icon = LoadIcon(PlugInInstance(), MAKEINTRESOURCE(m_nIcon))) {
      const CRect at = IconRect();
      DrawIcon(dc, at.left, at.top, icon);
      DestroyIcon(icon);
    }
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  // With no picture frame the rectangle is empty and the gradient starts at the top.
  const int split = PictureRect().bottom;
  CRect band(client.left, client.top, client.right, split);
  dc->FillSolidRect(&band, RGB(255, 255, 255));
  FillVerticalGradient(dc, CRect(client.left, split, client.right, client.bottom), RGB(255, 255, 255),
                       RGB(128, 128, 200));
  // TRUE reports the background as done, which keeps the default erase away.
  return TRUE;
}

HBRUSH CAboutDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  char cls[64] = {0};
  if (wnd) wnd->GetClassName(cls, sizeof cls);
  // Trackbars also ask for their colour as statics; they and the icon frame keep the base's brush.
  if ((ctlColor == CTLCOLOR_BTN || ctlColor == CTLCOLOR_STATIC) && wnd && wnd->GetDlgCtrlID() != m_nIconFrame &&
      lstrcmpi(cls, "msctls_trackbar32") != 0) {
    dc->SetBkMode(TRANSPARENT);
    return (HBRUSH)GetStockObject(HOLLOW_BRUSH);
  }
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
