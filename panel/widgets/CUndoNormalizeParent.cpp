/*
 * Records widget state for undo and redo by id and looks each widget up through the panel only
 * when it is needed. A snapshot has the panel write its selection to a memory stream while the
 * snapshot's two id lists are bound to statics of CWidget and CPanel; restoring binds the same
 * lists with their cursors at 0, so that reading can deal the ids out from the start. Cluster
 * frames are noted in pairs, AddCluster before a refit and SetAfter after it, and MoveAll applies
 * one side or the other.
 */
#include "CUndoNormalizeParent.h"

#include <algorithm>

#include "CFile.h"
#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"

CUndoNormalizeParent* CUndoNormalizeParent::s_pCurrent = nullptr;

// ---------------------------------------------------------------------------
// The selection list

CWidget* CUndoSelectionList::GetWidget(int i) const {
  if (!m_pPanel || i < 0 || i >= (int)m_ids.size()) return nullptr;
  return m_pPanel->FindWidget(m_ids[(size_t)i]);
}

void CUndoSelectionList::Add(CWidget* w) {
  if (!w) return;
  DWORD id = w->GetId();
  if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end()) m_ids.push_back(id);
}

void CUndoSelectionList::Capture() {
  m_ids.clear();
  if (!m_pPanel) return;
  for (int i = 0; i < m_pPanel->GetSelectionCount(); ++i) Add(m_pPanel->GetSelected(i));
}

void CUndoSelectionList::Reselect() {
  if (!m_pPanel) return;
  m_pPanel->DeselectAll();
  // Ids whose widget is gone are passed over. The selection is tested first because toggling a
  // selected widget would deselect it.
  for (DWORD id : m_ids)
    if (CWidget* w = m_pPanel->FindWidget(id))
      if (!m_pPanel->IsSelected(w)) m_pPanel->ToggleSelect(w);
}

// ---------------------------------------------------------------------------
// The snapshot

namespace {
// Binds the snapshot's lists as the partial-save context unless one is
// bound already, and always clears what it bound.
struct SaveContext {
  SaveContext(std::vector<DWORD>& ids, std::vector<DWORD>& parents) {
    // A context inside another leaves the outer lists and cursors alone, and own stays false so
    // that its end does not unbind them.
    if (CWidget::s_pSaveIds) return;
    own = true;
    CWidget::s_pSaveIds = &ids;
    CWidget::s_nSaveCursor = 0;
    CPanel::s_pUndoParents = &parents;
    CPanel::s_nUndoParentCursor = 0;
  }
  ~SaveContext() {
    if (!own) return;
    CWidget::s_pSaveIds = nullptr;
    CWidget::s_nSaveCursor = 0;
    CPanel::s_pUndoParents = nullptr;
    CPanel::s_nUndoParentCursor = 0;
  }
  bool own = false;
};
}  // namespace

// The old stream is dropped before anything can fail, so after a FALSE there is none left to
// restore.
BOOL CWidgetSnapshot::CopyWidgetsToUndoHistory() {
  m_pBlock.reset();
  m_nSize = 0;
  if (!m_pPanel) return FALSE;
  m_ids.clear();
  m_parents.clear();
  BOOL ok = FALSE;
  // The block starts at 1 KB and grows by doubling once past it.
  CPanelMemFile file;
  {
    SaveContext context(m_ids, m_parents);
    try {
      ok = m_pPanel->SaveSelection(&file);
    } catch (const CFileException&) {
      ok = FALSE;
    }
  }
  if (!ok) return FALSE;
  // The length is read before Detach, which takes the block away from the file.
  m_nSize = (DWORD)file.GetLength();
  m_pBlock.reset(file.Detach());
  if (!m_pBlock) {
    m_nSize = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL CWidgetSnapshot::Restore() {
  if (!m_pPanel) return FALSE;
  m_pPanel->DeselectAll();
  if (!m_pBlock) return FALSE;
  CPanelMemFile file(m_pBlock.get(), (UINT)m_nSize);
  BOOL ok = FALSE;
  {
    SaveContext context(m_ids, m_parents);
    try {
      ok = m_pPanel->LoadSelection(&file);
    } catch (const CFileException&) {
      ok = FALSE;
    }
  }
  // The block stays the snapshot's, for the next undo or redo.
  file.Detach();
  return ok;
}

// ---------------------------------------------------------------------------
// Clusters refitted by an edit

namespace {
void Place(const CWidget* w, LONG out[4]) {
  CRect r = w->GetCtl() ? w->GetCtl()->m_rcFrame : CRect();
  out[0] = r.left;
  out[1] = r.top;
  out[2] = r.Width();
  out[3] = r.Height();
}
}  // namespace

void CUndoNormalizeParent::AddCluster(CWCluster* cluster) {
  if (!cluster) return;
  SClusterInfo e{};
  e.nId = (LONG)cluster->GetId();
  Place(cluster, e.before);
  // Until SetAfter is called, after equals before, so a redo of such an entry puts the cluster
  // where it was.
  std::copy(std::begin(e.before), std::end(e.before), e.after);
  m_entries.push_back(e);
}

// Fills the entry added last, whichever cluster that belongs to, so it must be called before the
// next AddCluster.
void CUndoNormalizeParent::SetAfter(CWCluster* cluster) {
  if (m_entries.empty() || !cluster) return;
  Place(cluster, m_entries.back().after);
}

void CUndoNormalizeParent::MoveAll(bool after) {
  if (!m_pPanel) return;
  for (const SClusterInfo& e : m_entries) {
    CWidget* w = m_pPanel->FindWidget((DWORD)e.nId);
    if (!w) continue;
    const LONG* to = after ? e.after : e.before;
    // On undo the area the cluster is about to leave is invalidated first. Entries hold width and
    // height, so the right edge is their sum with the left: 10 and 50 give 60.
    if (!after)
      if (IPanelWindowLink* win = m_pPanel->GetWindowLink())
        win->InvalidatePanelRect(CRect(e.after[0], e.after[1], e.after[0] + e.after[2], e.after[1] + e.after[3]));
    w->MoveTo(to[0], to[1], to[2], to[3]);
  }
}

void CUndoNormalizeParent::Undo() { MoveAll(false); }
void CUndoNormalizeParent::Redo() { MoveAll(true); }
