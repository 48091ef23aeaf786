/*
 * Carries out a drag inside the program by filtering the application's events while a nested event
 * loop runs. Mouse moves go to Move, which sends enter, move and leave events to the widget under
 * the pointer and keeps its latest answer in m_answer. A release goes to Drop, which turns that
 * answer into m_result, and Show picks the cursor from it. WaitForDistance and EndOutsideProgram
 * have to be called before Run.
 */
#include "AfxDragLoop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "AfxFileDrag.h"
#include "CWnd.h"

QCursor AfxQCursorOf(HCURSOR h);  // AfxCursor.cpp

bool AfxDesktopDrags() {
  const QString p = QGuiApplication::platformName();
  return p != "offscreen" && p != "minimal";
}

// The modifiers are read at once because a key already held when the drag begins sends no press of
// its own to the filter.
AfxDragLoop::AfxDragLoop(const QMimeData* mime, Qt::DropActions allowed, HCURSOR accepted, HCURSOR refused)
    : m_mime(mime), m_allowed(allowed), m_accepted(accepted), m_refused(refused),
      m_mods(QGuiApplication::keyboardModifiers()) {}

// A distance of 0 or less starts the drag at once, as does leaving this call out, since m_started
// is true by default.
void AfxDragLoop::WaitForDistance(QPoint start, int distance) {
  m_start = m_last = start;
  m_distance = distance;
  m_started = distance <= 0;
}

Qt::DropAction AfxDragLoop::Run() {
  qApp->installEventFilter(this);
  if (m_started) Show();
  m_loop.exec();
  qApp->removeEventFilter(this);
  // The release ended the drag here: the source never hears it.
  if (!m_left || !*m_left) AfxSetAsyncKeyState(VK_LBUTTON, false);
  // Show pushes a single override cursor however often it runs, so one restore is enough.
  if (m_cursorShown) QApplication::restoreOverrideCursor();
  return m_result;
}

bool AfxDragLoop::eventFilter(QObject*, QEvent* e) {
  // Once the drag has ended, what follows before the loop returns is the
  // windows' own again.
  if (m_done) return false;
  switch (e->type()) {
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
      if (!m_started) {
        // The distance is the sum of both axes. With a distance of 4 from (10,10), (12,11) makes 3
        // and is swallowed, while (12,12) makes 4 and starts the drag.
        if ((at - m_start).manhattanLength() < m_distance) return true;
        m_started = true;
      }
      Move(at);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
      // A release before the distance was reached skips the drop, so Run returns Qt::IgnoreAction.
      if (m_started) Drop(at);
      Quit();
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      if (e->type() == QEvent::KeyPress && ke->key() == Qt::Key_Escape) {
        if (m_target) Leave();
        Quit();
        return true;
      }
      // The modifier keys as they are after this key; a key's own event
      // may or may not count it among its modifiers.
      m_mods = ke->modifiers();
      const bool down = e->type() == QEvent::KeyPress;
      for (auto [key, mod] : {std::pair{Qt::Key_Control, Qt::ControlModifier}, std::pair{Qt::Key_Shift, Qt::ShiftModifier},
                              std::pair{Qt::Key_Alt, Qt::AltModifier}})
        if (ke->key() == key) m_mods.setFlag(mod, down);
      // Offers again at the last point, so that pressing Ctrl can change the action while the
      // mouse stands still.
      if (m_started && m_target) Move(m_last);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    // Swallowed, so that no window reacts to a click or the wheel in mid-drag. Other events, such
    // as paints and timers, pass.
    case QEvent::Wheel: return true;
    default: return false;
  }
}

QWidget* AfxDragLoop::DropTargetAt(QPoint global) {
  for (QWidget* q = QApplication::widgetAt(global); q; q = q->parentWidget())
    if (q->acceptDrops()) return q;
  return nullptr;
}

