// The drag the layer moves itself (inside the layer only). It holds the
// mouse: every move offers the data to the widget under the pointer that
// takes drops, with the desktop's own events (enter, move, leave), the
// release drops there, Esc cancels. The keyboard's Ctrl, Shift and Alt go
// with every offer, and a change of them offers again where the pointer is.
#pragma once

#include <QCursor>
#include <QEventLoop>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "AfxCursor.h"

class AfxDragLoop : public QObject {
public:
  // The data stays the caller's. `allowed`: the actions a target may
  // answer. Cursors: shown over a target that would take a drop and
  // elsewhere (null: the desktop's shapes of the action).
  AfxDragLoop(const QMimeData* mime, Qt::DropActions allowed, HCURSOR accepted = nullptr, HCURSOR refused = nullptr);

  // Until the pointer has moved `distance` pixels from `start` (global)
  // nothing is offered, and a release there is a click.
  void WaitForDistance(QPoint start, int distance);
  // The loop ends when the pointer leaves the program's windows (*left
  // then set), so that the desktop's drag can go on from there.
  void EndOutsideProgram(bool* left) { m_left = left; }

  // Runs until the release, Esc or the pointer leaving the program: the
  // action the target took (Qt::IgnoreAction for none).
  Qt::DropAction Run();

protected:
  bool eventFilter(QObject*, QEvent* e) override;

private:
  static QWidget* DropTargetAt(QPoint global);
  void Leave();
  void Move(QPoint global);
  void Show();
  void Quit() {
    m_done = true;
    m_loop.quit();
  }
  void Drop(QPoint global);
  // The action a plain widget is offered: Ctrl copies, Shift moves, and
  // without either a move where one is allowed.
  Qt::DropAction Proposed() const;

  const QMimeData* m_mime;
  Qt::DropActions m_allowed;
  HCURSOR m_accepted, m_refused;
  QEventLoop m_loop;
  QPointer<QWidget> m_target;
  bool m_inside = false;   // the target took the enter: it hears the moves
  Qt::DropAction m_answer = Qt::IgnoreAction;  // what it would do at a drop now
  bool m_cursorShown = false, m_started = true, m_done = false;
  QPoint m_start, m_last;
  int m_distance = 0;
  bool* m_left = nullptr;
  Qt::KeyboardModifiers m_mods;
  Qt::DropAction m_result = Qt::IgnoreAction;
};

// Whether the window system has a drag of its own (not offscreen).
bool AfxDesktopDrags();
