/*
 * Draws the play list's lines and turns keys, mouse and context menu into controller calls or
 * button commands. A player key presses the matching button of the view and sends that button's
 * command to the main frame, so a disabled button also blocks its key. A drag starts in
 * OnLButtonDown, takes its mode in OnMouseMove and is carried out in OnLButtonUp; CancelDrag and
 * DropEntryOnWindow end it early. These methods share m_bTracking, m_nDragMode and m_nDragSource.
 * The last line is the end line, which cannot be dragged and gets no menu.
 */
#include "CPlaylistListBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AfxFileDrag.h"
#include "CCarousetApp.h"
#include "CCarousetBoxes.h"
#include "CCarousetOptions.h"
#include "CCarousetView.h"
#include "CDC.h"
#include "CMainFrame.h"
#include "CPlaylistCtrl.h"
#include "resource.h"

namespace {

// A menu item of the window's system menu (never a prompt of ours).
constexpr UINT kSysMenuItem = 0x2000;
// Status prompts exist for the class library's commands and above.
constexpr UINT kFirstPromptId = 57600;

// The symbols, in the order of the list's bitmap table.
const UINT kSymbolIds[7] = {IDB_KIND_SONG, IDB_KIND_MIDIFILE, IDB_KIND_WAVE, IDB_MODE_AUTO,
                            IDB_MODE_WAIT, IDB_MODE_DELAY,    IDB_KIND_OTHER};
// The values index both kSymbolIds and m_symbols, so the order here must match that table.
// SYM_NONE is no index and has to be tested before any lookup.
enum { SYM_SONG, SYM_MIDI, SYM_WAVE, SYM_AUTO, SYM_WAIT, SYM_DELAY, SYM_OTHER, SYM_NONE = -1 };

// Songs and bundles share one symbol; an entry that is not playable still gets one, SYM_OTHER.
int KindSymbol(int kind) {
  switch (kind) {
    case PLKIND_WAVE: return SYM_WAVE;
    case PLKIND_MIDIFILE: return SYM_MIDI;
    case PLKIND_SONG:
    case PLKIND_BUNDLE: return SYM_SONG;
    default: return SYM_OTHER;
  }
}

// Mode 0 gives the automatic symbol, -1 the waiting one and 5 the delay one; -3 gives none,
// although it plays like 0.
int ModeSymbol(int mode) {
  if (mode == PLMODE_AUTO) return SYM_AUTO;
  if (mode == PLMODE_WAIT) return SYM_WAIT;
  return mode >= 1 ? SYM_DELAY : SYM_NONE;
}

bool CtrlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// Null when there is no application object or it is of another class; the drawing code then falls
// back to fixed measures and the font already in the device context.
CCarousetApp* App() { return dynamic_cast<CCarousetApp*>(AfxGetApp()); }

}  // namespace

// The handlers are registered here, not in Create, because a list box with fixed owner-drawn lines
// asks for its line height while its window is being created.
CPlaylistListBox::CPlaylistListBox() {
  OnMessage(OCM_MEASUREITEM, [this](WPARAM, LPARAM l) {
    auto* mis = (LPMEASUREITEMSTRUCT)l;
    CCarousetApp* app = App();
    mis->itemHeight = (UINT)(app ? app->m_nLineHeight : 13);
    return (LRESULT)TRUE;
  });
  // Windows sends this when something such as a dialog box takes over the input; a drag left
  // running would lose its button release.
  OnMessage(WM_CANCELMODE, [this](WPARAM, LPARAM) {
    CancelDrag();
    return Default();
  });
  // Arrives here because OnRButtonDown names this window as the owner of the popup menu.
  OnMessage(WM_MENUSELECT, [this](WPARAM w, LPARAM l) {
    OnMenuSelect(LOWORD(w), HIWORD(w), (HMENU)l);
    return (LRESULT)0;
  });
}

CPlaylistListBox::~CPlaylistListBox() {
  for (HCURSOR h : {m_hDuplicate, m_hMove, m_hDrop})
    if (h) DestroyCursor(h);
}

