/*
 * Builds the splitter window, routes commands to its panes and keeps the grid and the keyboard at
 * one top pitch and key height. Panes are looked up by splitter cell on demand and may be null, so
 * the methods test for them. Vertical zoom changes set m_nVertZoom, pass the top pitch on through
 * SetTopPitch and end in AfterVerticalChange. The checked tool button is the frame's record of the
 * current tool, which the lasso and the saved layout read back. MakeLayout and ApplyLayout turn
 * this state into a fixed-size record and back, and ApplyLayout depends on the order of its steps.
 */
#include "CPianoRollViewFrame.h"
#include "SplitterBarControls.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AfxAccel.h"
#include "AfxCursor.h"
#include "AfxRes.h"
#include "CBaseApp.h"
#include "CBaseDocument.h"
#include "CControllerView.h"
#include "CEmptyPaneView.h"
#include "CFile.h"
#include "CNoteTool.h"
#include "COurToolTipCtrl.h"
#include "CPianoRollLabelView.h"
#include "CPianoRollView.h"
#include "CPianoRollViewFactory.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CSnapGrid.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CTrack.h"
#include "IZoomControl.h"
#include "PianoRollRes.h"
#include "TarvelinRes.h"

IMPLEMENT_DYNCREATE(CPianoRollViewFrame, CChildFrame)

namespace {
constexpr int kFaderChanged = 0x8001;  // a fader's value moved
// The splitter's shared bars: the vertical one of row 1, the horizontal one
// of column 1 (and of column 0, which never scrolls).
constexpr int kZoomSteps[] = {2, 3, 4, 6, 8, 12};

// One row per small button in the splitter's bars; bToggle marks a button that stays down, which
// here is the lasso alone.
struct ButtonDef {
  UINT nId;
  LPCSTR pszTip;
  UINT nBitmap;
  BOOL bToggle;
};
// Indexed by the BTN_ values of the header, so the rows must stay in that enum's order:
// CreatePanes stores row i in m_buttons[i], and PlaceControls picks the buttons by those names.
constexpr ButtonDef kButtons[CPianoRollViewFrame::BTN_COUNT] = {
    {ID_PROLL_ZOOM_IN_HORZ, "Zoom In Horizontal", IDB_PROLL_ZOOM_IN, FALSE},
    {ID_PROLL_ZOOM_OUT_HORZ, "Zoom Out Horizontal", IDB_PROLL_ZOOM_OUT, FALSE},
    {ID_PROLL_LASSO, "Lasso", IDB_PROLL_LASSO, TRUE},
    {ID_PROLL_ZOOM_IN_VERT, "Zoom In Vertical", IDB_PROLL_ZOOM_IN, FALSE},
    {ID_PROLL_ZOOM_OUT_VERT, "Zoom Out Vertical", IDB_PROLL_ZOOM_OUT, FALSE},
};

// The tool commands in tool-index order (5..9).
constexpr UINT kToolCommands[5] = {ID_PROLL_SELECT, ID_PROLL_DRAW, ID_PROLL_ERASE, ID_PROLL_SCRUB, ID_PROLL_LINE};
// The tool bar when its resource cannot be read.
constexpr UINT kBarButtons[] = {ID_PROLL_SELECT, ID_PROLL_DRAW, ID_PROLL_LINE,  ID_PROLL_ERASE,
                                ID_PROLL_SCRUB,  ID_SEPARATOR,  ID_PROLL_SNAP, ID_PROLL_PICK_TRACK};
// The place of ID_SEPARATOR in kBarButtons, counted from 0; a tool bar resource must have its
// separator at the same place, since the three boxes are laid over it.
constexpr int kSeparatorIndex = 5;

// GetKeyState sets the high bit while a key is down, which makes the returned SHORT negative.
BOOL ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }


template <class T>
BOOL ToolIs(const CPianoRollView* grid) {
  return grid && dynamic_cast<const T*>(grid->GetTool()) != nullptr;
}
}  // namespace

// The handlers are installed before any window exists; they capture this and look up the panes
// only when they run.
CPianoRollViewFrame::CPianoRollViewFrame() : m_splitter(this, nullptr) { InstallCommands(); }

// Defined here because the header only forward-declares COurToolTipCtrl, and the unique_ptr needs
// the complete class to delete it.
CPianoRollViewFrame::~CPianoRollViewFrame() = default;

// --- panes ---

template <class T>
T* CPianoRollViewFrame::Pane(int row, int col) const {
  // Null before the splitter window exists, and also when the cell holds a view of another class.
  return m_splitter.m_hWnd ? dynamic_cast<T*>(m_splitter.GetPane(row, col)) : nullptr;
}

