/*
 * Builds the tempo window and ties its panes, tool bar and zoom controls together. CreatePanes
 * fills two nested splitters; after that the panes are found by their position in them, and code
 * that needs one tests for null. Commands pass through OnCmdMsg to the pane that handles them,
 * while fader notices go to handlers installed by the constructor, which hand the new value to the
 * graph or the ruler. The outer splitter's column widths are the record of whether the list is
 * shown, and both OnSize and ToggleList adjust them. The window's state is saved and restored as
 * one fixed-size record.
 */
#include "CTempoViewFrame.h"

#include <algorithm>
#include <cstring>

#include "AfxRes.h"
#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CEmptyPaneView.h"
#include "CFile.h"
#include "COurToolTipCtrl.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CTarvelinDoc.h"
#include "CTempoLabelView.h"
#include "CTempoListView.h"
#include "CTempoMap.h"
#include "CTempoView.h"
#include "CTempoViewFactory.h"
#include "CTimeRulerView.h"
#include "IZoomControl.h"
#include "SplitterBarControls.h"
#include "TarvelinRes.h"
#include "TempoRes.h"

IMPLEMENT_DYNCREATE(CTempoViewFrame, CChildFrame)

namespace {
constexpr int kFaderChanged = 0x8001;

struct ButtonDef {
  UINT nId;
  LPCSTR pszTip;
  UINT nBitmap;
  BOOL bToggle;
};
// The rows follow the BTN_ enum, since CreatePanes makes m_buttons[i] from row i; reorder both
// together.
constexpr ButtonDef kButtons[CTempoViewFrame::BTN_COUNT] = {
    {ID_TEMPO_ZOOM_IN_HORZ, "Zoom In Horizontal", 504, FALSE},
    {ID_TEMPO_ZOOM_OUT_HORZ, "Zoom Out Horizontal", 506, FALSE},
    {ID_TEMPO_LASSO, "Lasso", 507, TRUE},
    {ID_TEMPO_ZOOM_IN_VERT, "Zoom In Vertical", 504, FALSE},
    {ID_TEMPO_ZOOM_OUT_VERT, "Zoom Out Vertical", 506, FALSE},
};

// The tool commands in tool-kind order (5..8).
constexpr UINT kToolCommands[4] = {ID_TEMPO_SELECT, ID_TEMPO_DRAW, ID_TEMPO_ERASE, ID_TEMPO_LINE};
// The tool bar when its resource cannot be read.
constexpr UINT kBarButtons[] = {ID_TEMPO_SELECT, ID_TEMPO_DRAW,      ID_TEMPO_LINE,   ID_TEMPO_ERASE,
                                ID_SEPARATOR,    ID_TEMPO_SNAP,      ID_TEMPO_STRETCH_AUDIO, ID_SEPARATOR,
                                ID_TEMPO_SHOW_LIST, ID_TEMPO_INSERT, ID_TEMPO_DELETE, ID_TEMPO_PROPERTIES};

// Pane sizes are multiples of these, so a font metric of 0 counts as 1 pixel and no size collapses
// to nothing.
int W() { return std::max(1, g_nAveCharWidth); }
int H() { return std::max(1, g_nLineHeight); }
}  // namespace

// The handlers installed here look up their panes when they run, so they can be registered before
// a window exists.
CTempoViewFrame::CTempoViewFrame() : m_inner(this, nullptr) { InstallCommands(); }
CTempoViewFrame::~CTempoViewFrame() = default;

// --- panes ---

