// The console's control kit on its own: the decibel text, the strip
// sections' geometry, the click-to-edit label, the level meter and the lamps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <string>
#include <vector>

#include "Afx.h"
#include "CBaseConsoleView.h"
#include "CBaseSectionContainer.h"
#include "CFakeEdit.h"
#include "CMFC_LEDIndicator.h"
#include "CMenu.h"
#include "CMeterCtrl.h"
#include "CPeakIndicator.h"
#include "ConsoleKitRes.h"
#include "StripSections.h"

namespace {

// A parent that records the commands its controls send or post.
class CCommandSink : public CWnd {
public:
  // Kept in the order of arrival and not emptied between steps, so back() is the newest command
  // and Count covers the whole test so far.
  std::vector<std::pair<UINT, UINT>> commands;   // (id, code)
  // The id travels in the low word of WPARAM and the notification code in the high word. Returning
  // TRUE marks the command as handled.
  BOOL OnCommand(WPARAM w, LPARAM) override {
    commands.emplace_back(LOWORD(w), HIWORD(w));
    return TRUE;
  }
  // Matches the code alone, whatever the id: each comparison adds 1 or 0.
  int Count(UINT code) const {
    int n = 0;
    for (auto& c : commands) n += c.second == code;
    return n;
  }
};

// Fixture with a visible 1600 x 300 parent. The sections a test builds are its locals, so they are
// gone before TearDown deletes the buttons they point to.
class ConsoleKit : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "kit", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1600, 300), nullptr, 0));
  }
  // Children go before the parent. The screen size is not part of the parent window, so it is put
  // back here, also after a test that an assertion cut short.
  void TearDown() override {
    for (CWnd* c : m_controls) {
      c->DestroyWindow();
      delete c;
    }
    m_parent.DestroyWindow();
    AfxSetScreenSize(0, 0);
  }
  // Makes a hidden 5 x 5 child, so any other size or visibility must come from the section under
  // test. The fixture owns it, and m_controls follows the order of the calls: the first Button is
  // m_controls[0], whatever its id.
  CWnd* Button(int id) {
    auto* b = new CWnd;
    b->Create("BUTTON", "b", WS_CHILD, CRect(0, 0, 5, 5), &m_parent, (UINT)id);
    m_controls.push_back(b);
    return b;
  }
  // GetWindowRect answers in screen coordinates. Converting to the parent's client area gives the
  // coordinates that the sections place their controls in.
  CRect Where(CWnd* c) {
    CRect r;
    c->GetWindowRect(&r);
    m_parent.ScreenToClient(&r);
    return r;
  }
  CCommandSink m_parent;
  std::vector<CWnd*> m_controls;
};

// ---- the decibel text

TEST(GainToDbText, RoundsToThreeDigitsKeepsTwoDecimalsAndNeverPrintsMinusZero) {
  // Digits past those shown are cut, not rounded up: 20 x log10(0.9) is -0.915 and reads -0.91,
  // 0.99 gives -0.087 and reads -0.08, and one third gives -9.54 and reads -9. Zero and negative
  // gains have no logarithm and read -INF.
  struct Case {
    float gain;
    const char* text;
  } cases[] = {
      {1.0f, "0 dB"},      {0.5f, "-6 dB"},      {0.9f, "-0.91 dB"},  {0.99f, "-0.08 dB"},
      {2.0f, "6 dB"},      {0.0f, "-INF"},       {0.9999f, "0 dB"},   {1.0001f, "0 dB"},
      {0.9993f, "0 dB"},   // -0.006 dB: no digit to show, so no sign
      {10.0f, "20 dB"},    {0.1f, "-20 dB"},     {1000.0f, "60 dB"},  {0.001f, "-60 dB"},
      {1.0f / 3.0f, "-9 dB"}, {1.1f, "0.82 dB"}, {-1.0f, "-INF"},
  };
  for (const Case& c : cases) {
    // Starts with other text, so a call that appended to the string or left it alone would fail.
    CString out = "stale";
    CBaseConsoleView::GainToDbText(out, c.gain);
    EXPECT_STREQ(out, c.text) << "gain " << c.gain;
  }
}

// ---- sections

