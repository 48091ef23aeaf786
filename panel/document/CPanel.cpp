/*
 * Holds one panel: a tree of widgets under a root cluster, indexes of its aliases, expressions,
 * formulas, actions and widgets, and the selection that the design edits work on. Nodes enter the
 * indexes through the PanelEnter functions and leave them through PanelLeaveNode, so a deleted
 * widget drops out of the selection too. Edits of the selection run between BeginUpdate and
 * EndUpdate, which fold many binding changes into one refresh of the tree. The first live panel
 * sets up the shared fonts, palette and bitmaps, and the last one frees them. Scripts, commands
 * and MCI strings go through AskTrust before they run.
 */
#include "CPanel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "AfxClipboard.h"
#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "win32/Win32Ui.h"
#include "CAction.h"
#include "CBaseAppView.h"
#include "CDC.h"
#include "CExpression.h"
#include "CFormula.h"
#include "CGdiObject.h"
#include "CPanelMemFile.h"
#include "CRegKeyBase.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CVariable.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "IDialvaneHostApp.h"
#include "PanelDigest.h"
#include "ActionNodes.h"
#include "PanelNodes.h"
#include "win32/Win32Beep.h"

const char kPanelFileExtension[] = ".TarvelinDialvane";

int CPanel::s_nMaxUndoSteps = 128;
int CPanel::s_nBaseOctave = 0;
BOOL CPanel::s_bShowWidgetBitmaps = TRUE;
UINT CPanel::s_nClipboardFormat = 0;
BOOL CPanel::s_bRegistered = FALSE;
// Borrowed from the caller of SetAppPalette and not deleted here, unlike s_pHalftone, which
// UnregisterGlobals deletes.
CPalette* CPanel::s_pAppPalette = nullptr;
CPalette* CPanel::s_pHalftone = nullptr;
// These hooks may be empty: CheckPassword and SaveAs then act as if the user had cancelled, and
// RunMci returns FALSE.
std::function<BOOL(std::string&)> CPanel::s_askPassword;
std::function<BOOL(std::string&, std::string&)> CPanel::s_askSaveAs;
std::function<BOOL(LPCSTR)> CPanel::s_runMci;
std::vector<DWORD>* CPanel::s_pUndoParents = nullptr;
size_t CPanel::s_nUndoParentCursor = 0;
int CPanel::s_nScreenHeight = 0;

namespace {
// A static inside the function is built at the first call, so the set exists whatever the order in
// which other statics are set up.
std::set<CPanel*>& Live() {
  static std::set<CPanel*> live;
  return live;
}

// The user's trusted panels: digests of bodies, kept in the settings,
// never in the file.
const char kTrustSection[] = "Panel View";
const char kTrustValue[] = "TrustedPanels";

std::string TrustedList() {
  CRegKeyBase key(g_strViewDataKey, kTrustSection, FALSE, REGHIVE_CURRENT_USER);
  std::string list;
  if (key.IsOpen()) key.GetStringCS(kTrustValue, "", list);
  return list;
}

// Compares whole entries between semicolons, so "ab" is not found in "abc;d". An empty digest
// would match an empty list, so callers must rule it out first.
bool ListHolds(const std::string& list, const std::string& digest) {
  for (size_t p = 0; p + digest.size() <= list.size();) {
    size_t e = list.find(';', p);
    if (e == std::string::npos) e = list.size();
    if (list.compare(p, e - p, digest) == 0) return true;
    p = e + 1;
  }
  return false;
}

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
}  // namespace

IWidgetPanel* WidgetPanelOf(const CWidget* widget) { return widget ? widget->GetPanel() : nullptr; }

// ---------------------------------------------------------------------------
// Lifetime and shared set-up

CPanel::CPanel(IDialvaneHostApp* pHost, CSeq* pSeq) : m_pHost(pHost), m_pSeq(pSeq) {
  if (m_pHost) {
    s_nMaxUndoSteps = m_pHost->GetMaxPanelUndoSteps();
    s_nBaseOctave = m_pHost->GetBaseOctave();
    s_bShowWidgetBitmaps = m_pHost->GetShowWidgetBitmaps();
  }
  // Must come before this panel is inserted below, because RegisterGlobals does its work only
  // while the set is empty.
  if (Live().empty()) RegisterGlobals();
  m_pRoot = std::make_unique<CWCluster>(this, nullptr);
  if (CWidgetCtlFactory* f = CWidgetCtlFactory::GetFactoryOfKind(kKindCluster))
    if (CWidgetCtl* ctl = f->Create(m_pRoot.get())) m_pRoot->AttachCtl(ctl);
  Live().insert(this);
  m_pRoot->SetTrack("1");
  m_header.nRecordMode = 1;
  m_header.nUpdateMode = 1;
  RebuildTrackStreams();
}

CPanel::~CPanel() {
  DropTakesOf(this);
  // Taken out of the set before the rest is torn down, so that the test at the end sees whether
  // this was the last panel.
  Live().erase(this);
  ClearPanel();
  // The root goes first, since it may still refer to an alias. The loop after it relies on each
  // deleted alias leaving m_aliases; otherwise it would not end.
  m_pRoot.reset();
  while (!m_aliases.empty()) delete *m_aliases.All().begin();
  if (Live().empty()) UnregisterGlobals();
}

const std::set<CPanel*>& CPanel::LivePanels() { return Live(); }

