// The framework's knob, lamp and label under a user's hands, the drawing
// the pages share, and the pictures of the controls against references.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <string>
#include <vector>

#include "CAboutDlg.h"
#include "CMFC_Knob.h"
#include "CMFC_LEDButton.h"
#include "CMFC_Text.h"
#include "PageDrawing.h"
#include "PlugInModule.h"
#include "afx/AfxImageCompare.h"
#include "afx/AfxMsg.h"
#include "afx/CDialog.h"
#include "afx/CWnd.h"
#include "CommandRecorder.h"

namespace {

using controltest::CRecorder;

// The fixture for the knob, lamp and label tests. m_parent records the notification codes that the
// controls give it. The knob posts its codes, so a test reads them through Posted(), while the
// lamp sends its codes, so a test looks straight into m_parent.codes. A test creates just the
// controls it needs.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, "FmTestParent", "", WS_POPUP, CRect(0, 0, 200, 120), nullptr, 0));
  }
  // The controls go before the parent they were created in. This also runs for tests that never
  // created the knob or the lamp, or that have destroyed theirs already.
  void TearDown() override {
    m_knob.DestroyWindow();
    m_lamp.DestroyWindow();
    m_parent.DestroyWindow();
  }
  // A knob of 60 x 60 pixels: centre and radius 30.
  void MakeKnob(float minimum, float maximum, float value, float lower, float upper) {
    // The range and limits are set before the window exists, so the first paint already has them.
    // The ASSERT below leaves just this helper when it fails; the calling test goes on.
    m_knob.Init(minimum, maximum, value, 0, lower, upper, 18, 0, 0, 0, 1, GetSysColor(COLOR_BTNFACE), RGB(0, 0, 255));
    ASSERT_TRUE(m_knob.Create(nullptr, "&D", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 70), &m_parent, 7));
  }
  // Posted codes reach the parent when the queue is pumped, so that comes first. The swap leaves
  // the recorder empty, and each call therefore returns what arrived since the call before.
  std::vector<UINT> Posted() {
    AfxPumpMessages();
    std::vector<UINT> out;
    out.swap(m_parent.codes);
    return out;
  }
  // The mouse helpers take client coordinates of the control and send the message, so its handler
  // has run by the time they return.
  void Press(CWnd& w, int x, int y) { w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Move(CWnd& w, int x, int y) { w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Release(CWnd& w, int x, int y) { w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void Key(CWnd& w, UINT vk) { w.SendMessage(WM_KEYDOWN, vk, 0); }

  CRecorder m_parent;
  CMFC_Knob m_knob;
  CMFC_LEDButton m_lamp;
};

// One drag: a knob set to `start` is pressed at `press`, moved through `moves` and released, and
// must then hold `want`.
struct DragCase {
  const char* name;
  float minimum, maximum, start;
  POINT press;
  // Each move is where the pointer goes; in a vertical drag the knob puts
  // the pointer back on the press point after every move.
  std::vector<POINT> moves;
  float want;
};

TEST_F(Controls, KnobDragsFollowTheirMode) {
  // Each of these moves is 10 pixels up from a press at (30, 30). As the pointer goes back after
  // every move, they add up: 20 moves make 200 pixels, the whole range, and 25 make 50 pixels more
  // than that.
  const std::vector<POINT> up20(20, POINT{30, 20}), up25(25, POINT{30, 20});
  std::vector<POINT> upThenDown = up25;
  // One move 10 pixels down after the overshoot. The 50 extra pixels must not be stored up: the
  // value leaves 1 at once, by 10/200 of the range, and ends at 0.95.
  upThenDown.push_back({30, 40});
  const DragCase cases[] = {
      {"inner half: 200 pixels up cover the range", 0, 1, 0, {30, 30}, up20, 1.0f},
      {"inner half: past the top nothing more, back down acts at once", 0, 1, 0, {30, 30}, upThenDown, 0.95f},
      {"inner half: 100 pixels are half of any range", 16, 16000, 16, {28, 33}, std::vector<POINT>(10, POINT{28, 23}),
       8008.0f},
      {"inner half: a downward drag stops at the minimum", 0, 1, 0.5f, {30, 30}, std::vector<POINT>(30, POINT{30, 40}),
       0.0f},
      {"outer ring: a click at the top is the middle at once", 0, 1, 0, {30, 1}, {}, 0.5f},
      {"outer ring: clockwise past the maximum stays at the upper limit", 0, 1, 0, {30, 1},
       {{58, 30}, {35, 58}, {25, 58}, {2, 30}}, 1.0f},
      {"outer ring: anticlockwise past the minimum stays at the lower limit", 0, 1, 0.5f, {2, 30},
       {{25, 58}, {35, 58}, {58, 30}}, 0.0f},
  };
  // The range itself serves as the limits here. In the third case 10 moves of 10 pixels are half
  // the travel, so 16 + 15984 / 2 = 8008.
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeKnob(c.minimum, c.maximum, c.start, c.minimum, c.maximum);
    Press(m_knob, c.press.x, c.press.y);
    for (const POINT& m : c.moves) Move(m_knob, m.x, m.y);
    Release(m_knob, c.press.x, c.press.y);
    EXPECT_NEAR(m_knob.GetValue(), c.want, 1e-4);
    const std::vector<UINT> codes = Posted();
    // Stops the test before codes[0], codes[1] and back() are read from a list that is too short.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], CMFC_Knob::kButtonDown);
    EXPECT_EQ(codes[1], CMFC_Knob::kValueChanged);
    EXPECT_EQ(codes.back(), CMFC_Knob::kButtonUp);
    // The press gives two codes and the release one; each move adds two, even when the value is
    // already held at a limit. Twenty moves give 43 codes, and a click without moves gives 3.
    EXPECT_EQ(codes.size(), 3 + 2 * c.moves.size()) << "every drag step posts a step and a value";
    RECT clip;
    EXPECT_FALSE(GetClipCursor(&clip)) << "the release frees the pointer";
    m_knob.DestroyWindow();
  }
}

TEST_F(Controls, AVerticalDragHoldsThePointerInAColumn) {
  MakeKnob(0, 1, 0, 0, 1);
  Press(m_knob, 30, 30);
  RECT clip{};
  ASSERT_TRUE(GetClipCursor(&clip));
  // The clip rectangle is in screen coordinates, so the press point is converted before the
  // comparison. The right edge is exclusive: at.x to at.x + 1 is a column one pixel wide.
  CPoint at(30, 30);
  m_knob.ClientToScreen(&at);
  EXPECT_EQ(clip.left, at.x);
  EXPECT_EQ(clip.right, at.x + 1);
  EXPECT_TRUE(CMFC_Knob::IsVerticalDrag());
  Release(m_knob, 30, 30);
  EXPECT_FALSE(CMFC_Knob::IsVerticalDrag());
}

struct KeyCase {
  float minimum, maximum, lower, upper, start;
  UINT key;
  float want;
};

// VK_OEM_6 and VK_OEM_4 step by a tenth of the range, the plus and minus keys by 1 whatever the
// range. The result is held in the limits: on a 0 to 1 knob at 0.5, plus would reach 1.5 and stops
// at 1, and on 0.1 to 30 minus stops at 0.1.
TEST_F(Controls, KnobKeysStepByATenthOrByOne) {
  const KeyCase cases[] = {
      {0, 100, 0, 100, 50, VK_OEM_6, 60},      {0, 100, 0, 100, 50, VK_OEM_4, 40},
      {0, 100, 0, 100, 50, VK_ADD, 51},        {0, 100, 0, 100, 50, VK_OEM_PLUS, 51},
      {0, 100, 0, 100, 50, VK_SUBTRACT, 49},   {0, 100, 0, 100, 50, VK_OEM_MINUS, 49},
      {0, 1, 0, 1, 0.5f, VK_ADD, 1},           {0, 1, 0, 1, 0.5f, VK_SUBTRACT, 0},
      {0, 1, 0, 1, 0.5f, VK_OEM_6, 0.6f},      {0, 100, 20, 80, 75, VK_OEM_6, 80},
      {0, 100, 20, 80, 21, VK_OEM_MINUS, 20},  {0.1f, 30, 0.1f, 30, 0.5f, VK_SUBTRACT, 0.1f},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.start);
    MakeKnob(c.minimum, c.maximum, c.start, c.lower, c.upper);
    Key(m_knob, c.key);
    EXPECT_NEAR(m_knob.GetValue(), c.want, 1e-4);
    const std::vector<UINT> codes = Posted();
    ASSERT_GE(codes.size(), 2u);
    // Read from the end of the list: the new value is told first, then the key step that caused
    // it.
    EXPECT_EQ(codes[codes.size() - 2], CMFC_Knob::kValueChanged);
    EXPECT_EQ(codes.back(), CMFC_Knob::kKeyStep);
    m_knob.DestroyWindow();
  }
}