TEST_F(ConsoleKit, SectionNeverShownReportsABottomOfZero) {
  CNameSection name(Button(1), 17, 56, -1);
  const CPoint at(2, 30);
  name.MoveTo(&at);
  CRect r;
  name.GetRect(&r);
  // The bottom is the coordinate 0, not the top plus 0, so Height() is -30 here. Code that adds up
  // section heights must not count one in this state. After Show the bottom is 30 + 17 = 47.
  EXPECT_EQ(r, CRect(2, 30, 58, 0));
  name.Show();
  name.GetRect(&r);
  EXPECT_EQ(r, CRect(2, 30, 58, 47));
  EXPECT_EQ(Where(m_controls[0]), CRect(2, 30, 58, 47));
}

TEST_F(ConsoleKit, MuteSoloArmStartsFourPixelsInUnlessWiderThanItsMinimum) {
  CWnd *m = Button(1), *s = Button(2), *a = Button(3);
  struct Case {
    int width;
    int firstX;
    int sectionWidth;
  } cases[] = {
      {-1, 4, 56},           // the minimum: 3 x 16 + 8
      {40, 4, 56},           // below the minimum: the minimum
      {56, 4, 56},
      {70, (70 - 56) / 2 + 4, 70},   // wider: the three buttons centred
  };
  // For width 70 the spare 14 pixels are halved: the first button starts at 7 + 4 = 11, which is
  // 21 in the parent, and the others follow at 37 and 53 with no gap.
  for (const Case& c : cases) {
    CMuteSoloArmSection sec(m, s, a, 16, 14, c.width);
    const CPoint at(10, 5);
    sec.MoveTo(&at);
    SCOPED_TRACE(c.width);
    EXPECT_EQ(sec.m_rc.Width(), c.sectionWidth);
    EXPECT_EQ(Where(m).left, 10 + c.firstX);
    EXPECT_EQ(Where(s).left, 10 + c.firstX + 16);
    EXPECT_EQ(Where(a).left, 10 + c.firstX + 32);
    EXPECT_EQ(Where(a).Size(), CSize(16, 14));
  }
}

TEST_F(ConsoleKit, MutePhaseAskedForFortyTakesFortySixAndCentresWithASixPixelGap) {
  CWnd *m = Button(1), *p = Button(2);
  CMutePhaseSection sec(m, p, 16, 12, 40);
  EXPECT_EQ(sec.GetMinWidth(), 46);
  EXPECT_EQ(sec.m_rc.Width(), 46);
  // The centre of 46 is 23, and each button stands 3 pixels from it: 4 to 20 and 26 to 42, which
  // leaves 4 pixels at either end.
  EXPECT_EQ(Where(m), CRect(23 - 3 - 16, 0, 23 - 3, 12));
  EXPECT_EQ(Where(p), CRect(26, 0, 42, 12));
  // The new width moves the buttons at once, with no MoveTo or Show: the centre is now 50, so the
  // second starts at 53.
  sec.SetWidth(100);
  EXPECT_EQ(Where(p).left, 53);
}

TEST_F(ConsoleKit, TrackMainFaderFollowsTheScreenHeight) {
  CWnd *fader = Button(1), *meter = Button(2), *lamp = Button(3);
  struct Case {
    int screenH, faderW, minW;
  } cases[] = {{600, 37, 57}, {699, 37, 57}, {700, 33, 53}, {768, 33, 53}};
  for (const Case& c : cases) {
    // Must come before the section is built, because the checks below read the widths and places
    // it has straight from construction. 699 and 700 are the two sides of the switch.
    AfxSetScreenSize(1024, c.screenH);
    CTrackMainSection sec(fader, meter, nullptr, -1, -1);
    SCOPED_TRACE(c.screenH);
    EXPECT_EQ(sec.GetFaderWidth(), c.faderW);
    // The minimum is 2 + fader + 2 + 16 for the meter: 57 with a fader of 37, 53 with one of 33.
    EXPECT_EQ(sec.GetMinWidth(), c.minW);
    EXPECT_EQ(Where(fader), CRect(2, 0, 2 + c.faderW, 180));
    EXPECT_EQ(Where(meter), CRect(c.faderW + 4, 0, c.faderW + 20, 180));
    // With the meter taken away, the 12-pixel lamp gets its place and keeps the same right edge,
    // faderW + 20, so it starts 4 pixels further right than the meter did.
    sec.SetMeter(nullptr);
    sec.SetPeakLamp(lamp);
    EXPECT_EQ(Where(lamp), CRect(c.faderW + 8, 0, c.faderW + 20, 12));
  }
}