BOOL CPanel::RegisterGlobals() {
  if (!Live().empty()) return TRUE;
  // The clipboard format and the factories are registered once per process. The palette, fonts and
  // bitmaps below are made again whenever a first panel appears after the last one has gone. If
  // the factories fail, the flag stays FALSE and the next attempt starts over.
  if (!s_bRegistered) {
    s_nClipboardFormat = RegisterClipboardFormat("CF_TarvelinDialvane");
    if (!CWidgetCtlFactory::RegisterFactories()) return FALSE;
    s_bRegistered = TRUE;
  }
  if (!s_pHalftone) {
    s_pHalftone = new CPalette;
    HDC screen = GetDC(nullptr);
    if (!s_pHalftone->CreateHalftonePalette(CDC::FromHandle(screen))) {
      delete s_pHalftone;
      // Without the halftone palette GetPalette may return null, and SelectPanelPalette then
      // selects nothing.
      s_pHalftone = nullptr;
    }
    ReleaseDC(nullptr, screen);
  }
  CPanelShared::CreateFonts();
  CPanelShared::TakeSystemColors();
  return CWidgetCtlFactory::LoadAllDefaultBitmaps();
}

void CPanel::UnregisterGlobals() {
  if (!Live().empty()) return;
  delete s_pHalftone;
  s_pHalftone = nullptr;
  CPanelShared::DeleteFonts();
  CWidgetCtlFactory::FreeAllDefaultBitmaps();
}

void CPanel::SetAppPalette(CPalette* palette) { s_pAppPalette = palette; }
CPalette* CPanel::GetPalette() { return s_pAppPalette ? s_pAppPalette : s_pHalftone; }

CPalette* CPanel::SelectPanelPalette(HDC hdc) {
  CPalette* p = GetPalette();
  CDC* dc = CDC::FromHandle(hdc);
  if (!p || !dc) return nullptr;
  CPalette* old = dc->SelectPalette(p, FALSE);
  dc->RealizePalette();
  // The caller hands this to RestorePalette with the same device context; null makes that call do
  // nothing.
  return old;
}

void CPanel::RestorePalette(HDC hdc, CPalette* previous) {
  CDC* dc = CDC::FromHandle(hdc);
  if (GetPalette() && dc && previous) dc->SelectPalette(previous, FALSE);
}

void CPanel::ClearPanel() {
  BeginUpdate();
  // Emptied before the widgets are deleted, so that the selection holds no pointer to a deleted
  // one.
  m_selection.clear();
  if (m_pRoot) {
    m_pRoot->DeleteAllChildren();
    m_pRoot->SetAlias(nullptr);
  }
  // The aliases nothing references go; what the root still holds (its
  // track or port binding) stays with it. Expressions and formulas leave
  // the indexes with their owners.
  std::vector<CVariable*> unused;
  // Collected first and deleted afterwards, because deleting an alias changes the index that is
  // being walked.
  for (CVariable* v : m_aliases.All())
    if (v->GetRefCount() == 0) unused.push_back(v);
  for (CVariable* v : unused) delete v;
  EndUpdate();
}

// ---------------------------------------------------------------------------
// State

void CPanel::MarkModified() {
  // Two separate flags: ClearModified resets this one, while the customized flag stays set until
  // ClearCustomized, which SaveAs calls after a successful write.
  m_bModified = TRUE;
  m_bCustomized = TRUE;
  if (m_pHost) {
    m_pHost->SetModified();
    m_pHost->UpdateTitle();
  }
}

void CPanel::ClearModified() {
  m_bModified = FALSE;
  if (m_pHost) m_pHost->UpdateTitle();
}

void CPanel::ClearCustomized() {
  m_bCustomized = FALSE;
  if (m_pHost) m_pHost->UpdateTitle();
}

// Calls nest. Only the outermost EndUpdate refreshes, and only when WidgetBindingsChanged was
// called in between.
void CPanel::BeginUpdate() { ++m_nBatchDepth; }
void CPanel::EndUpdate() {
  // An EndUpdate without its BeginUpdate leaves the depth at 0 instead of making it negative,
  // which would upset the next batch.
  if (m_nBatchDepth > 0) --m_nBatchDepth;
  if (m_nBatchDepth == 0 && m_bBindingsChanged) WidgetBindingsChanged();
}

void CPanel::WidgetBindingsChanged() {
  // A batch of many changes refreshes once, when it ends.
  if (m_nBatchDepth > 0 || !m_pRoot) {
    m_bBindingsChanged = TRUE;
    return;
  }
  m_bBindingsChanged = FALSE;
  m_pRoot->RefreshLive();
}

BOOL CPanel::ShowWidgetBitmaps() const { return s_bShowWidgetBitmaps || m_bDesignMode; }

void CPanel::SetName(LPCSTR text) {
  m_strName = text ? text : "";
  if (m_pHost) m_pHost->UpdateTitle();
}

void CPanel::SetPassword(LPCSTR text) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t') ++p;
  // A password of nothing but blanks ends up empty, and CheckPassword takes an empty one to mean
  // that no password is set.
  m_strPassword = p;
}

void CPanel::SetModes(BOOL record, BOOL update) {
  m_header.nRecordMode = record ? 1 : 0;
  m_header.nUpdateMode = update ? 1 : 0;
}

void CPanel::GetModes(BOOL* record, BOOL* update) const {
  if (record) *record = m_header.nRecordMode;
  if (update) *update = m_header.nUpdateMode;
}

CPoint CPanel::GetScrollOrigin() const { return m_pWindow ? m_pWindow->GetScrollOrigin() : CPoint(0, 0); }

// ---------------------------------------------------------------------------
// Tracks

void CPanel::AddTrack(int nTrack) {
  // A number the song has no track for is left out: every entry names a
  // track of the song.
  CTrack* t = m_pSeq ? m_pSeq->GetTrack(nTrack) : nullptr;
  if (t) m_tracks[nTrack] = t;
}

