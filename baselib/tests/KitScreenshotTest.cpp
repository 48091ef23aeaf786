// The kit's looks against reference pictures: a painted dialog with its
// caption, close button and a heading, the flat bar with a normal, a hot, a
// checked and a disabled button, and a window drawn through an off-screen
// DC. Run again with QT_SCALE_FACTOR=2 (the test KitScreenshotsAtScale2),
// each against its "@2x" reference.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <string>

#include "AfxImageCompare.h"
#include "CFlatBar.h"
#include "CGenDialog.h"
#include "CImageList.h"
#include "COffscreenDC.h"
#include "KitTestIds.h"

namespace {
bool Doubled() { return qApp && qApp->devicePixelRatio() > 1.5; }

std::string Reference(const char* name) {
  return std::string(FM_TEST_DATA_DIR "/") + name + (Doubled() ? "@2x.png" : ".png");
}

// Text, a diagonal, a frame and an ellipse drawn off screen, then copied to
// the window.
class COffscreenPainted : public CWnd {
public:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    COffscreenDC off;
    if (!off.Begin(&dc, rc.Width(), rc.Height())) return;
    off.FillSolidRect(&rc, RGB(255, 255, 240));
    off.SetBkMode(TRANSPARENT);
    off.SetTextColor(RGB(0, 0, 128));
    off.TextOut(6, 4, "Off-screen 128");
    CPen pen(PS_SOLID, 1, RGB(128, 0, 0));
    CPen* oldPen = off.SelectObject(&pen);
    off.MoveTo(6, 24);
    off.LineTo(90, 44);
    CBrush brush(RGB(0, 160, 0));
    CBrush* oldBrush = off.SelectObject(&brush);
    off.Rectangle(100, 22, 130, 44);
    off.Ellipse(136, 22, 170, 44);
    off.SelectObject(oldBrush);
    off.SelectObject(oldPen);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &off, 0, 0, SRCCOPY);
  }
};

// What the window shows once it has painted itself afresh.
QImage Repainted(CWnd* w) {
  w->Invalidate(TRUE);
  w->UpdateWindow();
  return w->AfxGrab();
}

// Whether every 2 x 2 block of pixels is of one colour (a picture drawn at
// half the size and doubled).
bool EveryPixelDoubled(const QImage& img) {
  for (int y = 0; y + 1 < img.height(); y += 2)
    for (int x = 0; x + 1 < img.width(); x += 2) {
      QRgb c = img.pixel(x, y);
      if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c) return false;
    }
  return true;
}
}  // namespace

TEST(KitScreenshot, APaintedDialogWithAHeading) {
  CGenDialog d(IDD_HEADINGS);
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  d.ShowWindow(SW_SHOW);
  // The caption of the active window.
  d.AfxGetWidget()->activateWindow();
  AfxPumpMessages();
  ASSERT_EQ(::GetForegroundWindow(), d.m_hWnd);
  d.Invalidate(TRUE);
  d.UpdateWindow();
  EXPECT_EQ(AfxCompareWithReference(d.AfxGrabWindow(), Reference("headings_dialog"), 16, 40), "");
  d.DestroyWindow();
}

TEST(KitScreenshot, TheFlatBarNormalHotCheckedAndDisabled) {
  CFlatBar::SetComCtlVersionProbeForTest(nullptr);
  CFrameWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, "Bar", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 200}));
  CFlatBar bar;
  ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
  ASSERT_TRUE(bar.LoadBitmap(IDB_KITBAR));
  UINT ids[] = {100, ID_SEPARATOR, 101, 102, 103};
  bar.SetButtons(ids, 5);
  bar.SetSizes(CSize(23, 22), CSize(16, 15));
  bar.MoveWindow(0, 0, 200, 30);
  frame.ShowWindow(SW_SHOW);
  bar.StoreButtonStyle(3, TBBS_CHECKED | TBBS_CHECKBOX);
  bar.StoreButtonStyle(4, TBBS_DISABLED);
  // Button 101 hot.
  CRect hot;
  bar.GetItemRect(2, &hot);
  CPoint p = hot.CenterPoint(), s = p;
  bar.ClientToScreen(&s);
  SetCursorPos(s.x, s.y);
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  bar.Invalidate(TRUE);
  bar.UpdateWindow();
  const QImage img = bar.AfxGrab();
  EXPECT_EQ(AfxCompareWithReference(img, Reference("flat_bar"), 16, 20), "");
  // At twice the scale the buttons show the strip's own drawing at that size:
  // its white hairline down the right half of unit 7 of the block.
  CRect normal;
  bar.GetItemRect(0, &normal);
  const CPoint at(normal.left + bar.m_ptImageOffset.x + 7, normal.top + bar.m_ptImageOffset.y + 6);
  EXPECT_EQ(AfxUnitColor(img, at.x, at.y), QColor(Qt::black));
  if (Doubled()) {
    EXPECT_EQ(img.pixelColor(2 * at.x + 1, 2 * at.y), QColor(Qt::white));
  }
  SetCursorPos(-100, -100);
}

