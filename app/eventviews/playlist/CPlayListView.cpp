/*
 * Shows a play list in its own MDI child window and lets it drive the transport. The document
 * holds the entries and the current and next indexes; edits made here go to it first, and Refill
 * then rebuilds the rows from it. The view installs the transport hook when it is created and
 * takes it away when it is destroyed, and OnTransportEvent carries the run from song to song:
 * pick, preload, wait, start. The file-level flags tie these steps together, so that a start made
 * by the list is not handled as a fresh Play and an end during a preload is not lost.
 */
#include "CPlayListView.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "AfxCursor.h"
#include "AfxFrame.h"
#include "AfxMsgBox.h"
#include "AfxNotifyIcon.h"
#include "CMDIFrameWnd.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CDC.h"
#include "CFileDialog.h"
#include "CMapListBox.h"
#include "COngoingProcessDlg.h"
#include "CPlayListDelayDlg.h"
#include "CPlayListDoc.h"
#include "CRegKey.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "PlayListRes.h"
#include "SeqTransport.h"
#include "TarvelinRes.h"
#include "Transport.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Time.h"

IMPLEMENT_DYNCREATE(CPlayListViewFrame, CObject)
IMPLEMENT_DYNCREATE(CPlayListView, CObject)

namespace {
// Set by the view's constructor and cleared by its destructor. The transport hook reads it on each
// event, so it finds null rather than a view that is gone.
CPlayListView* g_pView = nullptr;
// The next Play is the list's own start of its next entry.
BOOL g_bSkipPlay = FALSE;
// The next entry is being preloaded after playback started; an end that
// arrives meanwhile waits for it.
BOOL g_bStarting = FALSE;
// Set by event 3 while g_bStarting holds. Event 1 then clears it and handles the end itself once
// the preload is done.
BOOL g_bEndPending = FALSE;

BOOL Playing() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

// The string resource serves as a printf format with one integer; text beyond 255 characters is
// cut off.
std::string Format(UINT id, int n) {
  char buf[256];
  snprintf(buf, sizeof buf, AfxLoadResString(id).c_str(), n);
  return buf;
}

// Never below 1, so the columns RowPieces lays out in character widths cannot collapse onto one
// another before the font metrics are known.
int CharWidth() { return std::max(1, g_nAveCharWidth); }

// Null while the font has not been created; DrawItem then leaves whatever font the DC already
// holds.
CFont* FontOf(CPlayListBox::Piece::EFont font) {
  CFont* f = font == CPlayListBox::Piece::kBold     ? &g_fontBold
             : font == CPlayListBox::Piece::kItalic ? &g_fontItalic
                                                    : &g_fontNormal;
  return f->GetSafeHandle() ? f : nullptr;
}

// Tool bar 405.
constexpr UINT kBarButtons[] = {ID_PLAYLIST_ENABLE, ID_PLAYLIST_NEXT,  ID_PLAYLIST_REPEAT, ID_SEPARATOR,
                                ID_PLAYLIST_ADD,    ID_PLAYLIST_REMOVE, ID_PLAYLIST_DELAY, ID_SEPARATOR,
                                ID_PLAYLIST_FULLPATH};

// The dot has to come after the last slash, so a dot in a folder name is not read as an extension:
// "/takes.mid/readme" is refused, "/takes/Song.MID" is accepted.
BOOL IsSongFile(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return FALSE;
  const char* ext = path.c_str() + dot;
  for (const char* ok : {".wrk", ".mid", ".mff", ".bun"})
    if (strcasecmp(ext, ok) == 0) return TRUE;
  return FALSE;
}

void OutOfMemory() { AfxMessageBox(AfxLoadResString(IDS_PLAYLIST_OUT_OF_MEMORY).c_str(), MB_OK | MB_ICONEXCLAMATION); }
}  // namespace

// --- the frame ---

CPlayListViewFrame::CPlayListViewFrame() = default;

// Only a failure of the base class stops the frame from being created; without a tool bar or an
// icon the window still opens.
int CPlayListViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PLAYLIST));
  // One icon for every list window, as long as the program runs.
  static HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_PLAYLIST));
  if (icon) SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
  if (m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR)) {
    // The built-in button table stands in when the tool bar resource does not load. The check box
    // styles are set afterwards by command ID, so they apply to both sources.
    if (!m_toolBar.LoadToolBar(IDR_PLAYLIST_BAR)) m_toolBar.SetButtons(kBarButtons, (int)std::size(kBarButtons));
    for (int i = 0; i < m_toolBar.GetCount(); ++i) {
      const UINT id = m_toolBar.GetItemID(i);
      if (id == ID_PLAYLIST_ENABLE || id == ID_PLAYLIST_REPEAT || id == ID_PLAYLIST_FULLPATH)
        m_toolBar.SetButtonStyle(i, TBBS_CHECKBOX);
    }
  }
  return 0;
}

