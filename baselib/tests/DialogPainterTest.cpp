#include <gtest/gtest.h>

#include <QImage>

#include "CDialogPainter.h"
#include "CGenDialog.h"
#include "CSubclassWndMap.h"
#include "KitTestIds.h"

namespace {
CRect ChildRect(CWnd* dlg, CWnd* c) {
  CRect r;
  c->GetWindowRect(&r);
  dlg->ScreenToClient(&r);
  return r;
}
QColor Sys(int i) {
  COLORREF c = GetSysColor(i);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
}  // namespace

TEST(DialogPainter, ALabelAndAnEtchedLineBecomeOneHeadingOtherPairsStay) {
  CGenDialog d(IDD_HEADINGS);
  ASSERT_TRUE(d.Create(IDD_HEADINGS));
  ASSERT_NE(d.m_pPainter, nullptr);
  EXPECT_EQ(CSubclassWndMap::Get().FindHook(d.m_hWnd), d.m_pPainter);
  std::vector<CWnd*> kids;
  for (CWnd* c = d.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) kids.push_back(c);
  ASSERT_GE(kids.size(), 6u);
  CWnd *label = kids[0], *line = kids[1], *other = kids[2], *otherLine = kids[3];
  EXPECT_FALSE(label->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(line->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(other->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(otherLine->GetStyle() & WS_VISIBLE);
  CWnd* heading = nullptr;
  for (CWnd* c : kids) {
    char cls[64] = {};
    c->GetClassName(cls, sizeof cls);
    if (CString(cls) == "KN:SectionHeading") heading = c;
  }
  ASSERT_NE(heading, nullptr);
  CRect h = ChildRect(&d, heading), l = ChildRect(&d, label), e = ChildRect(&d, line);
  EXPECT_EQ(h.left, l.left);
  EXPECT_EQ(h.top, l.top);
  EXPECT_EQ(h.bottom, l.bottom);
  EXPECT_EQ(h.right, e.right);
  // Shaded from the button-text colour at the left into the face colour.
  d.ShowWindow(SW_SHOW);
  heading->Invalidate(TRUE);
  heading->UpdateWindow();
  QImage img = heading->AfxGrab();
  QColor end = img.pixelColor(img.width() - 1, img.height() - 1);
  EXPECT_LE(std::abs(end.red() - Sys(COLOR_BTNFACE).red()), 2);
  EXPECT_NE(img.pixelColor(img.width() / 2, img.height() - 1), Sys(COLOR_BTNFACE));
  // The painter draws the close button itself: the system menu goes.
  EXPECT_FALSE(d.GetStyle() & WS_SYSMENU);
  HWND hd = d.m_hWnd;
  d.DestroyWindow();
  EXPECT_EQ(CSubclassWndMap::Get().FindHook(hd), nullptr);
}

TEST(DialogPainter, ABackgroundWithAShadedStripAlsoForAToolWindowThatKeepsItsSystemMenu) {
  CGenDialog d(IDD_TOOLWINDOW);
  ASSERT_TRUE(d.Create(IDD_TOOLWINDOW));
  EXPECT_TRUE(d.GetStyle() & WS_SYSMENU);
  d.ShowWindow(SW_SHOW);
  d.Invalidate(TRUE);
  d.UpdateWindow();
  QImage img = d.AfxGrab();
  CRect rc;
  d.GetClientRect(&rc);
  EXPECT_EQ(img.pixelColor(2, 2), Sys(COLOR_BTNFACE));
  QColor bottom = img.pixelColor(2, rc.bottom - 1), face = Sys(COLOR_BTNFACE);
  EXPECT_LT(bottom.red(), face.red());   // towards the shadow colour
  d.DestroyWindow();
}
