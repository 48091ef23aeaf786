// The console's gradient button (toggles, double-clicks, blinking) and menu
// button (items with data, columns, keys, choices from its menu), and what
// each tells its parent, posted or sent.
#include <gtest/gtest.h>

#include <chrono>

#include "CGradientButton.h"
#include "CMenuButton.h"
#include "ConsoleControlTestSupport.h"

using namespace fmtest;

namespace {

// Puts real buttons under a visible parent window, drives them with Qt mouse and key events, and
// checks two things after each step: the control's own state and the text of the codes its parent
// received. Trace pumps the queue before it reads, so posted codes are in, but it keeps what it
// has read; a test calls Clear between cases or sees the codes add up. The menu button tests
// derive from the same fixture and start from a filled menu. TearDown puts back the global
// settings a test may have changed.
class ConsoleButton : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    m_owner.ShowWindow(SW_SHOW);
  }
  // The popup hook and the screen size are set through global functions and outlast the test. The
  // hook's lambda refers to locals of the test body, which are gone by now, so it must not stay
  // set for the next test.
  void TearDown() override {
    AfxSetTrackPopupHook(nullptr);
    AfxSetScreenSize(0, 0);
    m_owner.DestroyWindow();
  }
  static constexpr int kId = 91;
  CCodeRecorder m_owner;
};

// The press alone posts 0201. A release inside adds 0000, and on a check box 8000 before it; a
// release at (90, 90), outside the 40 x 20 button, adds nothing and leaves the check as it was.
TEST_F(ConsoleButton, AToggleTogglesOnAReleaseInsideOnlyAndADoubleClickDoesNotToggleAgain) {
  const struct {
    DWORD style;
    QPoint release;
    int check;
    const char* trace;
  } cases[] = {
      {BS_AUTOCHECKBOX, QPoint(10, 10), 1, "0201p 8000p 0000p"},
      {BS_AUTOCHECKBOX, QPoint(90, 90), 0, "0201p"},  // outside: back to its look
      {BS_PUSHBUTTON, QPoint(10, 10), 0, "0201p 0000p"},
      {BS_PUSHBUTTON, QPoint(90, 90), 0, "0201p"},
  };
  for (const auto& c : cases) {
    CGradientButton b(1);
    ASSERT_TRUE(b.Create("M", WS_VISIBLE | c.style, CRect(0, 0, 40, 20), &m_owner, kId, 0));
    QWidget* w = b.AfxGetWidget();
    Press(w, QPoint(10, 10));
    EXPECT_TRUE(b.m_bPressed);
    Drag(w, c.release);
    Release(w, c.release);
    EXPECT_EQ(b.GetCheck(), c.check) << c.style << " " << c.release.x();
    EXPECT_EQ(b.m_bPressed != 0, c.check != 0) << "the look follows the state";
    EXPECT_EQ(m_owner.Trace(kId), c.trace) << c.style << " " << c.release.x();
    m_owner.Clear();
  }
  CGradientButton t(1);
  ASSERT_TRUE(t.Create("M", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 40, 20), &m_owner, kId, 0));
  QWidget* w = t.AfxGetWidget();
  Press(w, QPoint(10, 10));
  Release(w, QPoint(10, 10));
  // The first click has already set the check to 1. The second press arrives as a double-click and
  // adds only 0005, its release adds nothing, and a second toggle would show as a check of 0.
  DoubleClick(w, QPoint(10, 10));
  Release(w, QPoint(10, 10));
  EXPECT_EQ(t.GetCheck(), 1);
  EXPECT_EQ(m_owner.Trace(kId), "0201p 8000p 0000p 0005p");
}