BOOL CPlaylistListBox::Create(CWnd* parent, const RECT& r, UINT id) {
  // LBS_HASSTRINGS makes the owner-drawn list keep its texts, which GetText and the controller
  // rely on; LBS_NOTIFY makes it report selection changes and double clicks to the parent.
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                      LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL;
  if (!CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", style, r, parent, id)) return FALSE;
  m_hDuplicate = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_DUPLICATE));
  m_hMove = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_MOVE));
  m_hDrop = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_DROP));
  // A bitmap that fails to load does not fail Create; DrawItem leaves that symbol out.
  for (int i = 0; i < 7; ++i) m_symbols[i].LoadBitmap(kSymbolIds[i]);
  m_menu.LoadMenu(IDR_LIST_CONTEXT);
  return TRUE;
}

int CPlaylistListBox::LineAt(CPoint p) const {
  const int h = std::max(GetItemHeight(0), 1);
  // Needed because integer division rounds towards zero: y = -5 would otherwise count as the top
  // line.
  if (p.y < 0) return -1;
  const int line = GetTopIndex() + p.y / h;
  return line < GetCount() ? line : -1;
}

// Also false without a selection (-1) and for an empty list.
BOOL CPlaylistListBox::SelectionIsEntry() const {
  const int sel = GetCurSel();
  return sel >= 0 && sel < GetCount() - 1;
}

BOOL CPlaylistListBox::Playing() const { return m_pCtrl && m_pCtrl->IsPlaying(); }

// ---- drawing

void CPlaylistListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  CCarousetApp* app = App();
  const int u = app ? app->m_nCharWidth : 6;
  const CRect rc(dis->rcItem);
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  // Filled before the line number is checked, so an empty list that has the focus still gets its
  // background and focus frame.
  dc->FillSolidRect(&rc, back);
  // For an empty list the item number is all ones, which the cast turns into -1.
  const int line = (int)dis->itemID;
  if (line >= 0 && line < GetCount()) {
    CFont* normal = app ? &app->m_fontNormal : nullptr;
    auto select = [dc](CFont* f) {
      if (f && f->GetSafeHandle()) dc->SelectObject(f);
    };
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(text);
    CString s;
    GetText(line, s);
    const std::string entry = s.GetString();
    if (line == GetCount() - 1) {
      // The end line: no number and no symbols.
      select(app ? &app->m_fontEnd : nullptr);
      dc->TextOut(rc.left + u, rc.top, entry.c_str(), (int)entry.size());
    } else {
      std::string path;
      int mode = 0;
      const int kind = ParseEntryLine(entry, &path, &mode);
      select(normal);
      char number[16];
      std::snprintf(number, sizeof number, "%d", line + 1);
      const CSize n = dc->GetTextExtent(number, (int)std::strlen(number));
      // The number is centred on column 10 * u: with u = 6 and a text 14 wide it starts at 60 - 7
      // = 53. The symbols stand at u and 5 * u, the name starts at 13 * u.
      dc->TextOut(rc.left + 10 * u - n.cx / 2, rc.top, number, (int)std::strlen(number));
      // Each symbol: its mask ANDed, then its picture XORed.
      CDC mem;
      mem.CreateCompatibleDC(dc);
      // Each bitmap holds the picture in its left 12 pixels and the mask in the next 12. The AND
      // clears the symbol's shape from the background and the XOR puts the picture there, so the
      // selection colour shows around it.
      auto symbol = [&](int which, int x) {
        if (which == SYM_NONE || !m_symbols[which].GetSafeHandle()) return;
        CBitmap* old = mem.SelectObject(&m_symbols[which]);
        dc->BitBlt(rc.left + x, rc.top, 12, 12, &mem, 12, 0, SRCAND);
        dc->BitBlt(rc.left + x, rc.top, 12, 12, &mem, 0, 0, SRCINVERT);
        mem.SelectObject(old);
      };
      symbol(KindSymbol(kind), u);
      symbol(ModeSymbol(mode), 5 * u);
      int x = rc.left + 13 * u;
      // Draws a piece and moves x on by its width. The font is selected before measuring, since
      // the name and the other parts may use different fonts.
      auto put = [&](const std::string& t, CFont* f) {
        if (t.empty()) return;
        select(f);
        dc->TextOut(x, rc.top, t.c_str(), (int)t.size());
        x += dc->GetTextExtent(t.c_str(), (int)t.size()).cx;
      };
      // "d:/songs/a.b.mid" splits into folder "d:/songs/", name "a.b" and extension ".mid". The
      // last dot is looked for in the file name only, so a dot in a folder name does no harm.
      const size_t slash = path.rfind('/');
      const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
      const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
      const size_t dot = file.rfind('.');
      const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
      const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
      CFont* nameFont = app ? &app->m_fontName : nullptr;
      if (CarousetOptions().m_bShowFullPath) {
        put(folder, normal);
        put(name, nameFont);
        put(ext, normal);
      } else {
        put(name, nameFont);
      }
      if (mode >= 1) {
        char wait[64];
        // The resource text is the format string, so it must take exactly one int, the seconds.
        std::snprintf(wait, sizeof wait, AfxLoadResString(IDS_WAIT_SECONDS).c_str(), mode);
        put(wait, normal);
      }
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
  }
  // Comes last because the focus frame is XORed onto what is already drawn.
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&rc);
}

