/*
 * Builds the playlist window's controls, lays them out and passes their events to the controller.
 * OnCreate makes the controller and the list first, ties them together, and then adds the buttons,
 * position bar and time display. List notifications, scrolling and dropped files go to the
 * controller, which changes the list or the playback. UpdateButtons then reads the controller's
 * state back into the controls, so it has to run after whatever changes the entries or the
 * playback.
 */
#include "CCarousetView.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

#include "CCarousetApp.h"
#include "CCarousetDoc.h"
#include "CCarousetOptions.h"
#include "VnxDraw.h"
#include "resource.h"

IMPLEMENT_DYNCREATE(CCarousetView, CView)

// Place of each button in the row below the time display (pixels of the
// view's client area).
const CCarousetView::ButtonRow CCarousetView::kButtons[6] = {
    {ID_PREV, 5, 30, 40, 14, IDS_TIP_PREV},     {ID_NEXT, 44, 30, 40, 14, IDS_TIP_NEXT},
    {ID_PLAY, 83, 30, 40, 14, IDS_TIP_PLAY},     {ID_STOP, 122, 30, 40, 14, IDS_TIP_STOP},
    {ID_INSERT, 161, 30, 40, 14, IDS_TIP_INSERT}, {ID_DELETE, 200, 30, 40, 14, IDS_TIP_DELETE},
};

namespace {
// Until the buttons draw their glyphs, each shows a short label.
const char* const kButtonLabels[6] = {"|<", ">|", ">", "[]", "+", "-"};
const int kListLeft = 4, kListTop = 48;

bool AcceptedDrop(const std::string& path) {
  // The file must be of a kind ParseEntryLine knows and have no space after its last dot: "my
  // song.mid" passes this second test, "song.mid 2" does not.
  return ParseEntryLine(path, nullptr, nullptr) != PLKIND_NONE && path.find(' ', path.rfind('.')) == std::string::npos;
}
}  // namespace

CCarousetView::CCarousetView() {
  // The list and the view each receive drops of their own, as OnCreate registers both windows.
  m_list.OnMessage(WM_DROPFILES, [this](WPARAM w, LPARAM) {
    AddDroppedFiles((HDROP)w);
    return (LRESULT)0;
  });
  // A drop on the view outside the list adds nothing.
  OnMessage(WM_DROPFILES, [](WPARAM w, LPARAM) {
    DragFinish((HDROP)w);
    return (LRESULT)0;
  });
}

// Members are destroyed in reverse order of declaration, so the list goes before the controller it
// points to.
CCarousetView::~CCarousetView() = default;

CCarousetDoc* CCarousetView::GetDocument() const { return dynamic_cast<CCarousetDoc*>(m_pDocument); }

int CCarousetView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  m_pCtrl = std::make_unique<CPlaylistCtrl>();
  CRect client;
  GetClientRect(&client);
  if (!m_list.Create(this, CRect(kListLeft, kListTop, client.right - 4, client.bottom - 4), IDC_PLAYLIST)) return -1;
  m_list.SetController(m_pCtrl.get());
  m_pCtrl->Attach(&m_list, &CarousetOptions(), m_pDocument);
  m_pCtrl->AppendEndLine();
  m_list.SetCurSel(0);
  for (int i = 0; i < 6; ++i) {
    const ButtonRow& b = kButtons[i];
    if (!m_buttons[i].Create(kButtonLabels[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                             CRect(b.left, b.top, b.left + b.width, b.top + b.height), this, b.id))
      return -1;
  }
  m_position.Create("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(130, 8, 230, 23), this, IDC_POSITION);
  m_position.SetScrollRange(0, 100, FALSE);
  m_position.EnableWindow(FALSE);
  m_time.Create("", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_SUNKEN, CRect(10, 7, 106, 25), this, IDC_TIMEDISPLAY);
  auto* app = dynamic_cast<CCarousetApp*>(AfxGetApp());
  // The address of the application's song pointer is passed, not its value, so the controller also
  // sees a song loaded later.
  m_pCtrl->AttachPlayback(GetParentFrame(), &m_time, app ? &app->m_pSong : nullptr);
  m_pCtrl->AttachPositionBar(&m_position);
  // Seeds the C library's random numbers once per view; without it each run would repeat the same
  // sequence.
  std::srand((unsigned)std::time(nullptr));
  DragAcceptFiles(m_list.m_hWnd, TRUE);
  DragAcceptFiles(m_hWnd, TRUE);
  UpdateButtons();
  m_list.SetFocus();
  return 0;
}

void CCarousetView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // WM_SIZE can come before the list exists. The list keeps 4 pixels free at the left, right and
  // bottom: a client area of 254 by 400 gives 246 by 348. A very small window gives 0, never a
  // negative size.
  if (m_list.m_hWnd) m_list.MoveWindow(kListLeft, kListTop, std::max(cx - 8, 0), std::max(cy - 52, 0));
}