TEST_F(ConsoleButton, SetCheckOfTheCurrentStatePostsNothingAndANotClickableButtonOnlyTakesTheFocus) {
  CGradientButton b(1);
  ASSERT_TRUE(b.Create("Mute", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 40, 20), &m_owner, kId, 0));
  b.SetCheck(0);
  EXPECT_EQ(m_owner.Trace(kId), "");
  // This is the one real change of state, so the trace further down holds a single 8000, although
  // SetCheck(1) and BM_SETSTATE follow.
  b.SendMessage(BM_SETCHECK, 1);
  EXPECT_EQ(b.SendMessage(BM_GETCHECK), 1);
  b.SetCheck(1);
  b.SendMessage(BM_SETSTATE, 6);  // & 3 = 2: left as it is
  EXPECT_EQ(m_owner.Trace(kId), "8000p");
  EXPECT_EQ(b.SendMessage(WM_GETDLGCODE), 0x2040);
  m_owner.Clear();
  b.SetClickable(FALSE);
  CGradientButton other(1);
  ASSERT_TRUE(other.Create("x", WS_VISIBLE, CRect(50, 0, 90, 20), &m_owner, kId + 1, 0));
  // The focus is put elsewhere first; otherwise the check that b has it would not show that the
  // press moved it.
  other.SetFocus();
  Press(b.AfxGetWidget(), QPoint(10, 10));
  Release(b.AfxGetWidget(), QPoint(10, 10));
  EXPECT_EQ(CWnd::GetFocus(), &b);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(b.GetCheck(), 1);
  EXPECT_EQ(m_owner.Trace(kId), "");
  // Keys: Enter toggles (without the check's own report), the others only tell.
  const struct {
    Qt::Key key;
    int check;
    const char* trace;
  } keys[] = {{Qt::Key_Return, 0, "0100p"}, {Qt::Key_Tab, 0, "0100p"}, {Qt::Key_Escape, 0, "0100p"},
              {Qt::Key_A, 0, ""}, {Qt::Key_Return, 1, "0100p"}};
  // The cases run on one button and build on each other: it starts checked, the first Enter takes
  // it to 0, the next three keys leave it there and the last Enter brings it back to 1. Enter
  // works although the button is not clickable.
  for (const auto& k : keys) {
    m_owner.Clear();
    QTest::keyClick(b.AfxGetWidget(), k.key);
    EXPECT_EQ(b.GetCheck(), k.check) << k.key;
    EXPECT_EQ(m_owner.Trace(kId), k.trace) << k.key;
  }
}