// ---- keys

CButton* CPlaylistListBox::Button(UINT id) const {
  // Null as well while the view has the button but its window does not exist yet.
  auto* view = dynamic_cast<CCarousetView*>(GetParent());
  if (!view) return nullptr;
  for (int i = 0; i < 6; ++i)
    if (CCarousetView::kButtons[i].id == id) return view->GetButton(i).m_hWnd ? &view->GetButton(i) : nullptr;
  return nullptr;
}

// Releasing works on a disabled button too, so one that was disabled while pressed comes up again.
BOOL CPlaylistListBox::PressButton(UINT id, BOOL down) {
  CButton* b = Button(id);
  if (!b) return FALSE;
  const BOOL enabled = b->IsWindowEnabled();
  // A disabled button is not drawn pressed.
  if (enabled || !down) b->SetState(down);
  return enabled;
}

void CPlaylistListBox::SendButtonCommand(UINT id) {
  CButton* b = Button(id);
  CWnd* frame = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  // As the button's own press: a command of a button, not of a menu.
  if (b && frame) frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b->m_hWnd);
}

// The button stays down until OnKeyUp raises it; a held key sends the command again at each
// repeat.
void CPlaylistListBox::PressAndSend(UINT id) {
  if (PressButton(id, TRUE)) SendButtonCommand(id);
}

// WindowUnderCursor returns only windows that take dropped files, so the list and the frame count
// here only if they have that style.
BOOL CPlaylistListBox::OverListOrFrame() const {
  CWnd* under = WindowUnderCursor();
  CWnd* frame = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  return under && (under->m_hWnd == m_hWnd || (frame && under->m_hWnd == frame->m_hWnd));
}

// The keys handled here do not reach the list box, which would otherwise move the selection
// itself; ID_PREV and ID_NEXT are sent to do it.
void CPlaylistListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_CONTROL:
      // Switches mode and cursor as soon as Ctrl goes down, without waiting for the next mouse
      // move; OnKeyUp switches back.
      if (m_bTracking && SelectionIsEntry() && OverListOrFrame()) {
        m_nDragMode = PLDRAG_DUPLICATE;
        SetCursor(m_hDuplicate);
      }
      return;
    case VK_ESCAPE: CancelDrag(); return;
    case VK_SPACE:
      // A running countdown counts as playing here, so Space stops it.
      if (!Playing() && !(m_pCtrl && m_pCtrl->IsDelayRunning())) {
        if (SelectionIsEntry()) PressAndSend(ID_PLAY);
        else if (CButton* play = Button(ID_PLAY); play && play->IsWindowEnabled())
          SendButtonCommand(ID_PLAY);  // not drawn pressed on the end line
      } else {
        PressAndSend(ID_STOP);
      }
      return;
    case VK_LEFT:
    case VK_UP: PressAndSend(ID_PREV); return;
    case VK_RIGHT:
    case VK_DOWN: PressAndSend(ID_NEXT); return;
    case VK_INSERT: PressAndSend(ID_INSERT); return;
    case VK_DELETE: PressAndSend(ID_DELETE); return;
    default: CListBox::OnKeyDown(ch, repeat, flags); return;
  }
}