CEmptyPaneView* CTempoViewFrame::GetCorner() const {
  // Panes are looked up afresh on each call. The result is null before the splitter has a window
  // or when the pane is of another class.
  return m_inner.m_hWnd ? dynamic_cast<CEmptyPaneView*>(m_inner.GetPane(0, 0)) : nullptr;
}
CTimeRulerView* CTempoViewFrame::GetRuler() const {
  return m_inner.m_hWnd ? dynamic_cast<CTimeRulerView*>(m_inner.GetPane(0, 1)) : nullptr;
}
CTempoLabelView* CTempoViewFrame::GetLabels() const {
  return m_inner.m_hWnd ? dynamic_cast<CTempoLabelView*>(m_inner.GetPane(1, 0)) : nullptr;
}
CTempoView* CTempoViewFrame::GetGraph() const {
  return m_inner.m_hWnd ? dynamic_cast<CTempoView*>(m_inner.GetPane(1, 1)) : nullptr;
}
CTempoListView* CTempoViewFrame::GetList() const {
  return m_outer.m_hWnd ? dynamic_cast<CTempoListView*>(m_outer.GetPane(0, 1)) : nullptr;
}
CView* CTempoViewFrame::GetView() { return GetGraph(); }

CDocument* CTempoViewFrame::GetActiveDocument() const {
  // The graph's document comes first, so the answer is the same whether the graph or the list is
  // the active view. The base class answers while there is no graph.
  CTempoView* graph = GetGraph();
  return graph ? graph->GetDocument() : CChildFrame::GetActiveDocument();
}

// Null when the fader was not made, because a dynamic_cast of a null pointer gives null.
IZoomControl* CTempoViewFrame::VertFader() const { return dynamic_cast<IZoomControl*>(m_vertFader.get()); }
IZoomControl* CTempoViewFrame::HorzFader() const { return dynamic_cast<IZoomControl*>(m_horzFader.get()); }

// --- creation ---

int CTempoViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CChildFrame::OnCreate(cs) == -1) return -1;
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_TEMPOVIEW));
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR)) return -1;
  if (!m_toolBar.LoadToolBar(IDR_TEMPOVIEW)) m_toolBar.SetButtons(kBarButtons, (int)std::size(kBarButtons));
  for (int i = 0; i < m_toolBar.GetCount(); ++i) {
    const UINT id = m_toolBar.GetItemID(i);
    // Buttons that show a state get the checkbox style here, before CheckToolButton, which keeps a
    // button's style and changes only its checked bit.
    if (std::find(std::begin(kToolCommands), std::end(kToolCommands), id) != std::end(kToolCommands) ||
        id == ID_TEMPO_SNAP || id == ID_TEMPO_SHOW_LIST)
      m_toolBar.SetButtonStyle(i, TBBS_CHECKBOX);
  }
  CheckToolButton(CTempoView::TOOL_SELECT);
  LayoutBars();
  return 0;
}

BOOL CTempoViewFrame::CreatePanes(CCreateContext* pContext) {
  if (!m_outer.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE)) return FALSE;
  // The inner splitter takes the child id of the outer one's pane (0, 0), which is how the outer
  // splitter finds it and sizes it as its first column.
  if (!m_inner.CreateStatic(&m_outer, 2, 2, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL,
                            (UINT)m_outer.IdFromRowCol(0, 0)))
    return FALSE;
  m_toolTips = std::make_unique<COurToolTipCtrl>();
  if (!m_toolTips->Create(this)) return FALSE;
  CShellHooks& hooks = CShellHooks::Get();
  // Without both hooks the frame is built with no zoom buttons or faders; the pointers stay null
  // and the code that uses them tests for that.
  if (hooks.makeFrameButton && hooks.makeZoomFader) {
    for (int i = 0; i < BTN_COUNT; ++i) {
      m_buttons[i].reset(hooks.makeFrameButton(&m_inner, kButtons[i].nId, kButtons[i].nBitmap, kButtons[i].bToggle));
      if (!m_buttons[i]) return FALSE;
      m_toolTips->AddToolText(m_buttons[i].get(), kButtons[i].pszTip);
    }
    m_vertFader.reset(hooks.makeZoomFader(&m_inner, this, ID_TEMPO_VERT_FADER, 100, 100, FALSE));
    m_horzFader.reset(hooks.makeZoomFader(&m_inner, this, ID_TEMPO_HORZ_FADER, 1000, 1, TRUE));
    if (!m_vertFader || !m_horzFader) return FALSE;
    m_toolTips->AddToolText(m_vertFader.get(), "Vertical Zoom Control");
    m_toolTips->AddToolText(m_horzFader.get(), "Horizontal Zoom Control");
  }
  // Row and column here must agree with the GetPane calls in the pane getters, or their casts give
  // null.
  const CRuntimeClass* classes[2][2] = {
      {RUNTIME_CLASS(CEmptyPaneView), RUNTIME_CLASS(CTimeRulerView)},
      {RUNTIME_CLASS(CTempoLabelView), RUNTIME_CLASS(CTempoView)},
  };
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      if (!m_inner.CreateView(r, c, classes[r][c], CSize(1, 2 * H()), pContext)) return FALSE;
  if (!m_outer.CreateView(0, 1, RUNTIME_CLASS(CTempoListView), CSize(0, 1), pContext)) return FALSE;
  // The first column asks for far more width than a window has and the list for none, so the list
  // starts hidden.
  m_outer.SetColumnInfo(0, 1000 * W(), 0);
  m_outer.SetColumnInfo(1, 0, 0);
  m_inner.SetRowInfo(0, 2 * H(), 2 * H());
  m_inner.SetRowInfo(1, 20 * H(), 2 * H());
  m_inner.SetColumnInfo(0, 15 * W(), 2 * W());
  // Only a CBaseDocument can be registered with. The flag records that it was done, so OnDestroy
  // undoes it only in that case.
  if (auto* base = pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr) {
    RegisterWithDocument(base);
    m_bRegistered = TRUE;
  }
  LayoutBars();
  if (CTempoView* graph = GetGraph()) SetActiveView(graph);
  return TRUE;
}

