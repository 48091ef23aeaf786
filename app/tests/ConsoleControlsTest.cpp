// The console kit's small controls as the editing frames use them: the zoom
// fader's value mapping (linear, logarithmic, inverted ranges), SetPos and
// its notification, a drag along it and the Shift-click reset; the
// check-bit button as push button, check box and auto-repeat button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "AfxGdi.h"
#include "AfxImageCompare.h"
#include "CChkBit.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CZoomFader.h"
#include "CZoomedFader.h"
#include "win32/Win32Time.h"

namespace {

// Records the WM_COMMAND notifications its children post.
class COwner : public CWnd {
 public:
  // Codes are kept in order of arrival, which the tests compare. The high word is widened without
  // a sign, so a code such as 0x8001 stays positive and can be compared with a plain int.
  BOOL OnCommand(WPARAM w, LPARAM) override {
    codes.push_back({LOWORD(w), HIWORD(w)});
    return TRUE;
  }
  std::vector<std::pair<int, int>> codes;
  // Does not pump the queue: posted codes show up only after the test has called AfxPumpMessages.
  std::vector<int> Codes(int id) const {
    std::vector<int> out;
    for (auto [i, c] : codes)
      if (i == id) out.push_back(c);
    return out;
  }
};

// The owner lives in the fixture and the controls are locals of the test bodies, so they are
// destroyed before TearDown takes their parent window away.
class ConsoleControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200), nullptr, 0));
    m_owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override { m_owner.DestroyWindow(); }
  // Gives the same pair for the range and the limits and starts the value at lo. The caller owns
  // the returned object; the tests put it into a unique_ptr.
  static CZoomFader* Fader(float lo, float hi, BOOL log, float reset = 0.0f) {
    return new CZoomFader(lo, hi, lo, hi, lo, reset, log, TRUE, "Zoom", "(?)", FALSE, 128, 64, FALSE, FALSE, FALSE,
                          FALSE, 0.0f, 4, FALSE, GetSysColor(COLOR_BTNTEXT), FALSE);
  }
  COwner m_owner;
};

TEST_F(ConsoleControlsTest, TheFaderMapsValuesLinearlyOrLogarithmicallyEitherWay) {
  const struct {
    float min, max;
    BOOL log;
    float f, value;
  } cases[] = {
      {0.0f, 1.0f, FALSE, 0.25f, 0.25f},       {10.0f, 0.0f, FALSE, 0.25f, 7.5f},
      {10000.0f, 0.03125f, TRUE, 0.5f, 17.68f}, {10000.0f, 0.03125f, TRUE, 0.0f, 10000.0f},
      {10000.0f, 0.03125f, TRUE, 1.0f, 0.03125f}, {1.0f, 100.0f, TRUE, 0.5f, 10.0f},
      {1.0f, 100.0f, TRUE, 0.0f, 1.0f},
  };
  // The linear range 10..0 gives 10 - 0.25 * 10 = 7.5. Halfway along a logarithmic range lies the
  // geometric mean: the root of 10000 * 0.03125 = 312.5 is 17.68. The allowed error scales with
  // the value, since the ranges span several powers of ten; the way back must return the same
  // position.
  for (const auto& c : cases) {
    std::unique_ptr<CZoomFader> z(Fader(c.min, c.max, c.log));
    EXPECT_NEAR(z->NormToValue(c.f), c.value, c.value * 0.001f) << c.min << ".." << c.max << " at " << c.f;
    EXPECT_NEAR(z->ValueToNorm(c.value), c.f, 0.001f);
  }
  std::unique_ptr<CZoomFader> inverted(Fader(10000.0f, 0.03125f, TRUE));
  // The first limit is the larger one here, so clamping has to sort the two: 20000 stops at 10000
  // and 0 at 0.03125.
  EXPECT_FLOAT_EQ(inverted->ClampToLimits(20000.0f), 10000.0f);
  EXPECT_FLOAT_EQ(inverted->ClampToLimits(0.0f), 0.03125f);
  EXPECT_FLOAT_EQ(inverted->ClampToLimits(7.0f), 7.0f);
}

TEST_F(ConsoleControlsTest, SetPosShowsTheValueAsItIsAndNotifiesOnlyWhenAsked) {
  std::unique_ptr<CZoomFader> z(Fader(0.0f, 100.0f, FALSE));
  z->SetPos(250.0f, TRUE);  // no window yet: only stored
  EXPECT_FLOAT_EQ(z->m_fValue, 250.0f);
  ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(10, 10, 110, 22), &m_owner, 33125));
  z->SetPos(40.0f, FALSE);
  // Of the three SetPos calls only this one both asks for a notification and has a window to send
  // it from, so exactly one code is expected.
  z->SetPos(-5.0f, TRUE);
  AfxPumpMessages();
  EXPECT_FLOAT_EQ(z->m_fValue, -5.0f) << "no clamping";
  EXPECT_EQ(m_owner.Codes(33125), (std::vector<int>{CZoomFader::NotifyChanged}));
  z->SetMarkingCount(2);
  z->SetMarking(1, "x1", 10.0f, 0);
  // With a count of 2 the valid indexes are 0 and 1. Setting index 5 neither grows the list nor
  // changes it, and asking for index 2 gives null.
  z->SetMarking(5, "ignored", 1.0f, 0);
  ASSERT_EQ(z->GetMarkingCount(), 2);
  EXPECT_STREQ(z->GetMarking(1)->strLabel, "x1");
  EXPECT_EQ(z->GetMarking(2), nullptr);
}