TEST_F(ConsoleKit, TrackMainShowLeavesItAsItWasAndShowWithMeterShowsOne) {
  CWnd *fader = Button(1), *meter = Button(2), *lamp = Button(3);
  CTrackMainSection sec(fader, meter, lamp, -1, -1);
  sec.Show();
  EXPECT_FALSE(sec.IsVisible());
  EXPECT_FALSE(fader->IsWindowVisible());
  // The argument picks the meter over the lamp. Both were given to the section, so the lamp has to
  // stay hidden although it exists.
  sec.ShowWithMeter(TRUE);
  EXPECT_TRUE(sec.IsVisible());
  EXPECT_TRUE(fader->IsWindowVisible());
  EXPECT_TRUE(meter->IsWindowVisible());
  EXPECT_FALSE(lamp->IsWindowVisible());   // a strip has one or the other
  sec.Hide();
  EXPECT_FALSE(fader->IsWindowVisible() || meter->IsWindowVisible() || lamp->IsWindowVisible());
}

TEST_F(ConsoleKit, SectionHeightsAndPlacesByKind) {
  CWnd *a = Button(1), *b = Button(2), *c = Button(3), *d = Button(4);
  // A null button is a valid choice for this kind: the section still counts as complete and merely
  // takes no height. The knob without a second control below is accepted too, while the pair at
  // the end is not complete without all four.
  CPatchSection noBin(nullptr, 56, -1);
  EXPECT_TRUE(noBin.HasControls());
  EXPECT_EQ(noBin.m_rc.Height(), 0);
  CPatchSection bin(a, 56, -1);
  EXPECT_EQ(bin.m_rc.Height(), 50);
  // Across: 2 + 30 + 2 + 10 + 2 = 46. Down: 2 + 30 + 2 = 34, with the small control centred at (34
  // - 10) / 2 = 12.
  CTrackAuxSection aux(a, b, 10, -1, -1);
  EXPECT_EQ(aux.m_rc, CRect(0, 0, 46, 34));
  EXPECT_EQ(Where(a), CRect(2, 2, 32, 32));
  EXPECT_EQ(Where(b), CRect(34, 12, 44, 22));
  CTrackAuxSection knobOnly(a, nullptr, 10, -1, -1);
  EXPECT_TRUE(knobOnly.HasControls());
  // The width of 50 is split into two columns of 25, so the right one starts at 3 + 25 = 28. The
  // lower row begins one pixel under the upper: 4 + 20 + 1 = 25.
  CZoomFaderLabelPairSection pair(a, b, c, d, 10, 20, 50, 40);
  const CPoint at(3, 4);
  pair.MoveTo(&at);
  EXPECT_EQ(pair.m_rc, CRect(3, 4, 53, 4 + 20 + 1 + 10));
  EXPECT_EQ(Where(b), CRect(28, 4, 53, 24));
  EXPECT_EQ(Where(d), CRect(28, 4 + 21, 53, 4 + 31));
  CZoomFaderLabelVertPairSection vert(a, b, c, d, 10, 20, 50, 40);
  EXPECT_EQ(vert.m_rc.Height(), 2 * 30 + 3);
  // From top to bottom the order is a, c, b, d, unlike the argument order: 0 to 20, 21 to 31, 32
  // to 52 and 53 to 63, one pixel apart. Each new section moves the same buttons again, so places
  // must be checked before the next one is built.
  EXPECT_EQ(Where(a), CRect(0, 0, 50, 20));
  EXPECT_EQ(Where(c).top, 21);
  EXPECT_EQ(Where(b).top, 20 + 10 + 2);
  EXPECT_EQ(Where(d).top, 2 * 20 + 10 + 3);
  CZoomFaderLabelPairSection missing(a, b, nullptr, d, 10, 20, 50, 40);
  EXPECT_FALSE(missing.HasControls());
}

