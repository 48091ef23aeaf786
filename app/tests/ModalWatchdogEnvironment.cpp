// Nobody answers a dialog in a test run. A modal widget that stays up longer
// than any test's own answer takes (those come within milliseconds, even on a
// machine whose every core is busy) fails the running test, naming what it
// showed, and is closed, so the run goes on instead of hanging until its
// time-out. Boxes of AfxMessageBox never show (their hook answers them): this
// catches the dialogs Qt opens itself, such as the file dialog's "already
// exists" question, and file dialogs that no answer was waiting for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "CWnd.h"

namespace {

qint64 g_patienceMs = 15000;

std::string Describe(QWidget* w) {
  std::string out = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
  if (auto* box = qobject_cast<QMessageBox*>(w)) out += ": " + box->text().toStdString();
  if (auto* files = qobject_cast<QFileDialog*>(w)) {
    out += " in " + files->directory().absolutePath().toStdString() + ", selected:";
    for (const QString& f : files->selectedFiles()) out += " " + f.toStdString();
  }
  return out;
}

class ModalWatchdog : public ::testing::Environment {
public:
  void SetUp() override {
    AfxEnsureApplication();
    m_timer = new QTimer(qApp);
    m_timer->setInterval(250);
    QObject::connect(m_timer, &QTimer::timeout, [this] { Check(); });
    m_timer->start();
  }
  void TearDown() override { delete m_timer.data(); }

private:
  void Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal != m_watched) {
      m_watched = modal;
      m_since.start();
      return;
    }
    if (m_since.elapsed() < g_patienceMs) return;
    ADD_FAILURE() << "a modal dialog waited for a user: " << Describe(modal);
    // Closed as a user's Escape would; a widget that is no dialog is hidden.
    if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->reject();
    if (m_watched && m_watched->isVisible()) m_watched->hide();
    m_watched = nullptr;
  }

  QPointer<QTimer> m_timer;  // goes with the application
  QPointer<QWidget> m_watched;
  QElapsedTimer m_since;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ModalWatchdog);

}  // namespace

TEST(ModalWatchdog, AnUnansweredBoxFailsTheTestAndIsClosed) {
  struct Patience {
    qint64 old = g_patienceMs;
    Patience() { g_patienceMs = 300; }
    ~Patience() { g_patienceMs = old; }
  } patience;
  QElapsedTimer t;
  t.start();
  EXPECT_NONFATAL_FAILURE(
      {
        QMessageBox box(QMessageBox::Warning, "Save As", "x.mid already exists.", QMessageBox::Yes | QMessageBox::No);
        box.exec();
      },
      "a modal dialog waited for a user: QMessageBox \"Save As\": x.mid already exists.");
  EXPECT_LT(t.elapsed(), 10000);
}
