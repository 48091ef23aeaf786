/*
 * Builds and runs the track window: a two-by-two splitter with header, time ruler, track grid and
 * clips, and zoom controls laid over its bars. CreatePanes makes the children, links the panes and
 * loads the saved view data. Horizontal zoom and snapping live in the ruler, so their commands are
 * passed on to it, while vertical zoom is m_nTrackLines here, with a history of earlier steps that
 * VertZoomBack walks back through. MakeLayout and ApplyLayout carry these settings to and from the
 * saved layout.
 */
#include "CTrackViewFrame.h"
#include "SplitterBarControls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AfxCtrl.h"
#include "AfxRes.h"
#include "CAppView.h"
#include "CBaseDocument.h"
#include "CClipsView.h"
#include "CDocument.h"
#include "CFile.h"
#include "CSeq.h"
#include "CSnapGrid.h"
#include "CTarvelinDoc.h"
#include "CTimeRulerView.h"
#include "CToolTipCtrl.h"
#include "CTrackPropsHeaderView.h"
#include "CTrackView.h"
#include "CTrackViewFactory.h"
#include "CShellHooks.h"
#include "IZoomControl.h"
#include "TrackViewRes.h"

IMPLEMENT_DYNCREATE(CTrackViewFrame, CChildFrame)

namespace {
constexpr UINT kFileClose = 57602;
constexpr int kMaxTrackLines = 32;
constexpr int kHitColumnBar = 201;
constexpr int kFaderChanged = 0x8001;  // a fader's value moved

// The six buttons: id, tip, bitmap, toggle.
struct ButtonDef {
  UINT nId;
  LPCSTR pszTip;
  UINT nBitmap;
  BOOL bToggle;
};
constexpr ButtonDef kButtons[6] = {
    {ID_TRKV_ZOOM_IN_HORZ, "Zoom In Horizontal", IDB_TRKV_ZOOM_IN, FALSE},
    {ID_TRKV_ZOOM_OUT_HORZ, "Zoom Out Horizontal", IDB_TRKV_ZOOM_OUT, FALSE},
    {ID_TRKV_LASSO, "Lasso", IDB_TRKV_LASSO, TRUE},
    {ID_TRKV_ZOOM_IN_VERT, "Zoom In Vertical", IDB_TRKV_ZOOM_IN, FALSE},
    {ID_TRKV_ZOOM_OUT_VERT, "Zoom Out Vertical", IDB_TRKV_ZOOM_OUT, FALSE},
    {ID_TRKV_SNAP_TO_GRID, "Snap to Grid [Ctrl+Alt+N]; Right-click to change properties", IDB_TRKV_SNAP, TRUE},
};
// The order must match kButtons, because m_buttons is filled by table index and read by these
// names.
enum { BTN_ZOOM_IN_H, BTN_ZOOM_OUT_H, BTN_LASSO, BTN_ZOOM_IN_V, BTN_ZOOM_OUT_V, BTN_SNAP };

BOOL ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

CTrackViewFrame::CTrackViewFrame() : m_splitter(this, this) { InstallCommands(); }

CTrackViewFrame::~CTrackViewFrame() = default;

// --- panes ---

CTimeRulerView* CTrackViewFrame::GetRuler() const {
  // Null until the splitter window exists, and null if the pane has another class, as with the
  // getters below; callers test for it.
  return m_splitter.m_hWnd ? dynamic_cast<CTimeRulerView*>(m_splitter.GetPane(0, 1)) : nullptr;
}
CTrackView* CTrackViewFrame::GetTrackView() const {
  return m_splitter.m_hWnd ? dynamic_cast<CTrackView*>(m_splitter.GetPane(1, 0)) : nullptr;
}
CClipsView* CTrackViewFrame::GetClipsView() const {
  return m_splitter.m_hWnd ? dynamic_cast<CClipsView*>(m_splitter.GetPane(1, 1)) : nullptr;
}
CTrackPropsHeaderView* CTrackViewFrame::GetHeaderView() const {
  return m_splitter.m_hWnd ? dynamic_cast<CTrackPropsHeaderView*>(m_splitter.GetPane(0, 0)) : nullptr;
}

CWnd* CTrackViewFrame::ButtonOf(UINT nId) const {
  for (int i = 0; i < 6; ++i)
    if (kButtons[i].nId == nId) return m_buttons[i].get();
  return nullptr;
}

BOOL CTrackViewFrame::CreatePanes(CCreateContext* pContext) {
  const int W = CTrackView::GetCharWidth(), L = CTrackView::GetLineHeight();
  if (!m_splitter.CreateStatic(this, 2, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL)) return FALSE;
  m_toolTips = std::make_unique<CToolTipCtrl>();
  if (!m_toolTips->Create(this)) return FALSE;
  // The controls sit over the splitter's bars as its children; what they
  // report comes up to the frame.
  CShellHooks& hooks = CShellHooks::Get();
  // With either hook missing the frame runs without buttons and faders; PlaceControls and the
  // fader getters allow for the null pointers. What the hooks return is owned by the frame's
  // members from then on.
  if (hooks.makeFrameButton && hooks.makeZoomFader) {
    for (int i = 0; i < 6; ++i) {
      m_buttons[i].reset(hooks.makeFrameButton(&m_splitter, kButtons[i].nId, kButtons[i].nBitmap, kButtons[i].bToggle));
      if (!m_buttons[i]) return FALSE;
      m_toolTips->AddTool(m_buttons[i].get(), kButtons[i].pszTip);
    }
    m_horzFader.reset(hooks.makeZoomFader(&m_splitter, this, ID_TRKV_HORZ_FADER, 1000, 10, TRUE));
    m_vertFader.reset(hooks.makeZoomFader(&m_splitter, this, ID_TRKV_VERT_FADER, kMaxTrackLines, 2, FALSE));
    if (!m_horzFader || !m_vertFader) return FALSE;
    m_toolTips->AddTool(m_horzFader.get(), "Horizontal Zoom Control");
    m_toolTips->AddTool(m_vertFader.get(), "Vertical Zoom Control");
  }

  if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CTrackPropsHeaderView), CSize(1, 2 * L), pContext) ||
      !m_splitter.CreateView(0, 1, RUNTIME_CLASS(CTimeRulerView), CSize(1, 2 * L), pContext) ||
      !m_splitter.CreateView(1, 0, RUNTIME_CLASS(CTrackView), CSize(1, 1000 * L), pContext) ||
      !m_splitter.CreateView(1, 1, RUNTIME_CLASS(CClipsView), CSize(1, 1000 * L), pContext))
    return FALSE;
  m_splitter.SetRowInfo(0, 2 * L, 2 * L);
  m_splitter.SetRowInfo(1, 1000 * L, 2 * L);
  CTrackView* grid = GetTrackView();
  CClipsView* clips = GetClipsView();
  CTrackPropsHeaderView* header = GetHeaderView();
  // The panes hold plain pointers to one another, so the views must exist first.
  grid->m_pClipsView = clips;
  clips->m_pTrackView = grid;
  header->m_pTrackView = grid;
  grid->m_pHeaderView = header;
  m_nTrackPaneWidth = 40 * W;
  m_splitter.SetColumnInfo(0, m_nTrackPaneWidth, 2 * W);
  CRect client;
  GetClientRect(&client);
  m_splitter.MoveWindow(&client);
  m_splitter.RecalcLayout();
  SetActiveView(grid);
  if (auto* base = pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr) {
    RegisterWithDocument(base);
    m_bRegistered = TRUE;
  }
  LoadViewData();
  // The faders follow the loaded values, so this comes after LoadViewData.
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nTrackLines, TRUE);
  if (CTimeRulerView* ruler = GetRuler())
    if (IZoomControl* f = HorzFader()) f->SetPos((float)ruler->m_nZoom, TRUE);
  return TRUE;
}

