/*
 * Shows the tempo map as a list in which row i is entry i, so row numbers serve directly as map
 * indexes. Refill rebuilds the rows from the map, on tempo and selection hints and after a
 * deletion; a change of Now only moves the caret. The constructor installs the commands: inserting
 * and editing go to RunTempoCommand, while deleting edits a duplicate of the map that takes effect
 * as one undo step.
 */
#include "CTempoListView.h"

#include <algorithm>
#include <climits>

#include "CBaseApp.h"
#include "CDC.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTempoMap.h"
#include "CTrkEvtSelection.h"
#include "CUndoDupeAndSwap.h"
#include "DocHints.h"
#include "TempoCommands.h"
#include "TempoRes.h"
#include "TransportRes.h"
#include "UndoRes.h"

IMPLEMENT_DYNCREATE(CTempoListView, CView)

CTempoListBox::CTempoListBox() : CMapListBox(ID_TEMPO_PROPERTIES, ID_TEMPO_INSERT, ID_TEMPO_DELETE) {}

void CTempoListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis->CtlID == IDC_TEMPO_LIST) DrawStringRow(dis);
}

CTempoListView::CTempoListView() { InstallCommands(); }

CTarvelinDoc* CTempoListView::GetDocument() const { return dynamic_cast<CTarvelinDoc*>(m_pDocument); }

int CTempoListView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  return m_list.CreateList(this, IDC_TEMPO_LIST, TRUE) ? 0 : -1;
}

void CTempoListView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // Keys and double clicks reach the frame, which gives the list's
  // commands to this view first.
  CWnd* frame = GetParentFrame();
  m_list.SetCommandTarget(frame, frame);
  Refill();
}

BOOL CTempoListView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
  return TRUE;
}

void CTempoListView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // Size messages can arrive before the list window exists, and a minimized size would shrink the
  // list to nothing.
  if (type != SIZE_MINIMIZED && m_list.m_hWnd) m_list.MoveWindow(0, 0, cx, cy);
}

void CTempoListView::OnSetFocus(CWnd*) {
  if (m_list.m_hWnd) m_list.SetFocus();
}

CString CTempoListView::RowText(int nIndex) const {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  CString text, tempo;
  // An index outside the map, or a view without a song, gives an empty text.
  if (!seq || nIndex < 0 || nIndex >= seq->GetTempoMap()->GetCount()) return text;
  const CTempoEntry* e = seq->GetTempoMap()->GetEntry(nIndex);
  CPropTime((int)e->nTick, 0, INT_MAX).ToString(text, seq);
  CPropIntFix100((int)e->nTempo).ToString(tempo, seq);
  text += "\t";
  text += tempo;
  return text;
}

void CTempoListView::Refill() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || !m_list.m_hWnd) return;
  CTempoMap* map = doc->GetSeq()->GetTempoMap();
  CTrkEvtSelection* sel = doc->GetSelection();
  // Redrawing is off while the rows are rebuilt, which avoids flicker. ResetContent also loses the
  // selection, so each row's state is set again from the document's selection.
  m_list.SetRedraw(FALSE);
  m_list.ResetContent();
  for (int i = 0; i < map->GetCount(); ++i) {
    m_list.AddString(RowText(i));
    if (sel && sel->IsTempoSelected(i)) m_list.SetSel(i, TRUE);
  }
  // A negative index from FindIndex falls back to the first row; an empty map gets no caret at
  // all.
  if (map->GetCount() > 0) m_list.SetCaretIndex(std::max(0, map->FindIndex(doc->GetSeq()->GetNow())));
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

void CTempoListView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  if (lHint == HINT_TEMPO || lHint == HINT_SELECTION_RANGE) {
    Refill();
  } else if (lHint == HINT_NOW_TIME) {
    CTarvelinDoc* doc = GetDocument();
    CTempoMap* map = doc ? doc->GetSeq()->GetTempoMap() : nullptr;
    if (!map || map->GetCount() == 0 || !m_list.m_hWnd) return;
    const int at = std::max(0, map->FindIndex(doc->GetSeq()->GetNow()));
    // While Now stays within one tempo the caret is left alone, sparing needless repaints.
    if (m_list.GetCaretIndex() != at) m_list.SetCaretIndex(at);
  }
}

void CTempoListView::OnDeleteTempo() {
  CTarvelinDoc* doc = GetDocument();
  const std::vector<int> rows = m_list.GetSelectedRows();
  // If the first row is among those selected, nothing is deleted. The test looks only at the
  // front, so it relies on GetSelectedRows giving ascending rows.
  if (!doc || rows.empty() || rows.front() == 0) return;
  CTempoMap* dup = nullptr;
  CUndoDupeAndSwap* snap =
      CUndoDupeAndSwap::CreateForTempoMap(IDS_CHANGE_TEMPO, doc->GetSelection(), doc->GetSeq()->GetTempoMap(), &dup);
  if (snap) {
    // Goes from the last row to the first, because each removal shifts the later entries down. For
    // rows 2 and 5, removing 2 first would make index 5 the former entry 6.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (*it > 0 && *it < dup->GetCount()) dup->RemoveAt(*it);
  }
  // Until Commit succeeds the snapshot is deleted here; after that it is left alone. The deletions
  // were made in the duplicate, so a failure to create the snapshot leaves the song's map as it
  // was.
  if (!snap || !snap->Commit()) {
    delete snap;
    if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_OUT_OF_MEMORY, 0);
    return;
  }
  Refill();
}

void CTempoListView::InstallCommands() {
  OnCommandId(ID_TEMPO_INSERT, [this] { RunTempoCommand(GetDocument(), TRUE); });
  OnUpdateCommandUI(ID_TEMPO_INSERT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_TEMPO_DELETE, [this] { OnDeleteTempo(); });
  OnUpdateCommandUI(ID_TEMPO_DELETE, [this](CCmdUI* ui) {
    // The same condition as in OnDeleteTempo, so the command is greyed where it would do nothing.
    // Before the list window exists there are no rows.
    const std::vector<int> rows = m_list.m_hWnd ? m_list.GetSelectedRows() : std::vector<int>();
    ui->Enable(!rows.empty() && rows.front() != 0);
  });
  OnCommandId(ID_TEMPO_PROPERTIES, [this] { RunTempoCommand(GetDocument(), FALSE); });
  // Properties edits a single entry, so exactly one row must be selected.
  OnUpdateCommandUI(ID_TEMPO_PROPERTIES, [this](CCmdUI* ui) { ui->Enable(m_list.m_hWnd && m_list.GetSelCount() == 1); });
  OnControlNotify(IDC_TEMPO_LIST, LBN_SELCHANGE, [this] {
    CTarvelinDoc* doc = GetDocument();
    if (!doc) return;
    CTempoMap* map = doc->GetSeq()->GetTempoMap();
    // The lambda turns a row into the tick of its map entry, which works because rows and entries
    // share their numbering.
    ApplyMapRowSelection(doc, m_list, map->GetCount(), [map](int i) { return map->GetEntry(i)->nTick; }, this);
  });
  OnControlNotify(IDC_TEMPO_LIST, LBN_DBLCLK, [this] { m_list.OnDoubleClick(); });
}
