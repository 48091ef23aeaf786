// The control base: its layout, its part of the widget record, and the
// registry of the eight kinds.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "CPanelShared.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "PanelTestSupport.h"
#include "StandinImages.h"

namespace {
// Gives each test a fresh panel on a test host. Two aliases name this one fixture, so the tests
// for the control and those for the kinds run as separate suites with the same setup.
struct Panel : PanelTest {
  void SetUp() override {
    PanelTest::SetUp();
    panel = std::make_unique<CPanel>(&host, nullptr);
  }
  void TearDown() override {
    // The panel goes before the base class tears down, the reverse of the order in SetUp.
    panel.reset();
    PanelTest::TearDown();
  }
  CWidget* Make(int kind) { return CWidgetCtlFactory::CreateControl(kind, panel.get(), panel->GetRoot()); }
  // Declared before the panel, which keeps its address: members are destroyed in reverse order, so
  // the host outlives the panel even if TearDown did not run.
  CTestHost host;
  std::unique_ptr<CPanel> panel;
};
using WidgetCtl = Panel;
using WidgetKinds = Panel;
}  // namespace

TEST_F(WidgetCtl, TheStripsAndTheBodyShareTheInnerRectangle) {
  int th = CPanelShared::TextHeight(CPanelShared::s_hSmallFont);
  int lh = CPanelShared::TextHeight(CPanelShared::s_hLabelFont);
  // With a text height of 0 the strips would be empty and the cases with and without them could
  // not be told apart.
  ASSERT_GT(th, 0);
  ASSERT_GT(lh, 0);
  // The inner rectangle is the frame less 1 pixel on each side; the value strip takes its top, the
  // label strip its bottom and the body the rest. A square body has the shorter side and is
  // centred: 82 by 42 leaves 80 by 40 inside, so the body is 40 wide and starts at 11 + 20 = 31.
  struct Case {
    const char* what;
    int w, h;
    // The label strip needs both a text and its flag, while the value strip needs only its flag.
    bool label, showValue, showLabel, square;
    CRect inner, value, label_, body;
  } cases[] = {
      {"plain", 32, 100, true, true, true, false, CRect(11, 21, 41, 119), CRect(11, 21, 41, 21 + th),
       CRect(11, 119 - lh, 41, 119), CRect(11, 21 + th, 41, 119 - lh)},
      {"no label text", 32, 100, false, true, true, false, CRect(11, 21, 41, 119), CRect(11, 21, 41, 21 + th),
       CRect(11, 119, 41, 119), CRect(11, 21 + th, 41, 119)},
      {"no strips", 32, 100, true, false, false, false, CRect(11, 21, 41, 119), CRect(11, 21, 41, 21),
       CRect(11, 119, 41, 119), CRect(11, 21, 41, 119)},
      {"2 pixels wide and high", 2, 2, true, true, true, false, CRect(11, 21, 11, 21), CRect(11, 21, 11, 21),
       CRect(11, 21, 11, 21), CRect(11, 21, 11, 21)},
      // Too low for both strips: the body is the band where they overlap.
      {"too low for both strips", 32, 6, true, true, true, false, CRect(11, 21, 41, 25), CRect(11, 21, 41, 25),
       CRect(11, 21, 41, 25), CRect(11, 21, 41, 25)},
      {"square, wider than high", 82, 42, true, false, false, true, CRect(11, 21, 91, 61), CRect(11, 21, 91, 21),
       CRect(11, 61, 91, 61), CRect(31, 21, 71, 61)},
      {"square, higher than wide", 42, 82, true, false, false, true, CRect(11, 21, 51, 101), CRect(11, 21, 51, 21),
       CRect(11, 101, 51, 101), CRect(11, 41, 51, 81)},
  };
  for (auto& c : cases) {
    CWidgetCtl* ctl = Make(kKindKnob)->GetCtl();
    // The text and flags are set before SetBounds, because that call lays out the strips and the
    // body; assigning the plain fields moves nothing.
    ctl->SetLabelText(c.label ? "Pan" : nullptr);
    ctl->m_bShowValue = c.showValue;
    ctl->m_bShowLabel = c.showLabel;
    ctl->m_bSquareBody = c.square;
    ctl->SetBounds(10, 20, c.w, c.h);
    EXPECT_EQ(ctl->m_rcFrame, CRect(10, 20, 10 + c.w, 20 + c.h)) << c.what;
    EXPECT_EQ(ctl->m_rcInner, c.inner) << c.what;
    // How far the strips overlap depends on the font heights, so this case checks relations
    // instead of the table's rectangles. The inner height is only 4: with fonts at least that high
    // both strips fill 21 to 25, and the body runs from min(25, 21) to max(25, 21).
    if (std::string(c.what) == "too low for both strips") {
      // The strips overlap; the body is the band between the label's top
      // and the value's bottom, never an inverted rectangle.
      EXPECT_EQ(ctl->m_rcBody.top, std::min(ctl->m_rcValue.bottom, ctl->m_rcLabel.top));
      EXPECT_EQ(ctl->m_rcBody.bottom, std::max(ctl->m_rcValue.bottom, ctl->m_rcLabel.top));
      EXPECT_LE(ctl->m_rcBody.top, ctl->m_rcBody.bottom);
      EXPECT_GE(ctl->m_rcLabel.top, ctl->m_rcInner.top);
      EXPECT_LE(ctl->m_rcValue.bottom, ctl->m_rcInner.bottom);
      continue;
    }
    EXPECT_EQ(ctl->m_rcValue, c.value) << c.what;
    EXPECT_EQ(ctl->m_rcLabel, c.label_) << c.what;
    EXPECT_EQ(ctl->m_rcBody, c.body) << c.what;
  }
}