CEmptyPaneView* CPianoRollViewFrame::GetCorner() const { return Pane<CEmptyPaneView>(0, 0); }
CTimeRulerView* CPianoRollViewFrame::GetRuler() const { return Pane<CTimeRulerView>(0, 1); }
CPianoRollLabelView* CPianoRollViewFrame::GetKeyboard() const { return Pane<CPianoRollLabelView>(1, 0); }
CPianoRollView* CPianoRollViewFrame::GetGrid() const { return Pane<CPianoRollView>(1, 1); }
CView* CPianoRollViewFrame::GetControllerLabels() const { return Pane<CView>(2, 0); }
CControllerView* CPianoRollViewFrame::GetControllerView() const { return Pane<CControllerView>(2, 1); }
CView* CPianoRollViewFrame::GetView() { return GetGrid(); }

// Takes the document from the grid whichever pane is active, and asks the base class only while
// there is no grid.
CDocument* CPianoRollViewFrame::GetActiveDocument() const {
  CPianoRollView* grid = GetGrid();
  return grid ? grid->GetDocument() : CChildFrame::GetActiveDocument();
}

// The faders are owned as plain windows, so the zoom interface is reached by a cast; it gives null
// when CreatePanes had no hook to make them, and callers must test for that.
IZoomControl* CPianoRollViewFrame::VertFader() const { return dynamic_cast<IZoomControl*>(m_vertFader.get()); }
IZoomControl* CPianoRollViewFrame::HorzFader() const { return dynamic_cast<IZoomControl*>(m_horzFader.get()); }

// --- creation ---

int CPianoRollViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CChildFrame::OnCreate(cs) == -1) return -1;
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PIANOROLL));
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR)) return -1;
  if (!m_toolBar.LoadToolBar(IDR_PIANOROLL)) m_toolBar.SetButtons(kBarButtons, (int)std::size(kBarButtons));
  // The tools and Snap become check boxes so that they can show a lasting state; SelectTool and
  // GetToolIndex work on the checked bit of these buttons.
  for (int i = 0; i < m_toolBar.GetCount(); ++i) {
    const UINT id = m_toolBar.GetItemID(i);
    if (std::find(std::begin(kToolCommands), std::end(kToolCommands), id) != std::end(kToolCommands) ||
        id == ID_PROLL_SNAP)
      m_toolBar.SetButtonStyle(i, TBBS_CHECKBOX);
  }
  // Must follow the loading of the buttons, because the boxes take their position from the
  // separator's rectangle.
  if (!CreateToolBarControls()) return -1;
  return 0;
}

// Widens the separator to hold the three boxes with one old separator width S free on either side.
// With AW = 7 and S = 8 the boxes are 84, 175 and 91 wide, the separator becomes 350 + 16 = 366,
// and the boxes run from left + 8 to left + 358.
BOOL CPianoRollViewFrame::CreateToolBarControls() {
  if (m_toolBar.GetCount() <= kSeparatorIndex) return FALSE;
  const int AW = std::max(1, g_nAveCharWidth);
  CRect sep;
  m_toolBar.GetItemRect(kSeparatorIndex, &sep);
  const int S = std::max<int>(1, sep.Width());
  const int widths[3] = {12 * AW, 25 * AW, 13 * AW};
  m_toolBar.SetButtonInfo(kSeparatorIndex, ID_SEPARATOR, TBBS_SEPARATOR, widths[0] + widths[1] + widths[2] + 2 * S);
  // Read again, since the rectangle taken above is the one from before the widening.
  m_toolBar.GetItemRect(kSeparatorIndex, &sep);
  // Each box drops 17 key rows (17 text lines at zoom 2) below the bar.
  const int dropped = sep.Height() + 17 * GetKeyHeight();
  const UINT ids[3] = {IDC_PROLL_CTRL_KIND, IDC_PROLL_CTRL_NUMBER, IDC_PROLL_CTRL_CHANNEL};
  // Only the number box is CBS_DROPDOWN and so can be typed into; the other two offer their lists
  // alone.
  const DWORD styles[3] = {CBS_DROPDOWNLIST | WS_VSCROLL, CBS_DROPDOWN | WS_VSCROLL, CBS_DROPDOWNLIST};
  int x = sep.left + S;
  for (int i = 0; i < 3; ++i) {
    CRect r(x, sep.top, x + widths[i], sep.top + dropped);
    if (!m_combos[i].Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | styles[i], r, &m_toolBar, ids[i])) return FALSE;
    if (g_fontNormal.GetSafeHandle()) m_combos[i].SetFont(&g_fontNormal);
    x += widths[i];
  }
  return TRUE;
}