TEST_F(Controls, KnobNotifiesOnlyWhatChangedOrWasForced) {
  MakeKnob(0, 10, 4, 0, 10);
  // Throws away whatever creating the knob posted, so the checks below see their own codes alone.
  Posted();
  m_knob.SetValue(4, FALSE);
  EXPECT_TRUE(Posted().empty()) << "the same value, not forced";
  m_knob.SetValue(4, TRUE);
  EXPECT_EQ(Posted(), std::vector<UINT>{CMFC_Knob::kValueChanged});
  m_knob.SetValue(12, FALSE);
  EXPECT_EQ(m_knob.GetValue(), 10) << "clamped into the limits";
  EXPECT_EQ(Posted(), std::vector<UINT>{CMFC_Knob::kValueChanged}) << "a change notifies unasked";
  Key(m_knob, 'A');
  EXPECT_TRUE(Posted().empty()) << "other keys are ignored";
  Key(m_knob, VK_TAB);
  EXPECT_EQ(Posted(), std::vector<UINT>{CMFC_Knob::kTab});
  // Shift is simulated around this one key message and let go at once, or later key messages would
  // be taken as shifted too.
  AfxSetAsyncKeyState(VK_SHIFT, true);
  Key(m_knob, VK_TAB);
  AfxSetAsyncKeyState(VK_SHIFT, false);
  EXPECT_EQ(Posted(), std::vector<UINT>{CMFC_Knob::kShiftTab});
  m_knob.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(12, 34));
  EXPECT_EQ(Posted(), std::vector<UINT>{CMFC_Knob::kRightButton});
  CPoint click;
  ASSERT_TRUE(m_knob.GetLastClick(&click));
  EXPECT_EQ(click, CPoint(12, 34));
}

