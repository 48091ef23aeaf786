// The Meter/Key Signature dialog on a copy of one meter/key entry: the
// measure (editable only when inserting), the beats per measure, the beat
// value (1, 2, 4 ... 32) and the key signature (7 flats .. 7 sharps). On OK
// the copy holds the choice and two flags say whether the meter or the key
// changed.
#pragma once

#include "CGenDialog.h"
#include "CMeterKeyMap.h"
#include "CPropPlain.h"

class CMeterKeyDlg : public CGenDialog {
 public:
  CMeterKeyDlg(const CMeterEntry& entry, BOOL bInsert, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CMeterEntry m_entry;
  BOOL m_bInsert;
  BOOL m_bMeterChanged = FALSE;
  BOOL m_bKeyChanged = FALSE;
  CPropInt m_measure;
  CPropInt m_beats;
};

class CTarvelinDoc;

// Insert > Meter/Key Change: the entry in force at Now, edited in insert
// mode, goes into the map as one "Change Meter/Key" undo step (an entry at
// the same measure is replaced). Fails silently.
void RunMeterKeyCommand(CTarvelinDoc* pDoc);
// Installs it as the document's Insert > Meter/Key Change.
void InstallMeterKeyCommand();
