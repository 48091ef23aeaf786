// The program's About box: title and version, the notice line, the banner
// and the icon on a white-to-blue background. Every second click on the
// icon (counted over all About boxes of the run) shows the credits, never
// while a song plays.
#pragma once

#include "Afx.h"

class CAboutDlg : public CDialog {
public:
  enum { IDD = 543 };
  explicit CAboutDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  // "2.0" of "2.0.360": the version up to its second '.', else whole.
  static CString ShortVersion(LPCSTR version);
  static constexpr const char* kVersion = "2.0.360";

  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint p) override;
  // The credits over the screen until 5 s have passed or the mouse is clicked.
  virtual void ShowCredits();

  // The alternating switch of the credits (tests start it afresh).
  static void ResetCreditsSwitchForTest();
  // Called with the credits window once it shows (tests end it from there).
  static void SetCreditsShownHookForTest(void (*hook)(CWnd* credits));
};