IZoomControl* CTrackViewFrame::VertFader() const { return dynamic_cast<IZoomControl*>(m_vertFader.get()); }
IZoomControl* CTrackViewFrame::HorzFader() const { return dynamic_cast<IZoomControl*>(m_horzFader.get()); }

CDocument* CTrackViewFrame::GetActiveDocument() const {
  CTrackView* grid = GetTrackView();
  return grid ? grid->GetDocument() : nullptr;
}

CView* CTrackViewFrame::GetView() { return GetTrackView(); }

void CTrackViewFrame::OnDestroy() {
  // The document is found through the grid, which still exists here: a parent gets WM_DESTROY
  // before its children are destroyed.
  if (m_bRegistered)
    if (auto* base = dynamic_cast<CBaseDocument*>(GetActiveDocument())) UnregisterFromDocument(base);
  m_bRegistered = FALSE;
  CChildFrame::OnDestroy();
}

// Closing does not destroy the window here; the command is posted and handled after WM_CLOSE has
// returned.
void CTrackViewFrame::OnClose() { PostMessage(WM_COMMAND, kFileClose, 0); }

void CTrackViewFrame::OnSetFocus(CWnd* pOld) {
  CChildFrame::OnSetFocus(pOld);
  if (CTrackView* grid = GetTrackView()) {
    SetActiveView(grid);
    grid->SetFocus();
  }
}

