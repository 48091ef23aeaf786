/*
 * Runs the start-up picture as a single window, with its pointer, picture and earliest hiding time
 * in globals. ShowSplash creates the window, whose OnCreate loads and centres the picture, paints
 * it and notes the time; HideSplash waits out the rest, destroys the window and drops the picture.
 */
#include "CSplashWnd.h"

#include <QPainter>
#include <QWidget>

#include "win32/Win32Settings.h"
#include "win32/Win32Time.h"

namespace {
CSplashWnd* g_splash = nullptr;
QImage g_picture;
DWORD g_hideAt = 0;
std::function<void(DWORD)>& Sleeper() {
  static std::function<void(DWORD)> s = [](DWORD ms) { Sleep(ms); };
  return s;
}
}  // namespace

void SetSplashSleeper(std::function<void(DWORD)> sleeper) {
  Sleeper() = sleeper ? std::move(sleeper) : [](DWORD ms) { Sleep(ms); };
}

CSplashWnd* GetSplashWnd() { return g_splash; }

int CSplashWnd::OnCreate(LPCREATESTRUCT) {
  std::string file = FmFindDataFile("SplashFR.dib");
  // Returning -1 makes the creation fail, which is how a missing picture reaches ShowSplash.
  if (file.empty() || !g_picture.load(QString::fromStdString(file), "BMP") || g_picture.isNull()) return -1;
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int w = g_picture.width(), h = g_picture.height();
  int left = work.left + ((work.right - work.left) - w) / 2;
  int top = work.top + ((work.bottom - work.top) - h) / 2;
  MoveWindow(left, top, w, h);
  return 0;
}

void CSplashWnd::OnPaint() {
  BOOL erase = FALSE;
  AfxBeginPaint(&erase);
  if (QImage* img = AfxBackingImage()) {
    QPainter p(img);
    p.drawImage(0, 0, g_picture);
  }
  AfxEndPaint();
}

bool ShowSplash(DWORD minimumMs) {
  if (g_splash) return true;
  HDC screen = GetDC(nullptr);
  int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  // A depth of 0 counts as unknown and lets the splash through.
  if (bits > 0 && bits < 8) return false;
  auto* splash = new CSplashWnd;
  RECT r{0, 0, 0, 0};
  if (!splash->CreateEx(WS_EX_TOOLWINDOW, "AfxSplash", "", WS_POPUP, r, nullptr, 0)) {
    // A window whose creation failed is gone, and its object with it.
    g_picture = QImage();
    return false;
  }
  g_splash = splash;
  if (QWidget* w = splash->AfxGetWidget())
    w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  splash->ShowWindow(SW_SHOWNA);
  splash->Invalidate();
  // Paints now, without waiting for a message loop to deliver the paint.
  splash->UpdateWindow();
  g_hideAt = GetTickCount() + minimumMs;
  return true;
}

void HideSplash(BOOL bAtOnce) {
  if (g_splash) {
    if (!bAtOnce) {
      DWORD now = GetTickCount();
      // The signed difference survives the tick counter's wrap: a hiding time of 0x100 and a
      // present time of 0xFFFFFF00 give 512 ms. A time already past comes out negative and skips
      // the sleep.
      LONG rest = (LONG)(g_hideAt - now);
      if (rest > 0) Sleeper()((DWORD)rest);
    }
    CSplashWnd* s = g_splash;
    // Cleared before the window is destroyed, because PostNcDestroy deletes the object and
    // GetSplashWnd must not return it afterwards.
    g_splash = nullptr;
    s->DestroyWindow();
    g_picture = QImage();
  }
  if (CWinApp* app = AfxGetApp())
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->SetFocus();
}

void SetSplashTopMost(BOOL bTopMost) {
  if (!g_splash) return;
  QWidget* w = g_splash->AfxGetWidget();
  if (!w) return;
  w->setWindowFlag(Qt::WindowStaysOnTopHint, bTopMost != FALSE);
  // Qt hides a widget when its window flags change, so it has to be shown again.
  w->show();
}
