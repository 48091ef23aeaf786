// The console's faders: the volume fader with its cap, scale of markings,
// default and fine mode, and the pan family's slider with its relative
// fine mode; what each tells its parent, sent or posted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "AfxImageCompare.h"
#include "CMFC_Fader2.h"
#include "CMFC_PanFader2.h"
#include "ConsoleControlTestSupport.h"

using namespace fmtest;

namespace {

class ConsoleFaderBase : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 300), nullptr, 0));
    m_owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override { m_owner.DestroyWindow(); }
  // 40 x 136: the travel from 18 to 118, 100 pixels.
  void MakeFader(CMFC_Fader* f, float min, float max, float value) {
    ASSERT_TRUE(f->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 146), &m_owner, kFader));
    f->Init(min, max, value, min, max);
    f->Layout();
    f->SetFocus();
    m_owner.Clear();
  }
  // 113 x 20: the travel from 6 to 106, 100 pixels.
  void MakePan(CMFC_PanFader* f, float min, float max, float value) {
    ASSERT_TRUE(f->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(60, 200, 173, 220), &m_owner, kPan));
    f->Init(min, max, value, min, max, 0, RGB(0, 160, 0), "");
    f->Layout();
    f->SetFocus();
    m_owner.Clear();
  }
  static constexpr int kFader = 81, kPan = 82;
  CCodeRecorder m_owner;
};

using ConsoleFader = ConsoleFaderBase;
using ConsoleDragPan = ConsoleFaderBase;

TEST_F(ConsoleFader, ASlotPressJumpsAndACapPressKeepsTheGrabOffset) {
  const struct {
    QPoint press, drag;
    float pressed, dragged;
    const char* trace;
  } cases[] = {
      // Away from the cap (at 68): it jumps to the press, then follows.
      {QPoint(15, 98), QPoint(15, 88), 20.0f, 30.0f, "0201s 8000s 0200s 8000s 0202s"},
      // On the cap 8 pixels above its centre: no jump, the offset kept.
      {QPoint(15, 60), QPoint(15, 50), 50.0f, 60.0f, "0201s 0200s 8000s 0202s"},
      // Right of the cap's column: a slot press.
      {QPoint(30, 68), QPoint(30, 18), 50.0f, 100.0f, "0201s 0200s 8000s 0202s"},
      // Past the travel: held at its end.
      {QPoint(15, 140), QPoint(15, 200), 0.0f, 0.0f, "0201s 8000s 0202s"},
  };
  for (const auto& c : cases) {
    CMFC_Fader2 f;
    MakeFader(&f, 0.0f, 100.0f, 50.0f);
    QWidget* w = f.AfxGetWidget();
    Press(w, c.press);
    EXPECT_FLOAT_EQ(f.GetPos(), c.pressed) << c.press.y();
    Drag(w, c.drag);
    EXPECT_FLOAT_EQ(f.GetPos(), c.dragged) << c.press.y();
    Release(w, c.drag);
    EXPECT_EQ(m_owner.Trace(kFader), c.trace) << c.press.y();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
  }
}

