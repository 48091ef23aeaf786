/*
 * Runs a nested event loop for an in-place editor and ends the edit when input goes to another
 * window. The application-wide filter in Impl sorts events into inside and outside; the first
 * outside one is cloned, held and swallowed, and the callback is told. Run itself returns only
 * when the caller's flag is set. After it the caller chooses between DeliverHeld and DropHeld.
 */
#include "AfxEditLoop.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "AfxWndImpl.h"

struct AfxEditLoop::Impl : public QObject {
  std::vector<QPointer<QWidget>> inside;
  std::function<void()> outside;
  bool ended = false;
  QPointer<QObject> heldTo;
  std::unique_ptr<QEvent> held;
  const QEvent* lastInside = nullptr;

  bool IsInside(QObject* o) const {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return true;   // not a window: none of the editor's business
    // A widget counts as inside when it is one of the editor's or lies below one. Entries whose
    // widget has been deleted are null and skipped.
    for (auto& in : inside)
      if (in && (in == w || in->isAncestorOf(w))) return true;
    return false;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (ended) return false;
    switch (e->type()) {
      case QEvent::KeyPress: {
        QString t = static_cast<QKeyEvent*>(e)->text();
        if (t == "+" || t == "-") return false;
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Close:
        break;
      default: return false;
    }
    if (IsInside(o)) {
      lastInside = e;
      return false;
    }
    // An event the editor left unhandled goes on to its parents: it was
    // still addressed to the editor.
    if (e == lastInside) return false;
    // Set before the callback runs, so that events it causes pass the filter and can't end the
    // edit a second time.
    ended = true;
    heldTo = o;
    // Qt owns the event and it is gone after delivery, so a copy is kept.
    held.reset(e->clone());
    if (outside) outside();
    return true;
  }
};

AfxEditLoop::AfxEditLoop() : m(new Impl) {}
AfxEditLoop::~AfxEditLoop() { qApp->removeEventFilter(m.get()); }

void AfxEditLoop::Run(const std::vector<HWND>& inside, const BOOL* done, std::function<void()> outside,
                      std::function<void()> started) {
  m->inside.clear();
  for (HWND h : inside)
    if (AfxWindow* w = AfxWin(h); AfxIsLive(w)) m->inside.emplace_back(w->widget);
  m->outside = std::move(outside);
  m->ended = false;
  qApp->installEventFilter(m.get());
  QEventLoop loop;
  QTimer check;
  // The flag is a plain variable that signals nothing when it changes, so it is polled every 5 ms.
  check.setInterval(5);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (*done) loop.quit();
  });
  check.start();
  // Queued with a delay of 0, so it runs once the loop is turning. If the flag is already set, the
  // loop is never entered and this doesn't run.
  if (started) QTimer::singleShot(0, &loop, started);
  if (!*done) loop.exec();
  qApp->removeEventFilter(m.get());
}

BOOL AfxEditLoop::EndedOutside() const { return m->ended; }

void AfxEditLoop::DeliverHeld() {
  // postEvent takes ownership, hence the release. If the receiver has been deleted, the reset
  // below frees the event undelivered.
  if (m->held && m->heldTo) QCoreApplication::postEvent(m->heldTo, m->held.release());
  m->held.reset();
}

void AfxEditLoop::DropHeld() { m->held.reset(); }
