// The Detect Pitch page: the pitch range, the confidence threshold, the
// shortest note (a note value's name or a tick count), the bend range and
// spacing, and the destination track.
#pragma once

#include "CGenPropertyPage.h"

struct CPitchDetectProps;

class CDetectPitchDlg : public CGenPropertyPage {
 public:
  CDetectPitchDlg(CPitchDetectProps* pProps, int nTimebase);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // A minimum duration as the box shows it: the name of the note value of
  // that length at the timebase, else the number.
  static CString DurationText(int nTicks, int nTimebase);
  // What the box's text stores: a note value's length, else the number;
  // below 2 it is 1.
  static int DurationFromText(LPCSTR pszText, int nTimebase);

 private:
  CPitchDetectProps* m_pProps;
  int m_nTimebase;
};
