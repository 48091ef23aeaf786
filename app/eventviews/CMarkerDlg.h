// The Marker dialog: a marker's name, its lock to SMPTE (real-world) time
// and its time, shown as SMPTE while locked and as measure:beat:tick while
// not (the program's times-as-SMPTE switch follows the lock while the
// dialog is open and comes back afterwards).
#pragma once

#include "CGenDialog.h"
#include "CMarkerList.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CSeq;

class CMarkerDlg : public CGenDialog {
 public:
  CMarkerDlg(const CMarkerEntry& marker, CSeq* pSeq, CWnd* pParent = nullptr);

  // Edits a marker copy: on OK its name, its time base (1 locked, 0 not)
  // and its time (stored in that base through the song's marker list; the
  // active song's when none is given) are set and TRUE comes back. The
  // marker list is not changed: callers apply the result undoably.
  static BOOL EditMarker(CMarkerEntry& marker, CSeq* pSeq = nullptr);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnDestroy() override;

  CPropText m_name;
  CPropBool m_bLocked;
  CPropTime m_time;

 private:
  int m_nSavedTimesAsSmpte;
};

// Installs EditMarker as the song document's marker editor
// (CDocCommandHooks::editMarker), through which the other views reach it.
void InstallMarkerDialog();