TEST_F(ConsoleControlsTest, ADragOfThreeLengthsRunsEndToEndAndShiftClickResets) {
  std::unique_ptr<CZoomFader> z(Fader(0.0f, 100.0f, FALSE, 30.0f));
  ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(0, 0, 100, 12), &m_owner, 7));
  QWidget* w = z->AfxGetWidget();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  // The press was at x = 10, so this move is 150 pixels long. The fader is 100 pixels wide and its
  // drag covers three times that, so half of the range 0..100 is passed. The position lies outside
  // the widget, as in a drag that has left it.
  QMouseEvent move(QEvent::MouseMove, QPointF(160, 5), w->mapToGlobal(QPointF(160, 5)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  EXPECT_NEAR(z->m_fValue, 50.0f, 0.01f) << "150 pixels of 300";
  // 410 pixels to the left of the press, more than the full travel of 300, so the value has to
  // stop at the lower limit.
  QMouseEvent back(QEvent::MouseMove, QPointF(-400, 5), w->mapToGlobal(QPointF(-400, 5)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &back);
  EXPECT_FLOAT_EQ(z->m_fValue, 0.0f) << "stops at the end";
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(-400, 5));
  QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 5));
  EXPECT_FLOAT_EQ(z->m_fValue, 30.0f);
  AfxPumpMessages();
  const std::vector<int> codes = m_owner.Codes(7);
  ASSERT_FALSE(codes.empty());
  // Only the first and the last code are checked: the drag begins with a press and the Shift-click
  // ends with a release. What the moves report in between is left open.
  EXPECT_EQ(codes.front(), CZoomFader::NotifyPressed);
  EXPECT_EQ(codes.back(), CZoomFader::NotifyReleased);
}

TEST_F(ConsoleControlsTest, KeysStepTheFaderWithinItsLimitsAndReportToTheParent) {
  std::unique_ptr<CZoomFader> z(Fader(0.0f, 50.0f, FALSE));
  ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(0, 0, 100, 12), &m_owner, 8));
  // Plus and minus move by 1, the brackets by 5. From 49.5 a step would reach 50.5 and stops at
  // 50; from 0.5 it stops at 0. Tab and Backtab leave the value and differ in their first code,
  // and a plain letter reports nothing.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    float from, to;
    std::vector<int> codes;
  } cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier, 10.0f, 11.0f, {0x8001, 0x8001, 0x0100}},
      {Qt::Key_Equal, Qt::NoModifier, 49.5f, 50.0f, {0x8001, 0x8001, 0x0100}},
      {Qt::Key_Minus, Qt::NoModifier, 0.5f, 0.0f, {0x8001, 0x8001, 0x0100}},
      {Qt::Key_BracketRight, Qt::NoModifier, 10.0f, 15.0f, {0x8001, 0x8001, 0x0100}},
      {Qt::Key_BracketLeft, Qt::NoModifier, 10.0f, 5.0f, {0x8001, 0x8001, 0x0100}},
      {Qt::Key_Tab, Qt::NoModifier, 10.0f, 10.0f, {0x80EA, 0x8001, 0x0100}},
      {Qt::Key_Backtab, Qt::ShiftModifier, 10.0f, 10.0f, {0x80EB, 0x8001, 0x0100}},
      {Qt::Key_A, Qt::NoModifier, 10.0f, 10.0f, {}},
  };
  for (const auto& c : cases) {
    // Written straight into the member, not through SetPos, so setting up a case sends no
    // notification that could mix with the codes of the key.
    z->m_fValue = c.from;
    m_owner.codes.clear();
    QTest::keyClick(z->AfxGetWidget(), c.key, c.mods);
    AfxPumpMessages();
    EXPECT_FLOAT_EQ(z->m_fValue, c.to) << "key " << c.key;
    EXPECT_EQ(m_owner.Codes(8), c.codes) << "key " << c.key;
  }
  // Escape takes back what the last press changed.
  z->m_fValue = 20.0f;
  // The press finds 20 and the Shift-click makes it 0, the default reset value of Fader. Escape
  // then has to bring back 20, so the value from before the press must outlive the release.
  QTest::mouseClick(z->AfxGetWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 5));
  EXPECT_FLOAT_EQ(z->m_fValue, 0.0f) << "Shift-click: the reset value";
  QTest::keyClick(z->AfxGetWidget(), Qt::Key_Escape);
  EXPECT_FLOAT_EQ(z->m_fValue, 20.0f);
}

