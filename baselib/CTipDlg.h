// The tip of the day: one tip at a time from "TipOfTheDay.txt" (the user's
// own copy in the settings folder, else the shipped one), resuming where it
// stopped last time, and the show-at-start-up choice. A tip starts with '>'
// at the start of a line and ends with '<' at the end of a line; "\n" and
// "\p" make line and paragraph breaks; text between tips is ignored, so a
// comment may name the markers in its running text.
#pragma once

#include <cstdio>

#include "CGenDialog.h"

class CTipDlg : public CGenDialog {
public:
  enum { IDD = 892 };
  explicit CTipDlg(CWnd* parent = nullptr);
  ~CTipDlg() override;

  // Reads the next tip into m_strTip (from the beginning again after the
  // last one). A file without a complete tip is reported as corrupt once a
  // whole pass has found none.
  void GetNextTipString(CString& tip);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnPaint() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  int m_bStartup = TRUE;
  CString m_strTip;
  FILE* m_pTipFile = nullptr;

private:
  int ReadChar();
  // Whether the next character read stands at the start of a line: only
  // there does '>' open a tip.
  bool m_bLineStart = true;
};