BOOL CPianoRollViewFrame::CreatePanes(CCreateContext* pContext) {
  const int AW = std::max(1, g_nAveCharWidth), K = GetKeyHeight();
  if (!m_splitter.CreateStatic(this, 3, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL)) return FALSE;
  m_toolTips = std::make_unique<COurToolTipCtrl>();
  if (!m_toolTips->Create(this)) return FALSE;
  CShellHooks& hooks = CShellHooks::Get();
  // Both hooks are needed or neither control kind is made; the frame then opens without them, and
  // PlaceControls does nothing.
  if (hooks.makeFrameButton && hooks.makeZoomFader) {
    for (int i = 0; i < BTN_COUNT; ++i) {
      m_buttons[i].reset(hooks.makeFrameButton(&m_splitter, kButtons[i].nId, kButtons[i].nBitmap, kButtons[i].bToggle));
      if (!m_buttons[i]) return FALSE;
      m_toolTips->AddToolText(m_buttons[i].get(), kButtons[i].pszTip);
    }
    // 12 and 2 are the outermost vertical zoom steps; the 100 of the horizontal fader matches the
    // ruler's m_nMaxZoom set further down.
    m_vertFader.reset(hooks.makeZoomFader(&m_splitter, this, ID_PROLL_VERT_FADER, 12, 2, FALSE));
    m_horzFader.reset(hooks.makeZoomFader(&m_splitter, this, ID_PROLL_HORZ_FADER, 100, 10, TRUE));
    if (!m_vertFader || !m_horzFader) return FALSE;
    m_toolTips->AddToolText(m_vertFader.get(), "Vertical Zoom Control");
    m_toolTips->AddToolText(m_horzFader.get(), "Horizontal Zoom Control");
  }
  const CRuntimeClass* classes[3][2] = {
      {RUNTIME_CLASS(CEmptyPaneView), RUNTIME_CLASS(CTimeRulerView)},
      {RUNTIME_CLASS(CPianoRollLabelView), RUNTIME_CLASS(CPianoRollView)},
      {RUNTIME_CLASS(CControllerLabelView), RUNTIME_CLASS(CControllerView)},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c)
      if (!m_splitter.CreateView(r, c, classes[r][c], CSize(1, 2 * K), pContext)) return FALSE;
  // Ideal heights in key rows. The 1000 of the note row is far more than the 128 MIDI pitches, so
  // it claims the space, while the controller row asks for none until a layout or the user gives
  // it some.
  const int ideal[3] = {2, 1000, 0};
  for (int r = 0; r < 3; ++r) m_splitter.SetRowInfo(r, ideal[r] * K, 2 * K);
  m_splitter.SetColumnInfo(0, 15 * AW, 2 * AW);
  if (CTimeRulerView* ruler = GetRuler()) ruler->m_nMaxZoom = 100;
  // m_bRegistered remembers that this succeeded, so that OnDestroy takes back only a registration
  // that was made.
  if (auto* base = pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr) {
    RegisterWithDocument(base);
    m_bRegistered = TRUE;
  }
  LayoutBars();
  if (CPianoRollView* grid = GetGrid()) SetActiveView(grid);
  return TRUE;
}

BOOL CPianoRollViewFrame::DestroyWindow() {
  // The latest roll's settings start the next one, unless this one edits
  // one controller for the consoles; taken while the panes still live
  // (they go before the frame hears of its end).
  if (m_hWnd && !m_bOneTrack && GetGrid()) SaveViewData();
  return CChildFrame::DestroyWindow();
}

void CPianoRollViewFrame::OnDestroy() {
  if (m_bRegistered)
    if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) UnregisterFromDocument(base);
  m_bRegistered = FALSE;
  CChildFrame::OnDestroy();
}

// While the flag is up, LoadLayout passes TRUE for bCurrentTrack, which is how the same record
// format serves both the stored defaults and a window layout.
void CPianoRollViewFrame::LoadViewData() {
  m_bApplyingViewData = TRUE;
  CAppViewMixIn::LoadViewData();
  m_bApplyingViewData = FALSE;
}

// The tool bar takes its own height across the top and the splitter gets what remains; a hidden
// tool bar takes no space. Sizes are held at 0 or more for a frame lower than its tool bar.
void CPianoRollViewFrame::LayoutBars() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  if (m_toolBar.m_hWnd && (m_toolBar.GetStyle() & WS_VISIBLE)) {
    const CSize s = m_toolBar.CalcFixedLayout(TRUE, TRUE);
    m_toolBar.MoveWindow(r.left, r.top, r.Width(), s.cy);
    r.top += s.cy;
  }
  if (m_splitter.m_hWnd) {
    m_splitter.MoveWindow(r.left, r.top, std::max<LONG>(0, r.Width()), std::max<LONG>(0, r.Height()));
    m_splitter.RecalcLayout();
  }
}

void CPianoRollViewFrame::OnSize(UINT type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  // The controller pane keeps its height: the note row takes what the
  // frame gained or gave up.
  if (m_cyLast >= 0 && cy != m_cyLast && !m_bOneTrack && m_splitter.m_hWnd && type != SIZE_MINIMIZED) {
    const int d = cy - m_cyLast;
    int notes = 0, notesMin = 0, ctl = 0, ctlMin = 0;
    m_splitter.GetRowInfo(1, notes, notesMin);
    m_splitter.GetRowInfo(2, ctl, ctlMin);
    m_splitter.SetRowInfo(1, std::max(0, notes + d), notesMin);
    m_splitter.SetRowInfo(2, std::max(0, ctl - d), ctlMin);
  }
  // A minimized size is not recorded, so restoring the window compares with the last real height.
  // The starting -1 means that the first size message has nothing to compare with.
  if (type != SIZE_MINIMIZED) m_cyLast = cy;
  LayoutBars();
}

