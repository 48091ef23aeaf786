// What the panel's undo records keep of widgets, always by widget id so
// that they stay good while the widget objects are destroyed and rebuilt:
// the list of widgets an edit concerned, a snapshot of the selected widgets
// written as a selection stream, and the positions of the clusters that
// refitted themselves around their children during an edit.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "win32/Win32Types.h"

class CPanel;
class CWidget;
class CWCluster;

// The ids of a selection, to select the same widgets again.
class CUndoSelectionList {
 public:
  explicit CUndoSelectionList(CPanel* panel) : m_pPanel(panel) {}
  int GetCount() const { return (int)m_ids.size(); }
  // The widget of the i-th id, or null when it is gone.
  CWidget* GetWidget(int i) const;
  void Add(CWidget* w);
  void Capture();
  void Reselect();

 private:
  CPanel* m_pPanel;
  std::vector<DWORD> m_ids;
};

// The selected widgets as a selection stream, restorable any number of
// times.
class CWidgetSnapshot {
 public:
  explicit CWidgetSnapshot(CPanel* panel) : m_pPanel(panel) {}
  // Writes the panel's selection into a new stream; FALSE (and no stream)
  // when that failed.
  BOOL CopyWidgetsToUndoHistory();
  // Reads the stream back: the widgets come again under their recorded
  // parents with their recorded ids and become the selection.
  BOOL Restore();
  BOOL HasStream() const { return m_pBlock != nullptr; }
  DWORD GetSize() const { return m_nSize; }
  const std::vector<DWORD>& GetIds() const { return m_ids; }

 private:
  struct Free {
    void operator()(BYTE* p) const { std::free(p); }
  };
  CPanel* m_pPanel;
  // The partial-save context's two lists while the stream is written or
  // read: the widgets' ids and their parents' ids.
  std::vector<DWORD> m_ids, m_parents;
  DWORD m_nSize = 0;
  std::unique_ptr<BYTE, Free> m_pBlock;
};

// The clusters that refitted themselves during an edit, before and after.
class CUndoNormalizeParent {
 public:
  struct SClusterInfo {
    LONG nId;
    LONG before[4];  // left, top, width, height
    LONG after[4];
  };
  explicit CUndoNormalizeParent(CPanel* panel) : m_pPanel(panel) {}
  void AddCluster(CWCluster* cluster);
  // The cluster's position and size now, as "after" of the entry added last.
  void SetAfter(CWCluster* cluster);
  void Undo();
  void Redo();
  const std::vector<SClusterInfo>& GetEntries() const { return m_entries; }
  // The record capturing an edit, or null; a refitting cluster enters
  // itself there.
  static CUndoNormalizeParent* s_pCurrent;

 private:
  void MoveAll(bool after);
  CPanel* m_pPanel;
  std::vector<SClusterInfo> m_entries;
};
