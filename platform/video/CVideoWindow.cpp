#include "CVideoWindow.h"

#include <QMetaObject>
#include <QPainter>

CVideoWindow::CVideoWindow(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(320, 240);
}

CVideoWindow::~CVideoWindow() = default;

void CVideoWindow::SetFrame(const uint32_t* pixels, int width, int height) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!pixels || width <= 0 || height <= 0) {
      m_frame = QImage();
    } else {
      m_frame = QImage(width, height, QImage::Format_RGB32);
      for (int y = 0; y < height; ++y)
        std::copy(pixels + (size_t)y * (size_t)width, pixels + (size_t)(y + 1) * (size_t)width,
                  reinterpret_cast<uint32_t*>(m_frame.scanLine(y)));
    }
  }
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
  QSize s = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
  QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
  p.drawImage(r, m_frame);
}