// Hands the focus on to the grid, so that keys reach the notes and not the frame.
void CPianoRollViewFrame::OnSetFocus(CWnd* pOld) {
  CChildFrame::OnSetFocus(pOld);
  if (CPianoRollView* grid = GetGrid()) {
    SetActiveView(grid);
    grid->SetFocus();
  }
}

BOOL CPianoRollViewFrame::PreTranslateMessage(MSG* msg) {
  // The roll's own accelerators are tried before the base class sees the key; other messages skip
  // the table.
  if (m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      TranslateAccelerator(m_hWnd, m_hAccel, msg))
    return TRUE;
  return CChildFrame::PreTranslateMessage(msg);
}

BOOL CPianoRollViewFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // The raw parameters go to the ruler, which owns the snap grid and decides whether the click
  // concerns the Snap button; if it declines, the message takes the normal way.
  if (msg == WM_CONTEXTMENU)
    if (CTimeRulerView* ruler = GetRuler(); ruler && ruler->EditSnapFromToolBar(m_toolBar, ID_PROLL_SNAP, w, l)) {
      if (result) *result = 0;
      return TRUE;
    }
  return CChildFrame::OnWndMsg(msg, w, l, result);
}

// Sends some commands to the pane that owns their state, whichever pane is active: snap and
// horizontal zoom to the ruler, track picking to the grid, the boxes and Enter or Escape to the
// controller pane. A command the pane does not take goes on to the base class. The range test
// relies on the three box ids being consecutive.
BOOL CPianoRollViewFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  CWnd* pane = nullptr;
  if (id == ID_PROLL_SNAP || id == ID_PROLL_ZOOM_IN_HORZ || id == ID_PROLL_ZOOM_OUT_HORZ) pane = GetRuler();
  else if (id == ID_PROLL_PICK_TRACK) pane = GetGrid();
  else if (id == IDOK || id == IDCANCEL || (id >= IDC_PROLL_CTRL_KIND && id <= IDC_PROLL_CTRL_CHANNEL))
    pane = GetControllerView();
  if (pane && pane->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CChildFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

void CPianoRollViewFrame::InstallCommands() {
  for (int i = 0; i < 5; ++i) {
    const UINT id = kToolCommands[i];
    // Index i becomes tool 5 + i, so kToolCommands must keep the order of the TOOL_ enum: i = 1 is
    // ID_PROLL_DRAW and TOOL_DRAW = 6.
    OnCommandId(id, [this, i] { SelectTool(TOOL_SELECT + i); });
    OnUpdateCommandUI(id, [this, i](CCmdUI* ui) {
      CPianoRollView* grid = GetGrid();
      ui->Enable(TRUE);
      // Exact classes: a Draw Line tool does not check Draw.
      BOOL on = FALSE;
      switch (i) {
        case 0: on = ToolIs<CNoteToolSelect>(grid); break;
        case 1: on = ToolIs<CNoteToolDraw>(grid); break;
        case 2: on = ToolIs<CNoteToolErase>(grid); break;
        case 3: on = ToolIs<CNoteToolScrub>(grid); break;
        default: on = ToolIs<CNoteToolLine>(grid); break;
      }
      ui->SetCheck(on ? 1 : 0);
    });
  }
  OnControlNotify(ID_PROLL_ZOOM_IN_VERT, 2, [this] { ZoomInVertical(ShiftHeld()); });
  OnControlNotify(ID_PROLL_ZOOM_OUT_VERT, 2, [this] { ZoomOutVertical(ShiftHeld()); });
  // The two limits match the early returns of ZoomInVertical and ZoomOutVertical: 2 is the tallest
  // row, 12 the lowest.
  OnUpdateCommandUI(ID_PROLL_ZOOM_IN_VERT, [this](CCmdUI* ui) { ui->Enable(m_nVertZoom >= 3); });
  OnUpdateCommandUI(ID_PROLL_ZOOM_OUT_VERT, [this](CCmdUI* ui) { ui->Enable(m_nVertZoom < 12); });
  OnControlNotify(ID_PROLL_VERT_FADER, kFaderChanged, [this] {
    if (IZoomControl* f = VertFader()) {
      const int step = ZoomStepFor(f->GetPos());
      // A drag that stays within one step, say from 3.6 to 4.9, changes nothing and adds no
      // history. It also ends the matter when the fader reports a position that was set from
      // m_nVertZoom.
      if (step != m_nVertZoom) SetVerticalZoom(step);
    }
  });
  OnControlNotify(ID_PROLL_HORZ_FADER, kFaderChanged, [this] {
    CTimeRulerView* ruler = GetRuler();
    IZoomControl* f = HorzFader();
    // Adding a half before the cast rounds to the nearest whole zoom: 10.6 gives 11.
    if (ruler && f) ruler->SetZoom((int)(f->GetPos() + 0.5f));
  });
  OnCommandId(ID_PROLL_LASSO, [this] { ToggleLasso(); });
  // The button keeps the state its clicks and the grid's Z key give it.
  OnUpdateCommandUI(ID_PROLL_LASSO, [](CCmdUI*) {});
  OnCommandId(ID_PROLL_SNAP_PROPERTIES, [this] {
    CTimeRulerView* ruler = GetRuler();
    if (!ruler) return;
    // The dialog works on a copy of the mode, which is stored only when it returns true; accepting
    // it also switches snapping on.
    BOOL moveTo = ruler->m_bSnapMoveTo;
    if (ruler->m_snapGrid.DoSnapDialog(-1, -1, &moveTo, nullptr, this)) {
      ruler->m_bSnapMoveTo = moveTo;
      ruler->m_snapGrid.m_bOn = TRUE;
    }
  });
}

// --- vertical zoom ---

int CPianoRollViewFrame::KeyHeightAt(int nVertZoom) {
  // Whole pixels, rounded down. A line height of 16 gives 16 at zoom 2, 10 at zoom 3 and 2 at zoom
  // 12. The floor of 8 on the line height keeps a row at least 1 pixel high up to zoom 12.
  return (2 * std::max(8, g_nLineHeight)) / std::max(1, nVertZoom);
}

// The limits lie halfway between neighbouring steps, and a value exactly on a limit goes to the
// larger step. Values outside 2 to 12 end at the nearest end.
int CPianoRollViewFrame::ZoomStepFor(double f) {
  if (f < 2.5) return 2;
  if (f < 3.5) return 3;
  if (f < 5.0) return 4;
  if (f < 7.0) return 6;
  if (f < 10.0) return 8;
  return 12;
}

// The strict comparison leaves a tie with the smaller step, so 5 gives 4 here while
// ZoomStepFor(5.0) gives 6. Zero and negative numbers near it give 2.
int CPianoRollViewFrame::NearestZoomStep(int n) {
  int best = kZoomSteps[0];
  for (int s : kZoomSteps)
    if (std::abs(s - n) < std::abs(best - n)) best = s;
  return best;
}

// Must run before the zoom or the top pitch changes, since it stores the state to return to.
// Without a grid the top is taken as 72.
void CPianoRollViewFrame::PushZoomHistory() {
  CPianoRollView* grid = GetGrid();
  try {
    m_zoomHistory.insert(m_zoomHistory.begin(), CZoomHistoryStep{grid ? grid->GetTopPitch() : 72, m_nVertZoom});
  } catch (const std::bad_alloc&) {
    // Out of memory the step is dropped.
  }
}

void CPianoRollViewFrame::SetTopPitch(int nTop) {
  if (CPianoRollView* grid = GetGrid()) grid->SetTopPitch(nTop);
  if (CPianoRollLabelView* keys = GetKeyboard()) keys->SetTopPitch(nTop);
  // Comes last because the scroll bar has to follow the new top pitch.
  if (CPianoRollView* grid = GetGrid()) grid->UpdateVScrollBar();
}

void CPianoRollViewFrame::AfterVerticalChange() {
  if (CPianoRollView* grid = GetGrid()) {
    grid->UpdateVScrollBar();
    if (grid->m_hWnd) grid->Invalidate(TRUE);
  }
  if (CPianoRollLabelView* keys = GetKeyboard(); keys && keys->m_hWnd) keys->Invalidate(TRUE);
}

// Keeps the pitch in the middle of the grid in place. At height 320, top 72 and line height 16,
// going from zoom 2 to 4 gives a middle of 72 - 160/16 = 62 and a new top of 62 + 160/8 = 82. The
// middle must be worked out before m_nVertZoom changes, because GetKeyHeight depends on it. The
// top stops at 127.
void CPianoRollViewFrame::SetVerticalZoom(int nZoom) {
  CPianoRollView* grid = GetGrid();
  PushZoomHistory();
  const int H = grid ? grid->m_rcClient.Height() : 0, T = grid ? grid->GetTopPitch() : 72;
  const int middle = T - (H / 2) / std::max(1, GetKeyHeight());
  m_nVertZoom = nZoom;
  const int top = std::min(127, middle + (H / 2) / std::max(1, GetKeyHeight()));
  SetTopPitch(top);
  AfterVerticalChange();
}

// A smaller zoom number means taller rows. The steps are walked upwards and the last one below the
// current zoom wins, so 6 goes to 4; with Shift it goes straight to 2.
void CPianoRollViewFrame::ZoomInVertical(BOOL bShift) {
  if (m_nVertZoom <= 2) return;
  int step = 2;
  if (!bShift)
    for (int s : kZoomSteps)
      if (s < m_nVertZoom) step = s;
  SetVerticalZoom(step);
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nVertZoom, TRUE);
}