// The value is clamped between the smaller and the larger of the two limits, whichever field holds
// them. With 100 and 10, a value of 3 becomes 10 and 50 stays; clamping with nMin taken as the
// lower limit would fail for these reversed ranges.
TEST_F(WidgetCtl, ARecordLoadsClampedAndLaysTheControlOutAgain) {
  struct Case {
    const char* what;
    LONG min, max, value;
    int want;
  } cases[] = {
      {"inside", 0, 127, 64, 64}, {"above", 0, 127, 200, 127}, {"below", 0, 127, -5, 0},
      {"reversed range, above", 127, 0, 300, 127}, {"reversed range, below", 100, 10, 3, 10},
      {"reversed range, inside", 100, 10, 50, 50},
  };
  for (auto& c : cases) {
    CWidgetCtl* ctl = Make(kKindSlider)->GetCtl();
    WIDGETRECORD r{};
    r.rcFrame = {5, 6, 37, 150};
    r.rcBody = {0, 0, 1, 1};  // stale derived rectangles are recomputed
    r.nMin = c.min, r.nMax = c.max, r.nCtlValue = c.value;
    // Neither strip's flag is set, so loading has to switch the label off.
    r.nFlags = WIDGETFLAG_WRITTEN | WIDGETFLAG_VISIBLE;
    ctl->LoadFromRecord(r);
    EXPECT_EQ(ctl->m_nValue, c.want) << c.what;
    EXPECT_EQ(ctl->m_rcFrame, CRect(5, 6, 37, 150)) << c.what;
    // Comes from the loaded frame, 1 pixel in on each side, although the record's own inner
    // rectangle is all zeros.
    EXPECT_EQ(ctl->m_rcInner, CRect(6, 7, 36, 149)) << c.what;
    EXPECT_FALSE(ctl->m_bShowLabel) << c.what;
  }
}

