// Split Clips: at a time, repeatedly every so many measures from a start
// measure, at each marker, or where the clip is silent for so many
// measures. The command owns the values (they persist from one use to the
// next); only the fields of the chosen way are enabled, and a song without
// markers cannot choose the markers.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CSplitClipsDlg : public CGenDialog {
 public:
  enum { AtTime = 0, Repeatedly = 1, AtMarkers = 2, WhenSilent = 3 };

  CSplitClipsDlg(CPropEnum& type, CPropTime& time, CPropInt& startMeasure, CPropInt& every, CPropInt& silence,
                 BOOL bHasMarkers, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

 private:
  // Enables the fields of one way and disables the others.
  void EnableFields(int nType);
  CPropEnum& m_type;
  BOOL m_bHasMarkers;
};