void CTempoViewFrame::OnDestroy() {
  // This runs before the base handler, while the graph still exists and GetActiveDocument can
  // reach the document through it.
  if (m_bRegistered)
    if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) UnregisterFromDocument(base);
  m_bRegistered = FALSE;
  CChildFrame::OnDestroy();
}

// The visible tool bar takes a strip at the top and the outer splitter the rest: in a client area
// of 800 x 600 with a bar 28 high, the splitter gets 800 x 572 at y = 28. In a very low window the
// height stops at 0 instead of going negative.
void CTempoViewFrame::LayoutBars() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  if (m_toolBar.m_hWnd && (m_toolBar.GetStyle() & WS_VISIBLE)) {
    const CSize s = m_toolBar.CalcFixedLayout(TRUE, TRUE);
    m_toolBar.MoveWindow(r.left, r.top, r.Width(), s.cy);
    r.top += s.cy;
  }
  if (m_outer.m_hWnd) {
    m_outer.MoveWindow(r.left, r.top, std::max<LONG>(0, r.Width()), std::max<LONG>(0, r.Height()));
    m_outer.RecalcLayout();
  }
  if (m_inner.m_hWnd) m_inner.RecalcLayout();
}

void CTempoViewFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  // Returning before m_cxLast is updated keeps the minimized width out of the next comparison, so
  // restoring the window does not distort the columns.
  if (type == SIZE_MINIMIZED) return;
  // The change of width goes to the graph's column: the list keeps its own.
  if (m_cxLast >= 0 && cx != m_cxLast && m_outer.m_hWnd) {
    int cur0 = 0, min0 = 0;
    m_outer.GetColumnInfo(0, cur0, min0);
    // With the graph's column at 600, a frame going from 800 to 900 wide makes it 700. The first
    // sizing has no earlier width (m_cxLast is -1) and changes no column.
    m_outer.SetColumnInfo(0, std::max(0, cur0 + cx - m_cxLast), min0);
  }
  m_cxLast = cx;
  // The separator gets its new width before LayoutBars measures the tool bar.
  WidenListSeparator();
  LayoutBars();
}