// With 0x8000 set, the low bits are separate flags: 1 visible, 2 label, 4 value, 8 raised. Without
// it, any word other than 0 means visible and nothing else, so 0x0008 shows the control and does
// not raise it.
TEST_F(WidgetCtl, AnOldFlagWordIsTheVisibleFlagAlone) {
  struct Case {
    DWORD flags;
    BOOL visible, label, value, raised;
  } cases[] = {
      {0xC000 | 0x0F, TRUE, TRUE, TRUE, TRUE}, {0xC000 | 0x01, TRUE, FALSE, FALSE, FALSE},
      {0xC000 | 0x0E, FALSE, TRUE, TRUE, TRUE},
      // Without 0x8000 the word is a boolean and the other flags keep what
      // they were (here: label and value on, raised off).
      {0x0001, TRUE, TRUE, TRUE, FALSE}, {0x0000, FALSE, TRUE, TRUE, FALSE}, {0x0008, TRUE, TRUE, TRUE, FALSE},
  };
  for (auto& c : cases) {
    // Each case needs a new control, because an old word leaves the label, value and raised
    // settings as it finds them.
    CWidgetCtl* ctl = Make(kKindImage)->GetCtl();
    WIDGETRECORD r{};
    r.rcFrame = {0, 0, 32, 48};
    r.nMax = 127;
    r.nFlags = c.flags;
    ctl->LoadFromRecord(r);
    EXPECT_EQ(ctl->m_bVisible, c.visible) << std::hex << c.flags;
    EXPECT_EQ(ctl->m_bShowLabel, c.label) << std::hex << c.flags;
    EXPECT_EQ(ctl->m_bShowValue, c.value) << std::hex << c.flags;
    EXPECT_EQ(ctl->m_bRaised, c.raised) << std::hex << c.flags;
  }
}

TEST_F(WidgetCtl, TheRecordCarriesTheControlsFieldsAndComesBack) {
  CWidgetCtl* a = Make(kKindImage)->GetCtl();
  a->m_nMin = -10, a->m_nMax = 90, a->m_nValue = 33, a->m_nReleaseMode = 1;
  a->m_clrFore = RGB(1, 2, 3), a->m_clrBack = RGB(4, 5, 6), a->m_clrLabel = RGB(7, 8, 9), a->m_clrValue = RGB(10, 11, 12);
  // Of these four, m_bEnabled leaves no trace in the flag word checked below.
  a->m_bSquareBody = TRUE, a->m_bRaised = TRUE, a->m_bShowValue = FALSE, a->m_bEnabled = FALSE;
  a->SetBounds(3, 4, 40, 60);
  WIDGETRECORD r{};
  a->SaveToRecord(r);
  // Visible, label and raised are on; bit 4 is missing because the value is switched off.
  EXPECT_EQ(r.nFlags, 0xC000u | 0x01 | 0x02 | 0x08);
  // The record stores edges, not sizes: left 3 plus width 40.
  EXPECT_EQ(r.rcFrame.right, 43);
  EXPECT_EQ(r.nForeBitmapKey, 0u);  // no bitmap in use
  CWidgetCtl* b = Make(kKindImage)->GetCtl();
  b->LoadFromRecord(r);
  WIDGETRECORD again{};
  b->SaveToRecord(again);
  // Comparing whole records covers every stored field without naming it. Both start zeroed, so a
  // field that SaveToRecord leaves alone is equal in both and would not be noticed here; a new
  // field needs a check of its own.
  EXPECT_EQ(memcmp(&r, &again, sizeof r), 0);
}

TEST_F(WidgetCtl, AKeyThePanelDoesNotKnowTakesTheKindsDefault) {
  CWidget* knob = Make(kKindKnob);
  CWidget* led = Make(kKindLed);
  WIDGETRECORD r{};
  r.rcFrame = {0, 0, 32, 48};
  r.nMax = 127;
  r.nFlags = 0xC001;
  // Neither key belongs to a bitmap the panel holds.
  r.nForeBitmapKey = 0xABCDEF;
  r.nBackBitmapKey = 0xABCDF0;
  for (CWidget* w : {knob, led}) w->GetCtl()->LoadFromRecord(r);
  // Bitmaps are looked up in a step of its own after loading, and this is where an unknown key is
  // replaced by the kind's default.
  for (CWidget* w : {knob, led}) w->GetCtl()->ResolveBitmaps();
  CWidgetCtl* k = knob->GetCtl();
  // Without this the comparisons below could pass with two empty bitmaps.
  ASSERT_TRUE(k->GetDefaultForeBitmap().IsValid());
  EXPECT_TRUE(k->GetForeBitmap() == k->GetDefaultForeBitmap());
  EXPECT_TRUE(k->GetBackBitmap() == k->GetDefaultBackBitmap());
  EXPECT_TRUE(k->HasForeBitmap());
  // A kind without default images is left with none.
  EXPECT_FALSE(led->GetCtl()->HasForeBitmap());
  EXPECT_FALSE(led->GetCtl()->HasBackBitmap());
  // After the fallback the control no longer carries the unknown key, which would count as a
  // custom one; it has a key that does not.
  EXPECT_FALSE(CWidgetCtl::IsCustomBitmapKey(k->GetForeKey()));
  EXPECT_TRUE(CWidgetCtl::IsCustomBitmapKey(0xABCDEF));
}