BOOL CTrackViewFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_SYSCOLORCHANGE) {
    BOOL r = CChildFrame::OnWndMsg(msg, w, l, result);
    if (CTrackView* grid = GetTrackView()) grid->RebuildCellBitmaps();
    return r;
  }
  if (msg == WM_CONTEXTMENU) {
    CWnd* snap = m_buttons[BTN_SNAP].get();
    CWnd* from = CWnd::FromHandle((HWND)w);
    // The casts keep the sign: on a monitor left of the main one x can be 0xFFF6, which must read
    // as -10, not 65526.
    CPoint p((short)LOWORD(l), (short)HIWORD(l));
    CRect r;
    if (snap && snap->m_hWnd && from && (from == snap || from->IsChild(snap))) {
      snap->GetWindowRect(&r);
      if (r.PtInRect(p))
        if (CTimeRulerView* ruler = GetRuler()) {
          POINT at{r.left, r.bottom};
          ruler->EditSnap(&at);
          if (result) *result = 0;
          return TRUE;
        }
    }
  }
  return CChildFrame::OnWndMsg(msg, w, l, result);
}

void CTrackViewFrame::InstallCommands() {
  OnControlNotify(ID_TRKV_ZOOM_IN_VERT, 2, [this] { ZoomInVertical(ShiftHeld()); });
  OnControlNotify(ID_TRKV_ZOOM_OUT_VERT, 2, [this] { ZoomOutVertical(ShiftHeld()); });
  OnUpdateCommandUI(ID_TRKV_ZOOM_IN_VERT, [this](CCmdUI* ui) { ui->Enable(m_nTrackLines < kMaxTrackLines); });
  OnUpdateCommandUI(ID_TRKV_ZOOM_OUT_VERT, [this](CCmdUI* ui) { ui->Enable(m_nTrackLines >= 2); });
  OnControlNotify(ID_TRKV_VERT_FADER, kFaderChanged, [this] {
    if (IZoomControl* f = VertFader()) OnVertFader((int)f->GetPos());
  });
  OnControlNotify(ID_TRKV_HORZ_FADER, kFaderChanged, [this] {
    CTimeRulerView* ruler = GetRuler();
    IZoomControl* f = HorzFader();
    if (ruler && f) ruler->SetZoom((int)f->GetPos());
  });
  OnCommandId(ID_TRKV_LASSO, [this] {
    CClipsView* clips = GetClipsView();
    if (!clips) return;
    clips->m_bLasso = !clips->m_bLasso;
    if (!clips->m_bLasso)
      if (CTrackView* grid = GetTrackView()) {
        // The grid gets a mouse move at the present cursor position, so CTrackView::OnMouseMove
        // picks the hover cursor again without waiting for the mouse.
        CPoint p;
        GetCursorPos(&p);
        grid->ScreenToClient(&p);
        grid->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
      }
  });
  // The button keeps the state its clicks and the grid's key give it.
  OnUpdateCommandUI(ID_TRKV_LASSO, [](CCmdUI*) {});
  OnCommandId(ID_TRKV_SNAP_PROPERTIES, [this] {
    if (CTimeRulerView* ruler = GetRuler()) ruler->EditSnap(nullptr);
  });
}