TEST_F(ConsoleControlsTest, ACheckBoxStyleButtonTogglesInsideAndReturnsOutside) {
  CChkBit b(1, FALSE);
  ASSERT_TRUE(b.Create("On", WS_VISIBLE | BS_AUTOCHECKBOX | WS_BORDER, CRect(0, 0, 40, 20), &m_owner, 11, 0));
  EXPECT_TRUE(b.m_bBordered);
  EXPECT_FALSE(b.GetStyle() & WS_BORDER) << "the button draws its own edge";
  QWidget* w = b.AfxGetWidget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  AfxPumpMessages();
  EXPECT_EQ(b.GetCheck(), 1);
  EXPECT_EQ(m_owner.Codes(11), (std::vector<int>{CChkBit::NotifyPushed, CChkBit::NotifyClicked}));
  m_owner.codes.clear();
  // Pressed inside the 40 x 20 button and released at (100, 100), well outside. The button was
  // checked by the click before, and it must come back checked and pressed.
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  AfxPumpMessages();
  EXPECT_EQ(b.GetCheck(), 1) << "released outside: as before";
  EXPECT_TRUE(b.m_bPressed);
  EXPECT_TRUE(m_owner.Codes(11).empty()) << "an already pushed button posts no push";
  // The button messages and SetCheck with the current state.
  EXPECT_EQ(b.SendMessage(BM_GETCHECK), 1);
  b.SendMessage(BM_SETSTATE, 6);
  EXPECT_EQ(b.GetCheck(), 1) << "state 6 (& 3 = 2) leaves it";
  b.SendMessage(BM_SETSTATE, 0);
  EXPECT_EQ(b.GetCheck(), 0);
  EXPECT_EQ(b.SendMessage(WM_GETDLGCODE), 0x2040);
}

TEST_F(ConsoleControlsTest, APushButtonPostsPushThenClickAndDoubleClickModeStaysChecked) {
  CChkBit push(0, FALSE);
  ASSERT_TRUE(push.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 20, 20), &m_owner, 12, 0));
  QTest::mouseClick(push.AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  AfxPumpMessages();
  EXPECT_EQ(m_owner.Codes(12), (std::vector<int>{CChkBit::NotifyPushed, CChkBit::NotifyClicked}));
  EXPECT_EQ(push.GetCheck(), 0);
  EXPECT_FALSE(push.m_bPressed);
  // The second argument turns on the double-click mode. With it a double-click on a plain push
  // button leaves the button checked, where the single click above ended at 0.
  CChkBit dbl(0, TRUE);
  ASSERT_TRUE(dbl.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(30, 0, 50, 20), &m_owner, 13, 0));
  dbl.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  dbl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
  EXPECT_EQ(m_owner.Codes(13), (std::vector<int>{CChkBit::NotifyClicked, CChkBit::NotifyDoubleClicked}));
  EXPECT_EQ(dbl.GetCheck(), 1);
  EXPECT_TRUE(dbl.m_bPressed) << "the release after a double-click is ignored";
}

TEST_F(ConsoleControlsTest, AnAutoRepeatButtonRepeatsWhileHeldAndStopsWhenReleased) {
  CChkBit b(0, FALSE);
  b.m_bAutoRepeat = TRUE;
  ASSERT_TRUE(b.Create("", WS_VISIBLE, CRect(0, 0, 20, 20), &m_owner, 14, 0));
  QWidget* w = b.AfxGetWidget();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The Qt press reaches only the widget. The pointer position and the key state that Win32 calls
  // report are set separately, so that they agree with it: left button down, pointer on the
  // pressed point.
  CPoint at(5, 5);
  b.ClientToScreen(&at);
  SetCursorPos(at.x, at.y);
  AfxSetAsyncKeyState(VK_LBUTTON, true);
  AfxPumpMessages();
  // A repeating button reports the click before the push, the reverse of the order a plain push
  // button uses.
  EXPECT_EQ(m_owner.Codes(14), (std::vector<int>{CChkBit::NotifyClicked, CChkBit::NotifyPushed})) << "at once";
  // Held for 800 ms: the second after 500 ms, then about every 50 ms.
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(800)) {
    AfxWaitAndPumpMessages();
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const size_t held = m_owner.Codes(14).size();
  EXPECT_GE(held, 4u) << "at least one repeat after the first delay";
  // One repeat at 500 ms, then one per 50 ms (the window system's timers
  // may come up to a tenth early).
  const size_t most = 2u + 2u * (1u + (size_t)std::max<long long>(0, elapsed - 450) / 45u);
  EXPECT_LE(held, most) << elapsed << " ms held";
  AfxSetAsyncKeyState(VK_LBUTTON, false);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  AfxPumpMessages();
  const size_t after = m_owner.Codes(14).size();
  // 120 ms covers two periods of 50 ms, so a timer left running would add codes before the next
  // count.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  AfxPumpMessages();
  EXPECT_EQ(m_owner.Codes(14).size(), after) << "no repeat after the release";
  EXPECT_EQ(b.GetCheck(), 0) << "an auto-repeat button never checks";
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  const std::vector<int> codes = m_owner.Codes(14);
  // Every click must be followed by its own push; a repeat that sent one of them twice would shift
  // the pairs.
  for (size_t i = 0; i + 1 < codes.size(); i += 2) {
    EXPECT_EQ(codes[i], CChkBit::NotifyClicked);
    EXPECT_EQ(codes[i + 1], CChkBit::NotifyPushed);
  }
}