TEST_F(WidgetCtl, ACopyHasTheSourcesSettingsAndItsOwnLabel) {
  CWidgetCtl* a = Make(kKindButton)->GetCtl();
  a->SetLabelText("Mute");
  a->m_nMax = 1, a->m_bRaised = TRUE, a->m_clrFore = RGB(9, 9, 9);
  a->SetForeBitmap(CSharedBitmap::FromDib(MakeTestDib(2, 2, 7)));
  a->SetBounds(1, 2, 30, 40);
  CWidget* other = Make(kKindButton);
  // Clone takes the widget the copy is for, but the widget uses the new control only once it is
  // attached. Until then it still has the one it was made with.
  CWidgetCtl* b = a->Clone(other);
  other->AttachCtl(b);
  EXPECT_STREQ(b->GetLabel(), "Mute");
  // Compares the pointers, not the text: the copy must have its own buffer, so that changing or
  // freeing one label leaves the other intact.
  EXPECT_NE(b->GetLabel(), a->GetLabel());
  EXPECT_EQ(b->m_rcFrame, a->m_rcFrame);
  EXPECT_EQ(b->m_rcBody, a->m_rcBody);
  EXPECT_EQ(b->m_nMax, 1);
  EXPECT_TRUE(b->m_bRaised);
  EXPECT_TRUE(b->GetForeBitmap() == a->GetForeBitmap());
  EXPECT_EQ(b->GetForeKey(), a->GetForeKey());
  EXPECT_EQ(b->GetWidget(), other);
}

// The first two arguments shift the frame, so its corner goes from (10, 10) to (12, 13). The band
// then covers x from 12 to 14 and y from 13 to 15 at that corner, and (15, 16) is the first pixel
// inside it that stays unchanged.
TEST_F(WidgetCtl, InvertingTheSelectionFrameTwiceLeavesThePicture) {
  QImage image(80, 80, QImage::Format_RGB32);
  image.fill(QColor(200, 100, 50));
  QImage before = image.copy();
  CImageDC dc(&image);
  CWidgetCtl* ctl = Make(kKindKnob)->GetCtl();
  ctl->SetBounds(10, 10, 40, 40);
  ctl->InvertSelectionFrame(dc, 2, 3, 4, 5);
  EXPECT_NE(image, before);
  // The band is 3 pixels deep just inside the moved frame.
  EXPECT_NE(image.pixel(12, 13), before.pixel(12, 13));
  EXPECT_NE(image.pixel(14, 15), before.pixel(14, 15));
  EXPECT_EQ(image.pixel(15, 16), before.pixel(15, 16));
  // Inverting is its own undoing, but only with the same arguments; other offsets would leave
  // parts of the old band behind.
  ctl->InvertSelectionFrame(dc, 2, 3, 4, 5);
  EXPECT_EQ(image, before);
}