TEST_F(ConsoleButton, ABlinkingButtonHidesItsCaptionOneQuarterOfEverySecond) {
  CGradientButton b(1);
  b.SetBlink(TRUE);
  ASSERT_TRUE(b.Create("W", WS_VISIBLE, CRect(0, 0, 40, 20), &m_owner, kId, 0));
  // Takes the pixel at (3, 3) as the face and looks for any other colour in the area 3..37 by
  // 3..17. The grab is in device pixels, so each coordinate is multiplied by the pixel ratio.
  auto captionShows = [&] {
    b.Invalidate(FALSE);
    b.UpdateWindow();
    const QImage img = b.AfxGrab().convertToFormat(QImage::Format_RGB32);
    // Inside the focus frame (1 pixel in): the caption or the face alone.
    const qreal d = img.devicePixelRatio();
    const QRgb face = img.pixel((int)(3 * d), (int)(3 * d));
    for (int y = (int)(3 * d); y < (int)(17 * d); ++y)
      for (int x = (int)(3 * d); x < (int)(37 * d); ++x)
        if (img.pixel(x, y) != face) return true;
    return false;
  };
  b.SetCheck(1);
  EXPECT_EQ(b.m_nBlinkPhase, 1);
  EXPECT_TRUE(captionShows());
  const auto start = std::chrono::steady_clock::now();
  std::vector<int> phases;
  // The ten seconds only bound the wait, so a timer that does not run fails the test instead of
  // hanging it. Only changes of phase are stored, the first one measured against phase 1.
  while (phases.size() < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    AfxWaitAndPumpMessages();
    if (phases.empty() ? b.m_nBlinkPhase != 1 : b.m_nBlinkPhase != phases.back()) phases.push_back(b.m_nBlinkPhase);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(phases, (std::vector<int>{2, 3, 0}));
  EXPECT_GE(ms, 3 * 250 - 80) << "a tick every 250 ms (never faster)";
  EXPECT_FALSE(captionShows()) << "hidden in phase 0";
  b.SetCheck(0);
  const int phase = b.m_nBlinkPhase;
  // 300 ms is longer than one 250 ms tick, so a timer still running would have moved the phase.
  Sleep(300);
  AfxPumpMessages();
  EXPECT_EQ(b.m_nBlinkPhase, phase) << "no blinking while unchecked";
  EXPECT_TRUE(captionShows());
}

class ConsoleMenuButton : public ConsoleButton {
 protected:
  // Item i gets the data 100 + i, so data 102 belongs to index 2, "Port 3". An ASSERT that fails
  // in here leaves only this helper, not the test that called it.
  void Fill(CMenuButton& m, int n) {
    ASSERT_TRUE(m.Create("", WS_VISIBLE, CRect(0, 0, 60, 18), &m_owner, kId));
    for (int i = 0; i < n; ++i) {
      const CString text = CString("Port ") + CString(std::to_string(i + 1).c_str());
      ASSERT_EQ(m.AddItem(MF_STRING, text), i);
      m.SetItemData(i, 100 + i);
    }
    m_owner.Clear();
  }
};

TEST_F(ConsoleMenuButton, NothingSelectedAnswersNoneAndTheKeysTellOnlyWhenTheyMove) {
  CMenuButton m;
  Fill(m, 3);
  EXPECT_EQ(m.GetSelectedData(), -500);
  EXPECT_EQ(m.GetSelectedIndex(), -500);
  EXPECT_EQ(m.GetSelectedText(), "");
  EXPECT_EQ(m.GetItemData(3), -500);
  EXPECT_EQ(m.SetItemData(-1, 5), -500);
  QWidget* w = m.AfxGetWidget();
  const struct {
    int selected;  // -1: none
    Qt::Key key;
    int after;
    const char* trace;  // the parent hears low word 0, the item's command id
  } cases[] = {
      {-1, Qt::Key_Down, -500, ""}, {-1, Qt::Key_Up, -500, ""},     {0, Qt::Key_Up, 0, ""},
      {2, Qt::Key_Down, 2, ""},     {0, Qt::Key_Down, 1, "8002s"}, {2, Qt::Key_Up, 1, "8002s"},
  };
  // The two cases without a selection come first, while nothing has been selected yet; moving them
  // behind the others would make them depend on what SetText does to a selection.
  for (const auto& c : cases) {
    m.SetText("free");
    if (c.selected >= 0) {
      ASSERT_TRUE(m.SelectByPosition(c.selected));
    }
    m_owner.Clear();
    QTest::keyClick(w, c.key);
    EXPECT_EQ(m.GetSelectedIndex(), c.after) << c.selected << " " << c.key;
    EXPECT_EQ(m_owner.Trace(0), c.trace) << c.selected << " " << c.key;
  }
  ASSERT_TRUE(m.SelectByData(102));
  EXPECT_EQ(m.GetSelectedText(), "Port 3");
  EXPECT_EQ(m.GetSelectedData(), 102);
  EXPECT_FALSE(m.SelectByData(7));
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(m_owner.Trace(kId), "0100p");
}

TEST_F(ConsoleMenuButton, AChoiceFromTheMenuSelectsAndTellsOnceAndAnExplicitIdGoesAsItIs) {
  CMenuButton m;
  Fill(m, 3);
  ASSERT_EQ(m.AddItem(MF_STRING, "Other...", 40999), 3);
  m.SetToolTipPrefix("Output: ");
  UINT choose = CMenuButton::kFirstItemId + 1;
  // The hook's return value stands for the user's choice. It reads choose by reference, so the
  // later assignment of 40999 changes what the next click picks.
  AfxSetTrackPopupHook([&](HMENU, POINT, CWnd* owner) {
    EXPECT_EQ(owner, &m);
    return choose;
  });
  QWidget* b = m.GetButton().AfxGetWidget();
  auto click = [&] {
    Press(b, QPoint(5, 5));
    Release(b, QPoint(5, 5));
    m_owner.Pump();  // the click reaches the menu button posted
  };
  click();
  EXPECT_EQ(m.GetSelectedIndex(), 1);
  EXPECT_EQ(m.GetToolTipText(), "Output: Port 2");
  CString caption;
  m.GetButton().GetWindowText(caption);
  EXPECT_EQ(caption, "Port 2");
  EXPECT_EQ(m_owner.Trace(0), "8002s");
  click();
  EXPECT_EQ(m_owner.Trace(0), "8002s") << "the selected item again: nothing";
  m_owner.Clear();
  choose = 40999;
  click();
  EXPECT_EQ(m_owner.Trace(40999 & 0xFFFF), "0000s");
  EXPECT_EQ(m.GetSelectedIndex(), 1) << "an explicit id selects nothing";
  // The right button on the button: its own report, sent on.
  m_owner.Clear();
  Press(b, QPoint(5, 5), Qt::NoModifier, Qt::RightButton);
  Release(b, QPoint(5, 5), Qt::RightButton);
  m_owner.Pump();
  EXPECT_EQ(m_owner.Trace(CMenuButton::kButtonId), "0008s");
}

// Only item 32 may carry the column break, so items 0 to 31 fill the first column and 32 to 39 the
// second. The screen size is set before the items are added.
TEST_F(ConsoleMenuButton, ItemsPastTheScreensHeightGoIntoFurtherColumns) {
  AfxSetScreenSize(800, 600);  // 31 menu lines of 19 pixels
  CMenuButton m;
  Fill(m, 40);
  EXPECT_EQ(m.GetColumnCount(), 2);
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ((m.GetMenu().GetMenuState((UINT)i, MF_BYPOSITION) & MF_MENUBARBREAK) != 0, i == 32) << i;
  m.ResetContent();
  EXPECT_EQ(m.GetColumnCount(), 1);
  EXPECT_EQ(m.GetItemCount(), 0);
  EXPECT_EQ(m.InsertItem(0, MF_STRING, "First"), 0);
  // The menu holds one item here, so position 5 lies past its end and the insertion is refused.
  EXPECT_EQ(m.InsertItem(5, MF_STRING, "Far"), -500);
}

}  // namespace
