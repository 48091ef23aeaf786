// "Recording": the takes a panel recorded during one playback, written into
// the song by one undoable command. The command reads the takes only while
// it runs (their owner frees them afterwards); undo and redo swap its
// snapshot.
//
// Only the tracks the takes name enter the snapshot, whichever tracks the
// document has selected: undo gives back exactly what the commit changed.
#pragma once

#include <vector>

#include "CCommand.h"
#include "CPanel.h"

class CCmdWidgetRecord : public CCommand {
 public:
  explicit CCmdWidgetRecord(CPanel::RecordTake* pTakes) : m_pTakes(pTakes) {}

  LPCSTR GetName() override;
  UINT GetCommandId() override { return (UINT)-1; }
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  // The track numbers the takes' events go to, ascending.
  static std::vector<int> TracksOf(CPanel::RecordTake* pTakes);
  // Every clip of each track (with the clips linked to them) into the
  // snapshot; a track without clips as a whole track. FALSE when a copy
  // cannot be made.
  static BOOL DeclareTracks(const std::vector<int>& tracks, CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot);

  CPanel::RecordTake* m_pTakes;  // not owned; null once the command ran
};