// Counts through the map in key order: with tracks 2, 5 and 9, index 1 gives 5. Each call walks
// from the start, and an index outside the map gives -1.
int CPanel::GetTrackNumber(int index) const {
  if (index < 0 || index >= (int)m_tracks.size()) return -1;
  auto it = m_tracks.begin();
  std::advance(it, index);
  return it->first;
}

// ---------------------------------------------------------------------------
// Indexes

void PanelEnterNode(CPanel* panel, CDependent* node) {
  if (panel) panel->Register(node);
}

void PanelEnterAlias(CPanel* panel, CVariable* alias) {
  if (panel) panel->AddAlias(alias);
}

void PanelEnterAction(CPanel* panel, CAction* action) {
  if (panel) panel->AddNewAction(action);
}

void PanelLeaveNode(CPanel* panel, CDependent* node) {
  if (!panel || !node) return;
  switch (node->GetKind()) {
    case CDependent::kAlias: panel->RemoveAlias(static_cast<CVariable*>(node)); break;
    case CDependent::kExpression: panel->RemoveExpression(static_cast<CExpression*>(node)); break;
    case CDependent::kFormula: panel->RemoveFormula(static_cast<CFormula*>(node)); break;
    case CDependent::kAction: panel->RemoveAction(static_cast<CAction*>(node)); break;
    case CDependent::kWidget: panel->RemoveWidget(static_cast<CWidget*>(node)); break;
    default: break;
  }
}

CSeq* PanelGetSong(CPanel* panel) { return panel ? panel->GetSeq() : nullptr; }
BOOL PanelIsLive(CPanel* panel) { return panel && !panel->IsLoading(); }
BOOL PanelHasHost(CPanel* panel) { return panel && panel->GetHost(); }
int PanelRunProgram(CPanel* panel, const char* program, const char* name, int* value) {
  return panel ? panel->RunScript(program, name, value) : 0;
}
int PanelRunBindingCode(CPanel* panel, DWORD binding) { return panel ? panel->RunBinding(binding) : 0; }
// Not for a pass that input, a refresh or a load started (and no question
// then), as RunMci.
BOOL PanelAllowsCommands(CPanel* panel) { return panel && !panel->IsInputPass() && panel->AskTrust(); }
void PanelTrackChanged(CPanel* panel, int trackIndex) {
  if (IDialvaneHostApp* host = panel ? panel->GetHost() : nullptr) host->NotifyTrackChanged(trackIndex);
}
void PanelSongModified(CPanel* panel) {
  if (IDialvaneHostApp* host = panel ? panel->GetHost() : nullptr) host->SetModified();
}
BOOL PanelTransportRuns(CPanel* panel) {
  IDialvaneHostApp* host = panel ? panel->GetHost() : nullptr;
  return host && (host->GetPlayingSong() || host->GetRecordingSong());
}

CVariable* PanelFindOrCreateAlias(CPanel* panel, const char* name, size_t length) {
  return panel ? panel->GetAlias(name, length) : nullptr;
}

long PanelSongNow(CPanel* panel) {
  CSeq* song = panel ? panel->GetSeq() : nullptr;
  return song ? (long)song->GetNow() : 0;
}

void CPanel::Register(CDependent* d) {
  if (!d) return;
  switch (d->GetKind()) {
    case CDependent::kAlias: AddAlias(static_cast<CVariable*>(d)); break;
    case CDependent::kExpression: AddExpression(static_cast<CExpression*>(d)); break;
    case CDependent::kFormula: AddFormula(static_cast<CFormula*>(d)); break;
    case CDependent::kAction: AddAction(static_cast<CAction*>(d)); break;
    case CDependent::kWidget: AddWidget(static_cast<CWidget*>(d)); break;
    default: break;
  }
}

void CPanel::AddAlias(CVariable* v) {
  if (!v) return;
  m_aliases.Insert(v);
}
void CPanel::AddExpression(CExpression* e) {
  if (e) m_expressions.insert(e);
}
void CPanel::AddFormula(CFormula* f) {
  if (f) m_formulas.insert(f);
}
void CPanel::AddAction(CAction* a) {
  if (a) m_actions.insert(a);
}
void CPanel::AddWidget(CWidget* w) {
  if (w) m_widgets.insert(w);
}

void CPanel::RemoveAlias(CVariable* v) { m_aliases.Erase(v); }
void CPanel::RemoveExpression(CExpression* e) { m_expressions.erase(e); }
void CPanel::RemoveFormula(CFormula* f) { m_formulas.erase(f); }
void CPanel::RemoveAction(CAction* a) { m_actions.erase(a); }
void CPanel::RemoveWidget(CWidget* w) {
  m_widgets.erase(w);
  // DeleteSelection depends on this line: its loop ends only because each deleted widget leaves
  // the selection here.
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), w), m_selection.end());
}

CVariable* CPanel::FindAlias(LPCSTR name) const { return m_aliases.Find(name); }

CVariable* CPanel::GetAlias(LPCSTR name, size_t length) {
  if (!name || !*name) return nullptr;
  uint32_t hash = 0;
  size_t place = PanelAliasIndex::kNoPlace;
  // On a miss, the look-up leaves the hash and the free cell in these variables. Nothing may enter
  // the index between this call and InsertAt, or the cell could be stale.
  if (CVariable* v = m_aliases.Find(name, length, &hash, &place)) return v;
  // Entered here in the cell the look-up found, with the hash it worked out.
  auto* v = new CVariable(nullptr, name);
  v->SetPanel(this);
  m_aliases.InsertAt(v, hash, place);
  return v;
}

