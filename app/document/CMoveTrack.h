// Renumbering tracks as one undo step: the action keeps a complete map of
// old to new numbers (entry i: the new number of the track numbered i, a
// permutation of 0..255); undo renumbers by its inverse. The tracks that
// move pass through the numbers 256..511, so no two ever share a number.
#pragma once

#include <cstdint>

#include "CUndoAction.h"

class CTarvelinDoc;

class CMoveTrack : public CUndoAction {
 public:
  enum { StateNew = 0, StateDone = 1, StateUndone = 2 };
  static constexpr int kTracks = 256;

  CMoveTrack(CTarvelinDoc* pDoc, const int16_t* pMap);

  LPCSTR GetName() override;  // "Drag Move"
  BOOL CanUndo() override { return m_nState == StateDone; }
  BOOL CanRedo() override { return m_nState == StateUndone; }
  BOOL Undo() override;
  BOOL Redo() override { return Apply(m_map); }
  // Renumbers by the map with the song's playback suspended, then hint 19
  // with the map; the action is done.
  BOOL Apply(const int16_t* pMap);
  // Applies a new action and hands it to the document's history; one that
  // cannot be kept is undone and deleted (FALSE).
  static BOOL DoUndoable(CMoveTrack* pAction);

  // The map that moves track a to number b, the tracks between closing up.
  static void MakeMoveMap(int a, int b, int16_t* pMap);

  CTarvelinDoc* m_pDoc;
  int m_nState = StateNew;
  int16_t m_map[kTracks];

 protected:
  BOOL Renumber(const int16_t* pMap, int nNewState);
};

// The track grid's drop: moves track `from` to number `to` as one undo
// step. Nothing unless 0 <= to < 255 and from != to (a drop on the last
// row moves nothing); FALSE when nothing moved.
BOOL MoveTrackTo(CTarvelinDoc* pDoc, int from, int to);
