// The installed reverb on a real display (run by installed_page_check.sh
// under a virtual X server, after installing the build): made by its class
// id through the install's registry, its page shown in the property frame,
// a knob dragged, and a screenshot of what the screen shows.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>
#include <string>

#include "CHallmere.h"
#include "EffectPageTest.h"
#include "HallmereRes.h"
#include "afx/AfxPropFrame.h"
#include "afx/CPropertySheet.h"
#include "afx/CWnd.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Win32Registry.h"

namespace {

std::string InprocServer(REFCLSID clsid) {
  HKEY h = nullptr;
  const std::string key = "CLSID\\" + GuidToString(clsid) + "\\InprocServer32";
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "";
  char buf[1024] = {0};
  DWORD cb = sizeof buf - 1, type = 0;
  const LONG rc = RegQueryValueEx(h, nullptr, nullptr, &type, (LPBYTE)buf, &cb);
  RegCloseKey(h);
  return rc == ERROR_SUCCESS ? std::string(buf) : "";
}

TEST(HallmereInstalled, ThePageInThePropertyFrameTakesAKnobDrag) {
  const char* prefix = std::getenv("FM_INSTALL_PREFIX");
  const char* shot = std::getenv("FM_SCREENSHOT");
  if (!prefix || !shot) GTEST_SKIP() << "runs from an install (installed_page_check.sh)";
  EXPECT_EQ(InprocServer(CLSID_Hallmere).rfind(prefix, 0), 0u) << "the install's library serves the class";
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IBaseFilter* reverb = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_Hallmere, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&reverb), S_OK);
  IHallmereParams* params = nullptr;
  ASSERT_EQ(reverb->QueryInterface(IID_IHallmereParams, (void**)&params), S_OK);
  params->put_Decay(1);
  bool dragged = false, saved = false;
  EXPECT_EQ(effectpage::InPropertyFrame(reverb, CLSID_HallmerePage,
                                        [&](CPropertySheet*, CWnd* page) {
                                          HWND knob = page ? GetDlgItem(*page, IDC_DECAY) : nullptr;
                                          if (knob) {
                                            effectpage::DragKnobUp(knob, 8);
                                            dragged = true;
                                          }
                                          // Let the window system show the frame, then take the screen.
                                          for (int i = 0; i < 20; i++) {
                                            AfxPumpMessages();
                                            QGuiApplication::processEvents();
                                          }
                                          if (QScreen* screen = QGuiApplication::primaryScreen())
                                            saved = screen->grabWindow(0).save(shot, "PNG");
                                        }),
            S_OK);
  EXPECT_TRUE(dragged);
  EXPECT_TRUE(saved) << shot;
  double decay = 0;
  params->get_Decay(&decay);
  EXPECT_NEAR(decay, 1 + 80 * 0.005 * 4.8, 1e-4) << "80 pixels up: a third of 0.2 .. 5 and more";
  params->Release();
  reverb->Release();
  CoUninitialize();
}

}  // namespace