CWidget* CPanel::FindWidget(DWORD id) const {
  // Id 0 is no identity: CopyMoveSelection sets it on a widget that is to get a new one.
  if (!id) return nullptr;
  for (CWidget* w : m_widgets)
    if (w->PeekId() == id) return w;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Selection

BOOL CPanel::IsSelected(CWidget* w) const {
  return std::find(m_selection.begin(), m_selection.end(), w) != m_selection.end();
}

BOOL CPanel::IsSelectedOrInside(CWidget* w) const {
  for (CWidget* p = w; p; p = p->GetParent())
    if (IsSelected(p)) return TRUE;
  return FALSE;
}

// Returns the new state: TRUE when the widget is now selected, FALSE when it no longer is or when
// w is null.
BOOL CPanel::ToggleSelect(CWidget* w) {
  if (!w) return FALSE;
  if (!IsSelected(w)) {
    if (w->GetCtl()) w->GetCtl()->SetSelected(TRUE);
    // The widget goes in front of the first selected one that it stacks before, which keeps
    // m_selection in stacking order whatever the order of the clicks. ChangeStacking relies on
    // this.
    auto at = std::find_if(m_selection.begin(), m_selection.end(),
                           [&](CWidget* s) { return m_pRoot->StacksBefore(w, s); });
    m_selection.insert(at, w);
    return TRUE;
  }
  Deselect(w);
  return FALSE;
}

void CPanel::Deselect(CWidget* w) {
  if (!IsSelected(w)) return;
  if (w->GetCtl()) w->GetCtl()->SetSelected(FALSE);
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), w), m_selection.end());
}

void CPanel::DeselectAll() {
  for (CWidget* w : m_selection)
    if (w->GetCtl()) w->GetCtl()->SetSelected(FALSE);
  m_selection.clear();
}

// Widgets without a control are passed over. When none is left the result is FALSE and *r is not
// touched.
BOOL CPanel::GetSelectionBounds(RECT* r) const {
  CRect u;
  bool any = false;
  for (CWidget* w : m_selection)
    if (w->GetCtl()) {
      if (any) u.UnionRect(u, w->GetCtl()->m_rcFrame);
      else u = w->GetCtl()->m_rcFrame;
      any = true;
    }
  if (any && r) *r = u;
  return any;
}

CWidget* CPanel::SelectedWidgetAt(int x, int y) const {
  for (CWidget* w : m_selection)
    if (w->GetCtl() && w->GetCtl()->m_rcFrame.PtInRect(CPoint(x, y))) return w;
  return nullptr;
}

CWidget* CPanel::WidgetAt(int x, int y) const { return m_pRoot->HitTest(x, y); }
CWCluster* CPanel::ClusterAt(int x, int y, BOOL flag) const { return m_pRoot->HitTestCluster(x, y, flag); }
BOOL CPanel::IsTreeConsistent() const { return m_pRoot->CheckTree(); }

