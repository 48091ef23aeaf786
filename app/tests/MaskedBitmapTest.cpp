// The masked bitmap on a plain image: opaque and clipped copies, tiles from
// the rectangle's corner and cut at its edges, and the transparent draw
// that leaves the target's pixels wherever the bitmap has the transparent
// colour. Images are compared pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>

#include "Afx.h"
#include "CMaskedBitmap.h"

namespace {

constexpr int kW = 4, kH = 3;
constexpr COLORREF kKey = RGB(255, 0, 255);

// A distinct colour for every pixel of the bitmap, none of them the key
// unless the pattern asks for it.
COLORREF Pixel(int x, int y) { return RGB(40 + 50 * x, 30 + 60 * y, 200 - 20 * x - 30 * y); }

struct Fixture {
  QImage target{24, 16, QImage::Format_RGB32};
  CImageDC dc{&target};
  CMaskedBitmap bitmap;
  // bKey(x, y) picks the pixels that take the transparent colour.
  template <class F>
  void Make(F&& bKey) {
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, kW, kH));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&dc));
    CBitmap* old = mem.SelectObject(&bitmap);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) mem.SetPixel(x, y, bKey(x, y) ? kKey : Pixel(x, y));
    mem.SelectObject(old);
  }
  Fixture() {
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) target.setPixel(x, y, qRgb(250, (x * 9) & 0xFF, (y * 13) & 0xFF));
  }
};

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Where the target differs from `expect`, as text ("" when none).
std::string Diff(const QImage& got, const QImage& expect) {
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if ((got.pixel(x, y) & 0xFFFFFF) != (expect.pixel(x, y) & 0xFFFFFF))
        return "first difference at " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

}  // namespace

TEST(MaskedBitmap, TilesStartAtTheCornerAndAreCutAtTheEdges) {
  struct Case {
    const char* name;
    CRect rect;
  };
  const Case cases[] = {
      {"several tiles from an odd corner", CRect(5, 3, 14, 9)},
      {"smaller than the bitmap: one clipped tile", CRect(7, 2, 9, 4)},
      {"zero width: none", CRect(6, 6, 6, 12)},
      {"zero height: none", CRect(6, 6, 15, 6)},
      {"exactly one tile", CRect(1, 1, 1 + kW, 1 + kH)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Make([](int, int) { return false; });
    QImage expect = f.target.copy();
    for (int y = c.rect.top; y < c.rect.bottom; ++y)
      for (int x = c.rect.left; x < c.rect.right; ++x)
        expect.setPixel(x, y, Rgb(Pixel((x - c.rect.left) % kW, (y - c.rect.top) % kH)));
    f.bitmap.TileDraw(&f.dc, c.rect);
    EXPECT_EQ(Diff(f.target, expect), "");
  }
}

TEST(MaskedBitmap, TilesGoThroughTheClippedDrawOfADerivedClass) {
  struct CCounting : CMaskedBitmap {
    std::vector<CRect> rects;
    void DrawClipped(CDC*, const CRect& r) override { rects.push_back(r); }
  };
  QImage target(20, 20, QImage::Format_RGB32);
  CImageDC dc(&target);
  CCounting bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, kW, kH));
  bitmap.TileDraw(&dc, CRect(2, 1, 2 + 2 * kW + 1, 1 + kH));
  const std::vector<CRect> want = {CRect(2, 1, 11, 4), CRect(6, 1, 11, 4), CRect(10, 1, 11, 4)};
  EXPECT_EQ(bitmap.rects, want);
}

TEST(MaskedBitmap, OpaqueAndClippedCopies) {
  {
    Fixture f;
    f.Make([](int x, int y) { return x == 1 && y == 1; });  // the key colour is copied like any other
    QImage expect = f.target.copy();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) expect.setPixel(3 + x, 5 + y, Rgb(x == 1 && y == 1 ? kKey : Pixel(x, y)));
    f.bitmap.DrawOpaque(&f.dc, 3, 5);
    EXPECT_EQ(Diff(f.target, expect), "");
  }
  {
    Fixture f;
    f.Make([](int, int) { return false; });
    QImage expect = f.target.copy();
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < kW; ++x) expect.setPixel(10 + x, 8 + y, Rgb(Pixel(x, y)));
    f.bitmap.DrawClipped(&f.dc, CRect(10, 8, 30, 10));  // wider than the bitmap, two rows high
    EXPECT_EQ(Diff(f.target, expect), "");
  }
}

TEST(MaskedBitmap, TheTransparentColourLeavesTheTargetAlone) {
  struct Case {
    const char* name;
    bool (*key)(int x, int y);
  };
  const Case cases[] = {
      {"all transparent", [](int, int) { return true; }},
      {"none transparent", [](int, int) { return false; }},
      {"a checkerboard", [](int x, int y) { return ((x + y) & 1) == 0; }},
      {"one column", [](int x, int) { return x == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.Make(c.key);
    QImage expect = f.target.copy();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!c.key(x, y)) expect.setPixel(9 + x, 4 + y, Rgb(Pixel(x, y)));
    f.bitmap.Draw(&f.dc, 9, 4, kKey);
    EXPECT_EQ(Diff(f.target, expect), "");
  }
}