// Walks the steps downwards, so the last one still above the current zoom wins: 4 goes to 6. With
// Shift it goes straight to 12.
void CPianoRollViewFrame::ZoomOutVertical(BOOL bShift) {
  if (m_nVertZoom >= 12 || GetKeyHeight() <= 0) return;
  int step = 12;
  if (!bShift)
    for (int i = (int)std::size(kZoomSteps) - 1; i >= 0; --i)
      if (kZoomSteps[i] > m_nVertZoom) step = kZoomSteps[i];
  SetVerticalZoom(step);
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nVertZoom, TRUE);
}

// Does not push a step itself, so repeated calls walk further back until the history is empty.
void CPianoRollViewFrame::VerticalZoomBack() {
  if (m_zoomHistory.empty()) return;
  const CZoomHistoryStep step = m_zoomHistory.front();
  m_zoomHistory.erase(m_zoomHistory.begin());
  m_nVertZoom = step.nVertZoom;
  SetTopPitch(step.nTopPitch);
  AfterVerticalChange();
}

void CPianoRollViewFrame::ZoomToPitchRange(int nVisibleTop, int nVisibleBottom, int nTop, int nBottom) {
  PushZoomHistory();
  const int span = nVisibleTop - nVisibleBottom;
  // Scales the zoom by the share of the visible range that was chosen: 20 of 40 visible pitches at
  // zoom 8 gives 4. An empty visible range would divide by zero and leaves the zoom as it is.
  if (span != 0) m_nVertZoom = ZoomStepFor((double)(nTop - nBottom) / span * m_nVertZoom);
  SetTopPitch(nTop);
  AfterVerticalChange();
}

