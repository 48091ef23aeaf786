// The modeless progress window of long operations, with an optional Cancel
// button: a small centred window, or a strip laid over the bottom of the
// main window (the reference window is then the status bar).
#pragma once

#include "Afx.h"

class CPercentDoneDlg : public CDialog {
public:
  enum { IDD = 887, IDC_BAR = 26707 };
  CPercentDoneDlg(LPCSTR caption, BOOL canCancel, CWnd* refWnd, BOOL strip);

  // TRUE when the user cancelled. A total of 0 closes the window (FALSE).
  BOOL SetProgress(LONG done, LONG total);
  // The text on the bar: " 25% done", in the strip form after the caption.
  CString GetBarText() const;
  void DrawBar(CDC* dc);
  // The bar's rectangle in the window's client coordinates.
  CRect GetBarRect() const;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  CString m_strCaption;
  BOOL m_bCanCancel;
  BOOL m_bCancelled = FALSE;
  BOOL m_bStrip;
  int m_nPercent = 0;
  int m_nLastPos = -1, m_nPos = 0;
  COLORREF m_clrBar = 0, m_clrBarText = 0;
  CWnd* m_pRefWnd;
};