// For each kind, the GUID, the index and the control's own kind number must lead to the same
// factory. The indexes run from 0 to 7 without gaps.
TEST_F(WidgetKinds, EachKindIsFoundByItsGuidAndMakesItsWidget) {
  struct Case {
    int kind;
    const char* guid;
  } cases[] = {
      {0, "636E46A7-7F5A-11D0-B2A5-00AA0061EA5D"}, {1, "872E7F67-7F5A-11D0-B2A5-00AA0061EA5D"},
      {2, "A4495D47-7F5A-11D0-B2A5-00AA0061EA5D"}, {3, "BEF732C7-7F5A-11D0-B2A5-00AA0061EA5D"},
      {4, "D81B5B07-7F5A-11D0-B2A5-00AA0061EA5D"}, {5, "F3696827-7F5A-11D0-B2A5-00AA0061EA5D"},
      {6, "036449C7-7F5B-11D0-B2A5-00AA0061EA5D"}, {7, "224BF867-7F5B-11D0-B2A5-00AA0061EA5D"},
  };
  EXPECT_EQ(CWidgetCtlFactory::GetFactoryCount(), 8);
  for (auto& c : cases) {
    GUID g{};
    unsigned d1, d2, d3, b[8];
    // Eleven fields are expected: three numbers and eight single bytes. They are read into
    // unsigned variables, since %x writes a full unsigned, and narrowed to the GUID's smaller
    // members afterwards.
    ASSERT_EQ(sscanf(c.guid, "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3], &b[4],
                     &b[5], &b[6], &b[7]),
              11);
    g.Data1 = d1, g.Data2 = (WORD)d2, g.Data3 = (WORD)d3;
    for (int i = 0; i < 8; ++i) g.Data4[i] = (BYTE)b[i];
    CWidgetCtlFactory* f = CWidgetCtlFactory::FindByGUID(g);
    ASSERT_NE(f, nullptr) << c.guid;
    EXPECT_EQ(f, CWidgetCtlFactory::GetFactoryOfKind(c.kind));
    EXPECT_EQ(CWidgetCtlFactory::GetKindIndex(f), c.kind);
    CWidget* w = Make(c.kind);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetCtl(), nullptr);
    EXPECT_EQ(w->GetCtl()->GetKind(), c.kind);
    // Kind 0 is the only one whose widget is a cluster.
    EXPECT_EQ(w->AsCluster() != nullptr, c.kind == 0) << c.guid;
    EXPECT_EQ(w->GetParent(), panel->GetRoot());
  }
  // Differs from the first six GUIDs in Data1 alone, so a search that skipped that member would
  // wrongly find a factory.
  GUID unknown{0x12345678, 0x7F5A, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
  EXPECT_EQ(CWidgetCtlFactory::FindByGUID(unknown), nullptr);
  // One past the last kind and one before the first: both give null, not a widget without a
  // control.
  EXPECT_EQ(CWidgetCtlFactory::CreateControl(8, panel.get(), panel->GetRoot()), nullptr);
  EXPECT_EQ(CWidgetCtlFactory::CreateControl(-1, panel.get(), panel->GetRoot()), nullptr);
}

// Each edge is limited to 1 << 24, that is 16777216, on either side of zero, and a right or bottom
// edge before its opposite is moved onto it. The widest frame is then 1 << 25, which fits a LONG,
// whereas subtracting the raw edges of the second case would overflow.
TEST_F(WidgetCtl, AFrameFromAFileIsBroughtWithinThePanelsPixels) {
  struct Case {
    WIDGETRECT32 in;
    CRect want;
  } cases[] = {
      {{0x7FFFFFF0, 5, 0x7FFFFFFF, 60}, CRect(1 << 24, 5, 1 << 24, 60)},
      {{-0x7FFFFFFF - 1, -0x7FFFFFFF - 1, 0x7FFFFFFF, 0x7FFFFFFF}, CRect(-(1 << 24), -(1 << 24), 1 << 24, 1 << 24)},
      {{50, 50, 10, 10}, CRect(50, 50, 50, 50)},
  };
  for (auto& c : cases) {
    CWidgetCtl* ctl = Make(kKindKnob)->GetCtl();
    WIDGETRECORD r{};
    r.rcFrame = c.in;
    r.nMax = 127;
    r.nFlags = 0xC00F;
    // A square body takes differences of the edges to centre itself, so it puts more arithmetic on
    // the extreme values.
    r.bSquareBody = 1;
    ctl->LoadFromRecord(r);
    EXPECT_EQ(ctl->m_rcFrame, c.want);
    // An empty frame must stay empty inside: taking 1 pixel off each side of 50 to 50 would give
    // 51 to 49, an inverted rectangle.
    EXPECT_LE(ctl->m_rcInner.left, ctl->m_rcInner.right);
    EXPECT_LE(ctl->m_rcBody.top, ctl->m_rcBody.bottom);
  }
}
