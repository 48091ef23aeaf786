#include "AfxFileDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "AfxWndImpl.h"
#include "CWnd.h"

QCursor AfxQCursorOf(HCURSOR h);  // AfxCursor.cpp

HWND WindowFromPoint(POINT screen) {
  if (!QApplication::instance()) return nullptr;
  for (QWidget* q = QApplication::widgetAt(QPoint(screen.x, screen.y)); q; q = q->parentWidget())
    if (AfxWindow* w = AfxWindowOf(q); w && AfxIsLive(w)) return AfxHwnd(w);
  return nullptr;
}

namespace {

QMimeData* FileUrls(const std::vector<std::string>& paths) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  mime->setUrls(urls);
  return mime;
}

// The drag the layer moves itself: it follows the pointer's events to the
// widget under it that accepts drops, asks it as a desktop drag would
// (enter, move, leave) and drops on it at the release.
class OwnDrag : public QObject {
public:
  OwnDrag(QMimeData* mime, HCURSOR accepted, HCURSOR refused) : m_mime(mime), m_accepted(accepted), m_refused(refused) {}
  ~OwnDrag() override { delete m_mime; }

  DWORD Run() {
    qApp->installEventFilter(this);
    Show();
    m_loop.exec();
    qApp->removeEventFilter(this);
    // The release ended the drag here: the source never hears it.
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    if (m_cursorShown) QApplication::restoreOverrideCursor();
    return m_result;
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        Move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint(), static_cast<QMouseEvent*>(e));
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        Move(me->globalPosition().toPoint(), me);
        if (m_target && m_accepting) {
          QDropEvent drop(m_target->mapFromGlobal(me->globalPosition()), Qt::CopyAction, m_mime, Qt::NoButton,
                          me->modifiers());
          QApplication::sendEvent(m_target, &drop);
          if (drop.isAccepted()) m_result = DROPEFFECT_COPY;
        } else if (m_target) {
          Leave();
        }
        m_loop.quit();
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
          if (m_target) Leave();
          m_loop.quit();
        }
        return true;
      default: return false;
    }
  }

private:
  static QWidget* DropTargetAt(QPoint global) {
    for (QWidget* q = QApplication::widgetAt(global); q; q = q->parentWidget())
      if (q->acceptDrops()) return q;
    return nullptr;
  }

  void Leave() {
    QDragLeaveEvent leave;
    if (m_target) QApplication::sendEvent(m_target, &leave);
    m_target = nullptr;
    m_accepting = false;
  }

  void Move(QPoint global, QMouseEvent* me) {
    QWidget* t = DropTargetAt(global);
    if (t != m_target) {
      if (m_target) Leave();
      m_target = t;
      if (t) {
        QDragEnterEvent enter(t->mapFromGlobal(global), Qt::CopyAction, m_mime, Qt::LeftButton, me->modifiers());
        QApplication::sendEvent(t, &enter);
        m_accepting = enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
      }
    }
    if (m_target && m_accepting) {
      QDragMoveEvent move(m_target->mapFromGlobal(global), Qt::CopyAction, m_mime, Qt::LeftButton, me->modifiers());
      // As the desktop does: a target that took the drag keeps it unless it
      // says otherwise.
      move.setDropAction(Qt::CopyAction);
      move.accept();
      QApplication::sendEvent(m_target, &move);
      m_accepting = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    }
    Show();
  }

  void Show() {
    HCURSOR h = m_target && m_accepting ? m_accepted : m_refused;
    QCursor c = h ? AfxQCursorOf(h) : QCursor(m_target && m_accepting ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
    if (m_cursorShown) QApplication::changeOverrideCursor(c);
    else QApplication::setOverrideCursor(c);
    m_cursorShown = true;
  }

  QMimeData* m_mime;
  HCURSOR m_accepted, m_refused;
  QEventLoop m_loop;
  QPointer<QWidget> m_target;
  bool m_accepting = false, m_cursorShown = false;
  DWORD m_result = DROPEFFECT_NONE;
};

bool DesktopDrags() {
  const QString p = QGuiApplication::platformName();
  return p != "offscreen" && p != "minimal";
}

}  // namespace

DWORD AfxDragFilesOut(HWND source, const std::vector<std::string>& paths, HCURSOR accepted, HCURSOR refused) {
  AfxWindow* w = AfxWin(source);
  if (!AfxIsLive(w) || !w->widget || paths.empty()) return DROPEFFECT_NONE;
  if (!DesktopDrags()) return OwnDrag(FileUrls(paths), accepted, refused).Run();
  auto* drag = new QDrag(w->widget.data());
  drag->setMimeData(FileUrls(paths));
  // A standard shape has no picture of its own: the desktop's stays.
  for (auto [h, action] : {std::pair{accepted, Qt::CopyAction}, std::pair{refused, Qt::IgnoreAction}}) {
    const QPixmap pm = h ? AfxQCursorOf(h).pixmap() : QPixmap();
    if (!pm.isNull()) drag->setDragCursor(pm, action);
  }
  const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
  return done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}
