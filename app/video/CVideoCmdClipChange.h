// A new start and trim of the song's video clip (the active one), undoably:
// Undo puts back the position and trim it had, Redo the new ones. The
// video view is detached around each rebuild of the graph.
#pragma once

#include "CUndoAction.h"
#include "win32/Win32Types.h"

class CTarvelinDoc;

class CVideoCmdClipChange : public CUndoAction {
 public:
  struct Placement {
    LONGLONG position, trimStart, trimEnd;   // 100 ns units
  };
  CVideoCmdClipChange(CTarvelinDoc* pDoc, const Placement& before, const Placement& after)
      : m_pDoc(pDoc), m_before(before), m_after(after) {}

  LPCSTR GetName() override;
  BOOL CanUndo() override { return m_nState == 1; }
  BOOL CanRedo() override { return m_nState == 2; }
  BOOL Undo() override;
  BOOL Redo() override;

  // Moves and trims the active clip and rebuilds the graph; a rebuild that
  // fails puts the clip back as it was (the graph rebuilt again).
  static HRESULT Place(CTarvelinDoc* pDoc, const Placement& to, const Placement& back);

  CTarvelinDoc* m_pDoc;
  Placement m_before, m_after;
  int m_nState = 0;   // 0 new, 1 done, 2 undone
};
