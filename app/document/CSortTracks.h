// Track > Sort: renumbers every track by a key, as one renumbering action
// (its map is the table of new numbers) under the command's own name.
#pragma once

#include <cstdint>

#include "CMoveTrack.h"

class CTarvelinDoc;

class CSortTracks : public CMoveTrack {
 public:
  enum ESortBy { ByName, ByMuted, ByArchived, BySelected, BySize, ByPort, ByChannel };
  enum EOrder { Descending, Ascending };

  CSortTracks(CTarvelinDoc* pDoc, const int16_t* pTable);

  LPCSTR GetName() override;

  // The renumbering table of a sort of the document's tracks; tracks come
  // before empty numbers in either order.
  static void MakeTable(CTarvelinDoc* pDoc, int eSortBy, int eOrder, int16_t* pTable);
};

// Sorts the document's tracks as one undoable action; FALSE (with a
// message) when the action cannot be kept.
BOOL SortTracks(CTarvelinDoc* pDoc, int eSortBy, int eOrder);
