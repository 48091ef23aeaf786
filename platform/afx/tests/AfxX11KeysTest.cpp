// On an X display, a key press that waits undispatched in the event queue
// is seen by GetAsyncKeyState: the server's own key state answers, and no
// event is dispatched. Runs under a virtual X server (x11_keys_check.sh);
// elsewhere it skips.
#include <gtest/gtest.h>

#include <QApplication>
#include <thread>

#include "AfxX11Keys.h"
#include "CWnd.h"
#include "win32/Win32Ui.h"

#ifdef FM_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

TEST(AfxX11Keys, AQueuedEscapeIsSeenWithoutDispatching) {
  AfxEnsureApplication();
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(nullptr, x11);
  Display* d = x11->display();
  const KeyCode esc = XKeysymToKeycode(d, XK_Escape);
  ASSERT_NE(0, esc);
  auto wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  GetAsyncKeyState(VK_ESCAPE);  // forgets any earlier press
  wait();
  EXPECT_EQ(0, GetAsyncKeyState(VK_ESCAPE) & 0x8001);
  // The press reaches the server; the program reads no events meanwhile.
  XTestFakeKeyEvent(d, esc, True, 0);
  XFlush(d);
  wait();
  const SHORT held = GetAsyncKeyState(VK_ESCAPE);
  EXPECT_EQ(0x8000, held & 0x8000) << "down";
  EXPECT_EQ(1, held & 1) << "pressed since asked";
  EXPECT_EQ(0, GetKeyState(VK_ESCAPE) & 0x8000) << "no key event was dispatched";
  XTestFakeKeyEvent(d, esc, False, 0);
  XFlush(d);
  wait();
  EXPECT_EQ(0, GetAsyncKeyState(VK_ESCAPE) & 0x8000) << "up again";
  // Keys the server is not asked about keep the dispatched state only.
  EXPECT_EQ(0, GetAsyncKeyState('A') & 0x8001);
  QCoreApplication::processEvents();
}

// The on-screen keyboard's window of another X client is found by its class
// and comes to the top of the stack; an unknown class finds nothing.
TEST(AfxX11Keys, AnotherClientsWindowIsFoundByItsClassAndRaised) {
  AfxEnsureApplication();
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, other);
  const Window root = DefaultRootWindow(other);
  auto make = [&](const char* cls) {
    Window w = XCreateSimpleWindow(other, root, 10, 10, 100, 60, 0, 0, 0);
    XClassHint hint{};
    hint.res_name = const_cast<char*>("clavora");
    hint.res_class = const_cast<char*>(cls);
    XSetClassHint(other, w, &hint);
    XMapWindow(other, w);
    return w;
  };
  const Window keyboard = make("VeltraneKeyboard");
  const Window above = make("SomethingElse");
  XSync(other, False);
  auto stackIndex = [&](Window w) {
    Window r = 0, p = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    int at = -1;
    if (XQueryTree(other, root, &r, &p, &kids, &n))
      for (unsigned i = 0; i < n; ++i)
        if (kids[i] == w) at = (int)i;
    if (kids) XFree(kids);
    return at;
  };
  ASSERT_LT(stackIndex(keyboard), stackIndex(above));
  EXPECT_FALSE(AfxX11RaiseWindowOfClass("NoSuchProgram"));
  EXPECT_TRUE(AfxX11RaiseWindowOfClass("VeltraneKeyboard"));
  XSync(other, False);
  EXPECT_GT(stackIndex(keyboard), stackIndex(above)) << "raised above the other window";
  XDestroyWindow(other, keyboard);
  XDestroyWindow(other, above);
  XCloseDisplay(other);
}

// A lock key's state is the server's indicator, whatever the program saw.
TEST(AfxX11Keys, ALockKeysStateIsTheServersIndicator) {
  AfxEnsureApplication();
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  Display* d = qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  const KeyCode caps = XKeysymToKeycode(d, XK_Caps_Lock);
  ASSERT_NE(0, caps);
  const int before = AfxX11LockOn(VK_CAPITAL);
  ASSERT_GE(before, 0) << "the server has a Caps Lock indicator";
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
  auto press = [&] {
    XTestFakeKeyEvent(d, caps, True, 0);
    XTestFakeKeyEvent(d, caps, False, 0);
    XFlush(d);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  press();
  EXPECT_EQ(AfxX11LockOn(VK_CAPITAL), before ^ 1);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before ^ 1) << "without any key event dispatched";
  press();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, before);
  EXPECT_EQ(AfxX11LockOn(0x41), -1) << "no indicator for other keys";
  QCoreApplication::processEvents();
}
#endif
