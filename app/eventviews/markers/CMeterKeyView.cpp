/*
 * Lists the song's meter and key changes and edits them through the Meter/Key Signature dialog.
 * Refill rebuilds the rows from the map and marks those selected in the document, so row numbers
 * and map indexes are the same. Insert, change and delete all pass through EditMap, which edits a
 * duplicate and commits it as one undo step. Document hints arrive in OnUpdate, which either
 * rebuilds the list or just moves the caret to the entry in force at Now.
 */
#include "CMeterKeyView.h"

#include <algorithm>
#include <cstring>

#include "AfxAccel.h"
#include "AfxFrame.h"
#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CDC.h"
#include "CFile.h"
#include "CMeterKeyDlg.h"
#include "CMeterKeyMap.h"
#include "CMeterKeyViewFactory.h"
#include "CPitchStr.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "CUndoDupeAndSwap.h"
#include "DocHints.h"
#include "MapsRes.h"
#include "TarvelinRes.h"
#include "TransportRes.h"

IMPLEMENT_DYNCREATE(CMeterKeyView, CMapListView)

namespace {
// The tool bar when its resource cannot be read.
constexpr UINT kBarButtons[] = {ID_METERKEY_INSERT, ID_METERKEY_DELETE, ID_METERKEY_CHANGE};

void OutOfMemory() {
  if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_OUT_OF_MEMORY, 0);
}
}  // namespace

CMeterKeyListBox::CMeterKeyListBox() : CMapListBox(ID_METERKEY_CHANGE, ID_METERKEY_INSERT, ID_METERKEY_DELETE) {}

void CMeterKeyListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis->CtlID == IDC_METERKEY_LIST) DrawStringRow(dis);
}

CMeterKeyView::CMeterKeyView() { InstallCommands(); }
CMeterKeyView::~CMeterKeyView() = default;

CBaseAppViewFactory* CMeterKeyView::GetFactory() { return CMeterKeyViewFactory::GetInstance(); }
UINT CMeterKeyView::GetViewId() { return ID_VIEW_METERKEY; }

void CMeterKeyView::GetFrameTitle(CString& strTitle) { FormatTitle(strTitle, IDS_METERKEY_TITLE); }

CMeterKeyMap* CMeterKeyView::Map() const {
  CTarvelinDoc* doc = GetDocument();
  return doc && doc->GetSeq() ? doc->GetSeq()->GetMeterKeyMap() : nullptr;
}

CString CMeterKeyView::RowText(const CMeterEntry& e) {
  char key[33];
  if (!g_pitchStr.GetKeySigName((int)e.nKey, key, sizeof key)) key[0] = 0;
  CString s;
  // The stored exponent becomes the note value: 2 gives 4, so three beats show as " 3/ 4". The
  // clamp keeps the shift within a positive int.
  s.Format("%5u\t%2d/%2d\t%s", (unsigned)e.nMeasure, (int)e.nBeats, 1 << std::clamp<int>((int)e.nBeatExp, 0, 30), key);
  return s;
}

// --- creation and layout ---

int CMeterKeyView::OnCreate(LPCREATESTRUCT cs) {
  if (CMapListView::OnCreate(cs) == -1) return -1;
  return CreateBarAndList(IDR_METERKEYVIEW, IDR_METERKEY_BAR, kBarButtons, (int)std::size(kBarButtons), m_list,
                          IDC_METERKEY_LIST, TRUE)
             ? 0
             : -1;
}

void CMeterKeyView::OnInitialUpdate() {
  CMapListView::OnInitialUpdate();
  // The lower limit of 1 keeps the frame from collapsing to nothing when the character measures
  // are still zero.
  SizeFrame(40 * std::max(1, g_nAveCharWidth), 27 * std::max(1, g_nLineHeight));
  Refill();
}

void CMeterKeyView::OnSize(UINT type, int cx, int cy) {
  CMapListView::OnSize(type, cx, cy);
  const int W = std::max(1, g_nAveCharWidth), H = std::max(1, g_nLineHeight);
  PlaceList(type, W / 2, H / 2, W, H);
}

void CMeterKeyView::OnDraw(CDC*) {}

// --- the list ---

void CMeterKeyView::Refill() {
  CMeterKeyMap* map = Map();
  CTarvelinDoc* doc = GetDocument();
  if (!map || !doc || !m_list.m_hWnd) return;
  CTrkEvtSelection* sel = doc->GetSelection();
  // Redrawing stays off until the rows, selection and caret are in place, so the list does not
  // flicker through its half-filled states.
  m_list.SetRedraw(FALSE);
  m_list.ResetContent();
  for (int i = 0; i < map->GetCount(); ++i) {
    m_list.AddString(RowText(*map->GetEntry(i)));
    if (sel && sel->IsMeterKeySelected(i)) m_list.SetSel(i, TRUE);
  }
  // The caret marks the entry in force at Now; a negative index, meaning none was found, falls
  // back to the first row.
  if (map->GetCount() > 0) m_list.SetCaretIndex(std::max(0, map->FindIndex(doc->GetSeq()->GetNow())));
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
}