void CCarousetView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  CRect top(0, 0, client.right, 2);
  DrawSunkenFrame(pDC->GetSafeHdc(), &top);
  // The frames run one pixel outside the controls: the buttons span 5 to 240 across and 30 to 44
  // down, the position bar 130 to 230 and 8 to 23. Move a control and its frame must follow.
  CRect buttons(4, 29, 241, 45);
  DrawSunkenFrame(pDC->GetSafeHdc(), &buttons);
  CRect bar(129, 7, 231, 24);
  DrawRaisedFrame(pDC->GetSafeHdc(), &bar);
}

BOOL CCarousetView::OnCommand(WPARAM w, LPARAM l) {
  if (LOWORD(w) == IDC_PLAYLIST && m_list.m_hWnd && (HWND)l == m_list.m_hWnd) {
    if (!m_pCtrl) return TRUE;
    switch (HIWORD(w)) {
      case LBN_SELCHANGE: m_pCtrl->OnListSelChange(); break;
      case LBN_DBLCLK: m_pCtrl->OnListDblClk(); break;
      // Every other notification of the list, such as a loss of focus, ends a drag selection.
      default: m_pCtrl->EndDragSelect(); break;
    }
    UpdateButtons();
    return TRUE;
  }
  return CView::OnCommand(w, l);
}

void CCarousetView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  // Other scroll bars pass straight to the base class.
  if (m_pCtrl && bar == &m_position) m_pCtrl->OnPositionScroll(code, pos);
  CView::OnHScroll(code, pos, bar);
}

void CCarousetView::UpdateButtons() {
  if (!m_pCtrl || !m_list.m_hWnd) return;
  const BOOL entries = m_pCtrl->GetEntryCount() > 0;
  for (int i = 0; i < 6; ++i) {
    BOOL on;
    switch (kButtons[i].id) {
      case ID_INSERT: on = TRUE; break;
      case ID_DELETE: on = entries && !m_pCtrl->IsPlaying(); break;
      default: on = entries; break;  // Prev, Next, Play, Stop
    }
    m_buttons[i].EnableWindow(on);
    // Play is drawn down while its entry plays.
    if (kButtons[i].id == ID_PLAY) m_buttons[i].SetState(m_pCtrl->IsPlaying());
  }
  // The bar seeks only while an entry is open.
  if (m_position.m_hWnd) m_position.EnableWindow(m_pCtrl->IsOpen());
}

void CCarousetView::AddDroppedFiles(HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  // Drawing is off while lines are added, so a large drop does not repaint the list per file; it
  // needs the Invalidate below to show the result.
  m_list.SetRedraw(FALSE);
  for (UINT i = 0; i < n; ++i) {
    char path[4096];
    DragQueryFile(drop, i, path, sizeof path);
    if (!AcceptedDrop(path)) continue;
    if (m_pDocument) m_pDocument->SetModifiedFlag();
    m_pCtrl->AddEntry(path);
    m_pCtrl->SelectEntry(m_pCtrl->GetSelection());
  }
  // Frees the drop's memory, so no name can be queried after this.
  DragFinish(drop);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  UpdateButtons();
}