// The ruler gets the first chance at snapping and horizontal zoom, since it holds both settings.
// The snap button's id is tried first as ID_TRKV_RULER_SNAP and then as itself. Button updates
// take the same path, so the ruler can decide their state too; what it refuses goes to the base
// class.
BOOL CTrackViewFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  CTimeRulerView* ruler = GetRuler();
  if (ruler && id == ID_TRKV_SNAP_TO_GRID) {
    if (ruler->OnCmdMsg(ID_TRKV_RULER_SNAP, code, extra, handlerInfo)) return TRUE;
    if (ruler->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  }
  if (ruler && (id == ID_TRKV_ZOOM_IN_HORZ || id == ID_TRKV_ZOOM_OUT_HORZ) &&
      ruler->OnCmdMsg(id, code, extra, handlerInfo))
    return TRUE;
  return CChildFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

// --- vertical zoom ---

void CTrackViewFrame::PushVertZoom() {
  CClipsView* clips = GetClipsView();
  try {
    // The newest step sits at the front. It records the state before the change, so callers push
    // before they touch m_nTrackLines or the top track.
    m_vertZoomHistory.insert(m_vertZoomHistory.begin(), CZoomHistoryStep{clips ? clips->m_nTopTrack : 0, m_nTrackLines});
  } catch (const std::bad_alloc&) {
    // Out of memory the step is dropped.
  }
}

void CTrackViewFrame::AfterTrackLinesChanged(BOOL bRedraw) {
  CTrackView* grid = GetTrackView();
  if (!grid) return;
  grid->UpdateVScrollBar();
  if (!bRedraw) return;
  grid->RebuildCellBitmaps();
  if (CClipsView* clips = GetClipsView(); clips && clips->m_hWnd) clips->Invalidate(TRUE);
}

// Keeps the current track near the middle: a pane 600 high with 16-pixel lines and n = 3 shows 12
// rows, so current track 20 puts track 14 at the top, and current track 4 stops at 0. n must lie
// in 1 to kMaxTrackLines; the zoom methods below see to that.
void CTrackViewFrame::SetTrackLines(int n) {
  CTrackView* grid = GetTrackView();
  PushVertZoom();
  m_nTrackLines = n;
  if (!grid) return;
  CRect r;
  grid->GetClientRect(&r);
  const int rows = r.Height() / std::max(1, n * CTrackView::GetLineHeight()), half = rows / 2;
  CTarvelinDoc* doc = grid->GetDocument();
  const int current = doc ? doc->GetCurrentTrack() : 0;
  grid->m_nTopTrack = std::max(0, current - half);
  AfterTrackLinesChanged(TRUE);
}

void CTrackViewFrame::ZoomInVertical(BOOL bShift) {
  if (m_nTrackLines >= kMaxTrackLines) return;
  SetTrackLines(bShift ? kMaxTrackLines : m_nTrackLines + 1);
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nTrackLines, TRUE);
}

void CTrackViewFrame::ZoomOutVertical(BOOL bShift) {
  if (m_nTrackLines <= 1) return;
  SetTrackLines(bShift ? 1 : m_nTrackLines - 1);
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nTrackLines, TRUE);
}

void CTrackViewFrame::OnVertFader(int n) {
  // Setting the fader to the present number changes nothing here, so a zoom that moves the fader
  // adds no second history step.
  if (n >= 1 && n <= kMaxTrackLines && n != m_nTrackLines) SetTrackLines(n);
}

