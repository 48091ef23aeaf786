// The colour picker starts from the colour given, reports each colour the
// user makes while it is open, gives the chosen one on OK, keeps the caller's
// custom colours, and changes nothing on Cancel.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <vector>

#include "CColorDialog.h"
#include "CWnd.h"
#include "testsupport/ColorDialogAnswer.h"

TEST(AfxColorDialog, PicksReportsAndKeepsTheCustomColours) {
  AfxEnsureApplication();
  COLORREF custom[16] = {};
  custom[3] = RGB(1, 2, 3);
  std::vector<COLORREF> seen;
  CColorDialog dlg(RGB(10, 20, 30), CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR);
  dlg.m_cc.lpCustColors = custom;
  dlg.m_onColorChanged = [&](COLORREF c) { seen.push_back(c); };
  QColor start;
  fmtest::AnswerColorDialog([&](QColorDialog* d) {
    start = d->currentColor();
    d->setCurrentColor(QColor(200, 100, 50));
    d->accept();
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(QColor(10, 20, 30), start);
  EXPECT_EQ(RGB(200, 100, 50), dlg.GetColor());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(RGB(200, 100, 50), seen.back());
  EXPECT_EQ(RGB(1, 2, 3), custom[3]);

  CColorDialog cancelled(RGB(10, 20, 30), CC_RGBINIT);
  fmtest::AnswerColorDialog([](QColorDialog* d) {
    d->setCurrentColor(QColor(0, 255, 0));
    d->reject();
  });
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_EQ(RGB(10, 20, 30), cancelled.GetColor());
}