// Puts the pitch half a view below the top. At height 320 and 16 pixels a row, R is 10 and pitch
// 60 gives top 70. A pitch of R or less would leave space below pitch 0, so the top becomes the
// full row count: pitch 5 gives 20.
void CPianoRollViewFrame::CenterOnPitch(int nPitch) {
  CPianoRollView* grid = GetGrid();
  const int H = grid ? grid->m_rcClient.Height() : 0, R = (H / 2) / std::max(1, GetKeyHeight());
  const int rows = std::min(127, H / std::max(1, GetKeyHeight()));
  SetTopPitch(nPitch > R ? std::min(127, nPitch + R) : rows);
  AfterVerticalChange();
}

// --- tools ---

void CPianoRollViewFrame::SelectTool(int nIndex) {
  // Any number can arrive from a layout record, so one outside 5 to 9 selects the Select tool.
  if (nIndex < TOOL_SELECT || nIndex > TOOL_LINE) nIndex = TOOL_SELECT;
  CPianoRollView* grid = GetGrid();
  CControllerView* ctl = GetControllerView();
  switch (nIndex) {
    case TOOL_DRAW:
      if (grid) grid->SetDrawTool();
      if (ctl) ctl->SetDrawTool();
      break;
    case TOOL_ERASE:
      if (grid) grid->SetEraseTool();
      if (ctl) ctl->SetEraseTool();
      break;
    case TOOL_SCRUB:
      if (grid) grid->SetScrubTool();
      if (ctl) ctl->SetScrubTool();
      break;
    case TOOL_LINE:
      if (grid) grid->SetLineTool();
      if (ctl) ctl->SetLineTool();
      break;
    default:
      if (grid) grid->SetSelectTool();
      if (ctl) ctl->SetSelectTool();
      break;
  }
  if (!m_toolBar.m_hWnd) return;
  for (int i = 0; i < 5; ++i) {
    const int b = m_toolBar.CommandToIndex(kToolCommands[i]);
    if (b < 0) continue;
    // Only the checked bit is replaced, so the check box style set in OnCreate stays.
    UINT style = m_toolBar.GetButtonStyle(b) & ~TBBS_CHECKED;
    if (i == nIndex - TOOL_SELECT) style |= TBBS_CHECKED;
    m_toolBar.SetButtonStyle(b, style);
  }
}

// Reads the choice back from the checked button that SelectTool left; with no tool bar or no
// checked tool it reports Select.
int CPianoRollViewFrame::GetToolIndex() const {
  if (!m_toolBar.m_hWnd) return TOOL_SELECT;
  for (int i = 0; i < 5; ++i) {
    const int b = m_toolBar.CommandToIndex(kToolCommands[i]);
    if (b >= 0 && (m_toolBar.GetButtonStyle(b) & TBBS_CHECKED)) return TOOL_SELECT + i;
  }
  return TOOL_SELECT;
}

void CPianoRollViewFrame::ToggleLasso() {
  CPianoRollView* grid = GetGrid();
  if (!grid) return;
  if (!grid->m_bLasso) {
    m_hLassoCursor = GetCursor();
    // The tool has to be read before SelectTool moves the check mark, or switching the lasso off
    // would return to Select.
    m_nLassoTool = GetToolIndex();
    SelectTool(TOOL_SELECT);
    grid->m_bLasso = TRUE;
  } else {
    SelectTool(m_nLassoTool);
    if (m_hLassoCursor) SetCursor(m_hLassoCursor);
    grid->m_bLasso = FALSE;
  }
}

