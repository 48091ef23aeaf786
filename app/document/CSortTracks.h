// Track > Sort: renumbers every track by a key. The action keeps the table
// of new numbers (entry i: the new number of the track numbered i); undo
// renumbers by its inverse.
#pragma once

#include <cstdint>

#include "CUndoAction.h"

class CTarvelinDoc;

class CSortTracks : public CUndoAction {
 public:
  enum { StateNew = 0, StateDone = 1, StateUndone = 2 };
  enum ESortBy { ByName, ByMuted, ByArchived, BySelected, BySize, ByPort, ByChannel };
  enum EOrder { Descending, Ascending };

  CSortTracks(CTarvelinDoc* pDoc, const int16_t* pTable);

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == StateDone; }
  BOOL CanRedo() override { return m_nState == StateUndone; }
  BOOL Undo() override;
  BOOL Redo() override { return Renumber(m_table, StateDone); }
  static BOOL DoUndoable(CSortTracks* pAction);

  // The renumbering table of a sort of the document's tracks; tracks come
  // before empty numbers in either order.
  static void MakeTable(CTarvelinDoc* pDoc, int eSortBy, int eOrder, int16_t* pTable);

  CTarvelinDoc* m_pDoc;
  int m_nState;
  int16_t m_table[256];

 private:
  BOOL Renumber(const int16_t* pTable, int nNewState);
};

// Sorts the document's tracks as one undoable action; FALSE (with a
// message) when the action cannot be kept.
BOOL SortTracks(CTarvelinDoc* pDoc, int eSortBy, int eOrder);
