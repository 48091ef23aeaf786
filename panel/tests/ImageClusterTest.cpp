// The image and cluster kinds: a picture over the whole image widget or a
// raised empty frame; the root stretched to the origin, the caption, the
// wallpaper tiled from the cluster's corner and inherited by children, and
// the checkered shadow of a cluster its alias shows.
#include <gtest/gtest.h>

#include <QImage>

#include "CDC.h"
#include "CPanelShared.h"
#include "CWClusterCtl.h"
#include "StandinImages.h"
#include "WidgetTestSupport.h"

namespace {
using ImageCluster = WidgetTest;

QImage Painted(CPanel* panel, int w = 420, int h = 320) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  CImageDC dc(&image);
  panel->Paint(dc, nullptr);
  return image;
}

struct BitmapsShown {
  BOOL saved = CPanel::s_bShowWidgetBitmaps;
  explicit BitmapsShown(BOOL on) { CPanel::s_bShowWidgetBitmaps = on; }
  ~BitmapsShown() { CPanel::s_bShowWidgetBitmaps = saved; }
};
}  // namespace

// Without a picture shown an image is a raised empty frame on its parent's
// background; with one, the picture covers the whole widget.
TEST_F(ImageCluster, AnImageShowsItsPictureOrARaisedEmptyFrame) {
  CWCluster* c = panel->GetRoot();
  c->GetCtl()->m_clrBack = RGB(10, 20, 30);
  c->GetCtl()->SetBackBitmap(CSharedBitmap());
  CWidget* w = Make(kKindImage, 0, 127, c, 20, 20);
  w->MoveTo(20, 20, 60, 40);
  for (BOOL shown : {TRUE, FALSE}) {
    BitmapsShown bitmaps(shown);
    QImage image = Painted(panel.get());
    EXPECT_EQ(image.pixel(20, 20), QColor(GetRValue(CPanelShared::s_clrHighlight), GetGValue(CPanelShared::s_clrHighlight),
                                          GetBValue(CPanelShared::s_clrHighlight)).rgb());
    EXPECT_EQ(image.pixel(50, 40), qRgb(10, 20, 30)) << "the parent's background inside";
  }
  w->GetCtl()->SetForeBitmap(CSharedBitmap::FromDib(MakeTestDib(4, 4, 0x80)));
  QImage image = Painted(panel.get());
  for (auto [x, y] : {std::pair{20, 20}, {50, 40}, {79, 59}}) EXPECT_EQ(image.pixel(x, y), qRgb(0x80, 0x80, 0x80)) << x;
  EXPECT_EQ(image.pixel(80, 60), qRgb(10, 20, 30)) << "nothing past the widget";
  BitmapsShown off(FALSE);
  EXPECT_EQ(Painted(panel.get()).pixel(50, 40), qRgb(10, 20, 30)) << "bitmaps off: the empty frame";
}

// The root reaches back to the origin; a caption comes only with a label.
TEST_F(ImageCluster, TheRootStretchesToTheOriginAndACaptionNeedsALabel) {
  CWidgetCtl* root = panel->GetRoot()->GetCtl();
  panel->GetRoot()->MoveTo(10, 20, 100, 50);
  EXPECT_EQ(CRect(0, 0, 110, 70), root->m_rcFrame);
  CWCluster* c = MakeCluster(10, 10, 110, 90);
  CWidgetCtl* ctl = c->GetCtl();
  EXPECT_EQ(CRect(10, 10, 110, 90), ctl->m_rcFrame) << "only the root stretches";
  EXPECT_EQ(ctl->m_rcInner.top, 11) << "no label, no caption";
  ctl->m_bShowLabel = TRUE;
  ctl->SetLabelText("Strip");
  c->MoveTo(10, 10, 100, 80);
  EXPECT_GT(ctl->m_rcInner.top, 11);
  EXPECT_EQ(ctl->m_rcLabel.top, 11);
  EXPECT_EQ(ctl->m_rcLabel.bottom, ctl->m_rcInner.top);
}

// A child without wallpaper shows its parent's, continuing where the
// parent's own tiles are; with bitmaps off each shows its colour.
TEST_F(ImageCluster, AChildWithoutWallpaperShowsItsParentsSeamlessly) {
  CWCluster* outer = MakeCluster(0, 0, 300, 200);
  // A wallpaper whose every pixel differs from its neighbours' shows a seam.
  QImage tile(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) tile.setPixel(x, y, qRgb(30 * x, 40 * y, 100));
  std::vector<BYTE> dib = MakeTestDib(7, 5, 0);
  const size_t stride = ((7 * 24 + 31) / 32) * 4;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      BYTE* p = dib.data() + 40 + (size_t)(4 - y) * stride + (size_t)x * 3;
      p[0] = 100, p[1] = (BYTE)(40 * y), p[2] = (BYTE)(30 * x);
    }
  outer->GetCtl()->SetBackBitmap(CSharedBitmap::FromDib(dib));
  CWCluster* inner = MakeCluster(33, 41, 133, 121, outer);
  inner->GetCtl()->SetBackBitmap(CSharedBitmap());
  inner->GetCtl()->m_clrBack = RGB(1, 2, 3);
  outer->GetCtl()->m_clrBack = RGB(4, 5, 6);
  QImage image = Painted(panel.get());
  // Inside the inner cluster the outer's tiles, anchored at the outer's
  // corner (0, 0), go on.
  for (auto [x, y] : {std::pair{50, 60}, {51, 60}, {90, 100}, {131, 119}})
    EXPECT_EQ(image.pixel(x, y), tile.pixel(x % 7, y % 5)) << x << "," << y;
  BitmapsShown off(FALSE);
  image = Painted(panel.get());
  EXPECT_EQ(image.pixel(50, 60), qRgb(1, 2, 3));
  EXPECT_EQ(image.pixel(200, 150), qRgb(4, 5, 6));
}

// A cluster its alias shows casts a 5-pixel checkered shadow right and down:
// every other pixel black, the rest as it was.
TEST_F(ImageCluster, AClusterItsAliasShowsCastsACheckeredShadow) {
  CWCluster* outer = panel->GetRoot();
  outer->GetCtl()->SetBackBitmap(CSharedBitmap());
  outer->GetCtl()->m_clrBack = RGB(200, 200, 200);
  CWCluster* c = MakeCluster(50, 50, 150, 120, outer);
  auto shadowed = [](const QImage& image) {
    int black = 0, kept = 0;
    for (int y = 121; y < 125; ++y)
      for (int x = 60; x < 150; ++x) (image.pixel(x, y) == qRgb(0, 0, 0) ? black : kept) += 1;
    return std::pair{black, kept};
  };
  auto [black0, kept0] = shadowed(Painted(panel.get()));
  EXPECT_EQ(0, black0) << "no shadow without the alias";
  c->GetCtl()->m_bRedraw = TRUE;
  auto [black, kept] = shadowed(Painted(panel.get()));
  EXPECT_EQ(black, kept) << "every other pixel";
  EXPECT_GT(black, 100);
  QImage image = Painted(panel.get());
  EXPECT_NE(image.pixel(152, 60) == qRgb(0, 0, 0), image.pixel(153, 60) == qRgb(0, 0, 0)) << "the right band too";
  EXPECT_EQ(image.pixel(156, 60), qRgb(200, 200, 200)) << "5 pixels wide";
}
