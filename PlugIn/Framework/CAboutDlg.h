// The About box of a framework library: a white band with the library's
// picture and icon over a gradient to a light violet, the product line and
// the maker's notice drawn transparently over it.
#pragma once

#include "FrameworkRes.h"
#include "afx/CDialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr)
      : CAboutDlg(IDD_ABOUTBOX, IDC_ABOUT_ICON, IDB_ABOUT, IDI_ABOUT, parent) {}
  // dialog the template; iconFrame the hidden frame the icon is drawn at;
  // bitmap and icon the pictures. The picture frame is the template's
  // 1017, else its 1032, else the frame of the given id.
  CAboutDlg(UINT dialog, int iconFrame, UINT bitmap, UINT icon, CWnd* parent, int pictureFrame = 0);

  BOOL OnInitDialog() override;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT, CPoint) override {}
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

  // The frames' rectangles in client coordinates (empty when missing).
  CRect PictureRect() const;
  CRect IconRect() const;
  int m_nIconFrame;

 private:
  UINT m_nBitmap, m_nIcon;
  int m_nPictureFrame;
};
