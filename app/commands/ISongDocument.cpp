/*
 * Keeps a process-wide list of live documents that FromSeq searches, and runs commands on the
 * current selection, handing undoable ones to the undo history.
 */
#include "ISongDocument.h"

#include <vector>
#include <algorithm>

#include "CCommand.h"
#include "CSelectionHolder.h"
#include "CUndoHistory.h"

namespace {
// Every live document, in the order they were made (main thread only).
std::vector<ISongDocument*>& Documents() {
  // Built on first use, so even a document constructed during static initialisation finds the list
  // ready.
  static std::vector<ISongDocument*> docs;
  return docs;
}
}  // namespace

ISongDocument::ISongDocument() { Documents().push_back(this); }

ISongDocument::~ISongDocument() {
  auto& d = Documents();
  d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

ISongDocument* ISongDocument::FromSeq(const CSeq* pSeq) {
  if (!pSeq) return nullptr;
  for (ISongDocument* d : Documents())
    if (d->GetSeq() == pSeq) return d;
  return nullptr;
}

CTrkEvtSelection* ISongDocument::GetSelection() { return GetSelectionHolder().GetSelection(); }

BOOL ISongDocument::DoCommand(CCommand* pCommand) {
  if (!pCommand) return FALSE;
  if (CCommand::RefuseWhileAuditioning()) {
    delete pCommand;
    return FALSE;
  }
  CTrkEvtSelection* pSel = GetSelection();
  BOOL bDone = pSel && pCommand->Execute(pSel);
  // A command that ran but cannot be undone falls through to the delete and still returns TRUE.
  if (bDone && pCommand->CanUndo()) {
    GetUndoHistory().Add(pCommand);
    return TRUE;
  }
  delete pCommand;
  return bDone;
}
