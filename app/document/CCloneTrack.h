// Track > Clone: copies the current track's clips and/or settings to another
// track number. A clone onto an empty number is this undo action; settings
// onto an existing track are a dupe-and-swap snapshot of that track.
#pragma once

#include "CUndoAction.h"

class CTarvelinDoc;
class CTrack;

class CCloneTrack : public CUndoAction {
 public:
  enum { StateNew = 0, StateDone = 1, StateUndone = 2 };
  CCloneTrack(CTarvelinDoc* pDoc, int nDest, CTrack* pSource, BOOL bEvents, BOOL bProperties);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == StateDone; }
  BOOL CanRedo() override { return m_nState == StateUndone; }
  BOOL Undo() override;
  BOOL Redo() override { return Do(); }
  // Makes the copy in the song (the destination must be free).
  BOOL Do();
  // Done and entered in the document's history; FALSE (the action deleted)
  // when either fails.
  static BOOL DoUndoable(CCloneTrack* pAction);

  CTarvelinDoc* m_pDoc;
  int m_nState;
  int m_nDest;  // 0..255
  CTrack* m_pSource;
  BOOL m_bEvents, m_bProperties;
};

// Clones the document's current track to nDest (0-based). Refused: a
// destination outside 0..255, nothing to copy, events onto an existing
// track (with a message), a missing current track.
BOOL CloneCurrentTrack(CTarvelinDoc* pDoc, BOOL bEvents, BOOL bProperties, int nDest);
// The destination the dialog proposes, one-based: one past the first free
// number above the current track, up to 254; 256 when all are taken.
int ProposedCloneDestination(CTarvelinDoc* pDoc);
