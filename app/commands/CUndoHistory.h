// A song document's undo history: the actions done on its song, oldest
// first, and the position between what can be undone (below m_nPos) and
// what can be redone (from m_nPos on). The history owns its actions and
// holds at most m_nMaxSteps of them.
#pragma once

#include <string>

#include "CWArray.h"
#include "win32/Win32Types.h"

class CUndoAction;

class CUndoHistory : public CWArray<CUndoAction*> {
 public:
  CUndoHistory();
  ~CUndoHistory();
  CUndoHistory(const CUndoHistory&) = delete;
  CUndoHistory& operator=(const CUndoHistory&) = delete;

  // Takes an action that has just been done: the redo tail goes, the oldest
  // action goes when the bound is reached. Always TRUE.
  BOOL Add(CUndoAction* pAction);
  // A new action's first doing, bDone its result: a done action is added;
  // one that failed, or that cannot be added (undone first), is deleted and
  // the result is FALSE.
  BOOL AddDone(CUndoAction* pAction, BOOL bDone);
  BOOL RemoveOldest();
  void Clear();
  // Exchanges the actions and the positions of two histories (each keeps
  // its bound).
  void Swap(CUndoHistory& other);
  BOOL GetUndoIndex(int* pnIndex) const;
  BOOL GetRedoIndex(int* pnIndex) const;
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  BOOL Undo();
  BOOL Redo();
  void GetUndoMenuText(std::string& strOut) const;
  void GetRedoMenuText(std::string& strOut) const;
  // The Undo History dialog: jump to a state, change the bound, clear.
  void RunDialog();
  // After the dialog: store the maximum (and write it to the settings when
  // it changed), clear, or trim to the bound and walk to the state that
  // leaves nUndone actions undone.
  void ApplyDialogResult(int nUndone, int nMaxSteps, BOOL bClear);

  int GetPos() const { return m_nPos; }
  int GetMaxSteps() const { return m_nMaxSteps; }

  // The bound as the settings keep it ("Undo"\"MaxUndoSteps"), 128 when unset.
  static int ReadMaxSteps();
  static void WriteMaxSteps(int nMax);

  int m_nPos;
  int m_nMaxSteps;
};
