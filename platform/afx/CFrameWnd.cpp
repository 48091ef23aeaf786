/*
 * Implements the frame window on a QMainWindow, with the menu bar above and a client widget below.
 * Create builds both widgets and passes them through a global to PreSubclassWindow, which ties
 * them to the window handle. RecalcLayout then deals out the client area: first the frame's own
 * bars, then the four dock bars, and the rest to the client window. Docking, floating and showing
 * bars change the shared bar list or the dock rows and finish with that layout. Commands pass an
 * enabled check and are then offered to the active view, the frame and the application in turn.
 */
#include "CFrameWnd.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <string>

#include "AfxRes.h"
#include "AfxResImpl.h"
#include "AfxText.h"
#include "AfxWndImpl.h"
#include "CControlBar.h"
#include "CDockBar.h"
#include "CDocument.h"
#include "CView.h"
#include "CMiniDockFrameWnd.h"
#include "CWinApp.h"
#include "win32/Resources.h"
#include "win32/Win32Registry.h"

namespace {

// The frame's top-level widget: the menu bar above, the client below. A
// close (the close box, the window manager) first asks the frame.
class AfxFrameWidget : public QMainWindow {
public:
  AfxWindow* win = nullptr;

protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Close) {
      // Refusing the event keeps Qt from closing the widget by itself; the window goes only if the
      // frame's own handling of the request destroys it.
      e->ignore();
      if (AfxIsLive(win) && win->wnd) AfxRequestClose(win->wnd);
      return true;
    }
    // QMainWindow has to see these itself, or it would not place the menu bar and the client
    // widget.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Paint) return QMainWindow::event(e);
    if (win && AfxDispatchEvent(win, e)) return true;
    return QMainWindow::event(e);
  }
};

// The area between the menu bar and the window's edges: the frame's client
// area, where its bars and its client window are laid out.
class AfxFrameClient : public QWidget {
public:
  explicit AfxFrameClient(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }
  HWND frame = nullptr;

protected:
  // The layout hangs on the client widget rather than on the frame, so it also follows when the
  // menu bar appears or changes height.
  void resizeEvent(QResizeEvent*) override {
    if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(frame))) f->RecalcLayout();
  }
};

// The widgets of the frame being created, until its PreSubclassWindow.
struct PendingFrame {
  AfxFrameWidget* widget = nullptr;
  AfxFrameClient* client = nullptr;
  void* context = nullptr;
};
// Filled just around AfxCreateWindow in Create, which takes the outer widget but has no way to
// carry the client widget.
PendingFrame g_pending;

// The order top, bottom, left, right is shared with kDockAligns and m_pDockBars. Code below tests
// i < 2 for the horizontal sides, so all three must change together.
const UINT kDockIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
const DWORD kDockAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// With registry key "Vendor", profile name "Editor", profile "Main" and suffix "-Bar0" this gives
// "Software\Vendor\Editor\Main-Bar0". The application name stands in when there is no profile
// name.
std::string BarStateKey(LPCSTR profile, const std::string& suffix) {
  CWinApp* app = AfxGetApp();
  std::string key = "Software";
  if (app && app->m_pszRegistryKey) key += std::string("\\") + app->m_pszRegistryKey;
  if (app && app->m_pszProfileName) key += std::string("\\") + app->m_pszProfileName;
  else if (app && app->m_pszAppName) key += std::string("\\") + app->m_pszAppName;
  return key + "\\" + profile + suffix;
}

void WriteDword(HKEY k, LPCSTR name, DWORD v) { RegSetValueEx(k, name, 0, REG_DWORD, (const BYTE*)&v, sizeof(v)); }

bool ReadDword(HKEY k, LPCSTR name, DWORD* v) {
  DWORD type = 0, size = sizeof(DWORD);
  return RegQueryValueEx(k, name, nullptr, &type, (LPBYTE)v, &size) == ERROR_SUCCESS && type == REG_DWORD && size == 4;
}

}  // namespace

