// A clip dragged out of the program on a virtual X server, the pointer
// moved by XTest: once it leaves the program's windows the desktop's drag
// carries the data on, and a plain Qt window of another process takes the
// clip as a Standard MIDI File that midicsv reads. The other process is
// this test program again, running only the catching window. Runs under
// the X key-state check script; elsewhere it skips.
#include <gtest/gtest.h>

#include "CClipboardSeq.h"

#include <QApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "TestEnv.h"
#include "TrackViewTestSupport.h"

#ifdef FM_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace trackviewtest;

namespace {

constexpr char kCatcherEnv[] = "FM_DROP_CATCHER";
const QRect kCatcherRect(460, 120, 160, 160);

// A plain window that writes the MIDI file dropped on it.
class CatcherWindow : public QWidget {
public:
  explicit CatcherWindow(QString out) : m_out(std::move(out)) { setAcceptDrops(true); }

protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat("audio/midi")) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    QFile f(m_out + ".part");
    if (f.open(QIODevice::WriteOnly)) f.write(e->mimeData()->data("audio/midi"));
    f.close();
    QFile::rename(m_out + ".part", m_out);
    e->acceptProposedAction();
    QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
  }

private:
  QString m_out;
};

bool WaitFor(const QString& path, int ms) {
  QEventLoop loop;
  for (int waited = 0; waited < ms; waited += 20) {
    if (QFile::exists(path)) return true;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return QFile::exists(path);
}

}  // namespace

// The other process's part: only when the drag test starts it.
TEST(ClipsDesktopDrag, CatcherWindow) {
  const char* out = std::getenv(kCatcherEnv);
  if (!out) GTEST_SKIP() << "started by the drag test only";
  AfxEnsureApplication();
  CatcherWindow w(QString::fromLocal8Bit(out));
  w.setWindowTitle("catcher");
  w.setGeometry(kCatcherRect);
  w.show();
  QTimer::singleShot(300, [out] {
    QFile ready(QString::fromLocal8Bit(out) + ".ready");
    ready.open(QIODevice::WriteOnly);
  });
  QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
}

class ClipsDesktopDragTest : public TrackViewTest {};

TEST_F(ClipsDesktopDragTest, AClipDraggedIntoAnotherProgramArrivesAsAMidiFile) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  if (std::system("command -v midicsv >/dev/null 2>&1") != 0) GTEST_SKIP() << "midicsv is not installed";
  const std::string dir = fmtest::MakeTempDir("desktopdrag");
  const QString out = QString::fromStdString(dir + "/dropped.mid");
  QProcess catcher;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kCatcherEnv, out);
  catcher.setProcessEnvironment(env);
  catcher.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ClipsDesktopDrag.CatcherWindow"});
  ASSERT_TRUE(catcher.waitForStarted(10000));
  ASSERT_TRUE(WaitFor(out + ".ready", 15000)) << "the catching window did not come up";

  m_frame->MoveWindow(0, 0, 440, 400);
  CTrack* track = CTrack::Create(Seq(), 1);
  const int tpq = Seq()->m_nTimebase;
  AddClip(track, 0, 3 * tpq, "Out");
  Clips()->m_nOrigin = 0;
  Clips()->Invalidate();
  AfxPumpMessages();
  const int rh = Clips()->GetRowHeight();
  CPoint at(Clips()->TimeToX(tpq), rh + rh / 2);
  Clips()->ClientToScreen(&at);

  Display* d = qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  const QPoint inside = kCatcherRect.center();
  struct Step {
    int ms;
    int x, y;
    int button;  // 0 move, 1 press, -1 release
  } steps[] = {
      {100, (int)at.x, (int)at.y, 0},  {200, (int)at.x, (int)at.y, 1},     {350, (int)at.x + 12, (int)at.y, 0},
      {500, (int)at.x + 30, (int)at.y, 0}, {700, inside.x() - 10, inside.y(), 0}, {1000, inside.x(), inside.y(), 0},
      {1300, inside.x() + 3, inside.y() + 3, 0}, {1700, inside.x() + 3, inside.y() + 3, -1},
  };
  for (const Step& s : steps)
    QTimer::singleShot(s.ms, [d, s] {
      XTestFakeMotionEvent(d, -1, s.x, s.y, 0);
      if (s.button) XTestFakeButtonEvent(d, 1, s.button > 0, 0);
      XFlush(d);
    });
  const bool got = WaitFor(out, 20000);
  catcher.waitForFinished(5000);
  ASSERT_TRUE(got) << "nothing was dropped";
  FILE* p = popen(("midicsv " + out.toStdString()).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string csv;
  char line[512];
  while (std::fgets(line, sizeof line, p)) csv += line;
  EXPECT_EQ(pclose(p), 0) << csv;
  EXPECT_NE(csv.find("Header"), std::string::npos) << csv;
  int notes = 0;
  for (size_t at2 = csv.find("Note_on_c"); at2 != std::string::npos; at2 = csv.find("Note_on_c", at2 + 1)) ++notes;
  EXPECT_GE(notes, 4) << csv;
  // The drag's copy went through the program's clipboard song.
  g_ClipboardSeq.Clear();
}
#endif
