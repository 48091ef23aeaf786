// The Tempo bar: the tempo in force at Now, edited in place with a live
// preview. Every step of the editor's spin applies the value as a tempo
// change the song plays at once; when the editor closes the entry is put
// back from the copy taken when editing began and the previews leave the
// undo history (none stays for Redo), so that an accepted value is exactly
// one undo step and a cancelled edit none. The previews never push the
// history's older steps out nor take its redo steps: a cancelled edit leaves
// the history and the song's modified mark as they were.
#pragma once

#include <vector>

#include "CFieldToolBar.h"
#include "CTempoMap.h"

class CPropIntFix100;
class CUndoAction;

class CToolBarTempo : public CFieldToolBar {
public:
  BOOL CreateControls() override;
  void EditTempo();

  // While the field is edited: the property, the editor, Now when editing
  // began, the entry being changed (index and copy), the last tempo applied
  // and the count of live changes.
  CPropIntFix100* m_pProp = nullptr;
  CCellPropEditCtrl* m_pEdit = nullptr;
  LONG m_nEditNow = 0;
  int m_nEntry = -1;
  CTempoEntry m_entry{0, 10000, 0};
  DWORD m_nLastApplied = 0;
  int m_nLiveChanges = 0;

protected:
  void UpdateFields(CSeq* pSeq) override;
  void OnControl(UINT nId, WORD nCode) override;
  void PrepareEditor(CCellPropEditCtrl& edit) override;

private:
  // One spin step: the editor's text applied as a preview.
  void OnSpin(CCellPropEditCtrl* pEdit);
  // The previews taken back: the entry from its copy, the steps out of the history.
  void EndPreview(CSeq* pSeq);
  std::vector<CUndoAction*> m_previews;   // the history's steps the previews made
  CSeq* m_pEditSeq = nullptr;
};
