/*
 * Carries out undo and redo for each kind of design edit, mostly by replaying it through the
 * panel's selection: a list reselects the widgets by id, then the panel deletes, moves or
 * recolours what is selected, or a snapshot rebuilds the widgets. Records that own a normalizer
 * make it the shared current one from their constructor until Finish, so the edit has to run
 * between the two. RestoreFlags comes last in each undo and redo, so it has the final word over
 * what the replayed calls did to the flags.
 */
#include "CPanelUndoRecords.h"

#include "CPanel.h"
#include "CWidget.h"
#include "CWidgetCtl.h"

namespace {
void BeginNormalize(CUndoNormalizeParent* n) { CUndoNormalizeParent::s_pCurrent = n; }
// Clears the shared pointer only while it is still this record's, so a late call cannot switch off
// a normalizer that a newer record has put in place. That also makes a second call, from the
// destructor after Finish, do nothing.
void EndNormalize(CUndoNormalizeParent* n) {
  if (CUndoNormalizeParent::s_pCurrent == n) CUndoNormalizeParent::s_pCurrent = nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------
// Widgets that came: insert, paste, drag-copy

CPanelUndoAddWidgets::CPanelUndoAddWidgets(CPanel* panel, const char* name)
    : CPanelUndoAction(panel), m_pszName(name), m_snapshot(panel), m_before(panel), m_after(panel), m_normalize(panel) {
  BeginNormalize(&m_normalize);
  m_before.Capture();
}

// A record dropped without Finish would otherwise leave the shared pointer aimed at a member that
// is gone.
CPanelUndoAddWidgets::~CPanelUndoAddWidgets() { EndNormalize(&m_normalize); }

void CPanelUndoAddWidgets::Finish() {
  EndNormalize(&m_normalize);
  // The new widgets exist only once the edit has run, so the snapshot Redo rebuilds them from is
  // taken here and not in the constructor.
  m_snapshot.CopyWidgetsToUndoHistory();
  m_after.Capture();
  CPanelUndoAction::Finish();
}

// The added widgets are selected and deleted first, then the normalizing is taken back, and last
// the selection from before the edit returns.
BOOL CPanelUndoAddWidgets::Undo() {
  m_after.Reselect();
  m_pPanel->DeleteSelection();
  m_normalize.Undo();
  m_before.Reselect();
  RestoreFlags(false);
  return TRUE;
}

BOOL CPanelUndoAddWidgets::Redo() {
  m_snapshot.Restore();
  m_normalize.Redo();
  RestoreFlags(true);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Widgets that went: delete, cut

CPanelUndoDelete::CPanelUndoDelete(CPanel* panel, BOOL bCut)
    : CPanelUndoAction(panel), m_bCut(bCut), m_snapshot(panel), m_list(panel) {
  // Taken while the widgets still exist: the record must be made before the delete runs.
  m_snapshot.CopyWidgetsToUndoHistory();
  m_list.Capture();
}

BOOL CPanelUndoDelete::Undo() {
  m_snapshot.Restore();
  RestoreFlags(false);
  return TRUE;
}

BOOL CPanelUndoDelete::Redo() {
  m_list.Reselect();
  // Redo repeats the same command as the edit, so a redone cut goes through Cut again and not
  // through a plain delete.
  if (m_bCut) m_pPanel->Cut();
  else m_pPanel->DeleteSelection();
  RestoreFlags(true);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Moves and sizes

CPanelUndoDragMove::CPanelUndoDragMove(CPanel* panel, int dx, int dy)
    : CPanelUndoAction(panel), m_dx(dx), m_dy(dy), m_snapshot(panel), m_list(panel), m_normalize(panel) {
  BeginNormalize(&m_normalize);
  m_list.Capture();
  m_snapshot.CopyWidgetsToUndoHistory();
}

CPanelUndoDragMove::~CPanelUndoDragMove() { EndNormalize(&m_normalize); }

void CPanelUndoDragMove::Finish() {
  EndNormalize(&m_normalize);
  CPanelUndoAction::Finish();
}

BOOL CPanelUndoDragMove::Undo() {
  // The widgets as they were, in the clusters they were in: the moved ones
  // go and the snapshot of before the move comes back.
  m_list.Reselect();
  m_pPanel->DeleteSelection();
  m_snapshot.Restore();
  m_normalize.Undo();
  RestoreFlags(false);
  return TRUE;
}

BOOL CPanelUndoDragMove::Redo() {
  m_list.Reselect();
  // Redo replays the move by its offset on the selected widgets and leaves their sizes alone,
  // while Undo goes back through the snapshot.
  m_pPanel->MoveSelection(m_dx, m_dy, 0, 0);
  m_normalize.Redo();
  RestoreFlags(true);
  return TRUE;
}

CPanelUndoDragSize::CPanelUndoDragSize(CPanel* panel, int dx, int dy, int dw, int dh)
    : CPanelUndoAction(panel), m_dx(dx), m_dy(dy), m_dw(dw), m_dh(dh), m_list(panel), m_normalize(panel) {
  BeginNormalize(&m_normalize);
  m_list.Capture();
}

CPanelUndoDragSize::~CPanelUndoDragSize() { EndNormalize(&m_normalize); }

void CPanelUndoDragSize::Finish() {
  EndNormalize(&m_normalize);
  CPanelUndoAction::Finish();
}

BOOL CPanelUndoDragSize::Undo() {
  m_list.Reselect();
  // No snapshot is kept for a size change: the same four amounts are applied with their signs
  // turned. A drag of dx 5 and dw -5 is undone by -5 and 5.
  m_pPanel->MoveSelection(-m_dx, -m_dy, -m_dw, -m_dh);
  m_normalize.Undo();
  RestoreFlags(false);
  return TRUE;
}

BOOL CPanelUndoDragSize::Redo() {
  m_list.Reselect();
  m_pPanel->MoveSelection(m_dx, m_dy, m_dw, m_dh);
  m_normalize.Redo();
  RestoreFlags(true);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Colours

CPanelUndoColor::CPanelUndoColor(CPanel* panel, COLORREF color, BOOL bFore)
    : CPanelUndoAction(panel), m_bFore(bFore), m_new(color), m_list(panel) {
  m_list.Capture();
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CWidget* w = m_list.GetWidget(i);
    CWidgetCtl* ctl = w ? w->GetCtl() : nullptr;
    // A widget that is gone or has no control still gets an entry of 0, so that m_old[i] goes on
    // matching widget i of the list.
    m_old.push_back(ctl ? (bFore ? ctl->m_clrFore : ctl->m_clrBack) : 0);
  }
}

BOOL CPanelUndoColor::Undo() {
  m_list.Reselect();
  for (int i = 0; i < m_list.GetCount(); ++i)
    if (CWidget* w = m_list.GetWidget(i)) {
      // Each widget may have had a different colour, so they are set one at a time here, while
      // Redo gives the whole selection the one new colour.
      COLORREF c = m_old[(size_t)i];
      m_pPanel->SetAppearance(w, nullptr, m_bFore ? &c : nullptr, nullptr, m_bFore ? nullptr : &c);
    }
  RestoreFlags(false);
  return TRUE;
}

BOOL CPanelUndoColor::Redo() {
  m_list.Reselect();
  m_pPanel->SetSelectionAppearance(nullptr, m_bFore ? &m_new : nullptr, nullptr, m_bFore ? nullptr : &m_new);
  RestoreFlags(true);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Properties

CPanelUndoEditProperties::CPanelUndoEditProperties(CPanel* panel, CWidget* widget)
    : CPanelUndoAction(panel),
      m_before(panel),
      m_after(panel),
      m_surrounding(panel),
      m_edited(panel),
      m_normalize(panel) {
  BeginNormalize(&m_normalize);
  // The user's selection is captured before DeselectAll empties it. The edited widget is then
  // selected alone, so that m_edited holds just that one, or nothing when widget is null.
  m_surrounding.Capture();
  panel->DeselectAll();
  if (widget) panel->ToggleSelect(widget);
  m_edited.Capture();
  m_before.CopyWidgetsToUndoHistory();
}

CPanelUndoEditProperties::~CPanelUndoEditProperties() { EndNormalize(&m_normalize); }

void CPanelUndoEditProperties::Finish() {
  EndNormalize(&m_normalize);
  // The edited widget is selected again before it is copied, as the edit may have rebuilt it or
  // changed the selection. The surrounding selection comes back after that.
  m_edited.Reselect();
  m_after.CopyWidgetsToUndoHistory();
  m_surrounding.Reselect();
  CPanelUndoAction::Finish();
}

// Deletes the edited widget as it stands and rebuilds it from the given snapshot. The selection
// must be m_edited alone before the delete, or other widgets would go with it.
void CPanelUndoEditProperties::Swap(CWidgetSnapshot& to, bool after) {
  m_edited.Reselect();
  m_pPanel->DeleteSelection();
  to.Restore();
  if (after) m_normalize.Redo();
  else m_normalize.Undo();
  m_surrounding.Reselect();
  RestoreFlags(after);
}

BOOL CPanelUndoEditProperties::Undo() {
  Swap(m_before, false);
  return TRUE;
}

BOOL CPanelUndoEditProperties::Redo() {
  Swap(m_after, true);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Pictures

namespace {
// An empty picture stands in for a widget without a control, which keeps the picture lists in step
// with m_list.
CSharedBitmap PictureOf(CWidget* w, BOOL fore) {
  CWidgetCtl* ctl = w ? w->GetCtl() : nullptr;
  if (!ctl) return {};
  return fore ? ctl->GetForeBitmap() : ctl->GetBackBitmap();
}
}  // namespace

CPanelUndoBitmap::CPanelUndoBitmap(CPanel* panel, BOOL bFore) : CPanelUndoAction(panel), m_bFore(bFore), m_list(panel) {
  m_list.Capture();
  for (int i = 0; i < m_list.GetCount(); ++i) m_old.push_back(PictureOf(m_list.GetWidget(i), bFore));
}

void CPanelUndoBitmap::Finish() {
  // Emptied first, so that a repeated Finish replaces the pictures and does not append a second
  // set.
  m_after.clear();
  for (int i = 0; i < m_list.GetCount(); ++i) m_after.push_back(PictureOf(m_list.GetWidget(i), m_bFore));
  CPanelUndoAction::Finish();
}

void CPanelUndoBitmap::Apply(const std::vector<CSharedBitmap>& pictures) {
  m_list.Reselect();
  // The second bound covers a list shorter than the selection, such as m_after before Finish has
  // filled it.
  for (int i = 0; i < m_list.GetCount() && i < (int)pictures.size(); ++i)
    if (CWidget* w = m_list.GetWidget(i)) {
      const CSharedBitmap& b = pictures[(size_t)i];
      m_pPanel->SetAppearance(w, m_bFore ? &b : nullptr, nullptr, m_bFore ? nullptr : &b, nullptr);
    }
}

BOOL CPanelUndoBitmap::Undo() {
  Apply(m_old);
  RestoreFlags(false);
  return TRUE;
}

BOOL CPanelUndoBitmap::Redo() {
  Apply(m_after);
  RestoreFlags(true);
  return TRUE;
}
