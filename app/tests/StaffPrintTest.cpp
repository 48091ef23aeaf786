// Printing the staff view: a 40-measure song printed to a PDF file and as
// preview pages, the header on the first page only, page numbers right and
// left in turn, the last page not stretched, the rastral size's point size,
// the screen's view back afterwards, a system too high for the page failing
// the whole job, and Staff View Print Configure.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "AfxText.h"
#include "CPrintInfo.h"
#include "CStaffDoc.h"
#include "DialogTestSupport.h"
#include "PdfTestSupport.h"
#include "StaffPrintRes.h"
#include "StaffViewTestSupport.h"
#include "TestEnv.h"

using namespace staffviewtest;

namespace {

class StaffPrintTest : public StaffViewTest {
 protected:
  void SetUp() override {
    // The staff options as a first start has them, whatever ran before.
    fmtest::ClearSettingsDir();
    StaffViewTest::SetUp();
    m_dir = fmtest::MakeTempDir("staffprint");
    m_seq->SetTimebase(120);
    // Forty measures of quarter notes on three tracks.
    for (int t = 0; t < 3; ++t)
      for (int m = 0; m < 40; ++m)
        for (int b = 0; b < 4; ++b) Note(t, (m * 4 + b) * 120, 60 + (m + b + t * 3) % 12, 120);
    m_seq->m_strTitle = "Forty Bars";
    m_seq->m_strSubtitle = "for testing";
    m_seq->m_strAuthor = "A. Composer";
    m_seq->m_strCopyright = "(c) 2026";
    m_seq->m_strInstructions = "Moderato";
  }
  void TearDown() override {
    AfxSetPrintToFile(nullptr);
    if (CStaffView* v = m_view; v && v->GetStaffDoc()) v->GetStaffDoc()->m_Options.SetRastralSize(2);
    StaffViewTest::TearDown();
  }
  std::vector<QImage> Preview() {
    std::vector<QImage> pages;
    EXPECT_TRUE(m_view->RenderPrintPreview(&pages));
    return pages;
  }
  // Rows of a page that hold ink in a band of columns.
  static int InkRows(const QImage& page, int x0, int x1, int y0, int y1) {
    int rows = 0;
    for (int y = std::max(0, y0); y < std::min(page.height(), y1); ++y)
      for (int x = std::max(0, x0); x < std::min(page.width(), x1); ++x)
        if (qGray(page.pixel(x, y)) < 128) {
          rows++;
          break;
        }
    return rows;
  }
  // The lowest row with ink.
  static int LastInkRow(const QImage& page) {
    for (int y = page.height() - 1; y >= 0; --y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 128) return y;
    return -1;
  }
  CStaffView* m_view = nullptr;
  std::string m_dir;
};

}  // namespace