// The search starts at the parent, so a frame passed in yields the frame around it and not itself.
CFrameWnd* AfxGetParentFrame(const CWnd* wnd) {
  for (CWnd* p = wnd ? wnd->GetParent() : nullptr; p; p = p->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
  return nullptr;
}

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // DestroyWindow leads to PostNcDestroy, which would otherwise delete the object a second time.
  m_bAutoDelete = FALSE;
  if (m_hWnd) DestroyWindow();
  if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, void* context) {
  std::string title = AfxLoadResString(id);
  // The string resource may hold several parts separated by line breaks, of which the first is the
  // title: "Editor\nDoc" gives "Editor". Without a break the whole string is used.
  title = title.substr(0, title.find('\n'));
  m_strTitle = title.c_str();
  m_nIDHelp = id;
  RECT r{0, 0, 800, 600};
  if (!Create(nullptr, title.c_str(), style, r, parent, MAKEINTRESOURCE(id), 0, context)) return FALSE;
  m_hAccelTable = LoadAccelerators(nullptr, MAKEINTRESOURCE(id));
  // The modules are searched in order and the first icon with this id settles it; later modules
  // are not tried even if its image does not load.
  for (HINSTANCE m : AfxResourceModules())
    if (const ResImage* img = ResFindImage(m, RES_ICON, id)) {
      QPixmap pm;
      if (pm.loadFromData(img->pData, (uint)img->cbData, "PNG") && AfxGetMainWindow())
        AfxGetMainWindow()->setWindowIcon(QIcon(pm));
      break;
    }
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCSTR menuName,
                       DWORD exStyle, void* context) {
  AfxEnsureApplication();
  AfxInstallMessageFilter();
  if (menuName) m_hMenuDefault = ::LoadMenu(nullptr, menuName);
  auto* mw = new AfxFrameWidget;
  auto* client = new AfxFrameClient(mw);
  mw->setCentralWidget(client);
  g_pending = PendingFrame{mw, client, context};
  // WS_CHILD is masked off because the frame is a top-level widget even when it has a parent.
  BOOL ok = AfxCreateWindow(exStyle, className ? className : "AfxFrameOrView", title, style & ~WS_CHILD, rect, parent,
                            0, mw);
  g_pending = PendingFrame{};
  if (!ok) return FALSE;
  DrawMenuBar();
  RecalcLayout();
  return TRUE;
}

void CFrameWnd::PreSubclassWindow() {
  AfxWindow* w = AfxWin(m_hWnd);
  // Acts just for the window whose widget Create has announced; a window made in another way, or a
  // different one made meanwhile, is left alone.
  if (!g_pending.widget || !w || w->widget != g_pending.widget) return;
  g_pending.widget->win = w;
  g_pending.client->frame = m_hWnd;
  w->client = g_pending.client;
  // The client widget paints itself; the frame has no drawing of its own.
  w->hasBacking = false;
  m_pCreateContext = g_pending.context;
}

// Returning -1 from the creation message makes the window's creation fail, so a client that cannot
// be made takes the frame with it.
int CFrameWnd::OnCreate(LPCREATESTRUCT cs) { return OnCreateClient(cs, m_pCreateContext) ? 0 : -1; }

QMainWindow* CFrameWnd::AfxGetMainWindow() const { return dynamic_cast<QMainWindow*>(AfxGetWidget()); }

QMenuBar* CFrameWnd::AfxGetMenuBar() const {
  QMainWindow* mw = AfxGetMainWindow();
  // QMainWindow makes an empty menu bar when it has none, so even asking for it can add one.
  return mw ? mw->menuBar() : nullptr;
}

BOOL CFrameWnd::SetMenu(CMenu* menu) {
  // The frame's destructor destroys the handle it holds at that point, so it must not be destroyed
  // elsewhere as well.
  m_hMenuDefault = menu ? menu->m_hMenu : nullptr;
  DrawMenuBar();
  return TRUE;
}

void CFrameWnd::DrawMenuBar() {
  QMainWindow* mw = AfxGetMainWindow();
  if (!mw) return;
  if (!m_hMenuDefault) {
    mw->setMenuBar(nullptr);
    return;
  }
  AfxFillQMenuBar(mw->menuBar(), m_hMenuDefault, this);
}

CWnd* CFrameWnd::GetClientWindow() const { return GetDlgItem((int)AFX_IDW_PANE_FIRST); }

CWnd* CFrameWnd::GetActiveView() const {
  if (m_pViewActive && m_pViewActive->m_hWnd) return m_pViewActive;
  // Without a live active view the first pane stands in. That can be a plain window, which is why
  // GetActiveDocument casts the result.
  return GetDlgItem((int)AFX_IDW_PANE_FIRST);
}