BOOL CPlayListViewFrame::RestoreLayout() {
  CRegKey key(CPlayListView::kSettingsKey, FALSE, REGHIVE_CURRENT_USER);
  WINDOWPLACEMENT wp{};
  // The value has to be exactly one WINDOWPLACEMENT in size before it is read, and the structure's
  // own length and a rectangle with some area are checked next. Anything else leaves the frame
  // where it was first placed.
  if (key.GetBinarySize("Layout") != sizeof wp || key.GetBinary("Layout", &wp, sizeof wp) != sizeof wp) return FALSE;
  const CRect r(wp.rcNormalPosition);
  if (wp.length != sizeof wp || r.Width() <= 0 || r.Height() <= 0) return FALSE;
  return SetWindowPlacement(m_hWnd, &wp);
}

BOOL CPlayListViewFrame::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // wParam the child that loses the activation, lParam the one that gains it.
  if (msg == WM_MDIACTIVATE) ShowListMenu((HWND)l == m_hWnd);
  return CMDIChildWnd::OnWndMsg(msg, w, l, result);
}

// m_hMainMenu doubles as the record that the menus are swapped: it is set only when this frame has
// put its menu up. Repeated calls with the same argument therefore change nothing, and the saved
// handle is never overwritten with the list's own menu.
void CPlayListViewFrame::ShowListMenu(BOOL bShow) {
  CMDIFrameWnd* main = GetMDIFrame();
  if (!main) return;
  if (bShow && !m_hMainMenu) {
    if (!m_menu.m_hMenu && !m_menu.LoadMenu(IDR_PLAYLIST)) return;
    CMenu* own = main->GetMenu();
    if (!own || own->m_hMenu == m_menu.m_hMenu) return;
    m_hMainMenu = own->m_hMenu;
    main->SetMenu(&m_menu);
  } else if (!bShow && m_hMainMenu) {
    // Only the menu this frame put there is taken away.
    CMenu* shown = main->GetMenu();
    // If something else has replaced the menu in the meantime it stays, but the saved handle is
    // dropped either way so that the next activation can swap again.
    if (shown && shown->m_hMenu == m_menu.m_hMenu) main->SetMenu(CMenu::FromHandle(m_hMainMenu));
    m_hMainMenu = nullptr;
  }
}

void CPlayListViewFrame::OnDestroy() {
  // The main window has to get its own menu back before this frame goes, because m_menu is a
  // member of the frame and would disappear while still on display.
  ShowListMenu(FALSE);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  // The placement is read while the window still exists, hence before the base class handles the
  // destruction.
  if (m_hWnd && GetWindowPlacement(m_hWnd, &wp)) {
    CRegKey key(CPlayListView::kSettingsKey, TRUE, REGHIVE_CURRENT_USER);
    key.SetBinary("Layout", &wp, sizeof wp);
  }
  if (m_toolBar.m_hWnd) m_toolBar.DestroyWindow();
  CMDIChildWnd::OnDestroy();
}

// --- the list ---

BOOL CPlayListBox::CreateBox(CPlayListView* pView) {
  m_pView = pView;
  // A cancelled mode, for example when a dialog opens, ends a drag in progress before the list box
  // does its own cleanup.
  OnMessage(WM_CANCELMODE, [this](WPARAM, LPARAM) {
    CancelDrag();
    return Default();
  });
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                      LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL;
  if (!CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", style, CRect(0, 0, 0, 0), pView, IDC_PLAYLIST_BOX)) return FALSE;
  if (g_fontNormal.GetSafeHandle()) SetFont(&g_fontNormal);
  SetItemHeight(0, (UINT)std::max(1, g_nLineHeight));
  return TRUE;
}

void CPlayListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CMapListBox::PrepareRow(dc, dis);
  const int row = (int)dis->itemID;
  if (m_pView && row >= 0 && row < GetCount()) {
    // Measuring selects the piece's font into the DC and leaves it there.
    auto measure = [dc](const std::string& text, Piece::EFont font) {
      if (CFont* f = FontOf(font)) dc->SelectObject(f);
      return (int)dc->GetTextExtent(text.c_str(), (int)text.size()).cx;
    };
    // All pieces are measured before the first is drawn, so the DC then holds the font of the last
    // one measured. That is why the font is selected again ahead of TextOut.
    for (const Piece& p : m_pView->RowPieces(row, CharWidth(), measure)) {
      // A centred piece gives its middle: at x 72 with a text 16 wide, drawing starts at 64.
      const int x = p.centred ? p.x - measure(p.text, p.font) / 2 : p.x;
      if (CFont* f = FontOf(p.font)) dc->SelectObject(f);
      dc->TextOut(dis->rcItem.left + x, dis->rcItem.top, p.text.c_str(), (int)p.text.size());
    }
  }
  CMapListBox::FinishRow(dc, dis);
}

