// The program: the application object, then the start-up, the run loop and
// the shut-down. SIGTERM and SIGINT end the program in order, as closing the
// main window does.
#include <QApplication>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "CMainFrame.h"
#include "CTarvelinApp.h"
#include "DocCommandClasses.h"

namespace {

CTarvelinApp theApp;
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  char c = 1;
  ssize_t n = write(g_signalPipe[1], &c, 1);
  (void)n;
}

// The signal reaches the application on its own thread, through the loop.
void WatchTerminate() {
  if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  auto* n = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QApplication::instance());
  QObject::connect(n, &QSocketNotifier::activated, [] {
    char buf[16];
    while (read(g_signalPipe[0], buf, sizeof buf) > 0) {
    }
    theApp.OnTerminateRequest();
  });
}

// Where nobody can answer a message box (offscreen), the box answers its
// default; FRETMORA_MSGBOX_LOG names a file that records every box, so that
// a test of the program sees them.
void LogMessageBoxes() {
  const char* log = std::getenv("FRETMORA_MSGBOX_LOG");
  if (!log || !*log) return;
  std::string path = log;
  AfxSetMessageBoxHook([path](const AfxMessageBoxRecord& rec) {
    if (FILE* f = std::fopen(path.c_str(), "a")) {
      std::fprintf(f, "%s\t%s\n", rec.caption.c_str(), rec.text.c_str());
      std::fclose(f);
    }
    return AfxMessageBoxDefaultButton(rec.type);
  });
}

// FRETMORA_FIRST_PAINT_FD names a descriptor that gets one byte when the
// main window first paints (the start-up benchmark waits for it).
class FirstPaint : public QObject {
public:
  explicit FirstPaint(int fd) : m_fd(fd) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (m_fd >= 0 && e->type() == QEvent::Paint && o->inherits("QMainWindow")) {
      char c = 1;
      ssize_t n = write(m_fd, &c, 1);
      (void)n;
      close(m_fd);
      m_fd = -1;
      QApplication::instance()->removeEventFilter(this);
    }
    return false;
  }

private:
  int m_fd;
};

void ReportFirstPaint() {
  const char* fd = std::getenv("FRETMORA_FIRST_PAINT_FD");
  if (!fd || !*fd) return;
  QApplication::instance()->installEventFilter(new FirstPaint(std::atoi(fd)));
}

// FRETMORA_GRAB_TOOLBAR names a PNG file that gets the Standard bar's
// picture at the screen's scale once the main window has shown and the bar
// has settled (two looks 100 ms apart agree: the buttons' states are
// updated by idle work); FRETMORA_GRAB_ACTIVE_VIEW one that gets the active
// song window's (its frame and panes, without the MDI caption). The
// program's tests read them. Written beside and renamed, so that a reader
// never sees half a file.
void GrabWhenSettled(const char* env, std::function<QWidget*()> find) {
  const char* path = std::getenv(env);
  if (!path || !*path) return;
  auto* timer = new QTimer(QApplication::instance());
  auto last = std::make_shared<QImage>();
  QString file = QString::fromLocal8Bit(path);
  QObject::connect(timer, &QTimer::timeout, [timer, file, last, find] {
    QWidget* w = find();
    if (!w || !w->isVisible()) return;
    QImage now = w->grab().toImage();
    if (now != *last) {
      *last = now;
      return;
    }
    timer->stop();
    timer->deleteLater();
    if (now.save(file + ".part", "PNG")) std::rename((file + ".part").toLocal8Bit(), file.toLocal8Bit());
  });
  timer->start(100);
}

void GrabWhenShown() {
  GrabWhenSettled("FRETMORA_GRAB_TOOLBAR", [] {
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_wndStandardBar.AfxGetWidget() : nullptr;
  });
  GrabWhenSettled("FRETMORA_GRAB_ACTIVE_VIEW", []() -> QWidget* {
    CMainFrame* frame = GetMainFrame();
    CWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? child->AfxGetWidget() : nullptr;
  });
}

}  // namespace

int main(int argc, char** argv) {
  AfxEnsureApplication();
  WatchTerminate();
  LogMessageBoxes();
  ReportFirstPaint();
  GrabWhenShown();
  theApp.SetCommandLine(argc, argv);
  if (!theApp.InitApplication()) return theApp.m_nStartExit;
  return AfxWinMain(argc, argv);
}