void CPlaylistListBox::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_CONTROL:
      if (m_bTracking && SelectionIsEntry() && OverListOrFrame()) {
        m_nDragMode = PLDRAG_MOVE;
        SetCursor(m_hMove);
      }
      return;
    case VK_SPACE:
      // Space may have pressed either button and the state may have changed since, so both are
      // raised. While playing they are left as they are.
      if (!Playing()) {
        PressButton(ID_PLAY, FALSE);
        PressButton(ID_STOP, FALSE);
      }
      return;
    case VK_LEFT:
    case VK_UP: PressButton(ID_PREV, FALSE); return;
    case VK_RIGHT:
    case VK_DOWN: PressButton(ID_NEXT, FALSE); return;
    case VK_INSERT: PressButton(ID_INSERT, FALSE); return;
    case VK_DELETE: PressButton(ID_DELETE, FALSE); return;
    default: CListBox::OnKeyUp(ch, repeat, flags); return;
  }
}

// ---- mouse

void CPlaylistListBox::OnLButtonDown(UINT flags, CPoint p) {
  // The list selects the line under the pointer as it handles the press;
  // the line is known now already.
  Default();
  const int line = LineAt(p);
  // A press below the last line hits no line, so the current selection is taken instead.
  const int sel = line >= 0 ? line : GetCurSel();
  m_bSelectedByClick = TRUE;
  m_nDragMode = PLDRAG_NONE;
  // The end line or no selection gives -1, which keeps OnMouseMove from starting a drag.
  m_nDragSource = sel >= 0 && sel < GetCount() - 1 ? sel : -1;
  m_bTracking = TRUE;
}

void CPlaylistListBox::OnMouseMove(UINT flags, CPoint p) {
  const BOOL leftDown = (flags & MK_LBUTTON) != 0;
  // Nothing is dragged while an entry plays.
  if (m_bTracking && leftDown && !Playing() && m_nDragSource >= 0) {
    const BOOL ctrl = CtrlHeld() || (flags & MK_CONTROL);
    // The first move only sets the mode; from the second on, the window under the pointer is
    // checked too.
    if (m_nDragMode == PLDRAG_NONE) {
      if (ctrl) {
        m_nDragMode = PLDRAG_DUPLICATE;
        SetCursor(m_hDuplicate);
      } else {
        m_nDragMode = PLDRAG_MOVE;
        SetCursor(m_hMove);
      }
    } else {
      CPoint screen = p;
      ClientToScreen(&screen);
      CWnd* frame = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
      HWND over = WindowFromPoint(screen);
      CWnd* overWnd = over ? CWnd::FromHandle(over) : nullptr;
      const BOOL ours = overWnd && frame && (overWnd == frame || frame->IsChild(overWnd));
      if (!ours) {
        // Out of the program's window: the entry goes by the desktop's drag.
        DropEntryOnWindow();
        return;
      }
      if (ctrl) {
        m_nDragMode = PLDRAG_DUPLICATE;
        SetCursor(m_hDuplicate);
      } else {
        m_nDragMode = PLDRAG_MOVE;
        SetCursor(m_hMove);
      }
    }
    // The selection changes of the drag open nothing.
    if (m_pCtrl) m_pCtrl->BeginDragSelect(m_nDragSource);
  }
  // Has to follow BeginDragSelect: the list moves its selection in here and reports it to the
  // parent.
  Default();
}

void CPlaylistListBox::OnLButtonUp(UINT flags, CPoint p) {
  const BOOL wasTracking = m_bTracking;
  m_bTracking = FALSE;
  if (wasTracking && m_nDragMode != PLDRAG_NONE && m_nDragSource >= 0) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The line now selected is where the pointer let go; below the last
    // line that is the end line.
    const int line = LineAt(p);
    const int target = line >= 0 ? line : GetCount() - 1;
    // Copied and cleared before the controller is called, so whatever its edit sets off finds no
    // drag in progress.
    const int source = m_nDragSource, mode = m_nDragMode;
    m_nDragMode = PLDRAG_NONE;
    m_nDragSource = -1;
    if (m_pCtrl) {
      if (mode == PLDRAG_MOVE) {
        m_pCtrl->MoveEntry(source, target);
        // An entry dropped where it was stays selected there.
        if (target == source || target == source + 1) m_pCtrl->SelectEntry(source);
      } else {
        m_pCtrl->DuplicateEntry(source, target);
      }
    }
  }
  m_nDragMode = PLDRAG_NONE;
  // The list reports its selection once more when the button is released, so the drag is declared
  // over only after this call.
  Default();
  if (m_pCtrl) m_pCtrl->EndDragSelect();
}