// With copy and move allowed, no key gives a move and Ctrl a copy. With copy alone, both give a
// copy. Link is left for when neither is allowed.
Qt::DropAction AfxDragLoop::Proposed() const {
  if ((m_mods & Qt::ControlModifier) && (m_allowed & Qt::CopyAction)) return Qt::CopyAction;
  if (m_allowed & Qt::MoveAction) return Qt::MoveAction;
  if (m_allowed & Qt::CopyAction) return Qt::CopyAction;
  return Qt::LinkAction;
}

void AfxDragLoop::Leave() {
  QDragLeaveEvent leave;
  // The target is a QPointer and becomes null if its widget is deleted during the drag; then only
  // the state is reset.
  if (m_target) QApplication::sendEvent(m_target, &leave);
  m_target = nullptr;
  m_inside = false;
  m_answer = Qt::IgnoreAction;
}

void AfxDragLoop::Move(QPoint global) {
  m_last = global;
  // Checked only when the caller asked for it and the platform has its own drags. The old target
  // hears a leave before the loop ends, since it gets no further event from here.
  if (m_left && AfxDesktopDrags() && !QApplication::widgetAt(global)) {
    if (m_target) Leave();
    *m_left = true;
    Quit();
    return;
  }
  QWidget* t = DropTargetAt(global);
  if (t != m_target) {
    if (m_target) Leave();
    m_target = t;
    if (t) {
      QDragEnterEvent enter(t->mapFromGlobal(global), m_allowed, m_mime, Qt::LeftButton, m_mods);
      enter.setDropAction(Proposed());
      QApplication::sendEvent(t, &enter);
      m_inside = enter.isAccepted();
      // An action outside the allowed set counts as none. m_inside is kept apart from it: a target
      // that accepted the enter goes on hearing moves and may still answer with an allowed action.
      m_answer = m_inside && (m_allowed & enter.dropAction()) ? enter.dropAction() : Qt::IgnoreAction;
    }
  }
  // A target that refused the enter hears no moves until the pointer has left it and come back.
  if (m_target && m_inside) {
    QDragMoveEvent move(m_target->mapFromGlobal(global), m_allowed, m_mime, Qt::LeftButton, m_mods);
    // As the desktop does: a target that took the drag keeps it unless it
    // says otherwise.
    move.setDropAction(m_answer != Qt::IgnoreAction ? m_answer : Proposed());
    move.accept();
    QApplication::sendEvent(m_target, &move);
    m_answer = move.isAccepted() && (m_allowed & move.dropAction()) ? move.dropAction() : Qt::IgnoreAction;
  }
  Show();
}

void AfxDragLoop::Drop(QPoint global) {
  // Offers once more at the release point, so the answer fits the final position and modifiers.
  // This may also end the drag by leaving the program, hence the check that follows.
  Move(global);
  if (m_left && *m_left) return;
  if (!m_target) return;
  if (m_answer == Qt::IgnoreAction) {
    // A refusing target gets a leave in place of the drop, so it still learns that the drag is
    // over.
    Leave();
    return;
  }
  QDropEvent drop(m_target->mapFromGlobal(global), m_allowed, m_mime, Qt::NoButton, m_mods);
  drop.setDropAction(m_answer);
  QApplication::sendEvent(m_target, &drop);
  if (drop.isAccepted() && (m_allowed & drop.dropAction())) m_result = drop.dropAction();
  m_target = nullptr;
}

void AfxDragLoop::Show() {
  // The target alone is not enough: it can be set while its answer is none, and then the refused
  // cursor shows.
  const bool taken = m_target && m_answer != Qt::IgnoreAction;
  HCURSOR h = taken ? m_accepted : m_refused;
  QCursor c;
  if (h) c = AfxQCursorOf(h);
  else if (!taken) c = QCursor(Qt::ForbiddenCursor);
  else c = QCursor(m_answer == Qt::MoveAction ? Qt::DragMoveCursor
                   : m_answer == Qt::LinkAction ? Qt::DragLinkCursor : Qt::DragCopyCursor);
  // Replaces the cursor already pushed instead of stacking another, which keeps Run's single
  // restore right.
  if (m_cursorShown) QApplication::changeOverrideCursor(c);
  else QApplication::setOverrideCursor(c);
  m_cursorShown = true;
}