namespace {
BOOL BoxPlaying() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}
}  // namespace

int CPlayListBox::RowAt(CPoint p) const {
  const int h = std::max(1, GetItemHeight(0));
  // Counts from the first visible row. With rows 16 high and row 3 on top, y 40 gives 3 + 2 = 5,
  // and y -20 gives 3 - 1 = 2, a row scrolled out of sight above.
  const int row = GetTopIndex() + (int)p.y / h;
  return row >= 0 && row < GetCount() ? row : -1;
}

void CPlayListBox::OnLButtonDown(UINT flags, CPoint p) {
  // The list selects the row pressed after this handler.
  Default();
  // A press only notes where a drag could begin; the drag itself starts in OnMouseMove once the
  // pointer reaches another row. A press below the rows stores -1, which rules out a drag.
  m_nDragFrom = RowAt(p);
  m_bCtrlAtPress = (flags & MK_CONTROL) != 0;
  m_eDrag = kNoDrag;
}

void CPlayListBox::OnMouseMove(UINT flags, CPoint p) {
  if (!(flags & MK_LBUTTON) || m_nDragFrom < 0) {
    Default();
    return;
  }
  // Outside the rows the target is clamped: above the list to the top visible row when RowAt finds
  // none, below it to the End row, which means a drop at the end.
  const int row = RowAt(p) >= 0 ? RowAt(p) : p.y < 0 ? GetTopIndex() : GetCount() - 1;
  if (m_eDrag == kNoDrag) {
    // Rows move only while nothing plays, and the End row stays last.
    if (BoxPlaying() || m_nDragFrom >= GetCount() - 1 || row == m_nDragFrom) {
      Default();
      return;
    }
    // Ctrl counts if it was down at the press, in this message or in the key state. The choice is
    // made once, here; pressing or releasing Ctrl later does not turn a move into a copy or back.
    const BOOL ctrl = (flags & MK_CONTROL) || m_bCtrlAtPress || GetKeyState(VK_CONTROL) < 0;
    m_eDrag = ctrl ? kDragCopy : kDragMove;
    SetCapture();
  }
  // The row under the pointer is the target; the list's own handling of
  // the move stays out of the drag.
  if (GetCurSel() != row) SetCurSel(row);
  SetDragCursor();
}

void CPlayListBox::SetDragCursor() {
  static HCURSOR move = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_PLAYLIST_DRAGMOVE));
  static HCURSOR copy = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_PLAYLIST_DRAGCOPY));
  HCURSOR c = m_eDrag == kDragCopy ? copy : move;
  SetCursor(c ? c : LoadCursor(nullptr, IDC_ARROW));
}

void CPlayListBox::OnLButtonUp(UINT flags, CPoint p) {
  // The drag state is copied and cleared before anything else runs, because DropRow rebuilds the
  // list and may show a message box, and neither should find a drag still in progress.
  const EDragMode mode = m_eDrag;
  const int from = m_nDragFrom;
  m_eDrag = kNoDrag;
  m_nDragFrom = -1;
  // A drag's release is the list's alone: the moved entry's row stays
  // selected.
  if (mode == kNoDrag) return (void)Default();
  if (GetCapture() == this) ReleaseCapture();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  if (m_pView) m_pView->DropRow(from, GetCurSel(), mode == kDragCopy);
}

void CPlayListBox::CancelDrag() {
  if (m_eDrag == kNoDrag) return;
  const int from = m_nDragFrom;
  m_eDrag = kNoDrag;
  m_nDragFrom = -1;
  if (GetCapture() == this) ReleaseCapture();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // During the drag the selection followed the pointer, so the source row has to be selected again
  // by hand.
  SetCurSel(from);
}

void CPlayListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Escape is taken only during a drag; otherwise it goes on to the list box like other keys.
  if (ch == VK_ESCAPE && m_eDrag != kNoDrag) return CancelDrag();
  if (m_pView && ch == VK_INSERT) return m_pView->OnAddSong();
  if (m_pView && ch == VK_DELETE) return m_pView->OnRemove();
  if (m_pView && ch == VK_RETURN) return m_pView->ChooseEntry(GetCurSel());
  Default();
}