TEST_F(ConsoleKit, ContainerStacksItsMembersAndCollapsesToThePrimary) {
  CNameSection primary(Button(1), 20, 56, -1);
  CNameSection second(Button(2), 30, 56, -1);
  // The members are declared before the box and so outlive it. The primary is given here and shown
  // by its own call; the second joins through AddSection and is shown by the box.
  CBaseSectionContainer box(&primary);
  box.AddSection(&second);
  primary.Show();
  box.Show();
  CRect r;
  box.GetRect(&r);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_TRUE(m_controls[1]->IsWindowVisible());
  // The second starts where the primary ends, at 20, and the box is 20 + 30 = 50 high.
  EXPECT_EQ(Where(m_controls[1]).top, 20);
  box.Collapse();
  box.GetRect(&r);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_FALSE(m_controls[1]->IsWindowVisible());
  box.Expand();
  box.GetRect(&r);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_TRUE(m_controls[1]->IsWindowVisible());
  box.SetWidth(80);
  EXPECT_EQ(Where(m_controls[1]).Width(), 80);
}

// ---- the click-to-edit label

TEST_F(ConsoleKit, FakeEditReportsKeysAndCharactersAndNeverEdits) {
  CFakeEdit e;
  ASSERT_TRUE(e.Create("abc", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &m_parent, 77));
  // Qt gives keyboard focus only inside the active window, so without this the click could not
  // make the label the focus window.
  QApplication::setActiveWindow(m_parent.AfxGetWidget());
  QTest::mouseClick(e.AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Commands may be posted, so the queue has to be emptied before they are counted.
  AfxPumpMessages();
  EXPECT_EQ(CWnd::GetFocus(), &e);
  ASSERT_EQ(m_parent.Count(0), 1);
  QTest::keyClicks(e.AfxGetWidget(), "hello");
  // Delete is a key press without a character, which is why the counts below differ: 5 + 1 = 6
  // presses but 5 characters. It would also change the text of an ordinary edit field.
  QTest::keyClick(e.AfxGetWidget(), Qt::Key_Delete);
  AfxPumpMessages();
  CString text;
  e.GetWindowText(text);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(m_parent.Count(0x0100), 6);   // every key press
  EXPECT_EQ(m_parent.Count(0x0102), 5);   // every character
  EXPECT_EQ(m_parent.commands.back().first, 77u);
  EXPECT_EQ(e.GetLastKey(), (UINT)VK_DELETE);
  EXPECT_EQ(e.SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_STATIC);
  // The label is a local and not in m_controls, so the test itself must destroy its window before
  // TearDown destroys the parent.
  e.DestroyWindow();
}

TEST_F(ConsoleKit, FakeEditDrawsOneSunkenEdgeAndShowsInvertedWhileFocused) {
  CFakeEdit e;
  ASSERT_TRUE(e.CreateEx(WS_EX_CLIENTEDGE, "x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &m_parent, 5));
  // The style bit is taken off at creation and kept in m_bEdge instead, as the control paints the
  // edge itself. With the bit still set there could be two edges.
  EXPECT_FALSE(e.GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(e.m_bEdge);
  e.UpdateWindow();
  QImage img = e.AfxGrab();
  // The mask drops the alpha byte. QImage holds red in the high byte and GetSysColor in the low
  // one, so the two agree only for a colour with equal red and blue, such as a grey.
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF);   // the edge's outer line
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0u);                                        // its inner line
  EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);                                 // and nothing more
  QApplication::setActiveWindow(m_parent.AfxGetWidget());
  e.SetFocus();
  ASSERT_TRUE(e.m_bFocus);
  e.UpdateWindow();
  img = e.AfxGrab();
  EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0u);   // window-text colour behind
  e.DestroyWindow();
}

TEST_F(ConsoleKit, FakeEditCutsItsTextAt127Characters) {
  // The 126-character text is the counter-check: its picture must differ from the 127 one, which
  // proves that the last character is really drawn within the 1500 pixels and that equal pictures
  // mean a cut.
  const std::string longText(200, 'x'), cut(127, 'x'), shorter(126, 'x');
  CFakeEdit a, b, c;
  ASSERT_TRUE(a.Create(longText.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 1500, 20), &m_parent, 1));
  ASSERT_TRUE(b.Create(cut.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 30, 1500, 50), &m_parent, 2));
  ASSERT_TRUE(c.Create(shorter.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 60, 1500, 80), &m_parent, 3));
  CString text;
  a.GetWindowText(text);
  EXPECT_EQ(text.GetLength(), 200);   // the text is kept; only the picture is cut
  EXPECT_EQ(a.AfxGrab(), b.AfxGrab());
  EXPECT_NE(b.AfxGrab(), c.AfxGrab());
}

