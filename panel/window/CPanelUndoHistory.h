// The undo history of one panel window: the design edits of its panel, each
// one record that takes the panel back to before the edit and forward
// again. Records 0 .. position-1 are done, the rest undone and redoable.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

class CPanel;

class CPanelUndoAction {
 public:
  // Reads the panel's modified and customized flags as they are before the
  // edit (and, until Finish, after it).
  explicit CPanelUndoAction(CPanel* panel);
  virtual ~CPanelUndoAction() = default;
  CPanelUndoAction(const CPanelUndoAction&) = delete;
  CPanelUndoAction& operator=(const CPanelUndoAction&) = delete;

  virtual const char* GetName() const = 0;
  virtual BOOL CanUndo() const { return TRUE; }
  virtual BOOL CanRedo() const { return TRUE; }
  virtual BOOL Undo() = 0;
  virtual BOOL Redo() = 0;
  // The edit is done: what the record keeps of the state after it.
  virtual void Finish();

 protected:
  void RestoreFlags(bool after);
  CPanel* m_pPanel;
  BOOL m_bModifiedBefore, m_bModifiedAfter, m_bCustomizedBefore, m_bCustomizedAfter;
};

class CPanelUndoHistory {
 public:
  CPanelUndoHistory() = default;
  CPanelUndoHistory(const CPanelUndoHistory&) = delete;
  CPanelUndoHistory& operator=(const CPanelUndoHistory&) = delete;

  // Drops what was undone, then the oldest record when the history holds
  // as many as its depth; always TRUE.
  BOOL AddUndo(CPanelUndoAction* record);
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  BOOL Undo();
  BOOL Redo();
  void DeleteAll();
  // "&Undo <name>\tCtrl+Z" and "&Redo <name>\tCtrl+A".
  std::string GetUndoMenuText() const;
  std::string GetRedoMenuText() const;
  int GetCount() const { return (int)m_records.size(); }
  int GetPosition() const { return m_nPosition; }
  const CPanelUndoAction* GetRecord(int i) const { return m_records[(size_t)i].get(); }

  // The depth: the panels' "MaxPanelUndoSteps", at least 1.
  static int GetDepth();
  // The "Undo History" dialog: choosing an entry undoes or redoes up to it,
  // "<start>" undoes everything; Clear empties the history.
  void ShowHistoryDialog(HWND owner);

 private:
  std::vector<std::unique_ptr<CPanelUndoAction>> m_records;
  int m_nPosition = 0;
};
