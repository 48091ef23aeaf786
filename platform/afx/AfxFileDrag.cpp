/*
 * Finds the layer's window at a screen point and drags files out of a window as local file URLs.
 * Where the platform has no drag of its own, AfxDragLoop carries the drag inside the program;
 * otherwise QDrag does. Both offer a copy only, so the result is DROPEFFECT_COPY or
 * DROPEFFECT_NONE.
 */
#include "AfxFileDrag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <memory>

#include "AfxDragLoop.h"
#include "AfxWndImpl.h"
#include "CWnd.h"

QCursor AfxQCursorOf(HCURSOR h);  // AfxCursor.cpp

HWND WindowFromPoint(POINT screen) {
  if (!QApplication::instance()) return nullptr;
  // Climbs from the widget at the point until one belongs to a live window, so a plain Qt child
  // answers with the window around it.
  for (QWidget* q = QApplication::widgetAt(QPoint(screen.x, screen.y)); q; q = q->parentWidget())
    if (AfxWindow* w = AfxWindowOf(q); w && AfxIsLive(w)) return AfxHwnd(w);
  return nullptr;
}

namespace {

// The caller must take ownership of the returned data.
QMimeData* FileUrls(const std::vector<std::string>& paths) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
  mime->setUrls(urls);
  return mime;
}

}  // namespace

DWORD AfxDragFilesOut(HWND source, const std::vector<std::string>& paths, HCURSOR accepted, HCURSOR refused) {
  AfxWindow* w = AfxWin(source);
  if (!AfxIsLive(w) || !w->widget || paths.empty()) return DROPEFFECT_NONE;
  if (!AfxDesktopDrags()) {
    // AfxDragLoop only borrows the data, so it is freed here after Run. In the other branch
    // setMimeData hands it to the QDrag.
    std::unique_ptr<QMimeData> mime(FileUrls(paths));
    return AfxDragLoop(mime.get(), Qt::CopyAction, accepted, refused).Run() == Qt::CopyAction ? DROPEFFECT_COPY
                                                                                              : DROPEFFECT_NONE;
  }
  auto* drag = new QDrag(w->widget.data());
  drag->setMimeData(FileUrls(paths));
  // A standard shape has no picture of its own: the desktop's stays.
  for (auto [h, action] : {std::pair{accepted, Qt::CopyAction}, std::pair{refused, Qt::IgnoreAction}}) {
    // A null handle gives a null pixmap too, so it also leaves the desktop's cursor for that
    // action.
    const QPixmap pm = h ? AfxQCursorOf(h).pixmap() : QPixmap();
    if (!pm.isNull()) drag->setDragCursor(pm, action);
  }
  const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
  return done == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}