CDocument* CFrameWnd::GetActiveDocument() const {
  auto* view = dynamic_cast<CView*>(GetActiveView());
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL) {
  if (CDocument* doc = GetActiveDocument()) SetWindowText(doc->GetTitle());
}

void CFrameWnd::SetMessageText(LPCSTR text) {
  if (CWnd* bar = GetMessageBar()) bar->SetWindowText(text);
}

void CFrameWnd::SetMessageText(UINT id) { SetMessageText(AfxLoadResString(id).c_str()); }

CWnd* CFrameWnd::GetMessageBar() { return GetDlgItem((int)AFX_IDW_STATUS_BAR); }

// ---- layout

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_bInRecalcLayout || !m_hWnd) return;
  // Moving and showing bars can lead back here through resize events; the flag ends such nested
  // calls at once.
  m_bInRecalcLayout = TRUE;
  for (CControlBar* bar : m_listControlBars)
    if (bar->m_bDelayedShow != -1) {
      BOOL show = bar->m_bDelayedShow;
      // -1 means nothing is pending. It is reset before the bar is shown, so the request is
      // carried out once.
      bar->m_bDelayedShow = -1;
      if (bar->IsFloating()) {
        if (CWnd* mini = bar->m_pDockBar->GetParent()) mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
      } else {
        bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
      }
    }
  CRect rc;
  GetClientRect(&rc);
  // Bars that are the frame's own children (the status bar), at their edge.
  for (CControlBar* bar : m_listControlBars) {
    // Hidden bars take no room. Dock bars get their turn in the second loop, and bars inside a
    // dock bar are placed by it.
    if (bar->GetParent() != this || bar->IsDockBar() || !(bar->GetStyle() & WS_VISIBLE)) continue;
    DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    CSize s = bar->CalcFixedLayout(TRUE, (align & CBRS_ORIENT_HORZ) != 0);
    // Each bar cuts its depth off the rectangle left to the next. In a client area of 800 by 600 a
    // status bar 20 high lands at y 580, and 800 by 580 remain.
    if (align & CBRS_ALIGN_BOTTOM) {
      bar->MoveWindow(rc.left, rc.bottom - s.cy, rc.Width(), s.cy);
      rc.bottom -= s.cy;
    } else if (align & CBRS_ALIGN_TOP) {
      bar->MoveWindow(rc.left, rc.top, rc.Width(), s.cy);
      rc.top += s.cy;
    } else if (align & CBRS_ALIGN_LEFT) {
      bar->MoveWindow(rc.left, rc.top, s.cx, rc.Height());
      rc.left += s.cx;
    } else if (align & CBRS_ALIGN_RIGHT) {
      bar->MoveWindow(rc.right - s.cx, rc.top, s.cx, rc.Height());
      rc.right -= s.cx;
    }
  }
  // The order gives top and bottom the full width, and left and right the height between them.
  // From 800 by 580, a top dock bar 30 deep and a left one 50 deep leave the client window 750 by
  // 550 at (50, 30).
  for (int i = 0; i < 4; ++i) {
    CDockBar* dock = m_pDockBars[i];
    if (!dock || !dock->m_hWnd) continue;
    bool horz = i < 2;
    // Set before the size is calculated, since the dock bar fits its rows to this length.
    dock->m_nAvailable = horz ? rc.Width() : rc.Height();
    // A dock bar without visible bars shrinks to depth 0 but keeps its window, ready for the next
    // bar.
    CSize s = dock->GetDockedVisibleCount() ? dock->CalcFixedLayout(TRUE, horz) : CSize(0, 0);
    int depth = horz ? s.cy : s.cx;
    switch (i) {
      case 0: dock->MoveWindow(rc.left, rc.top, rc.Width(), depth); rc.top += depth; break;
      case 1: dock->MoveWindow(rc.left, rc.bottom - depth, rc.Width(), depth); rc.bottom -= depth; break;
      case 2: dock->MoveWindow(rc.left, rc.top, depth, rc.Height()); rc.left += depth; break;
      default: dock->MoveWindow(rc.right - depth, rc.top, depth, rc.Height()); rc.right -= depth; break;
    }
  }
  // Bars can need more room than a small frame has; the size is then held at 0 instead of going
  // negative.
  if (CWnd* client = GetClientWindow()) client->MoveWindow(rc.left, rc.top, std::max<LONG>(rc.Width(), 0),
                                                           std::max<LONG>(rc.Height(), 0));
  m_bInRecalcLayout = FALSE;
}

