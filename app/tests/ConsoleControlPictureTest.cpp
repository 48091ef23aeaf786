// The console controls as they look at rest, pressed and focused, against
// references at the screen's scale (ConsoleControlsAtScale2 runs them again
// at twice the size): a knob, a volume fader with markings (minus infinity
// in the symbol face, a tick without a label), a pan and a send slider, a
// gradient button, a menu button, a check-bit button and a zoom fader with
// end squares.
#include <gtest/gtest.h>

#include <QPainter>

#include "AfxImageCompare.h"
#include "CChkBit.h"
#include "CGradientButton.h"
#include "CMFC_Fader2.h"
#include "CMFC_Knob2.h"
#include "CMFC_PanFader2.h"
#include "CMenuButton.h"
#include "CZoomFader.h"
#include "ConsoleControlTestSupport.h"

using namespace fmtest;

namespace {

class ConsoleControlPicture : public ::testing::Test {
 protected:
  ConsoleControlPicture()
      : m_zoom(0.0f, 100.0f, 0.0f, 100.0f, 60.0f, 0.0f, FALSE, TRUE, "Zoom", "(?)", FALSE, 128, RGB(128, 0, 0), FALSE,
               FALSE, TRUE, FALSE, 0.0f, 4, FALSE, GetSysColor(COLOR_BTNTEXT), TRUE),
        m_button(1),
        m_check(1, FALSE) {}
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Controls", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 160), nullptr, 0));
    m_owner.ShowWindow(SW_SHOW);
    ASSERT_TRUE(m_knob.Create(WS_VISIBLE, CRect(10, 10, 50, 50), &m_owner, 1));
    m_knob.Init(0, 127, 100, 0, 0, 127, 6, 0, 1, 0, 1, GetSysColor(COLOR_BTNFACE), RGB(200, 0, 0));
    ASSERT_TRUE(m_fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(60, 10, 100, 146), &m_owner, 2));
    m_fader.Init(-90.0f, 10.0f, -6.0f, -90.0f, 10.0f);
    m_fader.SetMarkingsCaption("dB");
    const struct {
      const char* label;
      float value;
      int flags;
    } marks[] = {{"10", 10, 0}, {"0", 0, 0}, {"-6", -6, 2}, {"", -20, 3}, {"-\xA5", -90, 1}};
    m_fader.SetMarkingCount(5);
    for (int i = 0; i < 5; ++i) m_fader.SetMarking(i, marks[i].label, marks[i].value, marks[i].flags);
    ASSERT_TRUE(m_pan.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(110, 10, 223, 30), &m_owner, 3));
    m_pan.Init(-1.0f, 1.0f, 0.25f, -1.0f, 1.0f, 0, RGB(0, 128, 0), "");
    ASSERT_TRUE(m_send.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(110, 36, 223, 56), &m_owner, 4));
    m_send.Init(0.0f, 127.0f, 90.0f, 0.0f, 127.0f, 0, RGB(0, 0, 160), "Send");
    ASSERT_TRUE(m_button.Create("Mute", WS_VISIBLE | WS_BORDER | BS_AUTOCHECKBOX | BS_CENTER, CRect(110, 62, 160, 82),
                                &m_owner, 5, 0));
    ASSERT_TRUE(m_menu.Create("", WS_VISIBLE, CRect(166, 62, 236, 82), &m_owner, 6));
    for (const char* item : {"Port 1", "Port 2", "Port 3"}) m_menu.AddItem(MF_STRING, item);
    m_menu.SelectByPosition(1);
    ASSERT_TRUE(m_check.Create("Rec", WS_VISIBLE | WS_BORDER | BS_AUTOCHECKBOX, CRect(110, 88, 150, 108), &m_owner, 7, 0));
    ASSERT_TRUE(m_zoom.Create(WS_VISIBLE, CRect(110, 114, 230, 126), &m_owner, 8));
    // The captions in a font of the test's own, whatever the program's
    // screen fonts are at the time.
    m_font.CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    m_button.SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
    m_check.SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
    m_menu.SetFont(&m_font, TRUE);
  }
  void TearDown() override { m_owner.DestroyWindow(); }
  std::vector<CWnd*> Controls() {
    return {&m_knob, &m_fader, &m_pan, &m_send, &m_button, &m_menu, &m_check, &m_zoom};
  }
  // The owner with every control drawn anew; with `focused` each control
  // is drawn as it is while it has the focus (one at a time, put together).
  QImage Picture(bool focused) {
    CWnd other;
    other.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(280, 150, 290, 158), &m_owner, 99);
    other.SetFocus();
    for (CWnd* c : Controls()) c->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    QImage canvas = m_owner.AfxGrab();
    if (focused) {
      QPainter p(&canvas);
      const qreal d = canvas.devicePixelRatio();
      for (CWnd* c : Controls()) {
        c->SetFocus();
        c->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CRect r;
        c->GetWindowRect(&r);
        m_owner.ScreenToClient(&r);
        QImage shot = c->AfxGrab();
        shot.setDevicePixelRatio(1.0);
        p.drawImage(QPoint((int)(r.left * d), (int)(r.top * d)), shot);
      }
    }
    other.DestroyWindow();
    return canvas;
  }
  std::string Reference(const char* name) {
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    return std::string(FM_TEST_DATA_DIR) + "/" + name + (doubled ? "@2x.png" : ".png");
  }
  CFont m_font;
  CCodeRecorder m_owner;
  CMFC_Knob2 m_knob;
  CMFC_Fader2 m_fader;
  CMFC_PanFader2 m_pan;
  CMFC_VertFader m_send;
  CZoomFader m_zoom;
  CGradientButton m_button;
  CMenuButton m_menu;
  CChkBit m_check;
};

TEST_F(ConsoleControlPicture, AtRest) {
  EXPECT_EQ(AfxCompareWithReference(Picture(false), Reference("console-controls-rest"), 8, 0), "");
}

TEST_F(ConsoleControlPicture, PressedAndHeld) {
  // The buttons held down, the zoom fader's plus square pressed, the
  // faders held (their background in the cap colour).
  Press(m_button.AfxGetWidget(), QPoint(10, 10));
  Press(m_check.AfxGetWidget(), QPoint(10, 10));
  m_zoom.m_bHiPressed = TRUE;
  m_fader.SetCapColour(RGB(0, 0, 160));
  m_fader.m_bHold = TRUE;
  m_send.m_bHold = TRUE;
  m_knob.SetHold(TRUE);
  m_owner.Pump();
  EXPECT_EQ(AfxCompareWithReference(Picture(false), Reference("console-controls-pressed"), 8, 0), "");
  ReleaseCapture();
}

TEST_F(ConsoleControlPicture, Focused) {
  EXPECT_EQ(AfxCompareWithReference(Picture(true), Reference("console-controls-focused"), 8, 0), "");
}

}  // namespace