void CPlaylistListBox::CancelDrag() {
  // Cleared even when no drag has begun, so moving on with the button still held does not start
  // one.
  m_bTracking = FALSE;
  if (m_nDragMode == PLDRAG_NONE) return;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // SetCurSel sends no notification, so going back to the dragged entry does not open it.
  if (m_nDragSource >= 0) SetCurSel(m_nDragSource);
  m_nDragMode = PLDRAG_NONE;
  if (m_pCtrl) m_pCtrl->EndDragSelect();
}

CWnd* CPlaylistListBox::WindowUnderCursor() const {
  POINT pt;
  GetCursorPos(&pt);
  for (HWND h = WindowFromPoint(pt); h; h = ::GetParent(h))
    if (CWnd* w = CWnd::FromHandle(h); w && (w->GetExStyle() & WS_EX_ACCEPTFILES)) return w;
  return nullptr;
}

void CPlaylistListBox::DropEntryOnWindow() {
  const int source = m_nDragSource;
  // The drag state is cleared before the desktop's drag runs; without m_bTracking, mouse moves
  // during it start nothing here.
  m_bTracking = FALSE;
  m_nDragMode = PLDRAG_NONE;
  if (m_pCtrl) m_pCtrl->EndDragSelect();
  if (source < 0 || !m_pCtrl) return;
  // The entry that was dragged is the one handed over, and it stays selected.
  SetCurSel(source);
  const std::string path = m_pCtrl->EntryText(source, TRUE, TRUE);
  AfxDragFilesOut(m_hWnd, {path}, m_hDrop, LoadCursor(nullptr, IDC_NO));
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  m_nDragSource = -1;
}

// ---- context menu

void CPlaylistListBox::OnRButtonDown(UINT flags, CPoint p) {
  // The press selects the line under the pointer, as the list would, before
  // the menu asks about the selection.
  const int line = LineAt(p);
  if (line >= 0 && line != GetCurSel()) {
    // SetCurSel does not notify the parent, so the selection change is sent by hand, as a click
    // would cause it.
    SetCurSel(line);
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), (LPARAM)m_hWnd);
  }
  if (!SelectionIsEntry()) return;
  CMenu* popup = m_menu.GetSubMenu(0);
  if (!popup) return;
  CPoint screen = p;
  ClientToScreen(&screen);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  // Whatever was chosen, the list counts as changed.
  if (m_pCtrl && m_pCtrl->GetDocument()) m_pCtrl->GetDocument()->SetModifiedFlag();
}

void CPlaylistListBox::SetEntryMode(int mode) {
  if (!m_pCtrl || !SelectionIsEntry()) return;
  int now = 0;
  // The raw line is parsed because the split text no longer carries the mode. An unchanged mode is
  // not written again.
  ParseEntryLine(m_pCtrl->EntryText(GetCurSel(), FALSE, TRUE), nullptr, &now);
  if (now != mode) m_pCtrl->SetModeForEntries(mode, FALSE);
}

BOOL CPlaylistListBox::OnCommand(WPARAM w, LPARAM l) {
  switch (LOWORD(w)) {
    case ID_ENTRY_AUTO: SetEntryMode(PLMODE_AUTO); return TRUE;
    case ID_ENTRY_WAIT: SetEntryMode(PLMODE_WAIT); return TRUE;
    case ID_ENTRY_DELAY:
      if (m_pCtrl) {
        // Cleared first, since the main frame may have left it set from a run for all entries.
        m_pCtrl->m_bDelayForAll = FALSE;
        RunTimeDelayBox(this, m_pCtrl);
      }
      return TRUE;
    default: return CListBox::OnCommand(w, l);
  }
}

void CPlaylistListBox::SetStatus(LPCSTR text) const {
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
    frame->SetStatusText(text);
}

void CPlaylistListBox::OnMenuSelect(UINT id, UINT flags, HMENU menu) {
  // These values mean that the menu was closed; the null text differs from the empty one used for
  // items without a prompt.
  if (flags == 0xFFFF && !menu) {
    SetStatus(nullptr);
    return;
  }
  if (id >= kFirstPromptId && !(flags & (MF_POPUP | MF_SEPARATOR | kSysMenuItem))) {
    const std::string prompt = AfxLoadResString(id);
    // A prompt's first line is the status text; what follows '\n' is a tip.
    SetStatus(prompt.substr(0, prompt.find('\n')).c_str());
    return;
  }
  SetStatus("");
}