TEST_F(ConsoleFader, ShiftClickAndADoubleClickOnTheCapGoToTheDefault) {
  CMFC_Fader2 f;
  MakeFader(&f, 0.0f, 100.0f, 50.0f);
  f.SetDefault(75.0f);
  QWidget* w = f.AfxGetWidget();
  Press(w, QPoint(15, 100), Qt::ShiftModifier);
  Release(w, QPoint(15, 100));
  EXPECT_FLOAT_EQ(f.GetPos(), 75.0f);
  EXPECT_EQ(m_owner.Trace(kFader), "8000s 0201s 0202s");
  // A double-click comes after the press of its first click: on the cap it
  // goes to the default, elsewhere it only tells.
  f.SetDefault(20.0f);
  m_owner.Clear();
  Press(w, QPoint(15, f.GetThumb()));
  Release(w, QPoint(15, f.GetThumb()));
  DoubleClick(w, QPoint(15, f.GetThumb()));
  Release(w, QPoint(15, f.GetThumb()));
  EXPECT_FLOAT_EQ(f.GetPos(), 20.0f);
  EXPECT_EQ(m_owner.Trace(kFader), "0201s 0202s 8000s 0203s 0202s");
  f.SetDefault(500.0f);
  EXPECT_FLOAT_EQ(f.GetDefault(), 100.0f) << "into the range";
  // The pan family: its plain kind centres, the second goes to its default.
  CMFC_PanFader plain;
  MakePan(&plain, -1.0f, 1.0f, 0.8f);
  Press(plain.AfxGetWidget(), QPoint(20, 5), Qt::ShiftModifier);
  Release(plain.AfxGetWidget(), QPoint(20, 5));
  EXPECT_FLOAT_EQ(plain.GetPos(), 0.0f);
  plain.DestroyWindow();
  CMFC_PanFader2 pan;
  MakePan(&pan, -1.0f, 1.0f, 0.8f);
  pan.SetDefault(-0.5f);
  Press(pan.AfxGetWidget(), QPoint(20, 5), Qt::ShiftModifier);
  Release(pan.AfxGetWidget(), QPoint(20, 5));
  EXPECT_FLOAT_EQ(pan.GetPos(), -0.5f);
  pan.SetPos(0.0f, FALSE);
  Press(pan.AfxGetWidget(), QPoint(pan.GetThumb() + 3, 5));
  Release(pan.AfxGetWidget(), QPoint(pan.GetThumb() + 3, 5));
  DoubleClick(pan.AfxGetWidget(), QPoint(pan.GetThumb() + 3, 5));
  Release(pan.AfxGetWidget(), QPoint(pan.GetThumb() + 3, 5));
  EXPECT_FLOAT_EQ(pan.GetPos(), -0.5f) << "a double-click near the pointer";
}