TEST_F(Controls, KnobRangeSettersCarryTheValueAlong) {
  MakeKnob(0, 10, 4, 0, 10);
  // The limits push the value, and each other. A minimum of 6 lifts the value from 4 to 6; a
  // maximum of 3, below that minimum, then brings minimum and value down to 3.
  m_knob.SetMin(6);
  EXPECT_EQ(m_knob.GetValue(), 6);
  m_knob.SetMax(3);
  EXPECT_EQ(m_knob.GetMin(), 3);
  EXPECT_EQ(m_knob.GetMax(), 3);
  EXPECT_EQ(m_knob.GetValue(), 3);
  WNDCLASS wc{};
  char cls[32] = {0};
  m_knob.GetClassName(cls, sizeof cls);
  EXPECT_STREQ(cls, "KN:MFC_Knob");
  ASSERT_TRUE(GetClassInfo(PlugInInstance(), "KN:MFC_Knob", &wc));
  EXPECT_EQ(wc.style, CS_DBLCLKS);
  // With no class cursor and no background brush, the system neither sets a pointer nor erases for
  // this window; both are left to the knob's own code.
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_EQ(wc.hbrBackground, nullptr);
}

TEST_F(Controls, LampTogglesOnItsBodyOnlyAndTellsAtOnce) {
  m_lamp.Init(CMFC_LEDButton::kRound, 0, RGB(255, 0, 0), RGB(128, 0, 0), 1, GetSysColor(COLOR_BTNFACE));
  ASSERT_TRUE(m_lamp.Create("KN:MFC_LEDButton", "&L", WS_CHILD | WS_VISIBLE, CRect(10, 80, 90, 98), &m_parent, 8));
  // The lamp window is 80 pixels wide, but its body covers x from 15 to 40. The pairs 14/15 and
  // 40/41 pin both edges to the pixel.
  const struct {
    int x;
    bool toggles;
  } clicks[] = {{0, false}, {8, false}, {14, false}, {15, true}, {28, true}, {40, true}, {41, false}, {70, false}};
  int state = 0;
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.x);
    Press(m_lamp, c.x, 7);
    // Sent, not posted: the parent knows before the click is handled.
    EXPECT_EQ(m_parent.codes.size(), c.toggles ? 1u : 0u);
    if (c.toggles) {
      EXPECT_EQ(m_parent.codes[0], CMFC_LEDButton::kToggled);
      state = !state;
    }
    m_parent.codes.clear();
    EXPECT_EQ(m_lamp.GetState(), state);
  }
  // `state` keeps its old value while the lamp is set to the opposite, so the key press below must
  // bring the lamp back to `state`.
  m_lamp.SetState(!state);
  EXPECT_TRUE(m_parent.codes.empty()) << "setting the state tells no one";
  Key(m_lamp, VK_SPACE);
  EXPECT_EQ(m_parent.codes.size(), 1u) << "any key toggles";
  EXPECT_EQ(m_lamp.GetState(), state);
  // Asks the dialog code to leave the arrow keys to the lamp instead of using them to move between
  // controls.
  EXPECT_EQ(m_lamp.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

// A label's picture on a white parent.
QImage LabelPicture(CWnd* parent, const char* caption) {
  CMFC_Text label(-11);
  label.SetCaption(caption);
  label.Create("KN:MFC_Text", caption, WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 15), parent, 9);
  // Forces a paint now, so the grab doesn't depend on messages still waiting in the queue.
  label.Invalidate();
  label.UpdateWindow();
  QImage picture = label.AfxGrab();
  label.DestroyWindow();
  return picture;
}

