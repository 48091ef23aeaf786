// What the panel window tests share: a panel over a song of three MIDI
// tracks shown in a real panel window inside a parent window, offscreen;
// input goes in as the window's messages, beeps are counted.
#pragma once

#include <memory>

#include "AfxWndClass.h"
#include "CPanelWindow.h"
#include "CWPointerCtl.h"
#include "WidgetTestSupport.h"
#include "win32/Win32Beep.h"

struct BeepCounter : IBeepSink {
  void Tone(DWORD freq, DWORD) override { beeps += freq != 0; }
  int beeps = 0;
};

class PanelWindowTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    previousSink = SetBeepSink(&beeper);
    ASSERT_TRUE(parent.CreateEx(0, "PanelWindowTestParent", "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 180),
                                nullptr, 0));
    pw = std::make_unique<CPanelWindow>(panel.get());
    RECT r{0, 0, 200, 150};
    hwnd = pw->Create(parent.m_hWnd, 0, &r);
    ASSERT_TRUE(hwnd);
  }
  void TearDown() override {
    CPanelWindow::s_nDragState = 0;
    CPanelWindow::s_bRingAdjust = FALSE;
    pw.reset();
    parent.DestroyWindow();
    SetBeepSink(previousSink);
    for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_CONTROL, VK_SHIFT}) AfxSetAsyncKeyState(vk, false);
    PanelMouseCapture::s_pCaptured = nullptr;
    WidgetTest::TearDown();
  }
  // A mouse message at a client point.
  void Mouse(UINT msg, int x, int y, UINT keys = 0) { ::SendMessage(hwnd, msg, keys, MAKELPARAM(x, y)); }
  void Key(UINT vk, bool down = true) { ::SendMessage(hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, 1); }
  void Char(char ch) { ::SendMessage(hwnd, WM_CHAR, (BYTE)ch, 1); }
  CRect Frame(CWidget* w) const { return w->GetCtl()->m_rcFrame; }
  // A plain widget of the kind placed at (x, y), w x h, without text strips.
  CWidget* Place(int kind, int x, int y, int w, int h, CWCluster* parentCluster = nullptr) {
    CWidget* widget = Make(kind, 0, 127, parentCluster);
    widget->MoveTo(x, y, w, h);
    return widget;
  }

  BeepCounter beeper;
  IBeepSink* previousSink = nullptr;
  CWnd parent;
  std::unique_ptr<CPanelWindow> pw;
  HWND hwnd = nullptr;
};
