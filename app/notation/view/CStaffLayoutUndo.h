// What the staff layout dialog changes in a song, as one undoable step:
// the notation settings of the shown tracks (the stored clef and split,
// the percussion map, the tuning's tablature switch and strings), taken
// before the dialog opens and again after it closes. Undo and redo put one
// set or the other back and let the song's staff views build their staves
// again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CUndoAction.h"

class CSeq;
class CTrack;

// The notation settings of one track.
struct StaffTrackNotation {
  int nTrack = -1;
  LONGLONG nClef = 0;
  BOOL bPercMap = FALSE;
  std::vector<BYTE> percMap;  // the map's stored form
  BOOL bTuning = FALSE;
  std::vector<BYTE> tuning;   // the tuning's file record

  static StaffTrackNotation Take(const CTrack* pTrack);
  // FALSE when memory for the map or tuning fails (the track then keeps
  // what it had of them).
  BOOL PutInto(CTrack* pTrack) const;
  bool operator==(const StaffTrackNotation& o) const;
};

class CStaffLayoutUndo : public CUndoAction {
 public:
  CStaffLayoutUndo(CSeq* pSeq, std::vector<StaffTrackNotation> before, std::vector<StaffTrackNotation> after);
  // The settings of the tracks as they are now.
  static std::vector<StaffTrackNotation> TakeTracks(CSeq* pSeq, const std::vector<int>& tracks);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return !m_bUndone; }
  BOOL CanRedo() override { return m_bUndone; }
  BOOL Undo() override;
  BOOL Redo() override;

 private:
  BOOL Put(const std::vector<StaffTrackNotation>& set);
  CSeq* m_pSeq;
  std::vector<StaffTrackNotation> m_Before, m_After;
  BOOL m_bUndone = FALSE;
  std::string m_strName;
};

// Every staff view of the song builds its staves from its tracks' stored
// settings again and lays its line out.
void RebuildStaffViews(CSeq* pSeq);
