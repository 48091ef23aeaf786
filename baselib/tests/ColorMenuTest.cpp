// The colour menu: its items' size, their drawing (swatch, the inverse frame
// while selected, the tick while checked) and the owner's routing of the
// menu's messages to it when a pop-up shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>

#include "AfxImageCompare.h"
#include "Afx.h"
#include "CColorMenu.h"

namespace {
// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken apart
// and put together again. qRgb also sets full alpha, as pixel() reports for an RGB32 image.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Draws item 0 of the menu into an image of one item.
QImage Draw(CColorMenu& menu, UINT action, UINT state) {
  QImage img(80, CColorMenu::kItemHeight, QImage::Format_RGB32);
  // The grey background marks pixels the menu did not touch; none of the swatch colours used here
  // equals it.
  img.fill(qRgb(128, 128, 128));
  CImageDC dc(&img);
  MENUITEMINFO info{};
  info.cbSize = sizeof info;
  // Only the item's data is asked for. It is passed on in the draw request, as the system does for
  // an owner-drawn item.
  info.fMask = MIIM_DATA;
  GetMenuItemInfo(menu, 0, TRUE, &info);
  DRAWITEMSTRUCT dis{ODT_MENU, 0, 1, action, state, (HWND)menu.m_hMenu, dc.m_hDC, RECT{0, 0, 80, 16}, info.dwItemData};
  menu.DrawItem(&dis);
  return img;
}
}  // namespace

TEST(ColorMenu, ItemsAreSwatchesFramedInTheInverseColourWhileSelected) {
  struct Case {
    // The frame is 255 minus each channel: (200, 40, 10) gives (55, 215, 245).
    COLORREF color, frame;
  } cases[] = {{RGB(0, 0, 0), RGB(255, 255, 255)}, {RGB(255, 255, 255), RGB(0, 0, 0)}, {RGB(200, 40, 10), RGB(55, 215, 245)}};
  for (const Case& c : cases) {
    CColorMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendColor(1, c.color, "Swatch"));
    // Width and height go in as 0, so the 42 by 16 checked below must come from MeasureItem.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 1, 0, 0, 0};
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 42u);
    EXPECT_EQ(mis.itemHeight, 16u);

    QImage plain = Draw(menu, ODA_DRAWENTIRE, 0);
    EXPECT_EQ(plain.pixel(26, 0), Rgb(c.color)) << "the swatch starts 26 pixels in, at its top";
    EXPECT_EQ(plain.pixel(50, 8), Rgb(c.color));
    QImage selected = Draw(menu, ODA_DRAWENTIRE, ODS_SELECTED);
    EXPECT_EQ(selected.pixel(26, 8), Rgb(c.frame));
    EXPECT_EQ(selected.pixel(79, 0), Rgb(c.frame));
    // The frame covers only the swatch's edge; its middle keeps the colour while selected.
    EXPECT_EQ(selected.pixel(50, 8), Rgb(c.color));
    // Leaving the item: the frame goes back to the colour.
    QImage left = Draw(menu, ODA_SELECT, 0);
    // Draw starts from a fresh grey image each time. ODA_SELECT redraws only the frame, so the
    // edge at 26 has the colour while 75, inside the swatch, is still grey.
    EXPECT_EQ(left.pixel(26, 8), Rgb(c.color));
    EXPECT_EQ(left.pixel(75, 8), qRgb(128, 128, 128)) << "a selection change fills nothing";
    menu.DestroyMenu();
  }
}

TEST(ColorMenu, ACheckedItemShowsATickInTheCheckArea) {
  CColorMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendColor(1, RGB(0, 0, 255), "Blue"));
  QImage img = Draw(menu, ODA_DRAWENTIRE, ODS_CHECKED);
  // This corner lies outside the tick, so it shows that the check area's background was painted
  // over the grey.
  EXPECT_EQ(img.pixel(1, 1), Rgb(GetSysColor(COLOR_MENU)));
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ink += img.pixel(x, y) == Rgb(GetSysColor(COLOR_MENUTEXT));
  EXPECT_GT(ink, 12) << "the tick's two strokes";
  EXPECT_EQ(img.pixel(5, 10), Rgb(GetSysColor(COLOR_MENUTEXT)));
  menu.DestroyMenu();
}

TEST(ColorMenu, APopupOfTheOwnerAsksTheMenuItselfForSizeAndLook) {
  AfxEnsureApplication();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, "Owner", "o", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  // As the consoles use it: the colours are a submenu of a pop-up, which
  // destroys them with itself.
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  // Two lifetimes are involved: the pop-up destroys the menu handle, but the C++ object remains
  // the test's to delete at the end.
  auto* colors = new CColorMenu;
  ASSERT_TRUE(colors->CreatePopupMenu());
  colors->AppendColor(10, RGB(255, 0, 0), "Red");
  colors->AppendColor(11, RGB(0, 160, 0), "Green");
  popup.AppendMenu(MF_STRING, 1, "First");
  popup.AppendMenu(MF_POPUP, (UINT_PTR)colors->m_hMenu, "Colour");
  QMenu qm;
  // The owner is passed along because the size and draw messages of the items go through it to the
  // colour menu.
  AfxFillQMenu(&qm, popup.m_hMenu, &owner);
  ASSERT_EQ(qm.actions().size(), 2);
  QMenu* sub = qm.actions()[1]->menu();
  ASSERT_NE(sub, nullptr);
  qm.popup(QPoint(10, 10));
  sub->popup(QPoint(60, 10));
  AfxPumpMessages();
  ASSERT_EQ(sub->actions().size(), 2);
  QRect r0 = sub->actionGeometry(sub->actions()[0]), r1 = sub->actionGeometry(sub->actions()[1]);
  EXPECT_EQ(r0.height(), CColorMenu::kItemHeight);
  QImage shot = sub->grab().toImage();
  // Four units in from the right edge lies within the swatch and clear of the item's border.
  EXPECT_EQ(AfxUnitColor(shot, r0.right() - 4, r0.center().y()).rgb(), qRgb(255, 0, 0));
  EXPECT_EQ(AfxUnitColor(shot, r1.right() - 4, r1.center().y()).rgb(), qRgb(0, 160, 0));
  sub->hide();
  qm.hide();
  popup.DestroyMenu();
  EXPECT_EQ(colors->m_hMenu, nullptr) << "gone with the pop-up";
  delete colors;
}