// ---- control bars and docking

void CFrameWnd::AddControlBar(CControlBar* bar) {
  // A bar is listed once. The order of joining matters: earlier bars lie nearer the edge, and
  // SaveBarState numbers them in this order.
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
    m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar), m_listControlBars.end());
  // Dock bars delete themselves with their windows, so the frame's pointer to one must go too.
  for (auto*& d : m_pDockBars)
    if (d == bar) d = nullptr;
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_listControlBars)
    if ((UINT)bar->GetDlgCtrlID() == id) return bar;
  return nullptr;
}

CDockBar* CFrameWnd::GetDockBar(UINT id) const {
  for (int i = 0; i < 4; ++i)
    if (kDockIds[i] == id) return m_pDockBars[i];
  return nullptr;
}

void CFrameWnd::EnableDocking(DWORD style) {
  EnableDocking(style, [] { return new CDockBar; });
}

void CFrameWnd::EnableDocking(DWORD style, const std::function<CDockBar*()>& factory) {
  for (int i = 0; i < 4; ++i) {
    // Sides that already have a dock bar are kept, so a later call can add further sides.
    if (!(style & kDockAligns[i]) || m_pDockBars[i]) continue;
    CDockBar* dock = factory();
    // Lets the dock bar delete itself in PostNcDestroy, as the frame's destructor does not free
    // it.
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(this, WS_CHILD | WS_VISIBLE | kDockAligns[i], kDockIds[i])) {
      delete dock;
      continue;
    }
    m_pDockBars[i] = dock;
  }
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT rect) {
  CDockBar* dock = nullptr;
  if (dockBarId) {
    dock = GetDockBar(dockBarId);
  } else {
    // Without an id, the first side that the frame has and the bar allows is taken, so a bar
    // allowing all four goes to the top when that exists. If none fits, the call below changes
    // nothing.
    for (int i = 0; i < 4 && !dock; ++i)
      if (m_pDockBars[i] && (bar->m_dwDockStyle & kDockAligns[i])) dock = m_pDockBars[i];
  }
  DockControlBar(bar, dock, rect);
}

