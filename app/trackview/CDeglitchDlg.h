// The Deglitch dialog: which notes go (shorter than a duration, higher than
// a key, softer than a velocity, each behind its check box) beside what the
// scan found in the selection. The thresholds and the check boxes come from
// the settings and go back there on OK; the unit of the duration (ticks or
// milliseconds) is kept while the program runs. Whatever the unit shown,
// m_duration holds milliseconds once the dialog has closed with OK.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"

class CDeglitchDlg : public CGenDialog {
 public:
  enum { UnitTicks = 0, UnitMsecs = 1 };
  enum { MaxMsecs = 500 };

  // The scan's results: shortest duration in ticks, highest key, lowest
  // velocity; -1 for none.
  CDeglitchDlg(CSeq* pSong, int nShortest, int nHighest, int nLowest);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The unit every dialog starts in (the last one confirmed).
  static int GetRememberedUnit();
  static void SetRememberedUnit(int nUnit);

  CPropInt m_duration;  // in the unit shown while the dialog is open
  CPropPitch m_pitch;
  CPropInt m_velocity;
  int m_bUseDuration = FALSE;
  int m_bUsePitch = FALSE;
  int m_bUseVelocity = FALSE;
  int m_nUnit;

 private:
  // Through the song's first tempo and its ticks per quarter note.
  LONG MsecsToTicks(LONG nMsecs) const;
  LONG TicksToMsecs(LONG nTicks) const;
  // The duration's range in the unit (0..500 ms).
  void SetDurationRange();
  void ShowMeasured();

  int m_nShortest, m_nHighest, m_nLowest;
};