TEST(KitScreenshot, AWindowDrawnOffScreenIsCopiedAtTheScreensResolution) {
  COffscreenPainted w;
  ASSERT_TRUE(w.CreateEx(0, "KitOffscreen", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 180, 50}, nullptr, 0));
  QImage img = Repainted(&w);
  EXPECT_EQ(AfxCompareWithReference(img, Reference("offscreen_drawing"), 16, 20), "");
  // At twice the scale the text and the slanted line are drawn with the
  // screen's own pixels, not enlarged from half as many.
  if (Doubled()) {
    ASSERT_EQ(img.width(), 360);
    EXPECT_FALSE(EveryPixelDoubled(img));
  }
  w.DestroyWindow();
}

namespace {
// The quick start's "open" picture copied from a memory DC, as the program
// draws its pictures; `touch` draws into the bitmap first.
class CPictureWnd : public CWnd {
public:
  bool touch = false;
  void OnPaint() override {
    CPaintDC dc(this);
    CBitmap picture;
    if (!picture.LoadBitmap(26743)) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&picture);
    if (touch) mem.SetPixelV(0, 0, RGB(255, 0, 0));
    dc.BitBlt(0, 0, 32, 32, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  }
};
}  // namespace

TEST(KitScreenshot, PicturesHaveTheirOwnDrawingAtTwiceTheScale) {
  CPictureWnd w;
  ASSERT_TRUE(w.CreateEx(0, "KitPicture", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 32, 32}, nullptr, 0));
  QImage img = Repainted(&w);
  EXPECT_EQ(AfxCompareWithReference(img, Reference("qs_open_drawn"), 8, 0), "");
  if (Doubled()) {
    EXPECT_FALSE(EveryPixelDoubled(img)) << "the picture's own drawing at twice the size";
  }
  // Drawn into, the bitmap is what it now holds: the small picture, enlarged.
  w.touch = true;
  img = Repainted(&w);
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  if (Doubled()) {
    EXPECT_TRUE(EveryPixelDoubled(img));
  }
  w.DestroyWindow();
}

// A bar's strip in an image list (the menus' pictures): on a DC of twice the
// resolution the strip's own drawing at that size, its hairline included.
TEST(KitScreenshot, ImageListsDrawTheStripsOwnDrawingAtTheScreensResolution) {
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_MASK, 0, 4));
  ASSERT_EQ(list.AddResourceBitmap(IDB_KITBAR, GetSysColor(COLOR_BTNFACE), TRUE), 0);
  EXPECT_EQ(list.GetImageCount(), 4);
  const qreal ratio = Doubled() ? 2.0 : 1.0;
  QImage img((int)(20 * ratio), (int)(20 * ratio), QImage::Format_RGB32);
  img.setDevicePixelRatio(ratio);
  img.fill(Qt::white);
  {
    CImageDC dc(&img);
    ASSERT_TRUE(list.Draw(&dc, 0, CPoint(2, 2), ILD_TRANSPARENT));
  }
  // The block's unit 7 of row 6: the mapped text colour; at twice the scale
  // the right half of that unit is the hairline (white, the mapped highlight).
  EXPECT_EQ(AfxUnitColor(img, 2 + 7, 2 + 6), QColor(Qt::black));
  if (Doubled()) {
    EXPECT_EQ(img.pixelColor(2 * (2 + 7) + 1, 2 * (2 + 6)), QColor(Qt::white));
    EXPECT_FALSE(EveryPixelDoubled(img));
  }
}
