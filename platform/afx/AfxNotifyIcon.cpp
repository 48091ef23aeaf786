#include "AfxNotifyIcon.h"
#include "CWnd.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThread>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "AfxResImpl.h"
#include "AfxText.h"

namespace {
std::mutex g_iconsLock;
std::set<QIcon*> g_icons;
AfxNotifyIconSink g_sink;
// The notification icons by (window, id), on the user-interface thread.
std::map<std::pair<HWND, UINT>, std::unique_ptr<QSystemTrayIcon>> g_tray;
std::set<std::pair<HWND, UINT>> g_sinkIcons;


BOOL Apply(DWORD message, const NOTIFYICONDATA& d) {
  auto key = std::make_pair(d.hWnd, d.uID);
  if (g_sink) {
    // The sink sees a change only of an icon it holds, as the desktop would.
    if (message == NIM_ADD && g_sinkIcons.count(key)) return FALSE;
    if (message != NIM_ADD && !g_sinkIcons.count(key)) return FALSE;
    BOOL ok = g_sink(message, d);
    if (ok && message == NIM_ADD) g_sinkIcons.insert(key);
    if (message == NIM_DELETE) g_sinkIcons.erase(key);
    return ok;
  }
  auto it = g_tray.find(key);
  if (message == NIM_ADD) {
    if (it != g_tray.end() || !QSystemTrayIcon::isSystemTrayAvailable()) return FALSE;
    auto icon = std::make_unique<QSystemTrayIcon>();
    if (QIcon* i = (d.uFlags & NIF_ICON) ? AfxIconOf(d.hIcon) : nullptr) icon->setIcon(*i);
    if (d.uFlags & NIF_TIP) icon->setToolTip(AfxToQString(d.szTip));
    icon->show();
    g_tray[key] = std::move(icon);
    return TRUE;
  }
  if (it == g_tray.end()) return FALSE;
  if (message == NIM_DELETE) {
    g_tray.erase(it);
    return TRUE;
  }
  if (QIcon* i = (d.uFlags & NIF_ICON) ? AfxIconOf(d.hIcon) : nullptr) it->second->setIcon(*i);
  if (d.uFlags & NIF_TIP) it->second->setToolTip(AfxToQString(d.szTip));
  return TRUE;
}
}  // namespace

QIcon* AfxIconOf(HICON h) {
  std::lock_guard<std::mutex> lock(g_iconsLock);
  auto* p = reinterpret_cast<QIcon*>(h);
  return g_icons.count(p) ? p : nullptr;
}

HICON LoadIcon(HINSTANCE module, LPCSTR name) {
  UINT id = (UINT)(uintptr_t)name;
  if (!module && id >= 32513 && id <= 32516) {
    AfxEnsureApplication();
    static const QStyle::StandardPixmap kinds[] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
                                                   QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation};
    auto* icon = new QIcon(QApplication::style()->standardIcon(kinds[id - 32513]).pixmap(32, 32));
    std::lock_guard<std::mutex> lock(g_iconsLock);
    g_icons.insert(icon);
    return reinterpret_cast<HICON>(icon);
  }
  const ResImage* img = nullptr;
  if (module) img = ResFindImage(module, RES_ICON, id);
  for (HINSTANCE m : AfxResourceModules())
    if (!img) img = ResFindImage(m, RES_ICON, id);
  if (!img) return nullptr;
  AfxEnsureApplication();   // a picture needs the application (a driver may load one first)
  QPixmap pm;
  if (!pm.loadFromData(img->pData, (uint)img->cbData, "PNG")) return nullptr;
  auto* icon = new QIcon(pm);
  std::lock_guard<std::mutex> lock(g_iconsLock);
  g_icons.insert(icon);
  return reinterpret_cast<HICON>(icon);
}

BOOL DestroyIcon(HICON h) {
  std::lock_guard<std::mutex> lock(g_iconsLock);
  auto* p = reinterpret_cast<QIcon*>(h);
  if (!g_icons.erase(p)) return FALSE;
  delete p;
  return TRUE;
}

BOOL DrawIcon(HDC h, int x, int y, HICON icon) {
  CDC* dc = CDC::FromHandle(h);
  QIcon* picture = AfxIconOf(icon);
  if (!dc || !picture) return FALSE;
  const QList<QSize> sizes = picture->availableSizes();
  const QSize size = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
  dc->AfxDrawImage(x, y, picture->pixmap(size).toImage());
  return TRUE;
}

namespace {
// Calls from other threads, oldest first. They travel under our own lock, not
// inside Qt's queued call (which only wakes the user-interface thread), so
// the hand-over is one a thread checker can see.
std::mutex g_pendingLock;
std::vector<std::pair<DWORD, NOTIFYICONDATA>> g_pending;

void ApplyPending() {
  std::vector<std::pair<DWORD, NOTIFYICONDATA>> calls;
  {
    std::lock_guard<std::mutex> lock(g_pendingLock);
    calls.swap(g_pending);
  }
  for (auto& c : calls) Apply(c.first, c.second);
}
}  // namespace

BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data) {
  if (!data || message > NIM_DELETE) return FALSE;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return FALSE;
  if (QThread::currentThread() == app->thread()) {
    ApplyPending();   // what other threads asked for first comes first
    return Apply(message, *data);
  }
  // From another thread: carried out in order on the user-interface thread.
  {
    std::lock_guard<std::mutex> lock(g_pendingLock);
    g_pending.emplace_back(message, *data);
  }
  QMetaObject::invokeMethod(app, [] { ApplyPending(); }, Qt::QueuedConnection);
  return TRUE;
}

void AfxSetNotifyIconSink(AfxNotifyIconSink sink) {
  g_sink = std::move(sink);
  g_sinkIcons.clear();
}
