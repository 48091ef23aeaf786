/*
 * Checks a toolbar that draws the flat look itself when the common controls library is too old or
 * absent. Bar builds a frame with one such toolbar, parks the cursor away from it, and offers
 * helpers to hover, grab pixels and read the area awaiting repaint. Tests change a button's state,
 * then compare single pixels with system colours or the pending area with a button's rectangle.
 * The version probe is static state of the class, so it has to be reset between uses.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <QWidget>

#include "AfxImageCompare.h"
#include "CFlatBar.h"
#include "KitTestIds.h"

namespace {
// The probe is a plain function without a context argument, so the version it reports is passed
// through these globals.
UINT g_major = 0, g_minor = 0;
HRESULT Answer(DLLVERSIONINFO* info) {
  // 20 bytes are the structure's five 4-byte fields; the caller has to fill in the size before
  // asking.
  EXPECT_EQ(info->cbSize, 20u);
  info->dwMajorVersion = g_major;
  info->dwMinorVersion = g_minor;
  return S_OK;
}
HRESULT Refuse(DLLVERSIONINFO*) { return E_FAIL; }

// A frame with one emulated flat bar: buttons 100, a separator, 101, 102, 103.
struct Bar {
  // The frame is declared before the bar, so on destruction the bar goes first, while its parent
  // still exists.
  CFrameWnd frame;
  CFlatBar bar;
  Bar() {
    CFlatBar::SetComCtlVersionProbeForTest(nullptr);
    EXPECT_TRUE(frame.Create(nullptr, "Bar test", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 200}));
    EXPECT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
    EXPECT_TRUE(bar.LoadBitmap(IDB_KITBAR));
    // Item indexes count the separator: index 1 is the separator, 2 is command 101 and 4 is
    // command 103.
    UINT ids[] = {100, ID_SEPARATOR, 101, 102, 103};
    bar.SetButtons(ids, 5);
    bar.SetSizes(CSize(23, 22), CSize(16, 15));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    bar.MoveWindow(0, 0, 200, 30);
    frame.ShowWindow(SW_SHOW);
    // Off the screen's corner, so no button is hot because of where the cursor happened to be.
    SetCursorPos(-100, -100);
  }
  CRect Item(int i) {
    CRect r;
    bar.GetItemRect(i, &r);
    return r;
  }
  QImage Grab() {
    bar.Invalidate(TRUE);
    bar.UpdateWindow();
    return bar.AfxGrab();
  }
  QColor At(const QImage& img, int x, int y) { return AfxUnitColor(img, x, y); }
  void CursorOver(int i) {
    CPoint p = Item(i).CenterPoint();
    // SetCursorPos takes screen coordinates while WM_MOUSEMOVE carries client ones. Both are given
    // so that the message and the cursor's position agree.
    CPoint s = p;
    bar.ClientToScreen(&s);
    SetCursorPos(s.x, s.y);
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  }
  CRect Pending() {
    // The rectangle is empty when nothing awaits repainting. Call UpdateWindow before the step
    // under test, or older invalidations are counted too.
    CRect r;
    bar.GetUpdateRect(&r);
    return r;
  }
};
QColor Sys(int index) {
  COLORREF c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
}  // namespace

TEST(FlatBar, TheVersionDecidesWhetherTheLookIsEmulated) {
  // No common-controls library exists here: the bar draws its own look.
  CFlatBar::SetComCtlVersionProbeForTest(nullptr);
  DWORD a = 0, b = 0;
  EXPECT_EQ(CFlatBar::GetComCtlVersion(&a, &b), E_FAIL);
  EXPECT_EQ(CFlatBar::GetComCtlVersion(nullptr, &b), E_INVALIDARG);
  EXPECT_TRUE(CFlatBar::IsFlatEmulated());
  // The border is 4.71: 4.70 is still emulated, 4.71 and later are native.
  struct { UINT major, minor; BOOL emulated; } cases[] = {{4, 70, TRUE}, {4, 0, TRUE}, {4, 71, FALSE},
                                                          {4, 72, FALSE}, {5, 80, FALSE}, {6, 0, FALSE}};
  for (auto& c : cases) {
    g_major = c.major;
    g_minor = c.minor;
    // Setting a probe also discards the remembered answer, so each case is decided afresh.
    // Changing g_major alone does not, as version 3 shows below.
    CFlatBar::SetComCtlVersionProbeForTest(&Answer);
    EXPECT_EQ(CFlatBar::IsFlatEmulated(), c.emulated) << c.major << "." << c.minor;
  }
  // Once native, always native; a failed answer keeps the emulation.
  g_major = 3;
  EXPECT_FALSE(CFlatBar::IsFlatEmulated());
  CFlatBar::SetComCtlVersionProbeForTest(&Refuse);
  // 77 is a marker: a failed query must leave the caller's variable as it was.
  a = b = 77;
  EXPECT_EQ(CFlatBar::GetComCtlVersion(&a, &b), E_FAIL);
  EXPECT_EQ(a, 77u);
  EXPECT_TRUE(CFlatBar::IsFlatEmulated());
  CFlatBar::SetComCtlVersionProbeForTest(nullptr);
}

TEST(FlatBar, HoverRaisesAButtonAndTheTimerFlattensItOnceTheMouseLeft) {
  Bar t;
  CRect r = t.Item(0);
  QImage flat = t.Grab();
  EXPECT_EQ(t.At(flat, r.left, r.top), Sys(COLOR_BTNFACE));
  t.CursorOver(0);
  EXPECT_EQ(t.bar.m_nHotButton, 0);
  QImage hot = t.Grab();
  // Light at the top left and shadow at the bottom right make the button look raised.
  EXPECT_EQ(t.At(hot, r.left, r.top), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(t.At(hot, r.right - 1, r.bottom - 1), Sys(COLOR_BTNSHADOW));
  // The cursor still over the bar: the tick changes nothing.
  t.bar.SendMessage(WM_TIMER, t.bar.m_nTimer);
  EXPECT_EQ(t.bar.m_nHotButton, 0);
  SetCursorPos(-100, -100);
  // Clears what is pending, so the rectangle checked below comes from the tick alone.
  t.bar.UpdateWindow();
  t.bar.SendMessage(WM_TIMER, t.bar.m_nTimer);
  EXPECT_EQ(t.bar.m_nHotButton, -1);
  EXPECT_EQ(t.Pending(), r);   // the button that was hot, nothing else
  QImage after = t.Grab();
  EXPECT_EQ(t.At(after, r.left, r.top), Sys(COLOR_BTNFACE));
}

TEST(FlatBar, SeparatorsOfEightPixelsDrawALineWiderOnesNone) {
  Bar t;
  CRect s = t.Item(1);
  ASSERT_EQ(s.Width(), 8);
  // For a width of 8 this is left + 3, the shadow column; the highlight follows at left + 4.
  int mid = (s.left + s.right) / 2 - 1;
  QImage img = t.Grab();
  EXPECT_EQ(t.At(img, mid, s.top + 5), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(t.At(img, mid + 1, s.top + 5), Sys(COLOR_BTNHIGHLIGHT));
  // For a separator the last argument is its width in pixels, not an image index.
  t.bar.SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 9);
  s = t.Item(1);
  ASSERT_EQ(s.Width(), 9);
  img = t.Grab();
  for (int x = s.left; x < s.right; ++x) EXPECT_EQ(t.At(img, x, s.top + 5), Sys(COLOR_BTNFACE)) << x;
}

TEST(FlatBar, CheckedButtonsLightWhenNotHotAndDisabledOnesEmbossedWithoutAFrame) {
  Bar t;
  t.bar.StoreButtonStyle(2, TBBS_CHECKED | TBBS_CHECKBOX);
  t.bar.StoreButtonStyle(3, TBBS_DISABLED);
  CRect c = t.Item(2), d = t.Item(3);
  QImage img = t.Grab();
  // Where the light colour equals the face colour, a checked button would not stand out, so the
  // highlight colour is expected instead.
  COLORREF light = GetSysColor(COLOR_3DLIGHT) == GetSysColor(COLOR_BTNFACE) ? GetSysColor(COLOR_BTNHIGHLIGHT)
                                                                           : GetSysColor(COLOR_3DLIGHT);
  EXPECT_EQ(t.At(img, c.left + 3, c.top + 2), QColor(GetRValue(light), GetGValue(light), GetBValue(light)));
  EXPECT_EQ(t.At(img, c.left, c.top), Sys(COLOR_BTNSHADOW));        // sunken
  EXPECT_EQ(t.At(img, c.right - 1, c.bottom - 1), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(t.At(img, c.left + 1, c.top + 1), Sys(COLOR_BTNFACE));  // the inner frame
  t.CursorOver(2);
  img = t.Grab();
  // Under the cursor the checked button loses its light fill and shows the face colour.
  EXPECT_EQ(t.At(img, c.left + 3, c.top + 2), Sys(COLOR_BTNFACE));
  // Disabled: no frame even under the cursor; the image is embossed.
  t.CursorOver(3);
  img = t.Grab();
  EXPECT_EQ(t.At(img, d.left, d.top), Sys(COLOR_BTNFACE));
  EXPECT_EQ(t.At(img, d.right - 1, d.bottom - 1), Sys(COLOR_BTNFACE));
  int hi = 0, sh = 0;
  for (int y = d.top + 1; y < d.bottom - 1; ++y)
    for (int x = d.left + 1; x < d.right - 1; ++x) {
      // Embossing draws the image in highlight and shadow. Where those pixels fall depends on the
      // bitmap, so only their presence is checked.
      hi += t.At(img, x, y) == Sys(COLOR_BTNHIGHLIGHT);
      sh += t.At(img, x, y) == Sys(COLOR_BTNSHADOW);
    }
  EXPECT_GT(hi, 0);
  EXPECT_GT(sh, 0);
}

TEST(FlatBar, UpdatesAndSetFlatRedrawOnlyWhatChanged) {
  Bar t;
  BOOL enable101 = TRUE;
  t.frame.OnUpdateCommandUI(100, [](CCmdUI* ui) { ui->Enable(TRUE); });
  // enable101 is captured by reference, so changing it later alters what the next update pass
  // reports.
  t.frame.OnUpdateCommandUI(101, [&](CCmdUI* ui) { ui->Enable(enable101); ui->SetText("never shown"); });
  t.frame.OnUpdateCommandUI(102, [](CCmdUI* ui) { ui->SetCheck(0); });
  t.frame.OnUpdateCommandUI(103, [](CCmdUI* ui) { ui->Enable(TRUE); });
  // The first pass brings the buttons to the handlers' state and the repaint clears the pending
  // area. Only then does a second pass show that an unchanged state invalidates nothing.
  t.bar.OnUpdateCmdUI(&t.frame, TRUE);
  t.bar.UpdateWindow();
  t.bar.OnUpdateCmdUI(&t.frame, TRUE);
  EXPECT_TRUE(t.Pending().IsRectEmpty());
  enable101 = FALSE;
  t.bar.OnUpdateCmdUI(&t.frame, TRUE);
  EXPECT_EQ(t.Pending(), t.Item(2));
  EXPECT_TRUE(t.bar.GetButtonStyle(2) & TBBS_DISABLED);
  t.bar.UpdateWindow();
  t.bar.SetFlat(TRUE);   // already flat: nothing, not even a redraw
  EXPECT_TRUE(t.Pending().IsRectEmpty());
  t.bar.SetFlat(FALSE);
  EXPECT_FALSE(t.Pending().IsRectEmpty());
  EXPECT_FALSE(t.bar.GetFlat());
}

TEST(FlatBar, ADockedBarHasAGripperAFloatingOneNone) {
  Bar t;
  int x = 1 + 1;   // inside the first ridge
  QImage img = t.Grab();
  EXPECT_EQ(t.At(img, x - 1, 6), Sys(COLOR_BTNHIGHLIGHT));
  // Only the style bit is set; the bar is not really moved to a floating frame, and the bit alone
  // must remove the gripper.
  t.bar.SetBarStyle(t.bar.GetBarStyle() | CBRS_FLOATING);
  img = t.Grab();
  EXPECT_EQ(t.At(img, x - 1, 6), Sys(COLOR_BTNFACE));
}

TEST(FlatBar, CaptionsStandUnderTheImagesWhichMoveToTheTop) {
  Bar t;
  EXPECT_FALSE(t.bar.HasButtonText());
  // Without captions the image is centred: (22 - 15) / 2 is 3 in whole pixels.
  EXPECT_EQ(t.bar.m_ptImageOffset.y, (22 - 15) / 2);
  t.bar.SetSizes(CSize(40, 36), CSize(16, 15));
  ASSERT_TRUE(t.bar.SetButtonText(0, "Play"));
  // The bar has five items, so index 9 is refused.
  EXPECT_FALSE(t.bar.SetButtonText(9, "none"));
  t.frame.OnUpdateCommandUI(100, [](CCmdUI* ui) { ui->SetText("never shown"); });
  t.bar.OnUpdateCmdUI(&t.frame, TRUE);
  EXPECT_STREQ(t.bar.GetButtonText(0), "Play") << "command updates leave captions alone";
  EXPECT_TRUE(t.bar.HasButtonText());
  QImage img = t.Grab();
  EXPECT_LT(t.bar.m_ptImageOffset.y, (36 - 15) / 2) << "at the bar's top border, no longer centred";
  // Ink of the caption: text-coloured pixels below the image, in button 0 only.
  auto ink = [&](int index) {
    CRect r = t.Item(index);
    int n = 0;
    // Within the bar's window: its buttons may reach below it.
    const QSize shown = AfxUnitSize(img);
    // Starts just below the 15 rows of the image, so that the image's own dark pixels are not
    // counted as caption.
    for (int y = r.top + 15 + 1; y < std::min<int>(r.bottom, shown.height()); ++y)
      for (int x = r.left + 1; x < std::min<int>(r.right - 1, shown.width()); ++x) n += t.At(img, x, y) == Sys(COLOR_BTNTEXT);
    return n;
  };
  EXPECT_GT(ink(0), 3);
  // Item 2 has an image but no caption. Zero here shows that the count for item 0 is really text.
  EXPECT_EQ(ink(2), 0);
}
