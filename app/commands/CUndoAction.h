// The base of everything that can be undone in a song: commands, the small
// event, tempo and marker actions, composites, snapshots and recording
// takes. An action is made done (or born done), then moves between done and
// undone under the undo history, which owns and deletes it.
#pragma once

#include <ctime>

#include "win32/Win32Types.h"

class CSeq;
class CStream;
class CView;

class CUndoAction {
 public:
  CUndoAction() : m_time(std::time(nullptr)) {}
  virtual ~CUndoAction() = default;
  CUndoAction(const CUndoAction&) = delete;
  CUndoAction& operator=(const CUndoAction&) = delete;

  // The name shown in the Edit menu and the history list.
  virtual LPCSTR GetName() = 0;
  virtual BOOL CanUndo() = 0;
  virtual BOOL CanRedo() = 0;
  virtual BOOL Undo() = 0;
  virtual BOOL Redo() = 0;

  time_t m_time;  // when the action was made, seconds

 protected:
  // Hint 14 with the number of every track of the clip's song that holds a
  // clip of the clip's event store, once each, ascending. When the store has
  // another clip in the song the sender is told too (its own edit shows in
  // the linked clips).
  static void NotifyClipTracks(CStream* pClip, CView* pSender);
  // A hint to every view of the song's document, when it has one.
  static void NotifySong(CSeq* pSeq, int nHint, LPARAM lParam);
  // Adds a done action to the history of the song's document; FALSE (the
  // caller still owns it) when the song has no document.
  static BOOL AddToHistory(CSeq* pSeq, CUndoAction* pAction);
};
