// On an X display, Esc pressed while a program loops on the user-interface
// thread stops it, though the loop reads no events: the layer sees the
// press at the X server. Runs under a virtual X server (the X key-state
// check script); elsewhere it skips.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "AfxMsgBox.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CWnd.h"
#include "Ksl.h"
#include "KslLanguage.h"
#include "win32/Win32Ui.h"

#ifdef FM_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
Display* g_display = nullptr;
unsigned long g_evals = 0;
constexpr unsigned long kPressAt = 1000, kGiveUpAt = 20000000;

// Presses Escape at the server once the loop runs; should the layer never
// see it, a press injected into the layer ends the loop (and the test fails).
void PressEscapeAtTheServer() {
  ++g_evals;
  if (g_evals == kPressAt) {
    XTestFakeKeyEvent(g_display, XKeysymToKeycode(g_display, XK_Escape), True, 0);
    XFlush(g_display);
  } else if (g_evals == kGiveUpAt) {
    AfxSetAsyncKeyState(VK_ESCAPE, true);
  }
}
}  // namespace

TEST(KslX11, EscapeAtTheServerStopsALoopThatReadsNoEvents) {
  AfxEnsureApplication();
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
  g_display = qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  SetSongFrameAndView(nullptr, nullptr);
  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, doc);
  g_evals = 0;
  KslSetEvalHook(PressEscapeAtTheServer);
  std::string last;
  {
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    char reply[64] = "";
    KslRunProgram(doc, "(while 1 (do))", reply, sizeof reply);
    EXPECT_STREQ("#ERROR#", reply);
    if (!AfxMessageBoxLog().empty()) last = AfxMessageBoxLog().back().text;
  }
  KslSetEvalHook(nullptr);
  XTestFakeKeyEvent(g_display, XKeysymToKeycode(g_display, XK_Escape), False, 0);
  XFlush(g_display);
  AfxSetAsyncKeyState(VK_ESCAPE, false);
  EXPECT_EQ("KSL Error 022:\n  User pressed Cancel", last);
  EXPECT_LT(g_evals, kGiveUpAt) << "the press at the server was not seen";
  CMessageBoxAnswer no(IDNO);
  DestroyDocTemplate();
}
#endif