void CFrameWnd::DockControlBar(CControlBar* bar, CDockBar* dock, LPCRECT rect) {
  if (!bar || !dock) return;
  CDockBar* old = bar->m_pDockBar;
  // Looked up before docking, which moves the bar to another dock bar. The mini frame is destroyed
  // afterwards, and only if no bar is left in it.
  CWnd* oldMini = old && old->m_bFloating ? old->GetParent() : nullptr;
  bar->m_pDockSite = this;
  dock->DockControlBar(bar, rect);
  if (oldMini && old->GetDockedCount() == 0) oldMini->DestroyWindow();
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD style) {
  if (!bar) return;
  CDockBar* old = bar->m_pDockBar;
  CMiniDockFrameWnd* mini = nullptr;
  // A bar that already floats keeps its mini frame and is restyled and moved.
  if (old && old->m_bFloating) {
    mini = dynamic_cast<CMiniDockFrameWnd*>(old->GetParent());
  }
  if (!mini) {
    mini = new CMiniDockFrameWnd;
    if (!mini->Create(this, style)) {
      delete mini;
      return;
    }
    bar->m_pDockSite = this;
    mini->m_wndDockBar.DockControlBar(bar, nullptr);
  }
  // Replaces the alignment bits with the ones asked for and leaves the other style bits as they
  // were.
  bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (style & CBRS_ALIGN_ANY) | CBRS_FLOATING;
  mini->RecalcLayout();
  mini->MoveWindow(point.x, point.y, 0, 0, FALSE);
  CRect r;
  mini->m_wndDockBar.GetWindowRect(&r);
  if (QWidget* w = mini->AfxGetWidget()) {
    w->move(point.x, point.y);
    // The size follows the dock bar just laid out, with a floor of 24 by 8: a dock bar of 10 by 60
    // gives a window of 24 by 60.
    w->resize(std::max<LONG>(r.Width(), 24), std::max<LONG>(r.Height(), 8));
  }
  // A hidden bar's new mini frame is not shown. LoadBarState relies on this by setting the bar's
  // visibility before it floats the bar.
  if (bar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  if (!bar) return;
  if (delay) {
    // Just noted here; the next RecalcLayout carries it out, at the latest on the idle update
    // message.
    bar->m_bDelayedShow = show;
    return;
  }
  // An immediate call overrides a delayed one still waiting, which would otherwise undo it at the
  // next layout.
  bar->m_bDelayedShow = -1;
  bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (bar->IsFloating())
    if (CWnd* mini = bar->m_pDockBar->GetParent()) mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCSTR profile) const {
  HKEY summary = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, BarStateKey(profile, "-Summary").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                     nullptr, &summary, nullptr) != ERROR_SUCCESS)
    return;
  int n = 0;
  for (CControlBar* bar : m_listControlBars) {
    // Dock bars, and bars that belong to no dock bar such as a fixed status bar, are not saved.
    if (bar->IsDockBar() || !bar->m_pDockBar) continue;
    HKEY k = nullptr;
    std::string name = BarStateKey(profile, "-Bar" + std::to_string(n));
    // The old key is removed first, so that no value of an earlier save survives in it.
    RegDeleteKey(HKEY_CURRENT_USER, name.c_str());
    if (RegCreateKeyEx(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
      continue;
    CRect r;
    BOOL floating = bar->IsFloating();
    // A floating bar is saved by its mini frame's screen position, a docked one relative to its
    // dock bar. LoadBarState reads the numbers back the same way.
    if (floating) {
      bar->m_pDockBar->GetParent()->GetWindowRect(&r);
    } else {
      bar->GetWindowRect(&r);
      bar->m_pDockBar->ScreenToClient(&r);
    }
    WriteDword(k, "BarID", (DWORD)bar->GetDlgCtrlID());
    WriteDword(k, "Visible", bar->IsVisible() ? 1 : 0);
    WriteDword(k, "Floating", floating ? 1 : 0);
    // A negative coordinate survives the trip: -10 is stored as 4294967286 and becomes -10 again
    // when LoadBarState casts it to int.
    WriteDword(k, "XPos", (DWORD)r.left);
    WriteDword(k, "YPos", (DWORD)r.top);
    WriteDword(k, "MRUWidth", (DWORD)bar->m_nMRUWidth);
    WriteDword(k, "DockBarID", floating ? AFX_IDW_DOCKBAR_FLOAT : (DWORD)bar->m_pDockBar->GetDlgCtrlID());
    WriteDword(k, "Row", floating ? 0 : (DWORD)bar->m_pDockBar->RowOf(bar));
    RegCloseKey(k);
    ++n;
  }
  // Counts the keys really written, so their numbers have no gaps. Keys left by a longer earlier
  // save lie beyond the count and are not read.
  WriteDword(summary, "Bars", (DWORD)n);
  RECT screen{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &screen, 0);
  WriteDword(summary, "ScreenCX", (DWORD)(screen.right - screen.left));
  WriteDword(summary, "ScreenCY", (DWORD)(screen.bottom - screen.top));
  RegCloseKey(summary);
}

BOOL CFrameWnd::LoadBarState(LPCSTR profile) {
  HKEY summary = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, BarStateKey(profile, "-Summary").c_str(), 0, KEY_READ, &summary) != ERROR_SUCCESS)
    return FALSE;
  DWORD count = 0;
  bool ok = ReadDword(summary, "Bars", &count);
  RegCloseKey(summary);
  // The count comes from the registry, so a missing or absurd value is turned down before it
  // drives the loop.
  if (!ok || count == 0 || count > 256) return FALSE;
  struct Saved {
    CControlBar* bar;
    DWORD visible, floating, dockId, row;
    int x, y;
  };
  std::vector<Saved> saved;
  for (DWORD i = 0; i < count; ++i) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, BarStateKey(profile, "-Bar" + std::to_string(i)).c_str(), 0, KEY_READ, &k) !=
        ERROR_SUCCESS)
      continue;
    // The results of the reads below are not checked: a value missing from the key keeps its
    // default from this line.
    DWORD id = 0, vis = 1, flo = 0, x = 0, y = 0, dock = AFX_IDW_DOCKBAR_TOP, row = 0, mru = 32767;
    ReadDword(k, "BarID", &id);
    ReadDword(k, "Visible", &vis);
    ReadDword(k, "Floating", &flo);
    ReadDword(k, "XPos", &x);
    ReadDword(k, "YPos", &y);
    ReadDword(k, "DockBarID", &dock);
    ReadDword(k, "Row", &row);
    ReadDword(k, "MRUWidth", &mru);
    RegCloseKey(k);
    CControlBar* bar = GetControlBar(id);
    // A bar that no longer exists, or a dock bar that this frame lacks, is passed over.
    if (!bar || bar->IsDockBar() || (!flo && !GetDockBar(dock))) continue;
    bar->m_nMRUWidth = (int)mru;
    saved.push_back({bar, vis, flo, dock, row, (int)x, (int)y});
  }
  // No bar has been moved so far, so returning here leaves the present arrangement in place.
  if (saved.empty()) return FALSE;
  // Rebuild each dock bar row by row, each row in the saved order along it.
  std::stable_sort(saved.begin(), saved.end(), [](const Saved& a, const Saved& b) {
    if (a.dockId != b.dockId) return a.dockId < b.dockId;
    if (a.row != b.row) return a.row < b.row;
    // Bars in one row share roughly the same x or y, so the sum orders them along either
    // direction: (0, 2) and (120, 2) give 2 and 122. Equal sums keep the order in which they were
    // saved.
    return a.x + a.y < b.x + b.y;
  });
  // The saved docked bars leave their old rows before any is put back, so none ends up listed
  // twice. Bars without saved state stay, and the rebuilt rows follow them.
  for (auto& s : saved)
    if (!s.floating && s.bar->m_pDockBar) s.bar->m_pDockBar->RemoveControlBar(s.bar);
  for (int i = 0; i < 4; ++i) {
    CDockBar* dock = m_pDockBars[i];
    if (!dock) continue;
    bool horz = i < 2;
    DWORD lastRow = (DWORD)-1;
    for (auto& s : saved) {
      if (s.floating || s.dockId != kDockIds[i]) continue;
      // Row numbers are only compared with the previous one, so gaps close up: A and B in row 0
      // and C in row 2 become A, B, null, C, null.
      if (s.row != lastRow && lastRow != (DWORD)-1) dock->m_arrBars.push_back(nullptr);
      lastRow = s.row;
      dock->m_arrBars.push_back(s.bar);
      s.bar->m_pDockBar = dock;
      s.bar->m_pDockSite = this;
      s.bar->m_dwStyle = (s.bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | kDockAligns[i];
      if (s.bar->GetParent() != dock) s.bar->SetParent(dock);
      CSize size = s.bar->CalcFixedLayout(FALSE, horz);
      s.bar->MoveWindow(s.x, s.y, size.cx, size.cy);
    }
    if (lastRow != (DWORD)-1) dock->m_arrBars.push_back(nullptr);
  }
  // The saved visibility replaces any show or hide still pending, before a
  // layout on the way would carry that out.
  for (auto& s : saved) s.bar->m_bDelayedShow = -1;
  for (auto& s : saved) {
    s.bar->ShowWindow(s.visible ? SW_SHOWNA : SW_HIDE);
    if (s.floating) FloatControlBar(s.bar, CPoint(s.x, s.y), s.bar->m_dwStyle & CBRS_ALIGN_ANY);
  }
  RecalcLayout();
  return TRUE;
}

