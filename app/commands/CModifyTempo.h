// Changing a tempo entry, undoably. Under the internal clock the map changes
// while the song plays; under any other clock playback is suspended, and
// the change is refused while recording.
#pragma once

#include "CTempoMap.h"
#include "CUndoAction.h"

class CModifyTempo : public CUndoAction {
 public:
  static BOOL DoUndoable(CSeq* pSeq, int nIndex, const CTempoEntry& entry, CView* pSender);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  int m_nState = 0;
  CSeq* m_pSeq;
  int m_nIndex;
  CTempoEntry m_old{0, 10000, 0};
  CTempoEntry m_new;

 private:
  CModifyTempo(CSeq* pSeq, int nIndex, const CTempoEntry& e) : m_pSeq(pSeq), m_nIndex(nIndex), m_new(e) {}
  // Stores one entry at the index after keeping what stood there.
  BOOL Store(const CTempoEntry& entry, CTempoEntry* pKeep, CView* pSender);
};