TEST_F(ConsoleControlsTest, TheFramesUpdateHandlersKeepTheButtonUpToDate) {
  // A frame deletes itself when its window goes.
  CFrameWnd& frame = *new CFrameWnd;
  ASSERT_TRUE(frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  CChkBit handled(0, FALSE), unhandled(0, FALSE);
  ASSERT_TRUE(handled.Create("", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 20, 20), &frame, 40001, 0));
  ASSERT_TRUE(unhandled.Create("", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(30, 0, 50, 20), &frame, 40002, 0));
  unhandled.SetCheck(1);
  // Only id 40001 gets a handler at first. The second button was checked by hand and keeps both
  // its check and its enabled state, as nobody answers for it.
  frame.OnUpdateCommandUI(40001, [](CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(1);
  });
  // The update message is sent directly here, so the test does not depend on the message loop
  // becoming idle.
  handled.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  unhandled.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(handled.IsWindowEnabled());
  EXPECT_EQ(handled.GetCheck(), 1);
  EXPECT_TRUE(unhandled.IsWindowEnabled()) << "no handler: left as it is";
  EXPECT_EQ(unhandled.GetCheck(), 1);
  // With the flag off the frame is not asked.
  frame.OnUpdateCommandUI(40002, [](CCmdUI* ui) { ui->Enable(FALSE); });
  // The handler registered just above would disable the button. That it stays enabled shows that
  // the flag stops the question, not a lack of a handler.
  unhandled.m_bCmdUIUpdate = FALSE;
  unhandled.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(unhandled.IsWindowEnabled());
  // The frame goes last: the two buttons are its children and locals of this test, and the
  // reference to the frame must not be used after its window is destroyed.
  handled.DestroyWindow();
  unhandled.DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(ConsoleControlsTest, ALargerBitmapIsStretchedAndARightCaptionEndsFourPixelsIn) {
  CBitmap big;
  ASSERT_TRUE(big.CreateBitmap(40, 40, 1, 32, nullptr));
  {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&big);
    CRect all(0, 0, 40, 40);
    mem.FillSolidRect(&all, RGB(200, 0, 0));
    // The bitmap is taken out of the memory DC before the button gets its handle, since GDI lets a
    // bitmap be selected into only one DC at a time.
    mem.SelectObject(old);
  }
  CChkBit pic(0, FALSE);
  ASSERT_TRUE(pic.Create2("", WS_VISIBLE, CRect(0, 0, 20, 20), &m_owner, 21, (HBITMAP)big.m_hObject));
  pic.Invalidate(TRUE);
  pic.UpdateWindow();
  const QImage shot = pic.AfxGrab().convertToFormat(QImage::Format_RGB32);
  const qreal d = shot.devicePixelRatio();
  EXPECT_EQ(QColor(shot.pixel((int)(10 * d), (int)(10 * d))), QColor(200, 0, 0)) << "the middle";
  EXPECT_EQ(QColor(shot.pixel((int)(19 * d), (int)(19 * d))), QColor(200, 0, 0)) << "to the far corner";
  CChkBit caption(1, FALSE);
  ASSERT_TRUE(caption.Create("II", WS_VISIBLE | BS_RIGHT, CRect(0, 30, 80, 50), &m_owner, 22, 0));
  caption.Invalidate(TRUE);
  caption.UpdateWindow();
  const QImage text = caption.AfxGrab().convertToFormat(QImage::Format_RGB32);
  const qreal t = text.devicePixelRatio();
  // The caption is right-aligned, so the pixel at (1, 1) is free of it and gives the face colour
  // to compare with.
  const QRgb face = text.pixel(1, 1);
  int rightmost = -1;
  // Finds the last column with a pixel that is not face. Divided by the pixel ratio it must lie
  // between 72 and 76: at most 4 in from the edge at 80, and at most 4 more for the blank space at
  // the side of the letter.
  for (int x = 0; x < text.width(); ++x)
    for (int y = 0; y < text.height(); ++y)
      if (text.pixel(x, y) != face) rightmost = std::max(rightmost, x);
  ASSERT_GE(rightmost, 0) << "the caption shows";
  EXPECT_LE(rightmost / t, 80 - 4);
  EXPECT_GE(rightmost / t, 80 - 4 - 4) << "right-aligned";
}

}  // namespace