TEST_F(ConsoleFader, TheRightButtonSlowsTheDragOnlyWhenTheRangeExceedsTheTravel) {
  const struct {
    float max;
    bool right;
    float dragged;
  } cases[] = {
      {1000.0f, false, 900.0f},  // 40 pixels up: 40 % of the range
      {1000.0f, true, 600.0f},   // a quarter of that
      {50.0f, true, 45.0f},      // a range of fewer steps than pixels: full speed
  };
  for (const auto& c : cases) {
    CMFC_Fader f;
    MakeFader(&f, 0.0f, c.max, c.max / 2);
    QWidget* w = f.AfxGetWidget();
    Press(w, QPoint(15, 68));
    const Qt::MouseButtons held = c.right ? Qt::LeftButton | Qt::RightButton : Qt::LeftButton;
    if (c.right) Press(w, QPoint(15, 68), Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
    Drag(w, QPoint(15, 28), held);
    EXPECT_FLOAT_EQ(f.GetPos(), c.dragged) << c.max << " " << c.right;
    Release(w, QPoint(15, 28));
  }
}

TEST_F(ConsoleFader, TheRangeKeepsItsEndsApartAndNoMappingDividesByZero) {
  const struct {
    bool pan;
    int op;  // 0 SetMax, 1 SetMin, 2 SetHi, 3 SetLo
    float v;
    float min, max, lo, hi, value;
  } cases[] = {
      {false, 0, -5.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0.5f},  // at or below the minimum: minimum + 1
      {false, 0, 0.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0.5f},
      {false, 0, 4.0f, 0.0f, 4.0f, 0.0f, 10.0f, 2.0f},   // the value above: the middle
      {false, 1, 10.0f, 9.0f, 10.0f, 0.0f, 10.0f, 9.5f}, // at or above the maximum: maximum - 1
      {false, 1, 7.0f, 7.0f, 10.0f, 0.0f, 10.0f, 8.0f},
      {false, 1, 9.0f, 9.0f, 10.0f, 0.0f, 10.0f, 9.5f},  // the value below: the middle
      {false, 2, 6.0f, 0.0f, 10.0f, 0.0f, 6.0f, 6.0f},   // the value pulled down to the limit
      {false, 2, 11.0f, 0.0f, 10.0f, 0.0f, 10.0f, 8.0f}, // outside the range: the maximum
      {false, 3, 9.0f, 0.0f, 10.0f, 9.0f, 10.0f, 9.0f},
      {true, 0, -1.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0.5f},
      {true, 1, 12.0f, 9.0f, 10.0f, 0.0f, 10.0f, 9.5f},
  };
  for (const auto& c : cases) {
    auto apply = [&](auto& f) {
      f.Init(0.0f, 10.0f, 8.0f, 0.0f, 10.0f, 0, 0, "");
      if (c.op == 0) f.SetMax(c.v);
      if (c.op == 1) f.SetMin(c.v);
      if (c.op == 2) f.SetHi(c.v);
      if (c.op == 3) f.SetLo(c.v);
      EXPECT_FLOAT_EQ(f.GetMin(), c.min) << c.op << " " << c.v;
      EXPECT_FLOAT_EQ(f.GetMax(), c.max) << c.op << " " << c.v;
      EXPECT_FLOAT_EQ(f.GetLo(), c.lo) << c.op << " " << c.v;
      EXPECT_FLOAT_EQ(f.GetHi(), c.hi) << c.op << " " << c.v;
      EXPECT_FLOAT_EQ(f.GetPos(), c.value) << c.op << " " << c.v;
    };
    struct CFaderInit : CMFC_Fader2 {
      void Init(float a, float b, float v, float lo, float hi, int, COLORREF, LPCSTR) {
        CMFC_Fader2::Init(a, b, v, lo, hi);
      }
    };
    if (c.pan) {
      CMFC_PanFader2 f;
      apply(f);
    } else {
      CFaderInit f;
      apply(f);
    }
  }
  // Ranges and travels of no width, as an owner may still give them.
  CMFC_Fader2 f;
  MakeFader(&f, 3.0f, 3.0f, 3.0f);
  EXPECT_EQ(f.Fraction(3.0f), 0.0f);
  EXPECT_EQ(f.ThumbFromValue(3.0f), 118) << "at the bottom";
  f.MoveWindow(10, 10, 40, 30);  // shorter than the two margins
  f.Layout();
  EXPECT_EQ(f.ValueFromThumb(18, FALSE), 3.0f);
  Press(f.AfxGetWidget(), QPoint(15, 5));
  Release(f.AfxGetWidget(), QPoint(15, 5));
  EXPECT_EQ(f.GetPos(), 3.0f);
  CMFC_PanFader2 pan;
  MakePan(&pan, 2.0f, 2.0f, 2.0f);
  pan.MoveWindow(60, 200, 10, 20);
  pan.Layout();
  EXPECT_EQ(pan.ValueFromThumb(6, FALSE), 2.0f);
  EXPECT_EQ(pan.ThumbFromValue(2.0f), 6);
}

TEST_F(ConsoleFader, KeysStepThroughSetPosAndPostTheChangeThenTheKey) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    float from, to;
    const char* trace;
  } cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier, 50.0f, 51.0f, "8000s 8000p 0100p"},
      {Qt::Key_Minus, Qt::NoModifier, 50.0f, 49.0f, "8000s 8000p 0100p"},
      {Qt::Key_BracketRight, Qt::NoModifier, 95.0f, 100.0f, "8000s 8000p 0100p"},
      {Qt::Key_BracketLeft, Qt::NoModifier, 50.0f, 40.0f, "8000s 8000p 0100p"},
      {Qt::Key_Plus, Qt::KeypadModifier, 100.0f, 100.0f, "8000p 0100p"},  // at the limit
      {Qt::Key_A, Qt::NoModifier, 50.0f, 50.0f, "0100p"},
  };
  CMFC_Fader2 f;
  MakeFader(&f, 0.0f, 100.0f, 50.0f);
  CMFC_PanFader2 pan;
  MakePan(&pan, 0.0f, 100.0f, 50.0f);
  for (const auto& c : cases) {
    f.m_fValue = pan.m_fValue = c.from;
    m_owner.Clear();
    QTest::keyClick(f.AfxGetWidget(), c.key, c.mods);
    EXPECT_FLOAT_EQ(f.GetPos(), c.to) << c.key;
    QTest::keyClick(pan.AfxGetWidget(), c.key, c.mods);
    EXPECT_FLOAT_EQ(pan.GetPos(), c.to) << c.key;
    EXPECT_EQ(m_owner.Trace(kFader), c.trace) << c.key;
    EXPECT_EQ(m_owner.Trace(kPan), c.trace) << c.key;
  }
}