void CTrackViewFrame::VertZoomBack() {
  if (m_vertZoomHistory.empty()) return;
  CZoomHistoryStep step = m_vertZoomHistory.front();
  m_vertZoomHistory.erase(m_vertZoomHistory.begin());
  // Set before the fader moves, so that OnVertFader sees no difference and pushes no new step
  // while going back.
  m_nTrackLines = step.nTrackLines;
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nTrackLines, TRUE);
  if (CClipsView* clips = GetClipsView()) clips->m_nTopTrack = step.nTopTrack;
  if (CTrackView* grid = GetTrackView()) grid->m_nTopTrack = step.nTopTrack;
  AfterTrackLinesChanged(TRUE);
}

void CTrackViewFrame::ZoomToTracks(int nFirst, int nLast, BOOL bRedraw) {
  CTrackView* grid = GetTrackView();
  PushVertZoom();
  if (!grid) return;
  CRect r;
  grid->GetClientRect(&r);
  // Divides the pane height among the tracks: 600 pixels for tracks 3 to 7 with 16-pixel lines
  // give 600 / 5 / 16 = 7.5, so 7 lines. nLast must not be below nFirst. One line is the least,
  // even if the tracks then do not all fit.
  const double lines = std::floor((double)r.Height() / (double)(nLast - nFirst + 1) / CTrackView::GetLineHeight());
  m_nTrackLines = lines < 1.0 ? 1 : (int)lines;
  grid->m_nTopTrack = nFirst;
  if (CTarvelinDoc* doc = grid->GetDocument()) {
    int old = doc->GetCurrentTrack();
    doc->SetCurrentTrack(nFirst);
    // Old track in the low word, new one in the high word; the DWORD cast stops sign extension
    // when LPARAM is 64 bits wide.
    doc->NotifyViews(nullptr, 21, (LPARAM)(DWORD)MAKELONG(old, nFirst));
  }
  AfterTrackLinesChanged(bRedraw);
}

void CTrackViewFrame::CenterRulerOnNow() {
  CTimeRulerView* ruler = GetRuler();
  CTrackView* grid = GetTrackView();
  if (ruler && grid && grid->GetDocument()) ruler->CenterOnTime(grid->GetDocument()->GetSeq()->GetNow());
}

void CTrackViewFrame::ZoomBackBoth() {
  if (CTimeRulerView* ruler = GetRuler()) ruler->ZoomBack();
  VertZoomBack();
}

void CTrackViewFrame::SetLassoButton(BOOL bDown) {
  if (m_buttons[BTN_LASSO]) m_buttons[BTN_LASSO]->SendMessage(BM_SETCHECK, bDown ? 1 : 0);
}

// --- the splitter's hooks ---

int CTrackViewFrame::GetFullTrackPaneWidth() const {
  CTrackView* grid = GetTrackView();
  if (!grid) return 0;
  const TRACKCOLUMN& last = grid->m_columns[TRACK_COLUMN_COUNT - 1];
  // The extra character is the gap after the last column, which ColumnIdAt counts too: start 90
  // and width 9 make 100 characters.
  return (last.nStart + last.nWidth + 1) * CTrackView::GetCharWidth();
}

int CTrackViewFrame::GetTrackPaneWidth() const {
  int cur = 0, min = 0;
  m_splitter.GetColumnInfo(0, cur, min);
  return cur;
}

void CTrackViewFrame::SetTrackPaneWidth(int cx) {
  int cur = 0, min = 0;
  // Read first so that the column's minimum width is handed back unchanged.
  m_splitter.GetColumnInfo(0, cur, min);
  m_splitter.SetColumnInfo(0, cx, min);
  m_splitter.RecalcLayout();
}

void CTrackViewFrame::OnDoubleClick(int nHit) {
  if (nHit != kHitColumnBar) return;
  const int full = GetFullTrackPaneWidth();
  // Switches between full width and the last other width: at 320 with a full width of 700 the
  // first double-click stores 320 and widens, the second returns to 320.
  if (GetTrackPaneWidth() != full) {
    m_nTrackPaneWidth = GetTrackPaneWidth();
    SetTrackPaneWidth(full);
  } else {
    SetTrackPaneWidth(m_nTrackPaneWidth);
  }
}

