// What the console controls' tests share: a parent that records every
// WM_COMMAND its children deliver, in arrival order, each marked sent or
// posted (it came from the queue), and the mouse input the tests give a
// control.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "AfxGdi.h"
#include "CWnd.h"
#include "win32/Win32Time.h"

namespace fmtest {

class CCodeRecorder : public CWnd {
 public:
  struct CCode {
    int nId, nCode;
    bool bSent;
    DWORD nAt;  // GetTickCount at arrival
  };
  BOOL OnCommand(WPARAM w, LPARAM) override {
    m_codes.push_back({LOWORD(w), HIWORD(w), !AfxCurrentMessageWasPosted(), GetTickCount()});
    return TRUE;
  }
  void Pump() { AfxPumpMessages(); }
  // "8000p 0203s …": each code of the control in hex with p (posted) or s (sent).
  std::string Trace(int nId) {
    Pump();
    std::string out;
    for (const CCode& c : m_codes) {
      if (c.nId != nId) continue;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%s%04x%c", out.empty() ? "" : " ", c.nCode, c.bSent ? 's' : 'p');
      out += buf;
    }
    return out;
  }
  void Clear() {
    Pump();
    m_codes.clear();
  }
  std::vector<CCode> m_codes;
};

inline void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, mods);
  QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton b = Qt::LeftButton, Qt::MouseButtons held = Qt::NoButton) {
  SendMouse(w, QEvent::MouseButtonPress, b, held | b, at, mods);
}
inline void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::MouseButtons held = Qt::NoButton) {
  SendMouse(w, QEvent::MouseButtonRelease, b, held, at);
}
inline void DoubleClick(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  SendMouse(w, QEvent::MouseButtonDblClick, b, b, at);
}
inline void Drag(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseMove, Qt::NoButton, held, at, mods);
}

// Whether the window system lets the program put the pointer somewhere.
inline bool PointerWarps() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace fmtest