void CTempoViewFrame::WidenListSeparator() {
  if (!m_toolBar.m_hWnd) return;
  const int list = m_toolBar.CommandToIndex(ID_TEMPO_SHOW_LIST);
  // Covers a bar without the list button (index -1) and one where it comes first, as well as a
  // neighbour that is no separator.
  if (list <= 0 || m_toolBar.GetItemID(list - 1) != ID_SEPARATOR) return;
  CRect rl, rLast, rSep, client;
  m_toolBar.GetItemRect(list, &rl);
  m_toolBar.GetItemRect(m_toolBar.GetCount() - 1, &rLast);
  m_toolBar.GetItemRect(list - 1, &rSep);
  GetClientRect(&client);
  // Stretches the separator so that the group from Tempo List to the last button ends four
  // character widths before the right edge. With a client width of 800, W() = 8, the separator at
  // 292 and the group from 300 to 400, the width is 300 - 400 + 800 - 32 - 292 = 376, which puts
  // the group at 668 to 768. Only the group's own width enters, not the separator's present one,
  // so repeated calls give the same result.
  const int width = std::max<int>(0, rl.left - rLast.right + client.Width() - 4 * W() - rSep.left);
  m_toolBar.SetButtonInfo(list - 1, ID_SEPARATOR, TBBS_SEPARATOR, width);
}

void CTempoViewFrame::OnSetFocus(CWnd* pOld) {
  CChildFrame::OnSetFocus(pOld);
  // The frame does not keep the keyboard focus itself but passes it on to the graph.
  if (CTempoView* graph = GetGraph()) {
    SetActiveView(graph);
    graph->SetFocus();
  }
}

BOOL CTempoViewFrame::PreTranslateMessage(MSG* msg) {
  // The view's own accelerators are tried before the base class sees the key. Without a table the
  // keys go straight on.
  if (m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      TranslateAccelerator(m_hWnd, m_hAccel, msg))
    return TRUE;
  return CChildFrame::PreTranslateMessage(msg);
}

BOOL CTempoViewFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CONTEXTMENU)
    if (CTimeRulerView* ruler = GetRuler(); ruler && ruler->EditSnapFromToolBar(m_toolBar, ID_TEMPO_SNAP, w, l)) {
      if (result) *result = 0;
      return TRUE;
    }
  return CChildFrame::OnWndMsg(msg, w, l, result);
}

// Sends a command to the pane that handles it, whichever view is active, and with it the update
// requests that set a button's state. What the pane declines goes on to the base class. The range
// tests depend on the numeric order of the ids, so renumbering them can misroute commands.
BOOL CTempoViewFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  CCmdTarget* pane = nullptr;
  if (id == ID_TEMPO_SELECT || (id >= ID_TEMPO_ERASE && id <= ID_TEMPO_LINE) || id == ID_TEMPO_STRETCH_AUDIO ||
      id == ID_TEMPO_ZOOM_IN_VERT || id == ID_TEMPO_ZOOM_OUT_VERT)
    pane = GetGraph();
  else if (id == ID_TEMPO_SNAP || id == ID_TEMPO_ZOOM_IN_HORZ || id == ID_TEMPO_ZOOM_OUT_HORZ)
    pane = GetRuler();
  else if (id >= ID_TEMPO_INSERT && id <= ID_TEMPO_PROPERTIES)
    pane = GetList();
  if (pane && pane->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CChildFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

void CTempoViewFrame::InstallCommands() {
  OnCommandId(ID_TEMPO_SHOW_LIST, [this] { ToggleList(); });
  OnUpdateCommandUI(ID_TEMPO_SHOW_LIST, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(IsListShown() ? 1 : 0);
  });
  OnControlNotify(ID_TEMPO_VERT_FADER, kFaderChanged, [this] {
    IZoomControl* f = VertFader();
    CTempoView* graph = GetGraph();
    // The fader's echo of a scale the graph already has is no zoom step.
    if (f && graph && !m_bShowingScale && (int)f->GetPos() != graph->GetScale())
      graph->SetVerticalScale((int)f->GetPos());
  });
  OnControlNotify(ID_TEMPO_HORZ_FADER, kFaderChanged, [this] {
    CTimeRulerView* ruler = GetRuler();
    IZoomControl* f = HorzFader();
    if (ruler && f) ruler->SetZoom((int)f->GetPos());
  });
  OnCommandId(ID_TEMPO_LASSO, [this] {
    if (CTempoView* graph = GetGraph()) graph->ToggleLasso();
  });
  // The button keeps the state its clicks and the graph's Z key give it.
  OnUpdateCommandUI(ID_TEMPO_LASSO, [](CCmdUI*) {});
}