TEST_F(StaffPrintTest, FortyMeasuresPrintWithTheHeaderOnPageOneAndAlternatingNumbers) {
  m_view = Open({0, 1, 2});
  ASSERT_NE(m_view, nullptr);
  const LONG left = m_view->m_lTimeLeft;
  const int space = m_view->StaffSpace();
  std::vector<QImage> pages = Preview();
  ASSERT_GE(pages.size(), 2u) << "forty measures take more than one page";
  const QImage& first = pages[0];
  const int W = first.width(), H = first.height();
  // Page numbers: right on odd pages, left on even ones (the top eighth).
  const int top = H / 10;
  EXPECT_GT(InkRows(pages[0], W * 3 / 4, W, 0, top / 2), 0) << "1 at the right";
  EXPECT_EQ(InkRows(pages[0], 0, W / 4, 0, top / 2), 0);
  EXPECT_GT(InkRows(pages[1], 0, W / 4, 0, top / 2), 0) << "2 at the left";
  EXPECT_EQ(InkRows(pages[1], W * 3 / 4, W, 0, top / 2), 0);
  // The title centred on page 1 only.
  EXPECT_GT(InkRows(pages[0], W / 3, W * 2 / 3, top / 2, top), 0);
  EXPECT_EQ(InkRows(pages[1], W / 3, W * 2 / 3, 0, top / 2), 0);
  // The last page is not stretched: its music ends well above the bottom.
  const QImage& last = pages.back();
  EXPECT_LT(LastInkRow(last), H * 9 / 10);
  // Every page but the last is filled down to near its bottom margin.
  EXPECT_GT(LastInkRow(pages[0]), H * 3 / 4);
  EXPECT_EQ("", AfxCompareWithReference(first, std::string(FM_TEST_DATA_DIR) + "/staff-print-page1.png", 48, 2000));
  // The screen's view comes back.
  EXPECT_EQ(m_view->m_lTimeLeft, left);
  EXPECT_EQ(m_view->StaffSpace(), space);
  EXPECT_FALSE(m_view->m_bPrinting);
  EXPECT_EQ(CStaffView::s_pPrintJob, nullptr);

  // The same pages go to a PDF file.
  if (system("which pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is missing";
  const std::string pdf = m_dir + "/score.pdf";
  AfxSetPrintToFile(pdf.c_str());
  ASSERT_TRUE(m_view->OnFilePrint());
  EXPECT_EQ(pdftest::PdfPages(pdf), (int)pages.size());
}

// Rastral 3 prints as 2 (26 points), 8 at 13 points: smaller notation, fewer
// pages.
TEST_F(StaffPrintTest, TheRastralSizeGivesThePrintPointSize) {
  m_view = Open({0, 1, 2});
  ASSERT_NE(m_view, nullptr);
  CStaffOptions& o = m_view->GetStaffDoc()->m_Options;
  struct Case {
    int size, points;
  };
  size_t pagesAt2 = 0;
  for (const Case& c : {Case{2, 26}, Case{3, 26}, Case{8, 13}, Case{9, 26}}) {
    o.SetRastralSize(c.size);
    EXPECT_EQ(o.m_nPointSizePrint, c.points) << c.size;
    const size_t n = Preview().size();
    if (c.size == 2) pagesAt2 = n;
    if (c.size == 3) {
      EXPECT_EQ(n, pagesAt2);
    }
    if (c.size == 8) {
      EXPECT_LT(n, pagesAt2);
    }
  }
  // The configure dialog stores the choice.
  CDialog::SetModalHook([](CDialog* d) {
    auto* list = static_cast<CComboBox*>(d->GetDlgItem(IDC_STAFF_PRINT_RASTRAL));
    EXPECT_EQ(list->GetCount(), 9);
    EXPECT_EQ(list->GetCurSel(), 2);
    list->SetCurSel(7);
    dlgtest::Press(d, IDOK);
  });
  m_view->OnPrintConfigure();
  CDialog::SetModalHook(nullptr);
  EXPECT_EQ(o.m_nRastralSize, 7);
  EXPECT_EQ(o.m_nPointSizePrint, 18);
}

// The product's name with the trademark sign of the ANSI page.
TEST_F(StaffPrintTest, TheProgramTextEndsInTheTrademarkSign) {
  EXPECT_EQ(AfxToQString("\x99", 1), QString(QChar(0x2122)));
  m_view = Open({0, 1, 2});
  ASSERT_NE(m_view, nullptr);
  const QImage without = Preview().at(0);
  m_view->GetStaffDoc()->m_Options.m_bPrintProgramText = 1;
  const QImage with = Preview().at(0);
  m_view->GetStaffDoc()->m_Options.m_bPrintProgramText = 0;
  const int W = with.width(), H = with.height();
  EXPECT_GT(InkRows(with, W * 2 / 3, W, 0, H / 5), InkRows(without, W * 2 / 3, W, 0, H / 5));
}

// Twenty staves at the largest size do not fit a page: the user is told,
// and the print fails whole (no file is left).
TEST_F(StaffPrintTest, ASystemTooHighForThePageFailsTheWholeJob) {
  std::vector<int> tracks;
  for (int t = 0; t < 20; ++t) {
    Note(t, 0, 60 + t, 120);
    tracks.push_back(t);
  }
  m_view = Open(tracks);
  ASSERT_NE(m_view, nullptr);
  m_view->GetStaffDoc()->m_Options.SetRastralSize(0);
  const std::string pdf = m_dir + "/tall.pdf";
  AfxSetPrintToFile(pdf.c_str());
  AfxClearMessageBoxLog();
  EXPECT_FALSE(m_view->OnFilePrint());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_NE(AfxMessageBoxLog()[0].text.find("staves cannot fit on a page"), std::string::npos)
      << AfxMessageBoxLog()[0].text;
  EXPECT_FALSE(m_view->m_bPrinting);
}