namespace {

// The check-bit button's repeat on a clock the test steps.
class ConsoleChkBitRepeat : public ConsoleControlsTest {
 protected:
  void SetUp() override {
    ConsoleControlsTest::SetUp();
    SetMonotonicClock(&m_clock);
  }
  // The global clock points at m_clock, a member of this fixture, so it is taken back before the
  // fixture goes. The key state is global too and would otherwise still read as pressed in the
  // next test.
  void TearDown() override {
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    SetMonotonicClock(nullptr);
    ConsoleControlsTest::TearDown();
  }
  // The times (ms after the press) of the clicks while the clock runs on in
  // steps of 10 ms.
  std::vector<DWORD> Hold(CChkBit& b, DWORD ms, DWORD leaveAt = 0) {
    const DWORD t0 = GetTickCount();
    std::vector<DWORD> clicks;
    m_owner.codes.clear();
    QWidget* w = b.AfxGetWidget();
    CPoint at(5, 5);
    b.ClientToScreen(&at);
    SetCursorPos(at.x, at.y);
    AfxSetAsyncKeyState(VK_LBUTTON, true);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    for (DWORD t = 0;; t += 10) {
      // x = 40 lies outside the 20 pixel wide button. The move comes before the pump of the same
      // step, so a click due at exactly that time would already be held back.
      if (leaveAt && t == leaveAt) {
        QMouseEvent out(QEvent::MouseMove, QPointF(40, 5), w->mapToGlobal(QPointF(40, 5)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &out);
      }
      // Only codes that arrive during this pump are looked at, and the clock stands still
      // meanwhile, so each click gets the exact time of its step.
      const size_t before = m_owner.codes.size();
      AfxPumpMessages();
      for (size_t i = before; i < m_owner.codes.size(); ++i)
        if (m_owner.codes[i].second == CChkBit::NotifyClicked) clicks.push_back(GetTickCount() - t0);
      // The end is tested after the pump, so a click due at exactly ms is still counted: 1000
      // belongs to a hold of 1000 ms.
      if (t >= ms) break;
      m_clock.AdvanceMs(10);
    }
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    AfxPumpMessages();
    return clicks;
  }
  CSteppedClock m_clock;
};

TEST_F(ConsoleChkBitRepeat, HeldForASecondItClicksAtOnceThenAfterHalfASecondThenEveryFiftyMilliseconds) {
  CChkBit b(0, FALSE);
  b.m_bAutoRepeat = TRUE;
  ASSERT_TRUE(b.Create("", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 20, 20), &m_owner, 15, 0));
  std::vector<DWORD> want{0};
  // Twelve clicks in all: one at 0 and eleven from 500 to 1000. On the stepped clock the times
  // must match exactly, without the margins the test on real time needs.
  for (DWORD t = 500; t <= 1000; t += 50) want.push_back(t);
  EXPECT_EQ(Hold(b, 1000), want);
  EXPECT_EQ(b.GetCheck(), 0) << "a repeating button never checks, whatever its style";
  EXPECT_FALSE(b.m_bPressed);
  // Leaving it stops the repeats at once.
  EXPECT_EQ(Hold(b, 1000, 560), (std::vector<DWORD>{0, 500, 550}));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

}  // namespace

namespace {

// The zoom fader's end squares and zoomed fader.
class ConsoleZoom : public ConsoleControlsTest {
 protected:
  void SetUp() override {
    ConsoleControlsTest::SetUp();
    SetMonotonicClock(&m_clock);
  }
  // The key states of both buttons, the pointer's confinement and the clock are global. They are
  // reset here as well, so that a test that stops at a failed ASSERT leaves nothing behind.
  void TearDown() override {
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    AfxSetAsyncKeyState(VK_RBUTTON, false);
    ClipCursor(nullptr);
    SetMonotonicClock(nullptr);
    ConsoleControlsTest::TearDown();
  }
  // Range and limits are the same and the reset value is lo, while the start value is given apart,
  // so a step can go either way from it.
  static std::unique_ptr<CZoomFader> Make(float lo, float hi, float at, BOOL endButtons, BOOL popup, float step = 0) {
    return std::make_unique<CZoomFader>(lo, hi, lo, hi, at, lo, FALSE, TRUE, "Gain", "(?)", popup, 128, 64, FALSE,
                                        FALSE, endButtons, FALSE, step, 4, FALSE, GetSysColor(COLOR_BTNTEXT), FALSE);
  }
  // Pumps first, then reads from a remembered index on. That lets a loop that creates one fader
  // after another under the same id look at its own codes without clearing the list.
  std::vector<int> CodesSince(size_t from, int id) {
    AfxPumpMessages();
    std::vector<int> out;
    for (size_t i = from; i < m_owner.codes.size(); ++i)
      if (m_owner.codes[i].first == id) out.push_back(m_owner.codes[i].second);
    return out;
  }
  CSteppedClock m_clock;
};

TEST_F(ConsoleZoom, TheEndSquaresStepWhileHeldAndTheRightButtonFiveTimesAsFast) {
  // The left button steps by 1 and the right one by 5. From 50 on the plus square that gives 51,
  // 52, 53 and 55, 60, 65, each at 0, 500 and 550 ms.
  const struct {
    Qt::MouseButton button;
    QPoint at;        // the plus square at the right, the minus square at the left
    float after0, after500, after550;
    int stepCode;
  } cases[] = {
      {Qt::LeftButton, QPoint(115, 5), 51.0f, 52.0f, 53.0f, 0x8002},
      {Qt::LeftButton, QPoint(4, 5), 49.0f, 48.0f, 47.0f, 0x8002},
      {Qt::RightButton, QPoint(115, 5), 55.0f, 60.0f, 65.0f, 0x8004},
      {Qt::RightButton, QPoint(4, 5), 45.0f, 40.0f, 35.0f, 0x8004},
  };
  for (const auto& c : cases) {
    // 120 x 10: squares of 10 at both ends; a step of 1.
    auto z = Make(0.0f, 100.0f, 50.0f, TRUE, FALSE, 1.0f);
    ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(0, 0, 120, 10), &m_owner, 9));
    QWidget* w = z->AfxGetWidget();
    CPoint screen(c.at.x(), c.at.y());
    z->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    const int vk = c.button == Qt::LeftButton ? VK_LBUTTON : VK_RBUTTON;
    AfxSetAsyncKeyState(vk, true);
    const size_t from = m_owner.codes.size();
    QTest::mousePress(w, c.button, Qt::NoModifier, c.at);
    AfxPumpMessages();
    EXPECT_FLOAT_EQ(z->m_fValue, c.after0) << "the first step at once";
    for (int t = 10; t <= 550; t += 10) {
      m_clock.AdvanceMs(10);
      AfxPumpMessages();
      // Just before the half second nothing more may have happened, and at 500 the second step is
      // due. Together the two checks pin the first delay to one step of the clock.
      if (t == 490) {
        EXPECT_FLOAT_EQ(z->m_fValue, c.after0);
      }
      if (t == 500) {
        EXPECT_FLOAT_EQ(z->m_fValue, c.after500);
      }
    }
    EXPECT_FLOAT_EQ(z->m_fValue, c.after550);
    AfxSetAsyncKeyState(vk, false);
    QTest::mouseRelease(w, c.button, Qt::NoModifier, c.at);
    m_clock.AdvanceMs(100);
    AfxPumpMessages();
    EXPECT_FLOAT_EQ(z->m_fValue, c.after550) << "no step after the release";
    const std::vector<int> codes = CodesSince(from, 9);
    // With the left button 0x8002 arrives once more than there are steps, four times for three, so
    // one is taken off. With the right button 0x8004 arrives once per step. The other button's
    // step code must not appear at all.
    const int steps = (int)std::count(codes.begin(), codes.end(), c.stepCode) - (c.button == Qt::LeftButton ? 1 : 0);
    EXPECT_EQ(steps, 3) << "one report per step";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), c.button == Qt::LeftButton ? 0x8004 : 0x8002), 0);
    EXPECT_EQ(codes.back(), c.button == Qt::LeftButton ? 0x8000 : 0x8003);
  }
  // A step stops at the limit.
  auto z = Make(0.0f, 100.0f, 98.0f, TRUE, FALSE, 1.0f);
  ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(0, 0, 120, 10), &m_owner, 10));
  // The right button's step of 5 would take 98 to 103; it must end on the limit of 100.
  QTest::mousePress(z->AfxGetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(115, 5));
  EXPECT_FLOAT_EQ(z->m_fValue, 100.0f);
  QTest::mouseRelease(z->AfxGetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(115, 5));
}