CPlayListView::CPlayListView() {
  g_pView = this;
  OnCommandId(ID_TRANSPORT_PLAY, [this] { OnPlay(); });
  OnCommandId(ID_PLAYLIST_REMOVE, [this] { OnRemove(); });
  auto entrySelected = [this](CCmdUI* ui) {
    CPlayListDoc* d = GetPlayList();
    ui->Enable(d && d->GetSong(Selected()) != nullptr);
  };
  OnUpdateCommandUI(ID_PLAYLIST_REMOVE, entrySelected);
  OnCommandId(ID_PLAYLIST_DELAY, [this] { OnDelay(); });
  OnUpdateCommandUI(ID_PLAYLIST_DELAY, entrySelected);
  OnCommandId(ID_PLAYLIST_ADD, [this] { OnAddSong(); });
  OnUpdateCommandUI(ID_PLAYLIST_ADD, [](CCmdUI* ui) { ui->Enable(TRUE); });
  OnCommandId(ID_PLAYLIST_FULLPATH, [this] { OnFullPath(); });
  OnUpdateCommandUI(ID_PLAYLIST_FULLPATH, [this](CCmdUI* ui) { ui->SetCheck(m_bFullPath ? 1 : 0); });
  // Dropped files arrive on the view (the list passes them up).
  OnMessage(WM_DROPFILES, [this](WPARAM w, LPARAM) {
    auto drop = (HDROP)w;
    std::vector<std::string> paths;
    const UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
      path.resize(DragQueryFile(drop, i, path.data(), (UINT)path.size()));
      paths.push_back(path);
    }
    // The names are already copied, so the drop handle can be released before AddFiles, which may
    // stop at a message box.
    DragFinish(drop);
    AddFiles(paths);
    return (LRESULT)0;
  });
  OnControlNotify(IDC_PLAYLIST_BOX, LBN_DBLCLK, [this] { ChooseEntry(Selected()); });
  OnUpdateCommandUI(ID_TRANSPORT_PLAY, [this](CCmdUI* ui) {
    CPlayListDoc* d = GetPlayList();
    // The command stays enabled while a song plays, even with the list disabled or empty, because
    // the same command stops playback.
    ui->Enable(Playing() || (d && d->m_bEnabled && d->GetCount() > 0));
    ui->SetCheck(Playing() ? 1 : 0);
  });
}

void CPlayListView::ChooseEntry(int nRow) {
  CPlayListDoc* d = GetPlayList();
  if (!d || !d->GetSong(nRow)) {
    MessageBeep(0);
    return;
  }
  if (Playing()) {
    if (!d->m_bEnabled) return;
    // The song preloaded as next is closed unless it is also the current one or the entry just
    // chosen. With current 0 and next 1, choosing row 4 closes song 1 and preloads song 4;
    // choosing row 1 keeps it open.
    if (d->HasNext() && d->m_nNext != d->m_nCurrent && d->m_nNext != nRow) d->CloseSong(d->m_nNext);
    d->m_nNext = nRow;
    d->PreloadNext();
  } else {
    d->OpenSong(nRow, TRUE);
    // With nothing playing, current and next name the same entry; it is the start of playback that
    // advances next.
    d->m_nCurrent = d->m_nNext = nRow;
    ActivateListFrame();
  }
  Refill();
}

void CPlayListView::ActivateListFrame() {
  if (auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame()); frame && frame->m_hWnd) frame->MDIActivate();
}

void CPlayListView::OnRemove() {
  CPlayListDoc* d = GetPlayList();
  const int row = Selected();
  if (!d || !d->GetSong(row)) {
    MessageBeep(0);
    return;
  }
  d->RemoveEntry(row);
  Refill();
  // The entry that followed takes over the row. Removing the last of three entries, row 2, leaves
  // two entries, so the selection falls on row 2, now the End row.
  Select(std::min(row, d->GetCount()));
}

BOOL CPlayListView::InsertAtSelection(const std::string& path) {
  CPlayListDoc* d = GetPlayList();
  if (!d) return FALSE;
  // With no selection, -1 becomes 0 and the entry goes to the front; on the End row the index
  // equals the count and the entry is appended.
  const int at = std::clamp(Selected(), 0, d->GetCount());
  CPlayListDoc::CSong song;
  song.m_strPath = path.c_str();
  if (!d->InsertEntry(at, song)) return FALSE;
  Refill();
  // Moving the selection past the new entry keeps several files in order: two files dropped on row
  // 2 become rows 2 and 3, and the row that was selected is now row 4.
  Select(at + 1);
  return TRUE;
}

