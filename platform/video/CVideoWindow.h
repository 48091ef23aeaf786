// The window a video graph shows its frames in: a Qt child widget that
// paints the last frame given, scaled to fit, on black. Frames may be given
// from any thread; painting happens on the widget's own thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <mutex>
#include <vector>

class CVideoWindow : public QWidget {
 public:
  explicit CVideoWindow(QWidget* parent = nullptr);
  ~CVideoWindow() override;

  // width x height pixels 0xAARRGGBB; null pixels show black.
  void SetFrame(const uint32_t* pixels, int width, int height);
  // The frame as last given (a copy), null before the first.
  QImage GetFrame() const;
  int GetVideoWidth() const;
  int GetVideoHeight() const;
  // Whether the graph may show the window by itself when it plays.
  void SetAutoShow(bool on) { m_bAutoShow = on; }
  bool GetAutoShow() const { return m_bAutoShow; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  mutable std::mutex m_lock;
  QImage m_frame;
  bool m_bAutoShow = true;
};