TEST_F(ConsoleZoom, ShiftClickSetsTheResetValueEvenOutsideTheLimitsAndTheSquaresTheirLimits) {
  // The range is 0..100, the limits are 10..90 and the reset value is 500, all different, so each
  // click shows which of them it used: the middle takes 500 unclamped, the squares take 10 and 90
  // and not the ends of the range.
  auto z = std::make_unique<CZoomFader>(0.0f, 100.0f, 10.0f, 90.0f, 50.0f, 500.0f, FALSE, TRUE, "", "(?)", FALSE,
                                        128, 64, FALSE, FALSE, TRUE, FALSE, 0.0f, 4, FALSE, 0, FALSE);
  ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(0, 0, 120, 10), &m_owner, 11));
  const struct {
    QPoint at;
    float value;
  } cases[] = {{QPoint(60, 5), 500.0f}, {QPoint(3, 5), 10.0f}, {QPoint(117, 5), 90.0f}};
  for (const auto& c : cases) {
    QTest::mouseClick(z->AfxGetWidget(), Qt::LeftButton, Qt::ShiftModifier, c.at);
    EXPECT_FLOAT_EQ(z->m_fValue, c.value) << c.at.x();
  }
  // Log mode with a minimum of 1, and ranges that map nothing, stay defined.
  const struct {
    float min, max;
    BOOL log;
  } degenerate[] = {{1.0f, 1.0f, TRUE}, {5.0f, 5.0f, FALSE}, {1.0f, 64.0f, TRUE}, {0.0f, 8.0f, TRUE}};
  // These ranges have no width, a logarithm of 0 or a lower end whose logarithm is 0. No
  // particular result is asked for, only that no infinity or NaN comes out.
  for (const auto& d : degenerate) {
    std::unique_ptr<CZoomFader> f(Fader(d.min, d.max, d.log));
    for (float v : {d.min, d.max, 2.0f}) {
      EXPECT_TRUE(std::isfinite(f->ValueToNorm(v))) << d.min << ".." << d.max << " " << v;
      EXPECT_TRUE(std::isfinite(f->NormToValue(0.5f))) << d.min << ".." << d.max;
    }
  }
}