int CPlayListView::AddFiles(const std::vector<std::string>& paths) {
  int added = 0;
  for (const std::string& p : paths) {
    if (!IsSongFile(p)) continue;
    // Files added before a failure stay in the list and are counted in the result.
    if (!InsertAtSelection(p)) {
      OutOfMemory();
      break;
    }
    ++added;
  }
  return added;
}

void CPlayListView::OnAddSong() {
  CAppShell* app = CAppShell::Get();
  std::string filter = AfxLoadResString(IDS_PLAYLIST_ADD_FILTER);
  // The resource separates the filter parts with '^', while CFileDialog expects '|' and a closing
  // "||".
  std::replace(filter.begin(), filter.end(), '^', '|');
  filter += "||";
  const std::string title = AfxLoadResString(IDS_PLAYLIST_ADD_TITLE);
  const std::string defExt = AfxLoadResString(IDS_PLAYLIST_ADD_DEFEXT);
  CFileDialog dlg(TRUE, defExt.c_str(), nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(),
                  this);
  // The dialog structure keeps bare pointers, so title and folder are local strings that live
  // until DoModal has returned.
  dlg.m_ofn.lpstrTitle = title.c_str();
  const std::string folder = app ? (LPCSTR)app->m_pathSongs.GetCurrent() : "";
  if (!folder.empty()) dlg.m_ofn.lpstrInitialDir = folder.c_str();
  if (dlg.DoModal() != IDOK) return;
  const std::string path = dlg.GetPathName();
  if (!InsertAtSelection(path)) {
    OutOfMemory();
    return;
  }
  if (app) app->m_pathSongs.SetCurrent(path.substr(0, path.find_last_of('/')).c_str());
}

void CPlayListView::OnDelay() {
  CPlayListDoc* d = GetPlayList();
  CPlayListDoc::CSong* song = d ? d->GetSong(Selected()) : nullptr;
  if (!song) return;
  CPlayListDelayDlg dlg(this);
  dlg.FromSong(*song);
  if (dlg.DoModal() != IDOK) return;
  // The entry is edited in place, so the document does not mark itself modified and it is done
  // here. WaitForNext reads the delay when the previous song ends, so a change made during
  // playback before that point still counts.
  dlg.ToSong(song);
  d->SetModifiedFlag(TRUE);
  Refill();
}

void CPlayListView::OnFullPath() {
  m_bFullPath = !m_bFullPath;
  Refill();
}

void CPlayListView::DropRow(int nFrom, int nTo, BOOL bCopy) {
  CPlayListDoc* d = GetPlayList();
  const CPlayListDoc::CSong* song = d ? d->GetSong(nFrom) : nullptr;
  // A drop row equal to the count is the End row and valid: the entry goes to the end.
  if (!song || nTo < 0 || nTo > d->GetCount() || nTo == nFrom) return;
  int row = nFrom;
  if (bCopy) {
    if (!d->InsertEntry(nTo, CPlayListDoc::CSong(*song))) {
      OutOfMemory();
      return;
    }
    row = nTo;
  } else {
    // Onto the row after it the entry stays where it was.
    if (nTo == nFrom + 1) return;
    // Moving down shifts the target: entry 1 dropped on row 4 ends up at index 3, since its own
    // old row is gone. The returned index is therefore selected, not nTo.
    row = d->MoveEntry(nFrom, nTo);
  }
  Refill();
  Select(row);
}

void CPlayListView::OnPlay() {
  if (Playing()) {
    TransportStop(TRUE);
    return;
  }
  CPlayListDoc* d = GetPlayList();
  if (!d || !d->m_bEnabled || d->GetCount() == 0) return;
  // The End row (or none) starts the list from its first entry.
  if (Selected() < 0 || Selected() >= d->GetCount()) Select(0);
  const int row = Selected() < 0 ? 0 : Selected();
  // Both indexes start on the chosen row. AdvanceNext moves next on only after the song has
  // opened, so from row 2 the run begins with current 2 and next 3.
  d->m_nCurrent = d->m_nNext = row;
  CTarvelinDoc* song = d->OpenSong(row, TRUE);
  if (!song) return;
  d->AdvanceNext();
  SeqSetPlaySong(song->GetSeq());
  // A song left with its position past its end would have nothing to play, so it is rewound;
  // otherwise it goes on from where it stands. Later songs of the run start at 0.
  if (song->GetSeq()->GetEndTime() < song->GetSeq()->GetNow()) song->GetSeq()->SetNow(0);
  // Makes the hook accept event 0 without picking a song again, which would advance next a second
  // time. It is cleared after the call as well, in case the start never got as far as event 0.
  g_bSkipPlay = TRUE;
  OnTransportPlay();
  g_bSkipPlay = FALSE;
  Refill();
  ActivateListFrame();
}