void CMeterKeyView::OnUpdate(CView*, LPARAM lHint, CObject*) {
  switch (lHint) {
    case HINT_METERKEY:
    case 4:
    case HINT_SELECTION_RANGE: Refill(); break;
    case HINT_NOW_TIME: {
      CMeterKeyMap* map = Map();
      CTarvelinDoc* doc = GetDocument();
      if (!map || !doc || map->GetCount() == 0 || !m_list.m_hWnd) break;
      const int at = std::max(0, map->FindIndex(doc->GetSeq()->GetNow()));
      // Now changes often during playback, so the list is touched just when another entry comes
      // into force.
      if (m_list.GetCaretIndex() != at) m_list.SetCaretIndex(at);
      break;
    }
    default: break;
  }
}

// --- the commands ---

template <class F>
BOOL CMeterKeyView::EditMap(F&& edit) {
  CTarvelinDoc* doc = GetDocument();
  CMeterKeyMap* map = Map();
  if (!doc || !map) return FALSE;
  CMeterKeyMap* dup = nullptr;
  CUndoDupeAndSwap* snap = CUndoDupeAndSwap::CreateForMeterKeyMap(IDS_CHANGE_METERKEY, doc->GetSelection(), map, &dup);
  // The tests run in this order: the edit needs the duplicate made with the snapshot, and the
  // commit happens only after a successful edit. On failure the snapshot is dropped, which also
  // works when it is null.
  if (!snap || !edit(dup) || !snap->Commit()) {
    delete snap;
    OutOfMemory();
    return FALSE;
  }
  return TRUE;
}

void CMeterKeyView::OnInsert() {
  CMeterKeyMap* map = Map();
  CTarvelinDoc* doc = GetDocument();
  if (!map || !doc || map->GetCount() == 0) return;
  const LONG now = doc->GetSeq()->GetNow();
  CMeterEntry copy = *map->GetEntry(std::max(0, map->FindIndex(now)));
  // The dialog starts with the meter and key in force but with the measure where Now lies, so
  // accepting it unchanged adds an entry there.
  copy.nMeasure = map->TicksToMeasure(now);
  CMeterKeyDlg dlg(copy, TRUE);
  if (dlg.DoModal() != IDOK) return;
  if (!EditMap([&](CMeterKeyMap* dup) { return dup->Insert(dlg.m_entry); })) return;
  // The start of the region that was in force: the copy's tick, not the new entry's.
  doc->GetSeq()->SetNow(dlg.m_entry.nTick);
  if (dlg.m_bMeterChanged || dlg.m_bKeyChanged) Refill();
}

void CMeterKeyView::OnChange() {
  CMeterKeyMap* map = Map();
  const std::vector<int> rows = m_list.GetSelectedRows();
  if (!map || rows.size() != 1 || rows[0] >= map->GetCount()) return;
  const int row = rows[0];
  CMeterKeyDlg dlg(*map->GetEntry(row), FALSE);
  if (dlg.DoModal() != IDOK) return;
  // The row is tested again on the duplicate, since that is the map the edit indexes.
  if (!EditMap([&](CMeterKeyMap* dup) { return row < dup->GetCount() && dup->SetEntry(row, dlg.m_entry, TRUE); }))
    return;
  if (dlg.m_bMeterChanged || dlg.m_bKeyChanged) Refill();
}

void CMeterKeyView::OnDelete() {
  const std::vector<int> rows = m_list.GetSelectedRows();
  // A selection that includes the first entry is refused as a whole, not just for that row,
  // matching the command's enabling test below.
  if (rows.empty() || rows.front() == 0) return;
  EditMap([&](CMeterKeyMap* dup) {
    // Removal runs from the last row up, so the indexes still to be removed do not shift: with
    // rows 2 and 5, removing 5 first leaves 2 in place.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (*it > 0 && *it < dup->GetCount()) dup->RemoveAt(*it);
    return TRUE;
  });
  Refill();
}

void CMeterKeyView::InstallCommands() {
  OnCommandId(ID_METERKEY_INSERT, [this] { OnInsert(); });
  OnUpdateCommandUI(ID_METERKEY_INSERT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_METERKEY_DELETE, [this] { OnDelete(); });
  OnUpdateCommandUI(ID_METERKEY_DELETE, [this](CCmdUI* ui) {
    // The command's state can be asked for before the list window exists; it then counts as
    // nothing selected.
    const std::vector<int> rows = m_list.m_hWnd ? m_list.GetSelectedRows() : std::vector<int>();
    ui->Enable(!rows.empty() && rows.front() != 0);
  });
  OnCommandId(ID_METERKEY_CHANGE, [this] { OnChange(); });
  OnUpdateCommandUI(ID_METERKEY_CHANGE,
                    [this](CCmdUI* ui) { ui->Enable(m_list.m_hWnd && m_list.GetSelCount() == 1); });
  OnControlNotify(IDC_METERKEY_LIST, LBN_SELCHANGE, [this] {
    CMeterKeyMap* map = Map();
    if (!map) return;
    // The lambda gives the tick at which a row's entry starts, from which the shared code derives
    // the time to select.
    ApplyMapRowSelection(GetDocument(), m_list, map->GetCount(),
                         [map](int i) { return map->GetEntry(i)->nTick; }, this);
  });
  OnControlNotify(IDC_METERKEY_LIST, LBN_DBLCLK, [this] { m_list.OnDoubleClick(); });
}
