/*
 * Keeps a list of the live view objects and does their shared work: finding a view from a window,
 * closing and reopening a document's views, storing layouts in the registry, and showing and
 * placing frames. The constructor and destructor maintain the list, which CloseDocumentViews walks
 * newest first. GetFrame and GetView let the mix-in sit on either the frame or the view inside it,
 * so the other methods serve both. Kinds limited to one view per document are also recorded in
 * their factory's m_views, and the destructor clears whatever entry is left there.
 */
#include "CBaseAppView.h"

#include <algorithm>

#include "CBaseAppViewFactory.h"
#include "CBaseDocument.h"
#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CMemFile.h"
#include "CWinApp.h"
#include "CView.h"
#include "ViewLayout.h"
#include "win32/Win32Registry.h"

CString g_strViewDataKey = "Software\\Tarvelin Music Software\\Tarvelin Fretmora\\2.0";

namespace {
// A local static is built at the first call, so even a view constructed during static
// initialisation finds a list to join.
std::vector<CBaseAppView*>& Live() {
  static std::vector<CBaseAppView*> v;
  return v;
}
bool g_bClosing = false;

bool IsLive(CBaseAppView* p) { return std::find(Live().begin(), Live().end(), p) != Live().end(); }

std::string ViewDataKey() { return std::string((LPCSTR)g_strViewDataKey) + "\\View Data"; }
}  // namespace

CBaseAppView::CBaseAppView() { Live().push_back(this); }

// The derived part is already destroyed and GetFactory is pure virtual here, so the view cannot
// ask for its own factory; the maps of the registered factories are searched instead.
CBaseAppView::~CBaseAppView() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // No factory keeps a view that is gone.
  if (auto* reg = CBaseAppViewFactory::GetRegistry())
    for (auto& [id, f] : *reg)
      for (auto it = f->m_views.begin(); it != f->m_views.end();)
        it = it->second == this ? f->m_views.erase(it) : std::next(it);
}

const std::vector<CBaseAppView*>& CBaseAppView::LiveViews() { return Live(); }
BOOL CBaseAppView::IsClosingViews() { return g_bClosing; }

CWnd* CBaseAppView::GetFrame() {
  if (auto* v = dynamic_cast<CView*>(this)) return v->GetParentFrame();
  return dynamic_cast<CWnd*>(this);
}

CView* CBaseAppView::GetView() {
  if (auto* v = dynamic_cast<CView*>(this)) return v;
  CWnd* frame = GetFrame();
  // When the mix-in sits on a frame, the view is the frame's child with the first pane's id.
  return frame ? dynamic_cast<CView*>(frame->GetDlgItem((int)AFX_IDW_PANE_FIRST)) : nullptr;
}

CBaseAppView* CBaseAppView::FromWnd(CWnd* pWnd) {
  if (!pWnd) return nullptr;
  if (auto* v = dynamic_cast<CBaseAppView*>(pWnd)) return v;
  if (auto* v = dynamic_cast<CBaseAppView*>(pWnd->GetParent())) return v;
  // Only direct children are tried, and the first match in z-order wins.
  for (CWnd* c = pWnd->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
    if (auto* v = dynamic_cast<CBaseAppView*>(c)) return v;
  return nullptr;
}

void CBaseAppView::SaveViewData() {
  CBaseAppViewFactory* f = GetFactory();
  if (!f) return;
  CMemFile file(1024);
  // A view that writes nothing, as with the default SaveLayout, leaves an earlier stored value
  // untouched.
  if (!SaveLayout(&file) || file.GetLength() == 0) return;
  GUID g;
  f->GetGUID(&g);
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, ViewDataKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  // The factory's GUID names the value, so the views of one kind share one setting and the last
  // one saved wins.
  RegSetValueEx(key, GuidToString(g).c_str(), 0, REG_BINARY, file.GetBufferPtr(), (DWORD)file.GetLength());
  RegCloseKey(key);
}

void CBaseAppView::LoadViewData() {
  CBaseAppViewFactory* f = GetFactory();
  if (!f) return;
  GUID g;
  f->GetGUID(&g);
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ViewDataKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::string name = GuidToString(g);
  DWORD type = 0, cb = 0;
  if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &cb) == ERROR_SUCCESS && cb > 0) {
    std::vector<BYTE> data(cb);
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, data.data(), &cb) == ERROR_SUCCESS) {
      CMemFile file(data.data(), cb);
      // The stored value is the body alone, so the header LoadLayout expects is made here from the
      // kind's GUID and the size.
      LayoutChunkHeader h{g, cb};
      LoadLayout(&file, &h, cb, 1);
      // The bytes belong to the vector; the file gives them up before either is destroyed.
      file.Detach();
    }
  }
  RegCloseKey(key);
}

void CBaseAppView::RegisterWithDocument(CBaseDocument* pDoc) {
  CBaseAppViewFactory* f = GetFactory();
  if (f && pDoc && f->OnePerDocument()) f->m_views[pDoc] = this;
}

void CBaseAppView::UnregisterFromDocument(CBaseDocument* pDoc) {
  // Saved first, while the view still has its layout.
  SaveViewData();
  CBaseAppViewFactory* f = GetFactory();
  if (f && pDoc && f->OnePerDocument()) {
    auto it = f->m_views.find(pDoc);
    // The entry may already name a newer view of the same document, registered over this one; that
    // one must stay findable.
    if (it != f->m_views.end() && it->second == this) f->m_views.erase(it);
  }
}