CPlayListView::~CPlayListView() {
  if (g_pView == this) g_pView = nullptr;
}

CPlayListView* CPlayListView::Get() { return g_pView; }

CPlayListDoc* CPlayListView::GetPlayList() const { return dynamic_cast<CPlayListDoc*>(GetDocument()); }

std::function<BOOL()>& CPlayListView::AskStartNext() {
  static std::function<BOOL()> fn = [] {
    return AfxMessageBox(AfxLoadResString(IDS_PLAYLIST_START_NEXT).c_str(), MB_OKCANCEL) == IDOK;
  };
  return fn;
}

std::function<BOOL(DWORD, DWORD, LPCSTR)>& CPlayListView::WaitProgress() {
  static std::function<BOOL(DWORD, DWORD, LPCSTR)> fn = [](DWORD done, DWORD total, LPCSTR caption) {
    const BOOL goOn = ShowPercentDone(GetMainFrameWnd(), done, total, caption, kPercentDoneCanCancel);
    // The pause paces the loop in WaitForNext. The closing call with a total of 0 skips it.
    if (total) Sleep(20);
    return goOn;
  };
  return fn;
}

BOOL CPlayListView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_BORDER;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return CView::PreCreateWindow(cs);
}

int CPlayListView::OnCreate(LPCREATESTRUCT cs) {
  if (CView::OnCreate(cs) == -1) return -1;
  if (!m_box.CreateBox(this)) return -1;
  m_bFullPath = CRegKey(kSettingsKey, FALSE, REGHIVE_CURRENT_USER).GetDword("ShowFullPath", 1) != 0;
  DragAcceptFiles(m_hWnd, TRUE);
  // The list's songs open beside each other.
  CTarvelinDocTemplate::OverrideSingleDocMode(TRUE);
  PlayListTransportHook() = [](int nEvent) { return g_pView ? g_pView->OnTransportEvent(nEvent) : FALSE; };
  return 0;
}

void CPlayListView::OnDestroy() {
  DragAcceptFiles(m_hWnd, FALSE);
  CRegKey(kSettingsKey, TRUE, REGHIVE_CURRENT_USER).SetDword("ShowFullPath", m_bFullPath ? 1 : 0);
  PlayListTransportHook() = nullptr;
  CTarvelinDocTemplate::OverrideSingleDocMode(FALSE);
  CView::OnDestroy();
}

void CPlayListView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  // A size message can arrive before the box has been created.
  if (m_box.m_hWnd) m_box.MoveWindow(0, 0, cx, cy);
}

void CPlayListView::OnSetFocus(CWnd* old) {
  CView::OnSetFocus(old);
  // The view hands the focus on to the list box, because Insert, Delete, Enter and Escape are
  // handled there.
  if (m_box.m_hWnd) m_box.SetFocus();
}

void CPlayListView::OnInitialUpdate() {
  // The frame has its first size now; the stored place replaces it.
  // The view exists now: the tool bar goes above it.
  if (auto* frame = dynamic_cast<CPlayListViewFrame*>(GetParentFrame())) {
    frame->RestoreLayout();
    frame->RecalcLayout();
  }
  Refill();
  Select(0);
}

void CPlayListView::OnUpdate(CView*, LPARAM, CObject*) { Refill(); }

std::string CPlayListView::RowText(int nRow) const {
  // The pieces in one line, measured in characters: pieces that touch are
  // joined, the others a blank apart.
  std::string text;
  int end = 0;
  for (const CPlayListBox::Piece& p :
       RowPieces(nRow, 1, [](const std::string& s, CPlayListBox::Piece::EFont) { return (int)s.size(); })) {
    // With a width of 1 per character, positions are columns. After a 7-letter marker the number
    // "12" is centred on column 9 and starts at 8, past the marker's end at 7, so a blank goes
    // between them.
    const int at = p.centred ? p.x - (int)p.text.size() / 2 : p.x;
    if (!text.empty() && at != end) text += ' ';
    text += p.text;
    end = at + (int)p.text.size();
  }
  return text;
}