BOOL CPanel::GetExtent(RECT* r) const {
  if (!m_pRoot->GetCtl()) return FALSE;
  if (r) *r = m_pRoot->GetCtl()->m_rcFrame;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Design editing

void CPanel::RepaintPanelRect(const RECT& r) {
  if (m_pWindow) m_pWindow->InvalidatePanelRect(r);
}

// Moves each selected widget by dx and dy, changes its size by dw and dh, and hands it to the
// cluster found under its new top left corner. A frame at 10,10 of 60 by 20 with dx 5 and dw -10
// ends at 15,10 with 50 by 20.
void CPanel::MoveSelection(int dx, int dy, int dw, int dh) {
  BeginUpdate();
  // A copy of the list is walked, so a change to m_selection while widgets change parents cannot
  // upset the loop.
  for (CWidget* w : std::vector<CWidget*>(m_selection)) {
    CWidgetCtl* ctl = w->GetCtl();
    if (!ctl) continue;
    CRect old = ctl->m_rcFrame;
    CWCluster* target = ClusterAt(old.left + dx, old.top + dy, TRUE);
    if (w == m_pRoot.get()) {
      // The root has no parent to move to. When its new corner falls on a cluster, the beep ends
      // the whole move and later widgets in the selection stay where they are.
      if (target) {
        MessageBeep(0);
        break;
      }
    } else if (!target) {
      target = m_pRoot.get();
    }
    // A cluster whose new corner is still inside its own frame stays where
    // it is: a cluster never moves into itself.
    if (w->AsCluster() && old.PtInRect(CPoint(old.left + dx, old.top + dy))) target = w->GetParent();
    // Climbs from the target to the root. Meeting w on the way means that the target lies inside
    // w, and taking it as the parent would close a ring in the tree, so w keeps its old parent.
    for (CWidget* p = target; p; p = p->GetParent())
      if (p == w) target = w->GetParent();
    if (target && target != w->GetParent()) w->SetParent(target);
    w->MoveTo(old.left + dx, old.top + dy, old.Width() + dw, old.Height() + dh);
    if (!w->AsCluster()) {
      CRect u;
      u.UnionRect(old, ctl->m_rcFrame);
      RepaintPanelRect(u);
    }
    if (CWCluster* parent = w->GetParent()) {
      // A moved widget ends up on top of its siblings, whether or not it changed its cluster.
      parent->BringChildToFront(w);
      parent->Arrange();
    }
    MarkModified();
  }
  EndUpdate();
}

void CPanel::CopyMoveSelection(int dx, int dy, int dw, int dh) {
  BeginUpdate();
  for (CWidget* w : std::vector<CWidget*>(m_selection)) {
    CWidgetCtl* ctl = w->GetCtl();
    if (!ctl) continue;
    if (w == m_pRoot.get()) {
      MessageBeep(0);
      // The root cannot be copied, and reaching it ends the work for the rest of the selection as
      // well.
      break;
    }
    CRect old = ctl->m_rcFrame;
    CWCluster* target = ClusterAt(old.left + dx, old.top + dy, TRUE);
    if (!target) target = m_pRoot.get();
    CWCluster* parent = w->GetParent();
    CWidget* copy = w->Clone(parent);
    if (!copy) continue;
    // The copy stays where the original was and takes its id; the original
    // moves on with a new one.
    copy->SetId(w->PeekId());
    w->SetId(0);
    // If the original stays in its cluster, the copy is put right after it in the child order.
    // This must happen before BringChildToFront moves the original away, so that the copy keeps
    // the original's place in the stacking.
    if (target == parent && parent) {
      parent->RemoveChild(copy);
      parent->InsertChildAfter(copy, w);
    }
    if (target != w->GetParent()) w->SetParent(target);
    w->MoveTo(old.left + dx, old.top + dy, old.Width() + dw, old.Height() + dh);
    RepaintPanelRect(ctl->m_rcFrame);
    if (CWCluster* p = w->GetParent()) {
      p->BringChildToFront(w);
      p->Arrange();
    }
    MarkModified();
  }
  EndUpdate();
}

namespace {
enum EEdge { kLeft, kRight, kTop, kBottom };
// Each selected widget may narrow delta further, so the result suits the whole selection. Moving
// the left or top edge by a positive delta shrinks a widget, hence the minimum; for the right or
// bottom edge a negative delta does, hence the maximum.
int ClampEdge(const std::vector<CWidget*>& selection, int delta, EEdge edge) {
  for (CWidget* w : selection) {
    CWidgetCtl* ctl = w->GetCtl();
    RECT b;
    if (!ctl || !w->GetBounds(&b)) continue;
    const CRect& f = ctl->m_rcFrame;
    if (w->AsCluster()) {
      // The dragged edge of a cluster never crosses what it encloses.
      switch (edge) {
        // A frame starting at 10 whose contents start at 25 limits a left delta of 40 to 15.
        case kLeft: delta = std::min<int>(delta, b.left - f.left); break;
        case kTop: delta = std::min<int>(delta, b.top - f.top); break;
        case kRight: delta = std::max<int>(delta, b.right - f.right); break;
        case kBottom: delta = std::max<int>(delta, b.bottom - f.bottom); break;
      }
    } else {
      // A plain widget keeps at least 4 pixels: at a width of 30, a left delta of 40 becomes 26
      // and a right delta of -40 becomes -26.
      int width = b.right - b.left, height = b.bottom - b.top;
      switch (edge) {
        case kLeft: delta = std::min(delta, width - 4); break;
        case kTop: delta = std::min(delta, height - 4); break;
        case kRight: delta = std::max(delta, 4 - width); break;
        case kBottom: delta = std::max(delta, 4 - height); break;
      }
    }
  }
  return delta;
}
}  // namespace

int CPanel::ClampLeftDelta(int delta) const { return ClampEdge(m_selection, delta, kLeft); }
int CPanel::ClampRightDelta(int delta) const { return ClampEdge(m_selection, delta, kRight); }
int CPanel::ClampTopDelta(int delta) const { return ClampEdge(m_selection, delta, kTop); }
int CPanel::ClampBottomDelta(int delta) const { return ClampEdge(m_selection, delta, kBottom); }

void CPanel::DeleteSelection() {
  BeginUpdate();
  while (!m_selection.empty()) {
    // The selection is read again in each round, not walked with an iterator, because deleting a
    // cluster can take selected children out of it as well.
    CWidget* w = m_selection.back();
    // The root itself is never deleted, only emptied. It is deselected by hand, as otherwise the
    // loop would meet it again without end.
    if (w == m_pRoot.get()) {
      Deselect(w);
      m_pRoot->DeleteAllChildren();
    } else {
      if (CWidgetCtl* ctl = w->GetCtl()) {
        CRect r = ctl->m_rcFrame;
        if (ctl->m_bCluster) {
          r.right += 5;
          r.bottom += 5;
        }
        RepaintPanelRect(r);
      }
      delete w;  // leaves the indexes and the selection
    }
    MarkModified();
  }
  EndUpdate();
}

void CPanel::ChangeStacking(BOOL toFront) {
  BeginUpdate();
  std::vector<CWidget*> order(m_selection);
  // Keeps the order within the selection. For A, B, C the front move handles C first and A last,
  // so A ends up foremost; the back move handles A first and C last, so C ends up hindmost.
  if (toFront) std::reverse(order.begin(), order.end());
  for (CWidget* w : order)
    if (CWCluster* p = w->GetParent()) {
      if (toFront) p->BringChildToFront(w);
      else p->SendChildToBack(w);
      MarkModified();
    }
  EndUpdate();
}

// A null pointer leaves that bitmap or colour as it is, so one call can change a single property.
void CPanel::SetAppearance(CWidget* w, const CSharedBitmap* fore, const COLORREF* foreColor,
                           const CSharedBitmap* back, const COLORREF* backColor) {
  CWidgetCtl* ctl = w ? w->GetCtl() : nullptr;
  if (!ctl) return;
  if (fore) ctl->SetForeBitmap(*fore);
  if (foreColor) ctl->m_clrFore = *foreColor;
  if (back) ctl->SetBackBitmap(*back);
  if (backColor) ctl->m_clrBack = *backColor;
  CRect f = ctl->m_rcFrame;
  w->MoveTo(f.left, f.top, f.Width(), f.Height());
  RepaintPanelRect(f);
  MarkModified();
}

void CPanel::SetSelectionAppearance(const CSharedBitmap* fore, const COLORREF* foreColor, const CSharedBitmap* back,
                                    const COLORREF* backColor) {
  BeginUpdate();
  for (CWidget* w : m_selection) SetAppearance(w, fore, foreColor, back, backColor);
  EndUpdate();
}

void CPanel::GroupSelection(BOOL radio) {
  if (m_selection.empty()) return;
  BeginUpdate();
  // The first widget leaves its old group and becomes the core of the new one, which the others
  // then join. With just one widget selected, the call only takes it out of its group.
  CWidget* first = m_selection.front();
  // The widgets fit their group ranges as they join: each stands at the
  // same place of the common travel as the first.
  if (radio) first->RemoveFromRadioGroup(first);
  else first->RemoveFromGroup(first, TRUE);
  for (size_t i = 1; i < m_selection.size(); ++i) {
    if (radio) first->AddToRadioGroup(m_selection[i]);
    else first->AddToGroup(m_selection[i], TRUE);
  }
  if (radio) first->m_nRadioRestValue = first->GetValue();
  MarkModified();
  EndUpdate();
}

// ---------------------------------------------------------------------------
// Drawing

void CPanel::Paint(HDC hdc, const RECT* update) { m_pRoot->Draw(hdc, update); }

void CPanel::DrawSelectionMarks(HDC hdc) {
  int dx = 0, dy = 0, dw = 0, dh = 0;
  if (m_pWindow) m_pWindow->GetDragOffsets(&dx, &dy, &dw, &dh);
  for (CWidget* w : m_selection)
    if (w->GetCtl()) w->GetCtl()->InvertSelectionFrame(hdc, dx, dy, dw, dh);
}

void CPanel::DrawDragOutline(HDC hdc, CWidget* w) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc || !w || !w->GetCtl()) return;
  int dx = 0, dy = 0, dw = 0, dh = 0;
  if (m_pWindow) m_pWindow->GetDragOffsets(&dx, &dy, &dw, &dh);
  CPoint origin = GetScrollOrigin();
  // Saved so that the pen, the brush and the XOR mode do not leak into later drawing on the same
  // context.
  int saved = dc->SaveDC();
  dc->SelectStockObject(NULL_BRUSH);
  // White under XOR inverts: drawn twice, the outline is gone.
  dc->SelectStockObject(WHITE_PEN);
  dc->SetROP2(R2_XORPEN);
  // Frames are in panel coordinates, so the scroll origin is taken off: a drag of 10 with the
  // panel scrolled by 100 draws at an offset of -90.
  w->GetCtl()->DrawDragOutline(hdc, dx - origin.x, dy - origin.y, dw, dh);
  dc->RestoreDC(saved);
}