void CPianoRollViewFrame::SetLassoButton(BOOL bDown) {
  // Sets only the look of the button, for a lasso state changed elsewhere; ToggleLasso does the
  // actual switching.
  if (m_buttons[BTN_LASSO]) m_buttons[BTN_LASSO]->SendMessage(BM_SETCHECK, bDown ? 1 : 0);
}

void CPianoRollViewFrame::SetTrack(CTrack* pTrack) {
  if (CControllerView* ctl = GetControllerView()) ctl->SetTrack(pTrack);
  // With a null track the grid keeps its track number and loses only the track itself.
  if (CPianoRollView* grid = GetGrid()) grid->SetTrack(pTrack ? pTrack->m_nNumber : grid->m_nTrack, pTrack);
  Invalidate(TRUE);
  for (CWnd* w : {(CWnd*)GetKeyboard(), (CWnd*)GetGrid(), (CWnd*)GetControllerLabels(), (CWnd*)GetControllerView()})
    if (w && w->m_hWnd) w->Invalidate(TRUE);
  OnUpdateFrameTitle(TRUE);
}

void CPianoRollViewFrame::ShowCornerText(LPCSTR text) {
  if (CEmptyPaneView* corner = GetCorner(); corner && corner->m_hWnd) {
    corner->SetWindowText(text ? text : "");
    corner->Invalidate(TRUE);
  }
}

// --- the controls in the bars ---

void CPianoRollViewFrame::OnRecalcLayout(CSplitterWndEx*) {
  // Column 0 does not scroll sideways, so its shared bar gets an empty range and is disabled.
  if (CScrollBar* bar = m_splitter.GetSharedScrollBar(SB_HORZ, 0)) {
    bar->SetScrollRange(0, 0);
    bar->EnableWindow(FALSE);
  }
  PlaceControls();
}

void CPianoRollViewFrame::PlaceControls() {
  // Testing one button is enough, because CreatePanes makes all of them or fails.
  if (!m_buttons[0] || !m_vertFader || !m_horzFader) return;
  CWnd* const vert[4] = {m_buttons[BTN_LASSO].get(), m_buttons[BTN_ZOOM_OUT_V].get(), m_vertFader.get(),
                         m_buttons[BTN_ZOOM_IN_V].get()};
  CWnd* const horz[3] = {m_buttons[BTN_ZOOM_OUT_H].get(), m_horzFader.get(), m_buttons[BTN_ZOOM_IN_H].get()};
  PlaceSplitterBarControls(m_splitter, 1, 1, vert, horz);
}

// --- the application view ---

CBaseAppViewFactory* CPianoRollViewFrame::GetFactory() { return CPianoRollViewFactory::GetInstance(); }
UINT CPianoRollViewFrame::GetViewId() { return ID_VIEW_PIANOROLL; }

// The roll shows one track, so that track is the selection whatever the first argument asks for.
BOOL CPianoRollViewFrame::GetSelectedTracks(BOOL, CSet<CTrack*>* pTracks) {
  CPianoRollView* grid = GetGrid();
  if (!grid || !grid->GetTrack() || !pTracks) return FALSE;
  pTracks->Add(grid->GetTrack());
  return TRUE;
}

CString CPianoRollViewFrame::MakeTitle() {
  CString title;
  CDocument* doc = GetActiveDocument();
  if (!doc) return title;
  title = doc->GetTitle();
  title += " - ";
  CPianoRollView* grid = GetGrid();
  CTrack* t = grid ? grid->GetTrack() : nullptr;
  if (!t) return title;
  // Only a frame opened for one track, and only on an audio track, is titled as controllers;
  // others are titled as a piano roll. Track numbers count from 0 inside and from 1 in the title.
  title += AfxLoadResString(m_bOneTrack && t->IsAudioTrack() ? IDS_PROLL_CONTROLLERS : IDS_PROLL_PIANO_ROLL).c_str();
  title += " - ";
  CString track;
  track.Format(AfxLoadResString(IDS_PROLL_TRACK).c_str(), t->m_nNumber + 1, t->m_strName.c_str());
  title += track;
  return title;
}

void CPianoRollViewFrame::GetFrameTitle(CString& strTitle) { strTitle = MakeTitle(); }