void CTrackViewFrame::OnRecalcLayout(CSplitterWndEx* pSplitter) { PlaceControls(); }

void CTrackViewFrame::PlaceControls() {
  // The splitter can lay itself out before CreatePanes has made the controls, and without the
  // hooks they are not made at all.
  if (!m_buttons[0] || !m_vertFader || !m_horzFader) return;
  CWnd* const vert[4] = {m_buttons[BTN_LASSO].get(), m_buttons[BTN_ZOOM_OUT_V].get(), m_vertFader.get(),
                         m_buttons[BTN_ZOOM_IN_V].get()};
  CWnd* const horz[4] = {m_buttons[BTN_SNAP].get(), m_buttons[BTN_ZOOM_OUT_H].get(), m_horzFader.get(),
                         m_buttons[BTN_ZOOM_IN_H].get()};
  PlaceSplitterBarControls(m_splitter, 1, 1, vert, horz);
}

// --- the application view ---

CBaseAppViewFactory* CTrackViewFrame::GetFactory() { return &CTrackViewFactory::GetInstance(); }
UINT CTrackViewFrame::GetViewId() { return ID_VIEW_TRACK; }

void CTrackViewFrame::GetFrameTitle(CString& strTitle) {
  CDocument* doc = GetActiveDocument();
  if (!doc) return;
  strTitle = doc->GetTitle();
  if (doc->IsModified()) strTitle += "*";
  strTitle += " - ";
  strTitle += AfxLoadResString(IDS_TRACK).c_str();
}

BOOL CTrackViewFrame::GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) {
  CTrackView* grid = GetTrackView();
  return grid && grid->GetSelectedTracks(bAll, pTracks);
}

BOOL CTrackViewFrame::GetAllTracks(BOOL bFlag, CSet<int>* pNumbers) {
  CTrackView* grid = GetTrackView();
  return grid && grid->GetAllTracks(bFlag, pNumbers);
}

void CTrackViewFrame::MakeLayout(TRACKVIEWLAYOUT* pLayout) {
  // Zeroed as a whole because SaveLayout writes the raw bytes, padding included.
  std::memset(pLayout, 0, sizeof *pLayout);
  pLayout->placement.length = sizeof(WINDOWPLACEMENT);
  if (m_hWnd) GetWindowPlacement(m_hWnd, &pLayout->placement);
  pLayout->placement.length = sizeof(WINDOWPLACEMENT);
  // Kept in characters, so the pane fits the same columns when the character width changes; 325
  // pixels at 8 per character store 40.
  pLayout->nTrackPaneChars = GetTrackPaneWidth() / CTrackView::GetCharWidth();
  CTimeRulerView* ruler = GetRuler();
  pLayout->nZoom = ruler ? ruler->m_nZoom : 10;
  pLayout->nTrackLines = m_nTrackLines;
  pLayout->bSnapOn = ruler ? ruler->m_snapGrid.m_bOn : FALSE;
  pLayout->bSnapMoveTo = ruler ? ruler->m_bSnapMoveTo : TRUE;
  pLayout->nSnapLength = pLayout->bSnapOn && ruler ? (int)ruler->m_snapGrid.m_nLength : 1;
}

BOOL CTrackViewFrame::SaveLayout(CFile* pFile) {
  TRACKVIEWLAYOUT layout;
  MakeLayout(&layout);
  // The structure goes out as raw bytes and LoadLayout reads the same size, so a change to its
  // fields or their order breaks the reading of saved layouts.
  pFile->Write(&layout, sizeof layout);
  return TRUE;
}