TEST_F(ConsoleZoom, APopupThatWouldLeaveTheScreenIsMovedInside) {
  const int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
  auto z = std::make_unique<CZoomFader>(0.0f, 100.0f, 0.0f, 100.0f, 50.0f, 0.0f, FALSE, TRUE, "Zoom", "(?)", TRUE,
                                        128, 64, FALSE, FALSE, FALSE, FALSE, 0.0f, 1, FALSE, 0, FALSE);
  // The owner sits in the lower right corner, 150 pixels wide, so a popup of 200 pixels cannot
  // start inside it and still end on the screen.
  m_owner.MoveWindow(sx - 150, sy - 60, 150, 60);
  ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(20, 30, 120, 42), &m_owner, 12));
  QTest::mousePress(z->AfxGetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
  ASSERT_NE(z->GetPopup(), nullptr);
  CRect r;
  z->GetPopup()->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_GE(r.left, 0);
  EXPECT_LE(r.right, sx);
  EXPECT_LE(r.bottom, sy);
  EXPECT_EQ(r.right, sx) << "moved back to the right edge";
  EXPECT_FALSE(z->GetPopup()->AfxGetWidget()->parentWidget() &&
               !z->GetPopup()->AfxGetWidget()->isWindow())
      << "a window of its own";
  // The key goes to the popup, not to the fader. GetPopup is asked only after the queue has been
  // pumped, so the closing may be finished by a posted message.
  QTest::keyClick(z->GetPopup()->AfxGetWidget(), Qt::Key_Escape);
  AfxPumpMessages();
  EXPECT_EQ(z->GetPopup(), nullptr);
}

}  // namespace