// ---- meters

TEST(ConsoleMeter, RangeAndStepAcceptOnlyTheirValues) {
  CMeterCtrl m;
  for (int r : {24, 42, 60, 78, 90, 50, 0, 100, -24}) {
    m.SetRange(r);
    // A refused value gives the default of 60, not the range set before: 50 comes right after 90
    // and still yields 60. The step does the same with 6.
    const int want = (r == 24 || r == 42 || r == 60 || r == 78 || r == 90) ? r : 60;
    EXPECT_EQ(m.GetRange(), want) << r;
    EXPECT_EQ(m.GetFloor(), -(float)want);
  }
  for (int s : {2, 3, 6, 12, 5, 1, 24}) {
    m.SetScaleStep(s);
    EXPECT_EQ(m.GetScaleStep(), (s == 2 || s == 3 || s == 6 || s == 12) ? s : 6) << s;
  }
}

class ConsoleMeterWnd : public ConsoleKit {
protected:
  // A meter that records the rectangles a level change invalidates.
  class CCountingMeter : public CMeterCtrl {
  public:
    std::vector<CRect> bands;
    // Passes the call on after recording it, so the window is still invalidated and GetUpdateRect
    // can be compared with the recorded band.
    void InvalidateBand(const CRect& rc) override {
      bands.push_back(rc);
      CMeterCtrl::InvalidateBand(rc);
    }
  };
  void Make(BOOL stereo) {
    m_meter.SetStereo(stereo);
    ASSERT_TRUE(m_meter.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 192), &m_parent, 1202));
    m_meter.SetRange(90);
  }
  void TearDown() override {
    m_meter.DestroyWindow();
    ConsoleKit::TearDown();
  }
  CCountingMeter m_meter;
};

