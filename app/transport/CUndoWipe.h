// The "Overwrite Recording" part of a recording step: a snapshot of the
// clips an overwrite recording cut its ranges out of; undo and redo swap.
#pragma once

#include <vector>

#include "CUndoDupeAndSwap.h"

class CStream;
class CTarvelinDoc;

class CUndoWipe : public CUndoDupeAndSwap {
 public:
  CUndoWipe();

  // Cuts every overwrite range of the document out of the clips of the
  // tracks it covers (not out of the takes) and swaps the result in. FALSE
  // when nothing changed (or the snapshot could not be made): the action is
  // then of no use.
  BOOL Build(CTarvelinDoc* pDoc, const std::vector<CStream*>& takes);
};
