// The Record bar: the punch-in and punch-out times, edited in place (not
// while recording), and the record mode list (not while playing).
#pragma once

#include "CRangeFieldBar.h"

class CToolBarRecord : public CRangeFieldBar {
public:
  enum { SoundOnSound = 0, Overwrite = 1, AutoPunch = 2 };
  BOOL CreateControls() override;
  // The mode the song's flags make, and a choice of the list applied.
  static int RecordMode(const CSeq* pSeq);
  static void ChooseMode(CSeq* pSeq, int nMode);

  CComboBox m_list;

protected:
  void GetRange(CSeq* pSeq, LONG* pFrom, LONG* pThru) override;
  // Hint 1 goes to every open song.
  void SetRange(CSeq* pSeq, LONG nFrom, LONG nThru) override;
  BOOL CanEdit(CSeq* pSeq) override { return pSeq && !IsRecording(); }
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
};