namespace {

// The zoomed fader's drag. Also run on a virtual X server, where the
// pointer is put onto the value when the popup opens.
class ConsoleDragZoom : public ConsoleControlsTest {
 protected:
  void TearDown() override {
    ClipCursor(nullptr);
    ConsoleControlsTest::TearDown();
  }
};

TEST_F(ConsoleDragZoom, TheZoomedFaderFollowsTheHandAndEscapeRestoresTheValueBeforeThePress) {
  // The same drag is run to both endings: a release keeps the value, Escape takes it back. Each
  // round makes a new fader under the same id, so the codes are cleared.
  for (bool escape : {false, true}) {
    // 0..168 over the popup's travel of 168 pixels: a unit a pixel.
    auto z = std::make_unique<CZoomFader>(0.0f, 168.0f, 0.0f, 168.0f, 50.0f, 0.0f, FALSE, TRUE, "Zoom", "(?)",
                                          TRUE, 128, 64, FALSE, FALSE, FALSE, FALSE, 0.0f, 4, FALSE, 0, FALSE);
    ASSERT_TRUE(z->Create(WS_VISIBLE, CRect(10, 10, 110, 22), &m_owner, 13));
    m_owner.codes.clear();
    QWidget* w = z->AfxGetWidget();
    const QPoint press(50, 5);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, press);
    CZoomedFader* popup = z->GetPopup();
    ASSERT_NE(popup, nullptr);
    // The press went to the fader, but the popup now holds the capture, so the moves sent to the
    // fader's widget below still reach it.
    EXPECT_EQ(CWnd::GetCapture(), popup);
    popup->UpdateWindow();  // its first paint puts the pointer on the value
    CRect r;
    popup->GetWindowRect(&r);
    const bool warps = QGuiApplication::platformName() == QLatin1String("xcb");
    // A busy X server may show the popup, and so paint it, a little later:
    // the hand starts once the pointer stands on the value.
    const QPoint onValue(r.left + 16 + 50, r.top + 20);
    // Waits at most 500 * 10 ms, five seconds, and not at all where the pointer cannot be moved by
    // the program. If the pointer does not arrive, the checks below decide.
    for (int i = 0; warps && i < 500 && QCursor::pos() != onValue; ++i) QTest::qWait(10);
    RECT clip;
    ASSERT_TRUE(GetClipCursor(&clip));
    EXPECT_EQ(CRect(clip), r) << "the pointer confined to the popup";
    // The hand: from the value's pixel where the pointer was put there, else
    // from the press point.
    const QPoint valueAt = w->mapFromGlobal(onValue);
    const QPoint start = warps ? valueAt : press;
    // The numbers are distances from the start point, not steps to be added up. The last one, 42,
    // decides: at a unit a pixel, 50 + 42 = 92.
    for (int dx : {10, 30, 42}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), w->mapToGlobal(QPointF(start + QPoint(dx, 0))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);  // the capture takes it
      AfxPumpMessages();
    }
    EXPECT_NEAR(z->m_fValue, 92.0f, 0.5f) << "42 pixels to the right";
    if (escape) {
      QTest::keyClick(popup->AfxGetWidget(), Qt::Key_Escape);
    } else {
      QMouseEvent up(QEvent::MouseButtonRelease, QPointF(start + QPoint(42, 0)),
                     w->mapToGlobal(QPointF(start + QPoint(42, 0))), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &up);
    }
    AfxPumpMessages();
    EXPECT_EQ(z->GetPopup(), nullptr);
    // GetClipCursor gave true and the popup's rectangle while it was open; false now means that
    // closing it, by either ending, lifted the confinement.
    EXPECT_FALSE(GetClipCursor(&clip)) << "the pointer is free again";
    EXPECT_FLOAT_EQ(z->m_fValue, escape ? 50.0f : 92.0f);
    // The pointer's own moves (where it moves for real) only add 0x8005.
    std::vector<int> codes = m_owner.Codes(13);
    codes.erase(std::remove(codes.begin(), codes.end(), (int)CZoomFader::NotifyMouseMoved), codes.end());
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), CZoomFader::NotifyPressed);
    // A release ends with the released code. After Escape the last report is a change, because the
    // value went back to 50.
    EXPECT_EQ(codes.back(), escape ? CZoomFader::NotifyChanged : CZoomFader::NotifyReleased) << escape;
  }
}

}  // namespace

namespace {

TEST_F(ConsoleControlsTest, ASmallerBitmapIsCentredAndTransparentOnItsCornerColour) {
  CBitmap small;
  ASSERT_TRUE(small.CreateBitmap(10, 10, 1, 32, nullptr));
  {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&small);
    CRect all(0, 0, 10, 10), mid(3, 3, 7, 7);
    mem.FillSolidRect(&all, RGB(0, 255, 0));  // the corner colour: transparent
    // Drawn after the whole area, so that green remains around it. Pixel (0, 0) must stay green,
    // as the corner decides which colour is transparent.
    mem.FillSolidRect(&mid, RGB(200, 0, 0));
    mem.SelectObject(old);
  }
  CChkBit pic(0, FALSE);
  ASSERT_TRUE(pic.Create2("", WS_VISIBLE, CRect(0, 0, 20, 20), &m_owner, 23, (HBITMAP)small.m_hObject));
  pic.Invalidate(TRUE);
  pic.UpdateWindow();
  const QImage shot = pic.AfxGrab();
  // The 10 x 10 bitmap starts at (20 - 10) / 2 = 5, so the red square covers 8 to 12 and (10, 10)
  // lies inside it.
  EXPECT_EQ(AfxUnitColor(shot, 10, 10), QColor(200, 0, 0)) << "centred: 5 + 3 .. 5 + 7";
  // (6, 6) is pixel (1, 1) of the bitmap, in the green part. A system colour holds red in its
  // lowest byte, then green and blue, so it is taken apart for QColor, which wants the three
  // separately.
  EXPECT_EQ(AfxUnitColor(shot, 6, 6), QColor(GetSysColor(COLOR_BTNFACE) & 0xFF, (GetSysColor(COLOR_BTNFACE) >> 8) & 0xFF,
                                              (GetSysColor(COLOR_BTNFACE) >> 16) & 0xFF))
      << "the corner colour lets the face show";
}

}  // namespace