std::vector<CPlayListBox::Piece> CPlayListView::RowPieces(
    int nRow, int nChar, const std::function<int(const std::string&, CPlayListBox::Piece::EFont)>& measure) const {
  using Piece = CPlayListBox::Piece;
  std::vector<Piece> out;
  CPlayListDoc* d = GetPlayList();
  const CPlayListDoc::CSong* song = d ? d->GetSong(nRow) : nullptr;
  if (!song) {
    out.push_back({0, AfxLoadResString(IDS_PLAYLIST_END), Piece::kItalic});
    return out;
  }
  const std::string current = AfxLoadResString(IDS_PLAYLIST_CURRENT), next = AfxLoadResString(IDS_PLAYLIST_NEXT);
  if (Playing() && nRow == d->m_nCurrent) out.push_back({0, current, Piece::kRegular});
  else if (Playing() && nRow == d->m_nNext) out.push_back({0, next, Piece::kRegular});
  // The longer marker sets the column, so numbers and names line up whether or not a row has a
  // marker. With markers of 7 and 4 letters and nChar 8, numbers are centred on 72 and the file
  // starts at 96.
  const int numberAt = (int)(std::max(current.size(), next.size()) + 2) * nChar;
  out.push_back({numberAt, std::to_string(nRow + 1), Piece::kRegular, true});
  int x = numberAt + 3 * nChar;
  const std::string path = d->FullPathOf(*song);
  const size_t slash = path.find_last_of('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // A dot inside a folder name, or one that begins the file name, does not start an extension:
  // ".wrk" is shown whole as the name. Setting dot to the length makes the extension piece empty.
  if (dot == std::string::npos || dot <= nameAt) dot = path.size();
  // Each text begins where the previous one ended, and empty texts leave no piece behind.
  auto add = [&](const std::string& text, Piece::EFont font) {
    if (text.empty()) return;
    out.push_back({x, text, font});
    x += measure(text, font);
  };
  if (m_bFullPath) add(path.substr(0, nameAt), Piece::kRegular);
  add(path.substr(nameAt, dot - nameAt), Piece::kBold);
  if (m_bFullPath) add(path.substr(dot), Piece::kRegular);
  x += nChar;
  if (song->m_eDelayMode == CPlayListDoc::CSong::kWaitForKey) add(AfxLoadResString(IDS_PLAYLIST_KEYPRESS), Piece::kRegular);
  else if (song->m_eDelayMode == CPlayListDoc::CSong::kWaitSeconds)
    add(Format(IDS_PLAYLIST_WAIT_SEC, song->m_nSeconds), Piece::kRegular);
  return out;
}

int CPlayListView::Selected() const { return m_box.m_hWnd ? m_box.GetCurSel() : -1; }

// A row out of range is ignored, so callers may pass -1 for no selection.
void CPlayListView::Select(int nRow) {
  if (!m_box.m_hWnd || nRow < 0 || nRow >= m_box.GetCount() || nRow == m_box.GetCurSel()) return;
  m_box.SetCurSel(nRow);
}

void CPlayListView::Refill() {
  CPlayListDoc* d = GetPlayList();
  if (!d || !m_box.m_hWnd) return;
  const int selected = m_box.GetCurSel();
  m_box.SetRedraw(FALSE);
  m_box.ResetContent();
  // The loop runs up to and including the count: the index past the last entry yields the End row.
  for (int n = 0; n <= d->GetCount(); ++n) m_box.AddString(RowText(n).c_str());
  m_box.SetRedraw(TRUE);
  m_box.Invalidate();
  // ResetContent drops the selection, so the old row is put back, limited to the End row if the
  // list has become shorter.
  Select(selected < 0 ? -1 : std::min(selected, d->GetCount()));
}

// Returns TRUE when the entry may start: at once without a delay, on OK for a key press, or after
// the full time. FALSE, from a refusal or a cancelled wait, makes the caller end the run.
BOOL CPlayListView::WaitForNext(int nIndex) {
  CPlayListDoc* d = GetPlayList();
  const CPlayListDoc::CSong* song = d ? d->GetSong(nIndex) : nullptr;
  if (!song) return FALSE;
  if (song->m_eDelayMode == CPlayListDoc::CSong::kWaitForKey) return AskStartNext()();
  if (song->m_eDelayMode != CPlayListDoc::CSong::kWaitSeconds) return TRUE;
  const std::string caption = Format(IDS_PLAYLIST_WAIT_TITLE, song->m_nSeconds);
  // Widened before the multiplication, as 3,000,000 seconds would overflow an int in milliseconds.
  // The shift below halves until the total fits: 90 seconds is 90000, which becomes 45000 with
  // shift 1, and the elapsed time is shifted alike so the ratio holds.
  const unsigned long long total = (unsigned long long)song->m_nSeconds * 1000;
  const DWORD start = GetTickCount();
  // The display counts in 16 bits: large waits show in coarser steps.
  unsigned shift = 0;
  while ((total >> shift) > 0xFFFF) ++shift;
  BOOL goOn = TRUE;
  for (;;) {
    // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFF00 to
    // 0x100 gives 512 ms.
    const unsigned long long done = (DWORD)(GetTickCount() - start);
    if (done >= total) break;
    if (!WaitProgress()((DWORD)(done >> shift), (DWORD)(total >> shift), caption.c_str())) {
      goOn = FALSE;
      break;
    }
  }
  // A total of 0 closes the progress display, after a full wait and a cancelled one alike.
  WaitProgress()(0, 0, caption.c_str());
  return goOn;
}

void CPlayListView::StopList() {
  CPlayListDoc* d = GetPlayList();
  if (!d) return;
  if (d->HasNext() && d->m_nNext != d->m_nCurrent) d->CloseSong(d->m_nNext);
  // The count as next index means there is no next entry, so HasNext is false and a further end
  // event starts nothing. The current song stays open.
  d->m_nNext = d->GetCount();
  Refill();
  Select(d->m_nCurrent);
}

BOOL CPlayListView::OnTransportEvent(int nEvent) {
  CPlayListDoc* d = GetPlayList();
  if (!d) return FALSE;
  if (!d->m_bEnabled) {
    // A disabled list leaves playback to the main frame, and a song still pending in the engine
    // must not follow on.
    SeqSetPendingPlaySong(nullptr);
    return FALSE;
  }
  switch (nEvent) {
    case 0: {
      // OnPlay and event 3 have already chosen the song and advanced next; the flag is used up
      // here, so a later Play by the user picks a row again.
      if (g_bSkipPlay) {
        g_bSkipPlay = FALSE;
        return TRUE;
      }
      int row = Selected();
      // The End row (or none) starts the list from its first entry.
      if (row < 0 || row >= d->GetCount()) row = 0;
      d->m_nCurrent = d->m_nNext = row;
      CTarvelinDoc* song = d->OpenSong(row, TRUE);
      // Nothing to play from the list: the main frame plays its own song.
      if (!song) return FALSE;
      SeqSetPlaySong(song->GetSeq());
      if (song->GetSeq()->GetEndTime() < song->GetSeq()->GetNow()) song->GetSeq()->SetNow(0);
      d->AdvanceNext();
      Select(row);
      return TRUE;
    }
    case 1:
      g_bStarting = TRUE;
      d->PreloadNext();
      g_bStarting = FALSE;
      if (g_bEndPending) {
        g_bEndPending = FALSE;
        // The song ended during the preload, so its end is handled now, with the next song already
        // opened.
        return OnTransportEvent(3);
      }
      ActivateListFrame();
      return TRUE;
    case 2: return TRUE;
    case 3: {
      // Only noted here; going on at once would change the current and next indexes while
      // PreloadNext is still working with them.
      if (g_bStarting) {
        g_bEndPending = TRUE;
        return TRUE;
      }
      if (!d->HasNext()) {
        StopList();
        return TRUE;
      }
      const int previous = d->m_nCurrent;
      const int next = d->m_nNext;
      // Opened before the wait, so that a file that does not open ends the run without making the
      // user sit through the delay.
      CTarvelinDoc* song = d->OpenSong(next, TRUE);
      if (!song || !WaitForNext(next)) {
        StopList();
        return TRUE;
      }
      // The entry becomes current before Play, so that the start preloads
      // the one after it.
      d->m_nCurrent = next;
      d->AdvanceNext();
      SeqSetPlaySong(song->GetSeq());
      song->GetSeq()->SetNow(0);
      g_bSkipPlay = TRUE;
      if (CAppShell* app = CAppShell::Get()) app->TransportPlay();
      g_bSkipPlay = FALSE;
      Refill();
      Select(d->m_nCurrent);
      // The finished song is closed only after the new one has started, and not if it comes round
      // again: with two entries on repeat, going from 0 to 1 makes 0 next, so it stays open. With
      // three, next is 2 and song 0 is closed.
      if (previous != d->m_nCurrent && previous != d->m_nNext) d->CloseSong(previous);
      ActivateListFrame();
      return TRUE;
    }
    case 4:
      StopList();
      return TRUE;
    default: return FALSE;
  }
}

void RegisterPlayListTemplate() {
  // A second call leaves the existing template in place.
  if (GetPlayListTemplate()) return;
  SetPlayListTemplate(new CPlayListDocTemplate(RUNTIME_CLASS(CPlayListViewFrame), RUNTIME_CLASS(CPlayListView)));
  // The template is looked up each time a path is asked about rather than captured, so the hook
  // holds no pointer of its own to it.
  CTarvelinDocTemplate::OtherTemplateFor() = [](LPCSTR path) -> CDocTemplate* {
    return IsPlayListPath(path) ? GetPlayListTemplate() : nullptr;
  };
}
