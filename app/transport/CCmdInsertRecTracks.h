// Room for the takes of later loop passes: K tracks after track N, copies of
// its properties, the tracks above N moved up by K. Only the last new track
// plays and stays armed; track N is muted and disarmed.
#pragma once

#include "CUndoAction.h"

class CTarvelinDoc;

class CCmdInsertRecTracks : public CUndoAction {
 public:
  CCmdInsertRecTracks(CTarvelinDoc* pDoc, int nTrack, int nCount) : m_pDoc(pDoc), m_nTrack(nTrack), m_nCount(nCount) {}

  // k > 0 inserts k tracks, k < 0 removes them again. FALSE, with the song as
  // it was, when a track would be numbered above 255 or cannot be made.
  BOOL Apply(int k);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override { return m_nState == 1 && Apply(-m_nCount); }
  BOOL Redo() override { return m_nState == 2 && Apply(m_nCount); }

  CTarvelinDoc* m_pDoc;
  int m_nState = 0;
  int m_nTrack;
  int m_nCount;
};
