// The eight kinds' factories: what each names and offers, the registry's
// search by GUID, cached tool images and the default pictures that load
// only on displays of 256 colours or more.
#include <gtest/gtest.h>

#include "AfxGdi.h"
#include "AfxGdiImpl.h"
#include "CKindFactories.h"
#include "CWCluster.h"
#include "CWidgetCtl.h"
#include "PanelTestSupport.h"

namespace {
// The tests set the display depth through a free function, not a panel, so it outlasts the test
// that set it. The depth test ends on 4 bits, and the held-picture test expects a picture to load
// without choosing a depth itself. TearDown therefore sets the depth back to 0.
struct Kinds : PanelTest {
  void TearDown() override {
    AfxSetDisplayBitsPerPixel(0);
    PanelTest::TearDown();
  }
  // The panels below are locals built on &host and song.seq, so both sit in the fixture and
  // outlast them.
  CTestHost host;
  TestSong song{{{0, -1}}};
};
}  // namespace

TEST_F(Kinds, EachFactoryNamesItsKind) {
  struct Case {
    int kind;
    const char* name;
    UINT command;
    const char* prompt;
    int w, h;
    DWORD guid1;
  } cases[] = {
      {kKindCluster, "Cluster", 9152, "Insert a Cluster widget (contains other widgets)", 48, 48, 0x636E46A7},
      {kKindButton, "Button", 9151, "Insert a Button widget", 32, 48, 0x872E7F67},
      {kKindKnob, "Knob", 9153, "Insert a Knob widget", 32, 48, 0xA4495D47},
      {kKindSlider, "Slider", 9154, "Insert a Slider widget", 32, 144, 0xBEF732C7},
      {kKindLed, "Led", 9156, "Insert an LED widget", 12, 48, 0xD81B5B07},
      {kKindMeter, "Meter", 9158, "Insert a Meter widget", 24, 144, 0xF3696827},
      {kKindText, "Text", 9155, "Insert a Text/Numeric widget", 64, 16, 0x036449C7},
      {kKindImage, "Image", 9157, "Insert an Image widget", 64, 64, 0x224BF867},
  };
  CPanel panel(&host, song.seq);
  for (auto& c : cases) {
    CWidgetCtlFactory* f = CWidgetCtlFactory::GetFactoryOfKind(c.kind);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_STREQ((const char*)f->GetName(), c.name);
    EXPECT_EQ(f->GetCommandId(), c.command) << c.name;
    EXPECT_STREQ((const char*)f->GetPrompt(), c.prompt);
    int w = 0, h = 0;
    f->GetDefaultSize(&w, &h);
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(h, c.h) << c.name;
    GUID g;
    f->GetGUID(&g);
    EXPECT_EQ(g.Data1, c.guid1) << c.name;
    // All eight GUIDs end in this byte. The kinds are told apart by the fields before it, such as
    // Data1.
    EXPECT_EQ(g.Data4[7], 0x5D) << c.name;
    EXPECT_TRUE(f->IsKind(&g)) << c.name;
    EXPECT_EQ(CWidgetCtlFactory::FindByGUID(g), f) << c.name;
    GUID other = g;
    // Flipping the lowest bit turns 0x5D into 0x5C and leaves Data1 as it was. A comparison that
    // stopped before the last byte would still match here.
    other.Data4[7] ^= 1;
    EXPECT_FALSE(f->IsKind(&other)) << c.name;
    EXPECT_EQ(CWidgetCtlFactory::FindByGUID(other), nullptr) << c.name;
    CWidget* made = CWidgetCtlFactory::CreateControl(c.kind, &panel, panel.GetRoot());
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->GetCtl()->GetKind(), c.kind);
    EXPECT_EQ(made->GetCtl()->GetFactory(), f);
  }
}