void CBaseAppView::CloseDocumentViews(CBaseDocument* pDoc) {
  g_bClosing = true;
  // Closing one frame may take other views with it: walk a copy and skip
  // the views that have left meanwhile.
  std::vector<CBaseAppView*> views = Live();
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    CBaseAppView* v = *it;
    // IsLive compares addresses only, so it can be asked about a view that has been deleted. It
    // has to come before the first call through v.
    if (!IsLive(v) || !v->ClosesWithDocument()) continue;
    CView* view = v->GetView();
    if (!view || !pDoc || view->GetDocument() != pDoc->GetDocument()) continue;
    CWnd* frame = v->GetFrame();
    // Destroying the frame may delete v as well, so nothing uses v after this.
    if (frame && frame->m_hWnd) frame->DestroyWindow();
  }
  g_bClosing = false;
}

BOOL CBaseAppView::RestoreDocumentViews(CBaseDocument* pDoc) {
  if (!pDoc || !pDoc->GetDocument()) return FALSE;
  CDocument* doc = pDoc->GetDocument();
  BOOL bNotify = pDoc->m_bNotifyViews;
  BOOL bAutoDelete = doc->m_bAutoDelete;
  pDoc->m_bNotifyViews = FALSE;
  doc->m_bAutoDelete = FALSE;  // the song stays while its views are replaced
  CloseDocumentViews(pDoc);
  // Both flags must stay off until the new views are loaded, and then get their earlier values
  // back rather than a plain TRUE. A failed load is only reported: the views closed above stay
  // closed.
  BOOL ok = LoadViewLayoutFromSong(pDoc);
  doc->m_bAutoDelete = bAutoDelete;
  pDoc->m_bNotifyViews = bNotify;
  return ok;
}

namespace {
CMDIFrameWnd* MdiFrameOf(CWnd* frame) {
  auto* child = dynamic_cast<CMDIChildWnd*>(frame);
  return child ? child->GetMDIFrame() : nullptr;
}
}  // namespace

CBaseAppView* GetActiveAppView() {
  auto* main = AfxGetApp() ? dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr;
  return main ? CBaseAppView::FromWnd(main->MDIGetActive()) : nullptr;
}

void CBaseAppView::ShowFrame(int nMode) {
  CWnd* frame = GetFrame();
  if (!frame || !frame->m_hWnd) return;
  CMDIFrameWnd* main = MdiFrameOf(frame);
  if (!main) {
    // A frame outside an MDI client (no main window) shows itself.
    frame->ShowWindow(nMode == 1 ? SW_SHOWNORMAL : nMode == 2 ? SW_SHOWMINIMIZED : nMode == 3 ? SW_SHOWMAXIMIZED : SW_SHOW);
    return;
  }
  switch (nMode) {
    case 1:
      main->MDIRestore(frame);
      main->MDIActivate(frame);
      break;
    case 2:
      frame->ShowWindow(SW_SHOWMINIMIZED);
      main->MDIActivate(frame);
      break;
    case 3:
      main->MDIRestore(frame);
      main->MDIMaximize(frame);
      break;
    default: main->MDIActivate(frame); break;
  }
}

void CBaseAppView::RestorePlacement(const WINDOWPLACEMENT* pPlacement) {
  CWnd* frame = GetFrame();
  if (!pPlacement || !frame || !frame->m_hWnd) return;
  WINDOWPLACEMENT wp = *pPlacement;
  wp.length = sizeof wp;
  const int cxFrame = GetSystemMetrics(SM_CXFRAME), cyFrame = GetSystemMetrics(SM_CYFRAME);
  const int cyCaption = GetSystemMetrics(SM_CYCAPTION);
  CRect client(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (CMDIFrameWnd* main = MdiFrameOf(frame))
    if (CWnd* mdi = main->GetClientWindow()) mdi->GetClientRect(&client);
  CRect r(wp.rcNormalPosition);
  // Two views of a kind restored alike would hide one another.
  if (CBaseAppView* other = GetFactory() ? GetFactory()->FindOtherView(this) : nullptr) {
    WINDOWPLACEMENT owp{};
    CWnd* otherFrame = other->GetFrame();
    if (otherFrame && otherFrame->m_hWnd && GetWindowPlacement(otherFrame->m_hWnd, &owp) &&
        owp.rcNormalPosition.left == r.left && owp.rcNormalPosition.top == r.top) {
      // With a frame width of 4 and a caption of 19 the step is 23, so a corner at (100, 50) moves
      // to (123, 73). If the moved frame no longer fits wholly in the client area, it goes to (0,
      // 0).
      r.OffsetRect(cxFrame + cyCaption, cyFrame + cyCaption);
      CRect inside;
      inside.IntersectRect(r, client);
      if (inside != r) r.OffsetRect(-r.left, -r.top);
    }
  }
  r.NormalizeRect();
  // A caption strip out of reach (a larger screen's placement) comes back
  // to the client's corner.
  CRect caption = r;
  caption.DeflateRect(cyFrame, cyFrame);
  caption.bottom = caption.top + cyCaption;
  CRect meet;
  // With a frame width of 4, a corner stored at (2000, 100) in a client 1000 wide puts the strip
  // at (2004, 104), out of reach. The shift by (-2004, -104) brings the strip to (0, 0) and the
  // frame's corner to (-4, -4).
  if (!meet.IntersectRect(caption, client)) r.OffsetRect(-caption.left, -caption.top);
  wp.rcNormalPosition = r;
  if (!client.PtInRect(CPoint(wp.ptMinPosition.x, wp.ptMinPosition.y)))
    wp.ptMinPosition = POINT{0, client.bottom - GetSystemMetrics(SM_CYMINIMIZED)};
  if (wp.showCmd == SW_SHOWMAXIMIZED) ShowFrame(3);
  SetWindowPlacement(frame->m_hWnd, &wp);
}
