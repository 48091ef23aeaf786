// The Tempo dialog: a tempo (hundredths of a BPM), whether it changes the
// tempo in force or inserts a new one, the time of a new one, and a tap
// button that sets the tempo from the interval between the last two taps
// (whole BPM, no averaging, no time-out). The values belong to the caller.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CTempoDlg : public CGenDialog {
 public:
  enum ETempoType { ChangeMostRecent = 0, InsertNew = 1 };

  CTempoDlg(CPropIntFix100* pTempo, CPropEnum* pType, CPropTime* pTime, CPropBool* pStretch, int nLowTempo,
            int nHighTempo, CSeq* pSeq, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // One tap at the multimedia time (ms). The first only starts the count.
  void OnTapTempo();
  // The tempo of an interval between taps, clamped to the dialog's range.
  static int TempoOfInterval(DWORD nMs, int nLow, int nHigh);

  DWORD m_nLastTap = 0xFFFFFFFFu;  // no tap yet
  int m_nLowTempo, m_nHighTempo;
  CPropIntFix100* m_pTempo;
  CPropEnum* m_pType;
};
