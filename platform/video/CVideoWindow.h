// The window a video graph shows its frames in: a Qt child widget that
// paints the last frame given, scaled to fit, on black. Frames may be given
// from any thread; painting happens on the widget's own thread.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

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

  // The widget the window lives in as a child (null: none, hidden). When
  // the owner goes first the window leaves it rather than die with it: the
  // graph owns the window.
  void SetOwnerWidget(QWidget* owner);
  QWidget* GetOwnerWidget() const { return m_owner; }
  // The window that hears the keys and mouse buttons pressed on the
  // picture, as WM_KEYDOWN, WM_LBUTTONDOWN and WM_RBUTTONDOWN in its own
  // client coordinates (null: nobody).
  void SetMessageDrain(HWND drain) { m_hDrain = drain; }
  HWND GetMessageDrain() const { return m_hDrain; }
  // Full screen: a window of its own over the whole screen; back: a child of
  // its owner again at the place it had.
  void SetFullScreen(bool on);
  bool IsFullScreen() const { return m_bFullScreen; }
  void SetFullScreenCaption(const QString& caption) { m_strCaption = caption; }
  // Told when full screen ends without being asked (the window manager
  // closed the full-screen window), once the window is back in its owner.
  // One handler at a time; the key lets its setter remove only its own.
  void SetFullScreenLostHandler(const void* key, std::function<void()> handler);
  void ClearFullScreenLostHandler(const void* key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A message to the drain at the widget point.
  void Drain(UINT msg, WPARAM wParam, QPoint at);
  QPointer<QWidget> m_owner;
  QMetaObject::Connection m_ownerGone;
  HWND m_hDrain = nullptr;
  bool m_bFullScreen = false;
  QRect m_windowed;
  QString m_strCaption;
  mutable std::mutex m_lock;
  QImage m_frame;
  bool m_bAutoShow = true;
  const void* m_pLostKey = nullptr;
  std::function<void()> m_lost;
};