// --- list, tools, faders ---

BOOL CTempoViewFrame::IsListShown() const {
  if (!m_outer.m_hWnd) return FALSE;
  int cur = 0, min = 0;
  m_outer.GetColumnInfo(1, cur, min);
  // The width is the only state kept, so there is no flag that could disagree with what is on the
  // screen.
  return cur > 0;
}

void CTempoViewFrame::ToggleList() {
  if (!m_outer.m_hWnd) return;
  int cur0 = 0, min0 = 0, cur1 = 0, min1 = 0;
  m_outer.GetColumnInfo(0, cur0, min0);
  m_outer.GetColumnInfo(1, cur1, min1);
  // The list's width is taken from the graph's column and later given back. With W() = 8 and
  // columns of 800 and 0, showing makes them 608 and 192, and hiding makes them 800 and 0 again.
  const int list = cur1 == 0 ? 24 * W() : 0;
  m_outer.SetColumnInfo(1, list, 0);
  m_outer.SetColumnInfo(0, std::max(0, cur0 - list + cur1), min0);
  m_outer.RecalcLayout();
  // The inner splitter lies in the column that has just changed, so its panes are laid out after
  // the outer one's.
  if (m_inner.m_hWnd) m_inner.RecalcLayout();
  if (list > 0) {
    if (CTempoListView* l = GetList()) {
      SetActiveView(l);
      l->SetFocus();
    }
  } else if (CTempoView* graph = GetGraph()) {
    SetActiveView(graph);
    graph->SetFocus();
  }
}

void CTempoViewFrame::ShowVerticalScale(int nScale) {
  // While the flag is up, the fader's handler ignores change notices, so a scale that came from
  // the graph is not sent back to it as a new one.
  m_bShowingScale = TRUE;
  if (IZoomControl* f = VertFader()) f->SetPos((float)nScale, TRUE);
  m_bShowingScale = FALSE;
}

void CTempoViewFrame::CheckToolButton(int nKind) {
  if (!m_toolBar.m_hWnd) return;
  for (int i = 0; i < 4; ++i) {
    const int b = m_toolBar.CommandToIndex(kToolCommands[i]);
    if (b < 0) continue;
    UINT style = m_toolBar.GetButtonStyle(b) & ~TBBS_CHECKED;
    // The command table starts at TOOL_SELECT (5), so TOOL_ERASE (7) checks entry 2,
    // ID_TEMPO_ERASE. The other tools lose their check in the same pass, which leaves at most one
    // checked.
    if (i == nKind - CTempoView::TOOL_SELECT) style |= TBBS_CHECKED;
    m_toolBar.SetButtonStyle(b, style);
  }
}

BOOL CTempoViewFrame::IsLassoHeld() const {
  const auto& held = CShellHooks::Get().isFrameButtonHeld;
  // FALSE when the hook or the button is absent, so lasso mode is then not held.
  return held && m_buttons[BTN_LASSO] && held(m_buttons[BTN_LASSO].get());
}

void CTempoViewFrame::SetLassoButton(BOOL bDown) {
  if (m_buttons[BTN_LASSO]) m_buttons[BTN_LASSO]->SendMessage(BM_SETCHECK, bDown ? 1 : 0);
}

void CTempoViewFrame::OnRecalcLayout(CSplitterWndEx*) {
  // The shared bar under the tempo scale has nothing to scroll, so it is emptied and disabled.
  if (CScrollBar* bar = m_inner.GetSharedScrollBar(SB_HORZ, 0)) {
    bar->SetScrollRange(0, 0);
    bar->EnableWindow(FALSE);
  }
  CWnd* const vert[4] = {m_buttons[BTN_LASSO].get(), m_buttons[BTN_ZOOM_OUT_V].get(), m_vertFader.get(),
                         m_buttons[BTN_ZOOM_IN_V].get()};
  CWnd* const horz[3] = {m_buttons[BTN_ZOOM_OUT_H].get(), m_horzFader.get(), m_buttons[BTN_ZOOM_IN_H].get()};
  // The controls go into the scroll bars of pane (1, 1), the graph, in the order the arrays list
  // them. This is repeated at every layout, since the bars move with the panes.
  PlaceSplitterBarControls(m_inner, 1, 1, vert, horz);
}