void CPianoRollViewFrame::MakeLayout(PIANOROLLLAYOUT* p) {
  // Cleared first so that fields without a source stay zero; the placement's length is set even
  // without a window, because ApplyLayout uses it to tell a usable placement.
  std::memset(p, 0, sizeof *p);
  if (m_hWnd) GetWindowPlacement(m_hWnd, &p->placement);
  p->placement.length = sizeof(WINDOWPLACEMENT);
  CPianoRollView* grid = GetGrid();
  CTimeRulerView* ruler = GetRuler();
  CControllerView* ctl = GetControllerView();
  p->nTrack = grid ? grid->m_nTrack : 0;
  if (m_splitter.m_hWnd) {
    int cur = 0, min = 0;
    m_splitter.GetRowInfo(2, cur, min);
    p->nControllerHeight = cur;
  }
  p->nTopPitch = grid ? grid->GetTopPitch() : 72;
  p->nZoom = ruler ? ruler->m_nZoom : 10;
  p->nVertZoom = m_nVertZoom;
  p->nCtrlScale = 1;
  p->bSnapOn = ruler && ruler->m_snapGrid.m_bOn ? 1 : 0;
  p->nSnapLength = ruler && ruler->m_snapGrid.m_bOn ? (int)ruler->m_snapGrid.m_nLength : 1;
  p->nTimebase = grid ? grid->m_nTimebase : 120;
  p->nCtrlKind = p->nCtrlNumber = p->nCtrlChannel = 0;
  if (ctl) ctl->SaveLayout(p);
  p->nTool = GetToolIndex();
  p->bSnapMoveTo = ruler && ruler->m_bSnapMoveTo ? 1 : 0;
}

BOOL CPianoRollViewFrame::SaveLayout(CFile* pFile) {
  PIANOROLLLAYOUT layout;
  MakeLayout(&layout);
  try {
    // Writes the record's body alone, without a chunk header; a failed write is reported as FALSE
    // and does not throw to the caller.
    pFile->Write(&layout, sizeof layout);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL CPianoRollViewFrame::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD, int nSource) {
  if (!pFile || !pHeader) return FALSE;
  // Zeroed because the older record ends before bSnapMoveTo: after reading 96 bytes that field is
  // still 0, which means Move By.
  PIANOROLLLAYOUT layout{};
  UINT size = 0;
  if (pHeader->guid == CPianoRollViewFactory::kGuid) size = sizeof layout;
  else if (pHeader->guid == CPianoRollViewFactory::kOldGuid) size = PIANOROLLLAYOUT_OLD_SIZE;
  else return FALSE;
  if (pFile->Read(&layout, size) != size) return FALSE;
  // The registry's view data start a new roll on the song's current track;
  // a window layout restores the record's own.
  return ApplyLayout(layout, m_bApplyingViewData);
}

BOOL CPianoRollViewFrame::ApplyLayout(const PIANOROLLLAYOUT& layout, BOOL bCurrentTrack) {
  WINDOWPLACEMENT wp = layout.placement;
  if (wp.length == sizeof(WINDOWPLACEMENT)) {
    // A roll saved minimized or maximized opens as a normal window.
    if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_SHOWMAXIMIZED) wp.showCmd = SW_SHOWNORMAL;
    RestorePlacement(&wp);
  }
  CTimeRulerView* ruler = GetRuler();
  // A zoom outside the ruler's range is ignored; the fader below is then set from the ruler's
  // actual zoom and not from the record.
  if (ruler && layout.nZoom >= 1 && layout.nZoom <= ruler->m_nMaxZoom) ruler->SetZoom(layout.nZoom);
  if (IZoomControl* f = HorzFader(); f && ruler) f->SetPos((float)ruler->m_nZoom, FALSE);
  // A zoom of the record that is no step (0 would divide KH) is taken as
  // the nearest step.
  m_nVertZoom = NearestZoomStep(layout.nVertZoom);
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nVertZoom, TRUE);
  SelectTool(layout.nTool);
  CPianoRollView* grid = GetGrid();
  if (grid) grid->RestoreLayout(layout.nTrack, bCurrentTrack, layout.nSnapLength);
  if (CControllerView* ctl = GetControllerView())
    ctl->RestoreLayout(layout, bCurrentTrack);
  if (ruler) ruler->m_bSnapMoveTo = layout.bSnapMoveTo == 1;
  if (m_splitter.m_hWnd) {
    CRect r;
    m_splitter.GetClientRect(&r);
    int notes = 0, notesMin = 0, ctl = 0, ctlMin = 0;
    m_splitter.GetRowInfo(1, notes, notesMin);
    m_splitter.GetRowInfo(2, ctl, ctlMin);
    // The controller row never exceeds the frame.
    const int height = std::clamp(layout.nControllerHeight, 0, std::max<int>(0, r.Height()));
    // The note row gives up what the controller row takes, and 2 pixels more: with 400 read and a
    // controller height of 100 the rows become 298 and 100.
    m_splitter.SetRowInfo(1, std::max(0, notes - height - 2), notesMin);
    m_splitter.SetRowInfo(2, height, ctlMin);
    m_splitter.RecalcLayout();
  }
  if (ruler && grid && grid->GetDocument()) ruler->CenterOnTime(grid->GetDocument()->GetSeq()->GetNow());
  // The saved top pitch is not used. The grid works out a centred one, which has to wait until the
  // zoom, the track and the row heights are in place.
  if (grid) SetTopPitch(grid->ComputeCenteredTopPitch());
  AfterVerticalChange();
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}
