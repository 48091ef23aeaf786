// Tool tips over rectangles of a control: each rectangle shows its own text
// where the pointer is, nothing between them, nothing while inactive; the
// toolkit's tip request is answered from the rectangle under the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "Afx.h"
#include "CToolTipCtrl.h"

namespace {

TEST(AfxToolTip, EachRectangleShowsItsOwnTextWhereThePointerIs) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0, nullptr));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&host));
  const CRect a(0, 0, 100, 20), b(0, 20, 100, 40);
  ASSERT_TRUE(tip.AddTool(&host, "first", &a, 0x8000));
  ASSERT_TRUE(tip.AddTool(&host, "second", &b, 0x8001));
  struct Case {
    CPoint at;
    const char* text;
  } cases[] = {{{5, 5}, "first"}, {{99, 39}, "second"}, {{150, 10}, ""}, {{5, 60}, ""}};
  for (const Case& c : cases) EXPECT_STREQ(tip.GetTextAt(&host, c.at).GetString(), c.text) << c.at.x << "," << c.at.y;
  // A tool of the same id replaces the old one; a removed one shows nothing.
  tip.AddTool(&host, "again", &a, 0x8000);
  EXPECT_STREQ(tip.GetTextAt(&host, CPoint(5, 5)).GetString(), "again");
  tip.DelTool(&host, 0x8001);
  EXPECT_STREQ(tip.GetTextAt(&host, CPoint(5, 25)).GetString(), "");
  tip.Activate(FALSE);
  EXPECT_STREQ(tip.GetTextAt(&host, CPoint(5, 5)).GetString(), "");
  tip.Activate(TRUE);

  // The toolkit asks: the tip of the rectangle under the pointer shows.
  QWidget* w = host.AfxGetWidget();
  ASSERT_NE(w, nullptr);
  QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(w, &ask);
  EXPECT_EQ(QToolTip::text(), QString("again"));
  QToolTip::hideText();
}

}  // namespace
