// The Fit to Time dialog: where the selected range shall end (New Thru) and
// whether the tempo map or the event times change. It shows times in a
// format of its own, remembered from one use to the next (SMPTE at first):
// while it exists the program's time format is its own, and the program's
// comes back when its window goes. "F&ormat" switches how times show and
// nothing else. "Stretch Audio" is hidden and always handed back off.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CTrkEvtSelection;

class CFitToTimeDlg : public CGenDialog {
 public:
  enum Fit { TempoMap = 0, EventTimes = 1 };

  explicit CFitToTimeDlg(CTrkEvtSelection* pSel);
  ~CFitToTimeDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDestroy() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The dialog's own format (1 SMPTE, 0 measure:beat:tick) that the next
  // dialog starts in.
  static int GetOwnTimeFormat();
  static void SetOwnTimeFormat(int nFormat);

  CPropTime m_newThru;
  CPropEnum m_fit;
  CPropBool m_bStretchAudio;
  CTrkEvtSelection* m_pSel;

 private:
  void ShowRangeTexts();
  void ToggleFormat();
  void RestoreProgramFormat();

  int m_nSavedFormat;
  BOOL m_bFormatRestored = FALSE;
  int m_nFocusId = 0;  // the control that gets the focus back after "F&ormat"
};