TEST_F(Controls, LabelUnderlinesTheLetterAfterTheAmpersand) {
  CClientDC dc(&m_parent);
  CRect all(0, 0, 200, 120);
  dc.FillSolidRect(&all, RGB(255, 255, 255));
  const QImage marked = LabelPicture(&m_parent, "&Wet Mix"), plain = LabelPicture(&m_parent, "Wet Mix");
  ASSERT_EQ(marked.size(), plain.size());
  // Only the underline under the W differs: no ampersand shifts the text.
  int wRight = 0, differing = 0;
  for (int y = 0; y < plain.height(); y++)
    for (int x = 0; x < plain.width(); x++)
      if (marked.pixel(x, y) != plain.pixel(x, y)) {
        differing++;
        wRight = std::max(wRight, x);
      }
  EXPECT_GT(differing, 3) << "the W is underlined";
  // Starts at the full width, so that a label which drew no dark pixel fails the check below
  // instead of passing it.
  int firstInk = plain.width();
  for (int y = 0; y < plain.height(); y++)
    for (int x = 0; x < plain.width(); x++)
      if (qGray(plain.pixel(x, y)) < 128) firstInk = std::min(firstInk, x);
  EXPECT_LT(firstInk, 3) << "the text starts at the left";
  EXPECT_LT(wRight, plain.width() / 5) << "only under the first letter";
  // The mnemonic is the letter after the ampersand in the case it was written. A caption without
  // an ampersand, or with nothing after it, gives a space.
  EXPECT_EQ(LabelMnemonic("&Wet Mix"), 'W');
  EXPECT_EQ(LabelMnemonic("Lin&k"), 'k');
  EXPECT_EQ(LabelMnemonic("Bypass"), ' ');
  EXPECT_EQ(LabelMnemonic("Trailing&"), ' ');
}

TEST(PageDrawing, TheGradientStepsEachChannelByMulDiv) {
  QImage image(4, 10, QImage::Format_RGB32);
  CImageDC dc(&image);
  FillVerticalGradient(&dc, CRect(0, 0, 4, 10), RGB(200, 100, 0), RGB(100, 200, 50));
  // Row i is i/10 of the way, so the last row stops short of the end colour: at i = 9 red is 200 -
  // 90 = 110, not 100. Column 3 is the rightmost, which shows that the fill spans the width.
  for (int i = 0; i < 10; i++) {
    const QColor c = image.pixelColor(3, i);
    EXPECT_EQ(c.red(), 200 + MulDiv(-100, i, 10)) << i;
    EXPECT_EQ(c.green(), 100 + MulDiv(100, i, 10)) << i;
    EXPECT_EQ(c.blue(), MulDiv(50, i, 10)) << i;
  }
}