void CPanel::DrawDragOutlines(HDC hdc) {
  for (CWidget* w : m_selection) DrawDragOutline(hdc, w);
}

// ---------------------------------------------------------------------------
// The default panel

BOOL CPanel::BuildDefaultPanel(const std::vector<int>& tracks) {
  BeginUpdate();
  // Covers the whole build, during which PanelIsLive answers FALSE; End is called below before the
  // final pass.
  LoadingScope loading(this);
  SetRedraw(FALSE);
  ClearPanel();
  const int aw = CPanelShared::s_nAvgCharWidth, lh = CPanelShared::s_nLineHeight;
  // Row heights follow the font. A line height of 16 and a character width of 7 give A = 16 + 14 +
  // 40 = 70, B = 5 + 40 = 45 and C = 210; C drops to 140 on a screen under 700 high and to 116
  // under 500.
  const int A = lh + 2 * aw + (10 * lh) / 4;
  const int B = lh / 3 + (10 * lh) / 4;
  int C = 3 * A;
  int screen = s_nScreenHeight > 0 ? s_nScreenHeight : ScreenHeight();
  if (screen < 500) C = (5 * A) / 3;
  else if (screen < 700) C = 2 * A;
  int x = 3;
  std::vector<int> order(tracks);
  // Sorted and freed of duplicates, so each track gets one cluster and the clusters run from left
  // to right by track number.
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  BOOL ok = TRUE;
  for (int n : order) {
    CTrack* track = m_pSeq ? m_pSeq->GetTrack(n) : nullptr;
    bool audio = track && track->IsAudioTrack();
    CWidget* cw = CWidgetCtlFactory::CreateControl(kKindCluster, this, m_pRoot.get());
    if (!cw || !cw->GetCtl()) {
      ok = FALSE;
      break;
    }
    CWCluster* cluster = cw->AsCluster();
    char text[64];
    if (track && !track->m_strName.empty()) snprintf(text, sizeof text, "%s", track->m_strName.c_str());
    else snprintf(text, sizeof text, "Track %d", n + 1);
    cw->GetCtl()->SetLabelText(text);
    cw->GetCtl()->SetLabelFont(CPanelShared::s_hLabelFont);
    cw->SetTrackNumber(n + 1);
    // The rows below are stacked without gaps from Mute to Volume, apart from Arm. The height
    // chosen here leaves one text line and 5 pixels under the Volume slider.
    cw->MoveTo(x, 3, 6 * aw + 7, 3 * A + C + 2 * lh + B + 4);
    struct Row {
      int kind;
      const char* label;
      const char* alias;
      DWORD action;
      const char* number;
      DWORD param;
      int top, height, min, max, initial;
    };
    std::vector<Row> rows;
    rows.push_back({kKindButton, "Mute", "Track%dMute", CAction::kTrackParam, "", 0, lh + 2, B, 0, 127, 0});
    if (audio) {
      // An audio track gets this button in place of the Chorus and Reverb knobs. Its value runs
      // from -1, where it starts, to the track's own index counted from 0.
      rows.push_back({kKindButton, "Arm", "Track%dArm", CAction::kTrackParam, "", 3, lh + 14 + B, B, -1, n, -1});
    } else {
      rows.push_back({kKindKnob, "Chorus", "Track%dChorus", CAction::kController, "93", 0, lh + 2 + B, A, 0, 127, 0});
      rows.push_back({kKindKnob, "Reverb", "Track%dReverb", CAction::kController, "91", 0, lh + B + 2 + A, A, 0, 127, 0});
    }
    rows.push_back({kKindKnob, "Pan", "Track%dPan", CAction::kController, "10", 0, lh + B + 2 + 2 * A, A, 0, 127, 64});
    rows.push_back({kKindSlider, "Volume", "Track%dVolume", CAction::kController, "7", 0, lh + B + 2 + 3 * A, C, 0, 127,
                    127});
    // Must stand before the SetValue calls of the rows: while it lives, the starting values stay
    // with the panel and do not reach the tracks.
    CWidget::PanelValues own;
    for (const Row& row : rows) {
      CWidget* w = CWidgetCtlFactory::CreateControl(row.kind, this, cluster);
      if (!w || !w->GetCtl()) {
        ok = FALSE;
        break;
      }
      char alias[64];
      // The alias text of the row is itself a format: track index 2 turns "Track%dMute" into
      // "Track3Mute".
      snprintf(alias, sizeof alias, row.alias, n + 1);
      CWidgetCtl* ctl = w->GetCtl();
      ctl->SetLabelText(row.label);
      w->SetAlias(alias);
      w->SetTrackNumber(n + 1);
      w->GetPrimaryAction().Set(row.action, "", row.number, alias, 0, row.param);
      ctl->m_nMin = row.min;
      ctl->m_nMax = row.max;
      ctl->m_nValue = row.initial;
      ctl->m_nReleaseMode = 0;
      w->MoveTo(x + 3, row.top, 6 * aw, row.height);
      w->SetValue(row.initial, FALSE, nullptr, 0);
    }
    // The break inside the row loop leaves only that loop; this one stops the build. The clusters
    // made so far stay in the tree, and the function returns FALSE.
    if (!ok) break;
    // The right edge of this cluster is where the next one starts.
    x = cw->GetCtl()->m_rcFrame.right;
    AddTrack(n);
  }
  m_pRoot->Arrange();
  // The widgets take what their tracks hold (the values set above are the
  // panel's own, never written into the song), then the pass runs what the
  // build queued.
  if (ok) m_pRoot->RefreshLive();
  if (ok && m_pSeq) m_pRoot->ChaseFromTrack(m_pSeq, (long)m_pSeq->GetNow(), 0);
  loading.End();
  if (ok) {
    // RunScript, RunBinding and RunMci refuse during an input pass, so building a panel neither
    // runs a command nor asks the user about one.
    InputPass pass(this);
    CDependent::Propagate(this, nullptr);
  }
  SetRedraw(TRUE);
  EndUpdate();
  if (ok) {
    RebuildTrackStreams();
    RefreshFromTracks(-1);
  }
  return ok;
}