TEST_F(Kinds, TheToolImageIsMadeOnce) {
  // Kinds are numbered from 0 without gaps, so the index doubles as the kind.
  for (int k = 0; k < kWidgetKindCount; ++k) {
    CWidgetCtlFactory* f = WidgetKindFactory(k);
    HBITMAP first = f->GetToolImage(FALSE);
    ASSERT_NE(first, nullptr);
    // The handles themselves are compared: the image first made with FALSE also comes back for
    // TRUE.
    EXPECT_EQ(f->GetToolImage(TRUE), first) << k;
    EXPECT_EQ(f->GetToolImage(FALSE), first) << k;
    EXPECT_EQ(first->image.size(), QSize(16, 16));
    // Kind 0 has no predecessor. The others are compared by image content with the kind before
    // them, so two neighbours can't share one drawing.
    if (k) {
      EXPECT_NE(first->image, WidgetKindFactory(k - 1)->GetToolImage(FALSE)->image) << k;
    }
  }
}

TEST_F(Kinds, DefaultPicturesLoadAtTwoHundredFiftySixColoursOrMore) {
  // An empty {} is a default QSize, which is invalid (-1 by -1), and here it means that the kind
  // has no such picture.
  struct Case {
    int kind;
    QSize fore, back;
  } cases[] = {
      {kKindCluster, {}, {204, 102}}, {kKindButton, {100, 42}, {100, 42}}, {kKindKnob, {5, 5}, {84, 84}},
      {kKindSlider, {100, 42}, {}},   {kKindLed, {}, {}},                  {kKindMeter, {}, {}},
      {kKindText, {}, {}},            {kKindImage, {}, {}},
  };
  // 8 bits is exactly 256 colours, the lowest depth that loads pictures, and 4 bits is below it.
  // The panel is made inside the loop, after the depth is set, because pictures go with the last
  // panel and each pass must load its own.
  for (int bits : {32, 8, 4}) {
    AfxSetDisplayBitsPerPixel(bits);
    CPanel panel(&host, song.seq);
    for (auto& c : cases) {
      CWidget* w = CWidgetCtlFactory::CreateControl(c.kind, &panel, panel.GetRoot());
      CWidgetCtl* ctl = w->GetCtl();
      QSize fore = bits >= 8 ? c.fore : QSize(), back = bits >= 8 ? c.back : QSize();
      // A bitmap without a picture reports 0 by 0, so the invalid size from the table is turned
      // into that before comparing.
      EXPECT_EQ(QSize(ctl->GetDefaultForeBitmap().GetWidth(), ctl->GetDefaultForeBitmap().GetHeight()),
                fore.isValid() ? fore : QSize(0, 0))
          << bits << " bits, kind " << c.kind;
      EXPECT_EQ(QSize(ctl->GetDefaultBackBitmap().GetWidth(), ctl->GetDefaultBackBitmap().GetHeight()),
                back.isValid() ? back : QSize(0, 0))
          << bits << " bits, kind " << c.kind;
      if (fore.isValid()) {
        EXPECT_FALSE(CWidgetCtl::IsCustomBitmapKey(ctl->GetDefaultForeBitmap().GetKey()));
      }
    }
  }
}

TEST_F(Kinds, APictureOutlivesTheLastPanelWhileHeld) {
  // Declared outside the block so that this reference outlives the panel.
  CSharedBitmap held;
  {
    CPanel panel(&host, song.seq);
    held = static_cast<CKindFactory*>(WidgetKindFactory(kKindKnob))->GetDefaultBack();
    ASSERT_TRUE(held.IsValid());
  }
  // With no panel left the factory has no picture to give, yet the reference taken earlier still
  // has its size and pixels.
  EXPECT_FALSE(static_cast<CKindFactory*>(WidgetKindFactory(kKindKnob))->GetDefaultBack().IsValid());
  EXPECT_EQ(held.GetWidth(), 84);
  // The knob face's corner is its transparent key colour.
  EXPECT_EQ(held.GetImage().pixel(0, 0), qRgb(255, 255, 255));
}