BOOL CTrackViewFrame::IsValidLayout(const TRACKVIEWLAYOUT& layout) {
  if (layout.nZoom < 1 || layout.nZoom > 1000) return FALSE;
  if (layout.nTrackLines < 1 || layout.nTrackLines > kMaxTrackLines) return FALSE;
  // A rough bound from the column count alone; ApplyLayout checks against the real column widths.
  if (layout.nTrackPaneChars < 2 || layout.nTrackPaneChars > 255 * TRACK_COLUMN_COUNT + TRACK_COLUMN_COUNT)
    return FALSE;
  // The grid lengths the Snap dialog gives: a tick count up to 32767, the
  // measure, unset (-1), or 1 for snapping off.
  const int n = layout.nSnapLength;
  // 480 and 32767 pass as tick counts and 36000 as 9 times 4000, while 0, 32768 and 33000 are
  // refused.
  return n == -1 || (n >= 1 && n <= 32767) || (n % 4000 == 0 && n / 4000 >= 1 && n / 4000 <= 32767);
}

// Both checks come before the first change, so a refused layout leaves the window as it was.
BOOL CTrackViewFrame::ApplyLayout(const TRACKVIEWLAYOUT& layout) {
  if (!IsValidLayout(layout)) return FALSE;
  if (CTrackView* grid = GetTrackView()) {
    const TRACKCOLUMN& last = grid->m_columns[TRACK_COLUMN_COUNT - 1];
    if (layout.nTrackPaneChars > last.nStart + last.nWidth + 1) return FALSE;
  }
  CTimeRulerView* ruler = GetRuler();
  if (ruler) {
    ruler->m_nZoom = layout.nZoom;
    ruler->m_snapGrid.m_bOn = layout.bSnapOn != 0;
  }
  // Set before the fader moves, so OnVertFader finds nothing new and the layout adds no zoom
  // history step.
  m_nTrackLines = layout.nTrackLines;
  if (IZoomControl* f = HorzFader()) f->SetPos((float)layout.nZoom, TRUE);
  if (IZoomControl* f = VertFader()) f->SetPos((float)m_nTrackLines, TRUE);
  if (ruler) {
    ruler->m_bSnapMoveTo = layout.bSnapMoveTo != 0;
    ruler->m_snapGrid.m_nLength = layout.nSnapLength;
    // The final word on snapping: length 1 turns it off even with bSnapOn set, while -1 and
    // lengths from 2 up follow bSnapOn.
    ruler->m_snapGrid.m_bOn = !(layout.nSnapLength < 2 && layout.nSnapLength != -1) && layout.bSnapOn;
  }
  if (m_splitter.m_hWnd) {
    SetTrackPaneWidth(CTrackView::GetCharWidth() * layout.nTrackPaneChars);
    m_nTrackPaneWidth = GetTrackPaneWidth();
  }
  if (CTrackView* grid = GetTrackView()) grid->RebuildCellBitmaps();
  WINDOWPLACEMENT wp = layout.placement;
  // A layout saved minimized or maximized opens as a normal window.
  if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_SHOWMAXIMIZED) wp.showCmd = SW_SHOWNORMAL;
  RestorePlacement(&wp);
  return TRUE;
}

// The chunk id picks the format, and a short read returns FALSE before anything is applied.
BOOL CTrackViewFrame::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) {
  if (!pFile || !pHeader) return FALSE;
  TRACKVIEWLAYOUT layout{};
  if (pHeader->guid == CTrackViewFactory::kGuid) {
    if (pFile->Read(&layout, sizeof layout) != sizeof layout) return FALSE;
  } else if (pHeader->guid == CTrackViewFactory::kOldGuid) {
    // Only the leading part is in the older chunk; the fields past it stay zero from the
    // initializer unless set below.
    if (pFile->Read(&layout, TRACKVIEWLAYOUT_OLD_SIZE) != (UINT)TRACKVIEWLAYOUT_OLD_SIZE) return FALSE;
    layout.bSnapMoveTo = FALSE;
    CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
    // Four times the timebase, 480 when it is 120. A length left at zero would make IsValidLayout
    // refuse the layout.
    layout.nSnapLength = 4 * (doc ? doc->GetSeq()->m_nTimebase : 120);
  } else {
    return FALSE;
  }
  return ApplyLayout(layout);
}
