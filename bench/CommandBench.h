// What the edit command benchmarks share: seconds since a moment, and one
// command done on a document's selection and filed as the document would.
#pragma once

#include <chrono>

#include "CCommand.h"

#include "../app/tests/SelectedNotesDoc.h"

inline double Seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The command's seconds, or -1 when it failed (it is deleted then).
inline double RunCommand(CSelectedNotesDoc& doc, CCommand* cmd) {
  const auto t0 = std::chrono::steady_clock::now();
  const BOOL ok = cmd->Do(doc.GetSelectionHolder().GetSelection());
  const double s = Seconds(t0);
  if (ok)
    doc.GetUndoHistory().Add(cmd);
  else
    delete cmd;
  return ok ? s : -1;
}