// Also run on a virtual X server, where the pointer is put back on the
// anchor after every move.
TEST_F(ConsoleDragPan, TheFineModeStepsByTheSizeOfEachMoveAndStaysInTheRange) {
  CMFC_PanFader2 pan;
  MakePan(&pan, 0.0f, 100.0f, 50.0f);
  QWidget* w = pan.AfxGetWidget();
  const QPoint at(pan.GetThumb(), 5);
  Press(w, at);
  Press(w, at, Qt::NoModifier, Qt::RightButton, Qt::LeftButton);
  EXPECT_TRUE(CMFC_PanFader::IsFineMode());
  CPoint right;
  ASSERT_TRUE(pan.GetRightClickPoint(right));
  CPoint screen(at.x(), at.y());
  pan.ClientToScreen(&screen);
  EXPECT_EQ(right, screen) << "the anchor, in screen coordinates";
  const bool warps = PointerWarps();
  const Qt::MouseButtons held = Qt::LeftButton | Qt::RightButton;
  int x = at.x();
  const struct {
    int dx;
    float value;
  } moves[] = {{3, 51.0f}, {20, 61.0f}, {-5, 60.0f}, {-6, 50.0f}, {0, 50.0f}, {40, 60.0f},
               {40, 70.0f}, {40, 80.0f}, {40, 90.0f}, {40, 100.0f}, {40, 100.0f}};
  for (const auto& m : moves) {
    x = warps ? at.x() + m.dx : x + m.dx;
    Drag(w, QPoint(x, 5 + 30), held);  // the line across the screen holds the height
    m_owner.Pump();
    EXPECT_NEAR(pan.GetPos(), m.value, 1e-3f) << m.dx;
  }
  Release(w, QPoint(x, 5), Qt::LeftButton, Qt::RightButton);
  EXPECT_FALSE(CMFC_PanFader::IsFineMode());
  RECT clip;
  ASSERT_TRUE(GetClipCursor(&clip));
  EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(clip.bottom, GetSystemMetrics(SM_CYSCREEN));
  const std::string trace = m_owner.Trace(kPan);
  EXPECT_EQ(trace.substr(trace.size() - 11), "0202s 8000s");
}

TEST_F(ConsoleFader, HoldKeepsTheMouseOutAndShowsTheCapColour) {
  CMFC_Fader2 f;
  MakeFader(&f, 0.0f, 100.0f, 50.0f);
  f.SetCapColour(RGB(0, 0, 200));
  f.m_bHold = TRUE;
  CMFC_PanFader2 pan;
  MakePan(&pan, 0.0f, 100.0f, 50.0f);
  pan.SetCapColour(RGB(0, 0, 200));
  pan.m_bHold = TRUE;
  for (CWnd* c : {(CWnd*)&f, (CWnd*)&pan}) {
    QWidget* w = c->AfxGetWidget();
    Press(w, QPoint(8, 10));
    Drag(w, QPoint(8, 30));
    Release(w, QPoint(8, 30));
    DoubleClick(w, QPoint(8, 10));
    Press(w, QPoint(8, 10), Qt::NoModifier, Qt::RightButton);
    c->Invalidate(FALSE);
    c->UpdateWindow();
    EXPECT_EQ(AfxUnitColor(c->AfxGrab(), 3, 130 > 20 && c == &f ? 130 : 15), QColor(0, 0, 200));
  }
  EXPECT_FLOAT_EQ(f.GetPos(), 50.0f);
  EXPECT_FLOAT_EQ(pan.GetPos(), 50.0f);
  EXPECT_EQ(m_owner.Trace(kFader), "");
  EXPECT_EQ(m_owner.Trace(kPan), "");
}