// ---------------------------------------------------------------------------
// The design password and Save as panel

BOOL CPanel::CheckPassword() {
  // Once the password has been matched, the flag spares further questions for this panel object.
  if (m_bUnlocked || m_strPassword.IsEmpty()) return TRUE;
  std::string typed;
  // Asks again after each wrong entry, with a beep, until the text matches or the user cancels.
  for (;;) {
    if (!s_askPassword || !s_askPassword(typed)) {
      std::fill(typed.begin(), typed.end(), '\0');
      return FALSE;
    }
    // The comparison ignores case, so "Abc" opens a panel whose password is "abc".
    bool match = lstrcmpi(typed.c_str(), m_strPassword) == 0;
    if (match) {
      // The typed text never outlives the compare.
      std::fill(typed.begin(), typed.end(), '\0');
      m_bUnlocked = TRUE;
      return TRUE;
    }
    MessageBeep(0);
  }
}

BOOL CPanel::SaveAs() {
  if (!m_pHost || !CheckPassword()) return FALSE;
  std::string name(m_strName), password(m_strPassword);
  if (!s_askSaveAs || !s_askSaveAs(name, password)) return FALSE;
  // Refused before anything has changed, so there is nothing to put back.
  if (name.empty() || name[0] == ' ') {
    MessageBeep(0);
    return FALSE;
  }
  // Kept so that a failed write can put both back; the panel then has the name and password it had
  // before.
  CString oldName = m_strName, oldPassword = m_strPassword;
  SetName(name.c_str());
  SetPassword(password.c_str());
  if (!WritePanelFile(m_pHost->GetPanelFolder(), name.c_str())) {
    SetName(oldName);
    SetPassword(oldPassword);
    return FALSE;
  }
  // The song is marked only when the name or password really changed; saving again under the same
  // ones leaves it alone.
  if (m_strName != oldName || m_strPassword != oldPassword) m_pHost->SetModified();
  ClearCustomized();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Clipboard

BOOL CPanel::CanPaste() const { return IsClipboardFormatAvailable(s_nClipboardFormat); }

BOOL CPanel::Copy() {
  CPanelMemFile file;
  std::vector<DWORD> ids;
  // The saved ids are collected in a shared table. If a caller has already set one up, it is used
  // and left in place; otherwise the local one serves for this call.
  bool own = CWidget::s_pSaveIds == nullptr;
  if (own) {
    CWidget::s_pSaveIds = &ids;
    CWidget::s_nSaveCursor = 0;
  }
  BOOL ok = SaveSelection(&file);
  // Reset before the result is tested, because the pointer refers to a local vector and must not
  // outlive this call, even after a failed save.
  if (own) CWidget::s_pSaveIds = nullptr;
  if (!ok) return FALSE;
  std::string bytes((const char*)file.GetBufferPtr(), (size_t)file.GetLength());
  return AfxSetClipboardData({{s_nClipboardFormat, bytes}});
}

BOOL CPanel::Cut() {
  // Nothing is deleted unless the clipboard has taken the copy.
  if (!Copy()) return FALSE;
  DeleteSelection();
  return TRUE;
}

BOOL CPanel::Paste() {
  std::string bytes;
  if (!IsClipboardFormatAvailable(s_nClipboardFormat) || !AfxGetClipboardData(s_nClipboardFormat, bytes)) return FALSE;
  DeselectAll();
  // The file reads straight from the storage of bytes, so bytes must stay unchanged until Detach
  // lets go of it.
  CPanelMemFile file((BYTE*)bytes.data(), (UINT)bytes.size());
  BOOL ok = FALSE;
  try {
    ok = LoadSelection(&file);
  } catch (const CFileException&) {
    ok = FALSE;
  }
  file.Detach();
  // What the clipboard brought comes from outside the panel.
  if (ok && HasRiskyActions()) {
    m_bFromOutside = TRUE;
    // Earlier answers are dropped, so AskTrust decides anew, now by the digest of the pasted
    // bytes.
    m_bTrustAllowed = FALSE;
    m_bTrustAsked = FALSE;
    m_strBodyDigest = PanelDigest(bytes);
  }
  return ok;
}

// ---------------------------------------------------------------------------
// Trust

BOOL CPanel::HasRiskyActions() const {
  for (CAction* a : m_actions)
    if (ActionKindRuns(a->GetActionKind())) return TRUE;
  return FALSE;
}

BOOL CPanel::IsTrusted() const {
  // Settled without reading the settings when the panel was made here or was already allowed.
  if (!m_bFromOutside || m_bTrustAllowed) return TRUE;
  return !m_strBodyDigest.empty() && ListHolds(TrustedList(), m_strBodyDigest);
}

BOOL CPanel::AskTrust() {
  if (IsTrusted()) {
    // Kept, so that actions firing with every incoming event do not read
    // the settings each time.
    m_bTrustAllowed = TRUE;
    return TRUE;
  }
  if (m_bTrustAsked) return FALSE;
  // Set before the message box opens, because the box handles messages while it waits and an
  // action firing then would open a second one. After a No, later calls return FALSE without
  // asking until Paste resets the flag.
  m_bTrustAsked = TRUE;
  std::string text =
      "This panel came from outside the program. It can run these programs, commands and device strings:\n";
  std::set<std::string> seen;
  for (CAction* a : m_actions) {
    DWORD k = a->GetActionKind();
    const char* kind = k == CAction::kKsl ? "KSL" : k == CAction::kBinding ? "Command" : k == CAction::kMci ? "MCI" : nullptr;
    if (!kind) continue;
    std::string line = std::string("\n") + kind + ": ";
    for (int i = 0; i < 3; ++i)
      if (*a->GetText(i)) line += std::string(a->GetText(i)) + " ";
    if (k == CAction::kBinding) line += std::to_string(a->GetNumber(0));
    // A line that several actions share is shown once.
    if (seen.insert(line).second) text += line;
  }
  text += "\n\nAllow this panel to run them?";
  // No is the default button, so pressing Enter without reading does not allow the panel.
  if (MessageBox(m_pHost ? m_pHost->GetActiveWindow() : nullptr, text.c_str(), "Dialvane",
                 MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
    return FALSE;
  m_bTrustAllowed = TRUE;
  // Without a digest the Yes is not stored and holds only for this panel object.
  if (!m_strBodyDigest.empty()) {
    std::string list = TrustedList();
    if (!ListHolds(list, m_strBodyDigest)) {
      if (!list.empty()) list += ";";
      list += m_strBodyDigest;
      CRegKeyBase key(g_strViewDataKey, kTrustSection, TRUE, REGHIVE_CURRENT_USER);
      key.SetString(kTrustValue, list.c_str());
    }
  }
  return TRUE;
}

int CPanel::RunScript(LPCSTR program, LPCSTR name, int* value) {
  // The input pass is tested before AskTrust, so no question pops up in the middle of one.
  if (!m_pHost || !program || IsInputPass() || !AskTrust()) return 0;
  // With both a name and a place for the value, the script runs for that alias. Otherwise it runs
  // plainly and its result text is thrown away.
  if (name && value) return m_pHost->RunAliasScript(program, name, value);
  char result[256] = {};
  return m_pHost->RunScript(program, result, (int)sizeof result, 0, 0);
}

int CPanel::RunBinding(DWORD binding) {
  if (!m_pHost || IsInputPass() || !AskTrust()) return 0;
  return m_pHost->RunBinding(binding);
}

BOOL CPanel::RunMci(LPCSTR command) {
  if (!command || IsInputPass() || !AskTrust() || !s_runMci) return FALSE;
  return s_runMci(command);
}