TEST(PageDrawing, TheBackgroundIsFlatAtEightBitsElseAGradientToFourFifths) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The colours are a long long because the count expected at 32 bits, 2147483648, is one more
  // than a signed 32-bit int can hold.
  const struct {
    int bits;
    long long colours;
    bool gradient;
  } cases[] = {{8, 256, false}, {4, 16, false}, {16, 65536, true}, {32, 1LL << 31, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    // The depth is overridden just for DisplayColourCount; the painting below is given its colour
    // count as an argument.
    AfxSetDisplayBitsPerPixel(c.bits);
    EXPECT_EQ(DisplayColourCount(), c.colours);
    AfxSetDisplayBitsPerPixel(0);
    QImage image(8, 100, QImage::Format_RGB32);
    CImageDC dc(&image);
    PaintPageBackground(&dc, CRect(0, 0, 8, 100), c.colours);
    const QColor top = image.pixelColor(0, 0), bottom = image.pixelColor(0, 99);
    EXPECT_EQ(top, QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    const int fifth = c.gradient ? 1 : 0;
    // The expected channel in row 99 of 100, on the way to four fifths of itself. A channel of 200
    // heads for 160: MulDiv(-40, 99, 100) rounds to -40 and gives 160. Without a gradient the
    // factor 0 leaves the face colour.
    const auto towards = [&](int ch) { return ch + MulDiv((int)(ch * 0.8) - ch, 99, 100) * fifth; };
    EXPECT_EQ(bottom, QColor(towards(GetRValue(face)), towards(GetGValue(face)), towards(GetBValue(face))));
  }
}

// --- pictures ---

bool Doubled() { return qApp && qApp->devicePixelRatio() > 1.5; }
std::string Reference(const std::string& name) {
  return std::string(FM_TEST_DATA_DIR "/") + name + (Doubled() ? "@2x.png" : ".png");
}

// The same fixture under another suite name, so a test filter can run or leave out the picture
// tests by themselves.
class ControlPicture : public Controls {};

TEST_F(ControlPicture, KnobsAtMinimumMiddleAndMaximum) {
  const struct {
    const char* name;
    float value;
  } cases[] = {{"KnobMinimum", 0}, {"KnobMiddle", 0.5f}, {"KnobMaximum", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeKnob(0, 1, c.value, 0, 1);
    m_knob.Invalidate();
    m_knob.UpdateWindow();
    // The comparison returns an empty string for a match; otherwise its text appears in the
    // failure message.
    EXPECT_EQ(AfxCompareWithReference(m_knob.AfxGrab(), Reference(c.name), 8, 4), "");
    m_knob.DestroyWindow();
  }
}

TEST_F(ControlPicture, LampsOnOffAndFocused) {
  CClientDC dc(&m_parent);
  CRect all(0, 0, 200, 120);
  dc.FillSolidRect(&all, RGB(230, 230, 210));
  const struct {
    const char* name;
    int shape, state;
    bool focus;
  } cases[] = {{"LampOn", 9, 1, false},      {"LampOff", 9, 0, false},     {"LampFocused", 9, 1, true},
               {"SquareOn", 1, 1, false},    {"SquareOff", 1, 0, false},   {"SquareFocused", 1, 0, true}};
  m_parent.ShowWindow(SW_SHOW);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new lamp for each case, so neither state nor focus carries over from the case before.
    CMFC_LEDButton lamp;
    lamp.Init(c.shape, c.state, RGB(255, 0, 0), RGB(128, 0, 0), 1, GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(lamp.Create("KN:MFC_LEDButton", "", WS_CHILD | WS_VISIBLE, CRect(10, 80, 60, 98), &m_parent, 8));
    // The message is sent directly, so the lamp draws itself focused without the real input focus
    // having to move.
    if (c.focus) lamp.SendMessage(WM_SETFOCUS);
    lamp.Invalidate();
    lamp.UpdateWindow();
    EXPECT_EQ(AfxCompareWithReference(lamp.AfxGrab(), Reference(c.name), 8, 2), "");
  }
}

}  // namespace

namespace {

// The About box against its reference: the white band, the picture and
// icon, the gradient to light violet below, the texts on it.
TEST(AboutBox, LooksAsItsReference) {
  // Stays like this if the hook never runs, so a box that wasn't shown fails the final check.
  std::string result = "not shown";
  CDialog::SetModalHook([&](CDialog* d) {
    d->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage grab = d->AfxGrab();
    result = AfxCompareWithReference(grab, Reference("AboutBox"), 12, 40);
    // Below the picture the background fades from white towards RGB(128, 128, 200).
    const QSize size = AfxUnitSize(grab);
    // A point 3 units in from the bottom right corner. White has equal channels at 255, so blue
    // above red together with red under 150 can't come from a background left white.
    const QColor foot = AfxUnitColor(grab, size.width() - 3, size.height() - 3);
    if (!(foot.blue() > foot.red() && foot.red() < 150)) result += " no gradient at the foot";
    d->EndDialog(IDOK);
  });
  CAboutDlg about;
  about.DoModal();
  // The hook holds a reference to the local `result`, so it must be gone before this function
  // returns.
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(result, "");
}

}  // namespace