// --- the application view ---

CBaseAppViewFactory* CTempoViewFrame::GetFactory() { return CTempoViewFactory::GetInstance(); }
UINT CTempoViewFrame::GetViewId() { return ID_VIEW_TEMPO; }

void CTempoViewFrame::GetFrameTitle(CString& strTitle) {
  CDocument* doc = GetActiveDocument();
  strTitle.Format("%s - %s", doc ? doc->GetTitle().GetString() : "", AfxLoadResString(IDS_TEMPO_TITLE).c_str());
}

void CTempoViewFrame::MakeLayout(TEMPOLAYOUT* p) {
  // Clearing the whole record first means that no stray memory reaches the file, even when there
  // is no window to ask for its placement.
  std::memset(p, 0, sizeof *p);
  if (m_hWnd) GetWindowPlacement(m_hWnd, &p->placement);
  p->placement.length = sizeof(WINDOWPLACEMENT);
  CTimeRulerView* ruler = GetRuler();
  CTempoView* graph = GetGraph();
  // Without the panes the record holds a zoom of 10 and a scale of 1, both values that ApplyLayout
  // can take.
  p->nZoom = ruler ? ruler->m_nZoom : 10;
  p->nScale = graph ? graph->GetScale() : 1;
  p->bStretchAudio = graph ? graph->m_bStretchAudio : 0;
  p->nReserved = 0;
}

BOOL CTempoViewFrame::SaveLayout(CFile* pFile) {
  TEMPOLAYOUT layout;
  MakeLayout(&layout);
  try {
    pFile->Write(&layout, sizeof layout);
  } catch (...) {
    // A write error is reported by the return value; the exception goes no further.
    return FALSE;
  }
  return TRUE;
}

BOOL CTempoViewFrame::LoadLayout(CFile* pFile, const LayoutChunkHeader*, DWORD nLength, int) {
  // Only a body of exactly the record's size is taken, and nothing is applied unless all of it
  // could be read.
  if (!pFile || nLength != sizeof(TEMPOLAYOUT)) return FALSE;
  TEMPOLAYOUT layout{};
  if (pFile->Read(&layout, sizeof layout) != sizeof layout) return FALSE;
  return ApplyLayout(layout);
}

BOOL CTempoViewFrame::ApplyLayout(const TEMPOLAYOUT& layout) {
  CTimeRulerView* ruler = GetRuler();
  CTempoView* graph = GetGraph();
  // A zoom out of range is dropped and the ruler keeps its own, while the scale below is clamped:
  // 0 becomes 1 and 250 becomes 100. The fader is then set from the ruler, so it shows the zoom
  // really in force.
  if (ruler && layout.nZoom >= 1 && layout.nZoom <= ruler->m_nMaxZoom) ruler->SetZoom(layout.nZoom);
  if (IZoomControl* f = HorzFader(); f && ruler) f->SetPos((float)ruler->m_nZoom, TRUE);
  if (graph) {
    graph->SetVerticalScale(std::clamp(layout.nScale, 1, (int)CTempoView::kMaxScale));
    ShowVerticalScale(graph->GetScale());
    graph->m_bStretchAudio = FALSE;
  }
  WINDOWPLACEMENT wp = layout.placement;
  if (wp.length == sizeof(WINDOWPLACEMENT)) RestorePlacement(&wp);
  // Centring comes last because it depends on the zoom, the scale and the window size restored
  // above.
  if (ruler && graph && graph->GetDocument()) {
    CSeq* seq = graph->GetDocument()->GetSeq();
    ruler->CenterOnTime(seq->GetNow());
    graph->CenterOnTempo((int)seq->GetTempoMap()->GetTempoAt(graph->m_nNow));
  }
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}