// ---- messages and routing

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The first to handle the command ends the search, so a view can take over a command that the
  // frame or the application also knows.
  CWnd* view = GetActiveView();
  if (view && view != this && view->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

namespace {
// Asks the routing whether a command may run now (the test update of the class library).
class CTestCmdUI : public CCmdUI {
public:
  // The test has no menu item or button behind it and reads just m_bEnabled, so check marks and
  // texts are dropped.
  void SetCheck(int) override {}
  void SetText(LPCSTR) override {}
};
}  // namespace

BOOL CFrameWnd::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  switch (msg) {
    case WM_COMMAND: {
      UINT id = LOWORD(w);
      // A nonzero l is the window of the sending control. Notifications from controls other than
      // bars skip the check and go to the base class.
      CWnd* from = l ? FromHandle((HWND)l) : nullptr;
      bool fromBar = from && dynamic_cast<CControlBar*>(from);
      if (!l || fromBar) {
        // Menus (0), accelerators (1) and tool bar buttons: a command that
        // became disabled since it was shown does not run.
        CTestCmdUI state;
        state.m_nID = id;
        state.DoUpdate(this, m_bAutoMenuEnable);
        *result = 0;
        // A disabled command is reported as handled, so it goes no further.
        if (!state.m_bEnabled) return TRUE;
        OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
        return TRUE;
      }
      break;
    }
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(CMenu::FromHandle((HMENU)w), LOWORD(l), HIWORD(l));
      *result = 0;
      return TRUE;
    case WM_DROPFILES:
      OnDropFiles((HDROP)w);
      *result = 0;
      return TRUE;
    case WM_ENTERIDLE:
      OnEnterIdle((UINT)w, FromHandle((HWND)l));
      *result = 0;
      return TRUE;
    case WM_ACTIVATEAPP:
      OnActivateApp((BOOL)w, (DWORD)l);
      *result = 0;
      return TRUE;
    case WM_SETMESSAGESTRING:
      // A text in l wins; without one, w is the id of a string resource.
      if (l) SetMessageText((LPCSTR)l);
      else SetMessageText((UINT)w);
      *result = 0;
      return TRUE;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of a system command for itself, so they are masked off
      // before comparing: 0xF012 becomes 0xF010.
      OnSysCommand((UINT)(w & 0xFFF0), l);
      *result = 0;
      return TRUE;
    case WM_IDLEUPDATECMDUI: {
      bool pending = false;
      // Carries out delayed shows and hides together, with one layout however many bars are
      // waiting.
      for (CControlBar* bar : m_listControlBars) pending = pending || bar->m_bDelayedShow != -1;
      if (pending) RecalcLayout();
      *result = 0;
      return TRUE;
    }
    case WM_DESTROY: {
      // Floating bars' mini frames are top-level windows: they go first.
      std::vector<CWnd*> minis;
      // Collected before any is destroyed, because bars going away can change the list being
      // walked.
      for (CControlBar* bar : m_listControlBars)
        if (bar->IsFloating() && bar->m_pDockBar->GetParent()) minis.push_back(bar->m_pDockBar->GetParent());
      for (CWnd* mini : minis)
        if (mini->m_hWnd) mini->DestroyWindow();
      BOOL r = CWnd::OnWndMsg(msg, w, l, result);
      CWinApp* app = AfxGetApp();
      if (app && app->m_pMainWnd == this) {
        // The main frame's end is the end of the program: the pointer is cleared so nothing uses
        // the dead window, and the quit message stops the message loop.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
      }
      return r;
    }
    default: break;
  }
  return CWnd::OnWndMsg(msg, w, l, result);
}

