// What the command and undo core needs of a song document: its song, its
// change notification, its undo history and its selection holder. The song
// document derives from this interface; every live document is found from
// its song (FromSeq), which is how undo actions reach the history and the
// views of the song they change.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CView;
class CCommand;
class CUndoHistory;
class CSelectionHolder;
class CTrkEvtSelection;

class ISongDocument {
 public:
  ISongDocument();
  virtual ~ISongDocument();
  ISongDocument(const ISongDocument&) = delete;
  ISongDocument& operator=(const ISongDocument&) = delete;

  virtual CSeq* GetSeq() = 0;
  // Sends a hint to the selection holder first, then to every view but the
  // sender (null: every view).
  virtual void NotifyViews(CView* pSender, int nHint, LPARAM lParam) = 0;
  virtual CUndoHistory& GetUndoHistory() = 0;
  virtual CSelectionHolder& GetSelectionHolder() = 0;

  // The document's current selection (the holder's).
  CTrkEvtSelection* GetSelection();

  // Runs a command on the current selection: a command that was done and
  // can be undone enters the history (which owns it), any other is deleted.
  // Null is ignored; while an audition plays every command is refused.
  // TRUE when the command was done.
  BOOL DoCommand(CCommand* pCommand);

  // The document that owns a song; null when none does.
  static ISongDocument* FromSeq(const CSeq* pSeq);
};
