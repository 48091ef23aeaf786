// The records of the panel's design edits. Each is made before its edit
// (capturing what it needs of the state before), the edit runs, Finish
// captures the state after, and the history takes it. Widgets are kept by
// id, so a record stays good while widgets are destroyed and rebuilt.
#pragma once

#include <vector>

#include "AfxGdi.h"
#include "CSharedBitmap.h"
#include "CPanelUndoHistory.h"
#include "CUndoNormalizeParent.h"

// Insert, Paste and Drag-Copy: new widgets came; undo deletes them.
class CPanelUndoAddWidgets : public CPanelUndoAction {
 public:
  CPanelUndoAddWidgets(CPanel* panel, const char* name);
  ~CPanelUndoAddWidgets() override;
  const char* GetName() const override { return m_pszName; }
  BOOL Undo() override;
  BOOL Redo() override;
  void Finish() override;

 private:
  const char* m_pszName;
  CWidgetSnapshot m_snapshot;
  CUndoSelectionList m_before, m_after;
  CUndoNormalizeParent m_normalize;
};

class CPanelUndoInsert : public CPanelUndoAddWidgets {
 public:
  explicit CPanelUndoInsert(CPanel* panel) : CPanelUndoAddWidgets(panel, "Insert new Widget") {}
};
class CPanelUndoPaste : public CPanelUndoAddWidgets {
 public:
  explicit CPanelUndoPaste(CPanel* panel) : CPanelUndoAddWidgets(panel, "Paste Widget(s)") {}
};

// Delete and Cut: the selection went; undo brings it back.
class CPanelUndoDelete : public CPanelUndoAction {
 public:
  explicit CPanelUndoDelete(CPanel* panel, BOOL bCut = FALSE);
  const char* GetName() const override { return m_bCut ? "Cut Selected Widget(s)" : "Delete Widget(s)"; }
  BOOL Undo() override;
  BOOL Redo() override;

 private:
  BOOL m_bCut;
  CWidgetSnapshot m_snapshot;
  CUndoSelectionList m_list;
};

class CPanelUndoCut : public CPanelUndoDelete {
 public:
  explicit CPanelUndoCut(CPanel* panel) : CPanelUndoDelete(panel, TRUE) {}
};

// Drag-Move: undo puts the widgets back as they were, in the clusters they
// were in.
class CPanelUndoDragMove : public CPanelUndoAction {
 public:
  CPanelUndoDragMove(CPanel* panel, int dx, int dy);
  ~CPanelUndoDragMove() override;
  const char* GetName() const override { return "Drag-Move Widget(s)"; }
  BOOL Undo() override;
  BOOL Redo() override;
  void Finish() override;

 private:
  int m_dx, m_dy;
  CWidgetSnapshot m_snapshot;
  CUndoSelectionList m_list;
  CUndoNormalizeParent m_normalize;
};

class CPanelUndoDragCopy : public CPanelUndoAddWidgets {
 public:
  // The copies are what undo deletes; the offset is the copies' own.
  CPanelUndoDragCopy(CPanel* panel, int, int) : CPanelUndoAddWidgets(panel, "Drag-Copy Widget(s)") {}
};

class CPanelUndoDragSize : public CPanelUndoAction {
 public:
  CPanelUndoDragSize(CPanel* panel, int dx, int dy, int dw, int dh);
  ~CPanelUndoDragSize() override;
  const char* GetName() const override { return "Drag-Size Widget(s)"; }
  BOOL Undo() override;
  BOOL Redo() override;
  void Finish() override;

 private:
  int m_dx, m_dy, m_dw, m_dh;
  CUndoSelectionList m_list;
  CUndoNormalizeParent m_normalize;
};

// A colour set on the selection; each widget gets its own old one back.
class CPanelUndoColor : public CPanelUndoAction {
 public:
  CPanelUndoColor(CPanel* panel, COLORREF color, BOOL bFore);
  const char* GetName() const override { return m_bFore ? "Set Foreground Color" : "Set Background Color"; }
  BOOL Undo() override;
  BOOL Redo() override;

 private:
  BOOL m_bFore;
  COLORREF m_new;
  CUndoSelectionList m_list;
  std::vector<COLORREF> m_old;
};

class CPanelUndoForegroundColor : public CPanelUndoColor {
 public:
  CPanelUndoForegroundColor(CPanel* panel, COLORREF color) : CPanelUndoColor(panel, color, TRUE) {}
};
class CPanelUndoBackgroundColor : public CPanelUndoColor {
 public:
  CPanelUndoBackgroundColor(CPanel* panel, COLORREF color) : CPanelUndoColor(panel, color, FALSE) {}
};

// A widget's properties edited, perhaps its kind changed (the widget then
// is a new one with the old id): the widget before and after as snapshots.
class CPanelUndoEditProperties : public CPanelUndoAction {
 public:
  CPanelUndoEditProperties(CPanel* panel, CWidget* widget);
  ~CPanelUndoEditProperties() override;
  const char* GetName() const override { return "Edit Widget Properties"; }
  BOOL Undo() override;
  BOOL Redo() override;
  void Finish() override;

 private:
  void Swap(CWidgetSnapshot& to, bool after);
  CWidgetSnapshot m_before, m_after;
  CUndoSelectionList m_surrounding, m_edited;
  CUndoNormalizeParent m_normalize;
};

// A picture set on the selection: each widget gets its own old one back;
// redo gives each the picture it had after the edit (a kind's default
// picture differs from kind to kind).
class CPanelUndoBitmap : public CPanelUndoAction {
 public:
  // The new picture is what the edit gives the selection; Finish reads
  // what each widget then shows.
  CPanelUndoBitmap(CPanel* panel, BOOL bFore);
  const char* GetName() const override { return m_bFore ? "Set Foreground Bitmap" : "Set Background Bitmap"; }
  BOOL Undo() override;
  BOOL Redo() override;
  void Finish() override;

 private:
  void Apply(const std::vector<CSharedBitmap>& pictures);
  BOOL m_bFore;
  CUndoSelectionList m_list;
  std::vector<CSharedBitmap> m_old, m_after;
};

class CPanelUndoForegroundBitmap : public CPanelUndoBitmap {
 public:
  explicit CPanelUndoForegroundBitmap(CPanel* panel) : CPanelUndoBitmap(panel, TRUE) {}
};
class CPanelUndoBackgroundBitmap : public CPanelUndoBitmap {
 public:
  explicit CPanelUndoBackgroundBitmap(CPanel* panel) : CPanelUndoBitmap(panel, FALSE) {}
};