TEST_F(ConsoleMeterWnd, AClipLampLatchesUntilAClickOrResetPeaks) {
  Make(FALSE);
  m_meter.SetLevels(0.0f, 0.0f);
  EXPECT_TRUE(m_meter.IsClipLit(0));
  for (int i = 0; i < 100; ++i) m_meter.SetLevels(-30.0f, 0.0f);
  EXPECT_TRUE(m_meter.IsClipLit(0));
  // Reset(FALSE) drops the level to the floor but leaves the clip lamp lit; ResetPeaks is what
  // puts it out.
  m_meter.Reset(FALSE);
  EXPECT_TRUE(m_meter.IsClipLit(0));
  EXPECT_EQ(m_meter.GetLevel(0), -90.0f);
  m_meter.ResetPeaks();
  EXPECT_FALSE(m_meter.IsClipLit(0));
  m_meter.SetLevels(1.5f, 0.0f);
  ASSERT_TRUE(m_meter.IsClipLit(0));
  m_meter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 50));
  AfxPumpMessages();
  EXPECT_FALSE(m_meter.IsClipLit(0));
  ASSERT_FALSE(m_parent.commands.empty());
  EXPECT_EQ(m_parent.commands.back(), (std::pair<UINT, UINT>(1202, 0x0201)));
  // The lamp shows: bright red at the top of the bar.
  m_meter.SetLevels(0.0f, 0.0f);
  m_meter.UpdateWindow();
  const CRect lamp = m_meter.LampRect(0);
  EXPECT_EQ(m_meter.AfxGrab().pixel(lamp.CenterPoint().x, lamp.CenterPoint().y) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(ConsoleMeterWnd, EachChannelCountsItsOwnClipsAndALowerLevelEndsTheRun) {
  Make(TRUE);
  m_meter.SetLevels(0.0f, -20.0f);
  EXPECT_TRUE(m_meter.IsClipLit(0));
  EXPECT_FALSE(m_meter.IsClipLit(1));
  m_meter.ResetPeaks();
  m_meter.SetClipCount(3);
  // Left: two at the ceiling, a lower one, one more: no run of three.
  // Right: three in a row while the left falls.
  const float left[] = {0, 0, -10, 0, -10};
  const float right[] = {-10, -10, 0, 0, 0};
  // The runs at the ceiling go 1, 2, 0, 1, 0 on the left and 0, 0, 1, 2, 3 on the right, so only
  // the right reaches three, at the last tick.
  for (int i = 0; i < 5; ++i) m_meter.SetLevels(left[i], right[i]);
  EXPECT_FALSE(m_meter.IsClipLit(0));
  EXPECT_TRUE(m_meter.IsClipLit(1));
}

TEST_F(ConsoleMeterWnd, HeldPeakStaysFortyTicksThenFallsOneDbATick) {
  Make(FALSE);
  m_meter.SetLevels(-10.0f, 0.0f);
  ASSERT_EQ(m_meter.GetHeld(0), -10.0f);
  for (int tick = 1; tick <= 40; ++tick) {
    m_meter.SetLevels(-50.0f, 0.0f);
    ASSERT_EQ(m_meter.GetHeld(0), -10.0f) << tick;
  }
  for (int tick = 41; tick <= 60; ++tick) {
    m_meter.SetLevels(-50.0f, 0.0f);
    // Tick 41 gives -11 and tick 60 gives -30, still above the level of -50. Whole decibels are
    // exact in a float, so comparing for equality works.
    ASSERT_EQ(m_meter.GetHeld(0), -10.0f - (float)(tick - 40)) << tick;
  }
  // A new peak holds again from its tick.
  m_meter.SetLevels(-5.0f, 0.0f);
  m_meter.SetLevels(-50.0f, 0.0f);
  EXPECT_EQ(m_meter.GetHeld(0), -5.0f);
  // Falling stops at the floor.
  for (int i = 0; i < 200; ++i) m_meter.SetLevels(-95.0f, 0.0f);
  // One of the 40 held ticks was already used, so 39 + 85 = 124 ticks bring it from -5 to -90, and
  // the remaining 76 must not move it.
  EXPECT_EQ(m_meter.GetHeld(0), -90.0f);
}

TEST_F(ConsoleMeterWnd, ALevelChangeInvalidatesOnlyItsBandAndTwoPixels) {
  Make(FALSE);
  // Without a held peak to redraw, the bar's change is the one thing left, hence exactly one band.
  m_meter.SetPeakHold(FALSE);
  m_meter.SetLevels(-60.0f, 0.0f);
  // Painting clears what is already pending; otherwise the update rectangle read later would also
  // hold the earlier change.
  m_meter.UpdateWindow();
  m_meter.bands.clear();
  m_meter.SetLevels(-30.0f, 0.0f);
  ASSERT_EQ(m_meter.bands.size(), 1u);
  const CRect bar = m_meter.BarRect(0);
  const int y1 = m_meter.LevelToY(-30.0f), y2 = m_meter.LevelToY(-60.0f);
  // Rows count downwards, so the louder -30 has the smaller y and forms the top of the band.
  EXPECT_EQ(m_meter.bands[0], CRect(bar.left, y1 - 2, bar.right, y2 + 2));
  CRect upd;
  ASSERT_TRUE(m_meter.GetUpdateRect(&upd));
  EXPECT_EQ(upd, m_meter.bands[0]);
  // An unchanged level invalidates nothing.
  m_meter.UpdateWindow();
  m_meter.bands.clear();
  m_meter.SetLevels(-30.0f, 0.0f);
  EXPECT_TRUE(m_meter.bands.empty());
  EXPECT_FALSE(m_meter.GetUpdateRect(&upd));
}

TEST_F(ConsoleMeterWnd, TheScaleLabelsEachStepBelowTheRange) {
  Make(TRUE);
  struct Case {
    int range, step;
    std::vector<int> labels;
  } cases[] = {
      {24, 3, {3, 6, 9, 12, 15, 18, 21}},
      {90, 6, {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84}},
      {42, 3, {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}},
      {24, 12, {12}},
  };
  for (const Case& c : cases) {
    m_meter.SetRange(c.range);
    m_meter.SetScaleStep(c.step);
    std::vector<int> got;
    int lastY = -1;
    for (auto [n, y] : m_meter.ScaleLabels()) {
      got.push_back(n);
      EXPECT_GT(y, lastY);
      lastY = y;
    }
    EXPECT_EQ(got, c.labels) << c.range << "/" << c.step;
  }
  // 24 over 180 rows: a label every 22 or 23 rows from the bar's top.
  m_meter.SetRange(24);
  m_meter.SetScaleStep(3);
  const CRect bar = m_meter.BarRect(0);
  // Multiplied before dividing: 3 x 180 / 24 is 22 in whole numbers, while 3 / 24 first would give
  // 0.
  EXPECT_EQ(m_meter.ScaleLabels()[0].second, bar.top + 3 * bar.Height() / 24);
}

TEST_F(ConsoleMeterWnd, ACeilingAtTheFloorDividesByNothing) {
  Make(FALSE);
  m_meter.SetCeiling(-90.0f);
  // Floor and ceiling are both -90, so the span to divide by is 0. A level below it is an empty
  // bar, one at it a full bar.
  EXPECT_EQ(m_meter.LevelToY(-95.0f), m_meter.BarRect(0).bottom);
  EXPECT_EQ(m_meter.LevelToY(-90.0f), m_meter.BarRect(0).top);
  m_meter.SetLevels(-100.0f, 0.0f);
  m_meter.SetLevels(-80.0f, 0.0f);
  m_meter.UpdateWindow();
  for (const CRect& r : m_meter.bands) EXPECT_TRUE(r.top >= 0 && r.bottom <= 192);
}

TEST_F(ConsoleMeterWnd, RangeMenuChecksTheCurrentRangeAndTheChoiceSetsFloorAndStep) {
  Make(TRUE);
  m_meter.SetLevels(-10.0f, -10.0f);
  bool checked = false;
  // Stands in for the user: it reads the menu and returns the chosen command. SendMessage runs it
  // before returning, so checked is set by then, and the hook is removed because it refers to this
  // test's locals.
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    CMenu* m = CMenu::FromHandle(h);
    checked = (m->GetMenuState(ID_METER_RANGE_90, MF_BYCOMMAND) & MF_CHECKED) != 0;
    return ID_METER_RANGE_24;
  });
  m_meter.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 50));
  AfxSetTrackPopupHook(nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(m_meter.GetRange(), 24);
  EXPECT_EQ(m_meter.GetScaleStep(), 3);
  EXPECT_EQ(m_meter.GetFloor(), -24.0f);
  // -10 would fit within the new range, so reading the floor shows a real clearing and not just a
  // clamp.
  EXPECT_EQ(m_meter.GetLevel(0), -24.0f);   // the levels are cleared
}

