// Tool bars with controls laid over separators of a given width, buttons
// taken off by command, and the high-contrast switch of the settings.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Afx.h"
#include "CFrameWnd.h"
#include "CToolBar.h"
#include "testsupport/TestEnv.h"

namespace {

// Checks that a control laid over a tool bar's separator stays on it while the bar is docked,
// floated, docked on another side or loses a button. The bar subclass looks for the separator in
// PlaceControls and moves the control there; the test then compares both rectangles in the bar's
// coordinates. A second test sets and queries the high-contrast switch through
// SystemParametersInfo while a frame window records the change messages it hears.
constexpr UINT kFirst = 601, kSecond = 602, kThird = 603, kFieldId = 700;

// A bar that keeps one control over its separator of id kFieldId.
class CFieldBar : public CToolBar {
 public:
  CWnd m_field;
  void PlaceControls() override {
    for (int i = 0; i < GetCount(); ++i) {
      // The id alone is not enough, since a button could carry it too. The window check is needed
      // because the separator is inserted before the control is created.
      if (GetItemID(i) != kFieldId || !(GetButtonStyle(i) & TBBS_SEPARATOR) || !m_field.m_hWnd) continue;
      CRect r;
      GetItemRect(i, &r);
      m_field.MoveWindow(&r, FALSE);
    }
  }
};

// GetWindowRect answers in screen coordinates but GetItemRect in the bar's own, so the rectangle
// is converted before the two can be compared.
CRect RectIn(CWnd* w, CWnd* of) {
  CRect r;
  w->GetWindowRect(&r);
  of->ScreenToClient(&r);
  return r;
}

// The high-contrast switch, restored to off at the end.
struct HighContrast {
  static bool Get() {
    HIGHCONTRAST hc{sizeof(HIGHCONTRAST), 0, nullptr};
    EXPECT_TRUE(SystemParametersInfo(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0));
    return (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
  }
  static BOOL Set(bool on) {
    HIGHCONTRAST hc{sizeof(HIGHCONTRAST), on ? HCF_HIGHCONTRASTON : 0u, nullptr};
    return SystemParametersInfo(SPI_SETHIGHCONTRAST, sizeof hc, &hc, 0);
  }
  // As a destructor this also runs when a failed ASSERT leaves the test early, so the switch does
  // not stay on for the tests after it.
  ~HighContrast() { Set(false); }
};

class CSettingsWnd : public CFrameWnd {
 public:
  CSettingsWnd() {
    OnMessage(WM_SETTINGCHANGE, [this](WPARAM w, LPARAM) -> LRESULT {
      // The message's first parameter names the setting that changed, which lets the test tell
      // which one it was.
      heard.push_back((UINT)w);
      return 0;
    });
  }
  std::vector<UINT> heard;
};

}  // namespace

TEST(AfxToolBarSeparator, AControlOverASeparatorFollowsItsBar) {
  AfxEnsureApplication();
  CFrameWnd frame;
  // The frame is a local variable, so it must not delete itself when its window is destroyed.
  frame.m_bAutoDelete = FALSE;
  ASSERT_TRUE(frame.Create(nullptr, "Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 500, 200}));
  CFieldBar bar;
  ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
  const UINT ids[] = {kFirst, kSecond, kThird};
  ASSERT_TRUE(bar.SetButtons(ids, 3));
  CRect second0;
  // Taken before the separator goes in, as the reference for how far the second button moves.
  bar.GetItemRect(1, &second0);
  ASSERT_TRUE(bar.InsertSeparator(1, 90, kFieldId));
  ASSERT_TRUE(bar.m_field.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &bar, kFieldId));
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetItemID(1), kFieldId);
  EXPECT_EQ(bar.GetButtonStyle(1) & TBBS_SEPARATOR, (UINT)TBBS_SEPARATOR);
  CRect sep, second;
  bar.GetItemRect(1, &sep);
  bar.GetItemRect(2, &second);
  EXPECT_EQ(sep.Width(), 90);
  EXPECT_EQ(second.left, second0.left + 90) << "the buttons after it move along";
  EXPECT_EQ(bar.CommandToIndex(kFieldId), -1) << "a separator is no command";
  frame.EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  // Docked, floating, docked on another side: the control stays over its separator.
  struct Place {
    const char* what;
    std::function<void()> go;
  };
  const Place places[] = {
      {"docked", [&] { frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP); }},
      {"floating", [&] { frame.FloatControlBar(&bar, CPoint(200, 200), CBRS_ALIGN_TOP); }},
      {"bottom", [&] { frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM); }},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    p.go();
    frame.RecalcLayout();
    AfxPumpMessages();
    bar.GetItemRect(1, &sep);
    EXPECT_EQ(RectIn(&bar.m_field, &bar), sep);
  }
  // A button taken off by its command; the images keep their places.
  UINT id = 0, style = 0;
  int imageBefore = 0, imageAfter = 0;
  // The order is now kFirst, separator, kSecond, kThird, so kThird is at 3. Once kSecond is gone
  // it is at 2 and must still show the same image.
  bar.GetButtonInfo(3, id, style, imageBefore);
  ASSERT_TRUE(bar.RemoveButtonOfCommand(kSecond));
  EXPECT_EQ(bar.CommandToIndex(kSecond), -1);
  EXPECT_EQ(bar.GetCount(), 3);
  bar.GetButtonInfo(2, id, style, imageAfter);
  EXPECT_EQ(id, kThird);
  EXPECT_EQ(imageAfter, imageBefore);
  EXPECT_FALSE(bar.RemoveButtonOfCommand(kSecond)) << "no such button any more";
  // The separator stands before the removed button and keeps index 1; the control must still lie
  // on it after the new layout.
  bar.GetItemRect(1, &sep);
  EXPECT_EQ(RectIn(&bar.m_field, &bar), sep);
  bar.m_field.DestroyWindow();
  frame.DestroyWindow();
}

TEST(AfxHighContrast, TheSettingAnswersTheQueryAndItsChangeIsHeard) {
  AfxEnsureApplication();
  // Stored settings are cleared so that the first query sees the default and not a value left by
  // an earlier run.
  fmtest::ClearSettingsDir();
  HighContrast restore;
  EXPECT_FALSE(HighContrast::Get()) << "off by default";
  CSettingsWnd top;
  top.m_bAutoDelete = FALSE;
  ASSERT_TRUE(top.Create(nullptr, "Top", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}));
  ASSERT_TRUE(HighContrast::Set(true));
  EXPECT_TRUE(HighContrast::Get());
  EXPECT_EQ(top.heard, std::vector<UINT>{SPI_SETHIGHCONTRAST});
  ASSERT_TRUE(HighContrast::Set(true));
  EXPECT_EQ(top.heard.size(), 1u) << "no change, no message";
  ASSERT_TRUE(HighContrast::Set(false));
  EXPECT_FALSE(HighContrast::Get());
  // Of the three calls only off to on and on to off changed anything, hence two messages.
  EXPECT_EQ(top.heard.size(), 2u);
  // The first field gives the record's size; one byte too many must make the query fail.
  HIGHCONTRAST wrong{sizeof(HIGHCONTRAST) + 1, 0, nullptr};
  EXPECT_FALSE(SystemParametersInfo(SPI_GETHIGHCONTRAST, 0, &wrong, 0)) << "a record of another size";
  top.DestroyWindow();
}
