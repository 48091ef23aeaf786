/*
 * Keeps the last frame under a mutex and paints it, moves the widget between its owner and a
 * full-screen window, and turns keys and mouse buttons into posted messages. SetFrame fills the
 * shared image on the calling thread and queues a repaint; paintEvent reads the image under the
 * same lock. The owner, the full-screen flag and the handler have no lock, so they belong to the
 * widget's own thread.
 */
#include "CVideoWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include "afx/AfxWndImpl.h"
#include "afx/CWnd.h"
#include "win32/Win32PostQueue.h"

CVideoWindow::CVideoWindow(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(320, 240);
}

CVideoWindow::~CVideoWindow() { QObject::disconnect(m_ownerGone); }

void CVideoWindow::SetOwnerWidget(QWidget* owner) {
  // Leaves full screen first, so that the reparenting below starts from the windowed state with
  // the flag cleared.
  if (m_bFullScreen) SetFullScreen(false);
  QObject::disconnect(m_ownerGone);
  hide();
  setParent(owner);
  m_owner = owner;
  if (owner) {
    // QObject's destructor tells before it deletes its children.
    m_ownerGone = QObject::connect(owner, &QObject::destroyed, this, [this] {
      hide();
      setParent(nullptr);
      m_owner = nullptr;
    });
  }
}

void CVideoWindow::SetFullScreen(bool on) {
  if (on == m_bFullScreen) return;
  if (on) {
    // Read before showFullScreen replaces the geometry; the way back restores this one.
    m_windowed = geometry();
    setParent(nullptr, Qt::Window);
    setWindowTitle(m_strCaption);
    m_bFullScreen = true;
    showFullScreen();
    return;
  }
  m_bFullScreen = false;
  hide();
  // Qt::Widget drops the window flag. Without an owner the widget stays hidden rather than appear
  // as a top-level window.
  setParent(m_owner, Qt::Widget);
  setGeometry(m_windowed);
  if (m_owner) show();
}

void CVideoWindow::SetFullScreenLostHandler(const void* key, std::function<void()> handler) {
  m_pLostKey = key;
  m_lost = std::move(handler);
}

void CVideoWindow::ClearFullScreenLostHandler(const void* key) {
  // A setter whose handler has since been replaced leaves the newer one alone.
  if (m_pLostKey != key) return;
  m_pLostKey = nullptr;
  m_lost = nullptr;
}

void CVideoWindow::closeEvent(QCloseEvent* event) {
  if (!m_bFullScreen) return QWidget::closeEvent(event);
  // The window is the graph's: it goes back to its owner rather than close.
  event->ignore();
  SetFullScreen(false);
  if (m_lost) m_lost();
}

void CVideoWindow::Drain(UINT msg, WPARAM wParam, QPoint at) {
  if (!m_hDrain) return;
  CWnd* drain = CWnd::FromHandle(m_hDrain);
  QWidget* w = drain ? drain->AfxGetWidget() : nullptr;
  // Goes through screen coordinates to the drain's own; with no widget behind the handle the point
  // stays in this window's coordinates.
  const QPoint p = w ? w->mapFromGlobal(mapToGlobal(at)) : at;
  ::PostMessage(m_hDrain, msg, wParam, MAKELPARAM(p.x(), p.y()));
}

void CVideoWindow::keyPressEvent(QKeyEvent* event) {
  const UINT vk = AfxVirtualKey(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
  if (!vk || !m_hDrain) return QWidget::keyPressEvent(event);
  ::PostMessage(m_hDrain, WM_KEYDOWN, vk, 1);
}

void CVideoWindow::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) Drain(WM_LBUTTONDOWN, MK_LBUTTON, at);
  else if (event->button() == Qt::RightButton) Drain(WM_RBUTTONDOWN, MK_RBUTTON, at);
  else QWidget::mousePressEvent(event);
}

void CVideoWindow::SetFrame(const uint32_t* pixels, int width, int height) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!pixels || width <= 0 || height <= 0) {
      m_frame = QImage();
    } else {
      // Rows are copied, so the caller may reuse its buffer after the call.
      m_frame = QImage(width, height, QImage::Format_RGB32);
      for (int y = 0; y < height; ++y)
        std::copy(pixels + (size_t)y * (size_t)width, pixels + (size_t)(y + 1) * (size_t)width,
                  reinterpret_cast<uint32_t*>(m_frame.scanLine(y)));
    }
  }
  // update() has to run on the widget's thread, hence the queued call.
  QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

QImage CVideoWindow::GetFrame() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frame.copy();
}

int CVideoWindow::GetVideoWidth() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frame.width();
}

int CVideoWindow::GetVideoHeight() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frame.height();
}

void CVideoWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_frame.isNull()) return;
  // The owner sizes a windowed picture by its own rule of stretching; full
  // screen keeps the picture's shape.
  if (!m_bFullScreen) {
    p.drawImage(rect(), m_frame);
    return;
  }
  // A 160x120 frame in a 1920x1080 window becomes 1440x1080, drawn from x = 240 with black at both
  // sides.
  QSize s = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
  QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
  p.drawImage(r, m_frame);
}