TEST_F(ConsoleKit, PeakLampGoesOutAtTheFirstTickPastFortyCounts) {
  CPeakIndicator lamp(-1.0f);
  ASSERT_TRUE(lamp.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 12, 14), &m_parent, 1200));
  // These colours hold red in the lowest byte, so the value ending in 0000FF is red, and the same
  // red reads 0xFF0000 in the grabbed picture.
  lamp.Setup(FALSE, 0x020000FF, 0x0200FF00, FALSE, GetSysColor(COLOR_BTNFACE));
  lamp.SetLevel(-1.0f);
  EXPECT_TRUE(lamp.IsOn());
  int ticks = 0;
  // The limit of 100 ends the loop with a failed count if the lamp should stay lit.
  while (lamp.IsOn() && ticks < 100) {
    lamp.SetLevel(-20.0f);
    ++ticks;
  }
  EXPECT_EQ(ticks, 14);   // 3 a tick: 13 x 3 = 39 is not past 40, 42 is
  lamp.SetLevel(0.0f);
  lamp.Reset();
  EXPECT_FALSE(lamp.IsOn());
  // The lamp is drawn in its colours: red on, green off.
  lamp.SetOn(TRUE);
  lamp.UpdateWindow();
  EXPECT_EQ(lamp.AfxGrab().pixel(5, 8) & 0xFFFFFF, 0xFF0000u);
  lamp.SetOn(FALSE);
  lamp.UpdateWindow();
  EXPECT_EQ(lamp.AfxGrab().pixel(5, 8) & 0xFFFFFF, 0x00FF00u);
  lamp.DestroyWindow();
}

}  // namespace