LRESULT CFrameWnd::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_SYSCOMMAND) {
    OnSysCommand((UINT)(w & 0xFFF0), l);
    return 0;
  }
  return CWnd::DefWindowProc(msg, w, l);
}

void CFrameWnd::OnSysCommand(UINT id, LPARAM) {
  switch (id) {
    // Sent as a message, so the frame's close handling decides and can still refuse.
    case SC_CLOSE: SendMessage(WM_CLOSE); break;
    case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
    case SC_RESTORE:
      if (QWidget* w = AfxGetWidget()) w->showNormal();
      break;
    default: break;
  }
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
    if (m_hAccelTable && TranslateAccelerator(m_hWnd, m_hAccelTable, msg)) return TRUE;
  return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  // The system menu holds no commands of the program, so its items are left alone.
  if (sysMenu || !popup) return;
  AfxUpdateMenuPopup(popup->m_hMenu, this, m_bAutoMenuEnable);
}

// The frame takes no files itself and just releases the handle. An override that uses the files
// has to call DragFinish in its turn.
void CFrameWnd::OnDropFiles(HDROP drop) { DragFinish(drop); }

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::PostNcDestroy() {
  // The object may be gone after this, so nothing that follows the window's destruction may use a
  // frame with m_bAutoDelete set.
  if (m_bAutoDelete) delete this;
}