TEST_F(ConsoleFader, AMarkingOfFlagOneUsesTheSymbolFaceAndFlagThreeIsATickOnly) {
  auto render = [&](int flags) {
    CMFC_Fader2 f;
    MakeFader(&f, -90.0f, 10.0f, -90.0f);
    f.SetMarkingCount(1);
    f.SetMarking(0, "\xA5", 0.0f, flags);
    f.Invalidate(FALSE);
    f.UpdateWindow();
    QImage img = f.AfxGrab().convertToFormat(QImage::Format_RGB32);
    f.DestroyWindow();
    return img;
  };
  const QImage plain = render(0), symbol = render(1), alsoPlain = render(2), tick = render(3);
  // The label stands right of the cap (the cap column ends at 16) at the
  // marking's pixel (28).
  auto labelPixels = [](const QImage& img) {
    const qreal d = img.devicePixelRatio();
    int n = 0;
    for (int y = (int)(20 * d); y < (int)(36 * d); ++y)
      for (int x = (int)(20 * d); x < (int)(38 * d); ++x)
        if (img.pixel(x, y) != img.pixel((int)(20 * d), (int)(60 * d))) ++n;
    return n;
  };
  EXPECT_GT(labelPixels(plain), 0);
  auto differing = [](const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
  };
  EXPECT_EQ(differing(plain, alsoPlain), 0) << "flags 0 and 2 alike";
  EXPECT_GT(differing(plain, symbol), 0) << "the symbol face's sign, not the yen sign";
  EXPECT_GT(labelPixels(symbol), 0);
  EXPECT_EQ(labelPixels(tick), 0) << "a tick and no label";
}

TEST_F(ConsoleFader, AFaderChangedAfterItWasDrawnLooksAsOneDrawnAfterTheChange) {
  // The fader keeps a picture of its scale: each change of what the scale
  // shows must reach the screen as a fader set up that way from the start
  // draws it.
  const struct {
    const char* what;
    std::function<void(CMFC_Fader2&)> change;
  } cases[] = {
      {"a marking's label", [](CMFC_Fader2& f) { f.SetMarking(1, "-12", -12.0f, 0); }},
      {"the caption", [](CMFC_Fader2& f) { f.SetMarkingsCaption("Vol"); }},
      {"the marking count", [](CMFC_Fader2& f) { f.SetMarkingCount(1); }},
      {"the range", [](CMFC_Fader2& f) { f.Init(-40.0f, 20.0f, 0.0f, -40.0f, 20.0f); }},
      {"the hold", [](CMFC_Fader2& f) { f.m_bHold = TRUE; }},
      {"the focus", [](CMFC_Fader2& f) { f.m_bFocus = FALSE; }},
      {"the cap colour while held",
       [](CMFC_Fader2& f) {
         f.m_bHold = TRUE;
         f.SetCapColour(RGB(0, 120, 0));
       }},
      {"the size", [](CMFC_Fader2& f) { f.MoveWindow(10, 10, 40, 120); }},
  };
  auto setUp = [&](CMFC_Fader2& f) {
    MakeFader(&f, -90.0f, 10.0f, 0.0f);
    f.SetMarkingsCaption("dB");
    f.SetMarkingCount(2);
    f.SetMarking(0, "0", 0.0f, 0);
    f.SetMarking(1, "-6", -6.0f, 0);
    f.m_bFocus = TRUE;
  };
  auto draw = [](CMFC_Fader2& f) {
    f.Invalidate(FALSE);
    f.UpdateWindow();
    return f.AfxGrab().convertToFormat(QImage::Format_RGB32);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CMFC_Fader2 changed;
    setUp(changed);
    const QImage before = draw(changed);
    c.change(changed);
    const QImage after = draw(changed);
    changed.DestroyWindow();
    CMFC_Fader2 fresh;
    setUp(fresh);
    c.change(fresh);
    const QImage want = draw(fresh);
    fresh.DestroyWindow();
    EXPECT_NE(after, before) << "the change shows";
    EXPECT_EQ(after, want);
  }
}

}  // namespace
