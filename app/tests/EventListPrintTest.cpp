// Printing the event list: 300 rows to a PDF file whose page count follows
// from the print font's line height, the first page's picture, the header,
// an empty list that prints nothing and offers no preview, and a font too
// large for one row that ends after its page.
#include <QPageSize>
#include <QPrinter>

#include <cstdio>
#include <filesystem>
#include <string>

#include "AfxFontDialog.h"
#include "PdfTestSupport.h"
#include "AfxImageCompare.h"
#include "CPrintInfo.h"
#include "EventListTestSupport.h"
#include "TestEnv.h"

using namespace evltest;
using undotest::AddEvent;
using undotest::Note;

namespace {

using pdftest::PdfPages;

class EventListPrintTest : public EventListTest {
 protected:
  void SetUp() override {
    EventListTest::SetUp();
    m_dir = fmtest::MakeTempDir("evlprint");
  }
  void TearDown() override {
    AfxSetPrintToFile(nullptr);
    EventListTest::TearDown();
  }
  // Rows of a page by the layout rule: a half-inch margin, the header line,
  // the column titles half a line below it, the rows a quarter line below
  // the titles' line, one line each, above the bottom margin.
  static int RowsPerPage(int points) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(150);
    CPrinterDC dc(&printer, true);
    LOGFONT lf = {};
    lf.lfHeight = -MulDiv(points, 150, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "Courier New");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    const int h = dc.GetTextExtent("\"(Untitled)\"  Page 1").cy;
    const int pageH = dc.GetDeviceCaps(VERTRES), m = 75;
    dc.SelectObject(old);
    int rows = 0;
    for (int y = m + h + h / 2 + h / 4 + h; y + h <= pageH - m; y += h) rows++;
    return rows;
  }
  std::string m_dir;
};

}  // namespace

TEST_F(EventListPrintTest, ThreeHundredRowsFillThePagesTheFontAllows) {
  if (system("which pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is missing";
  m_seq->m_strTitle = "Title";
  CStream* c = Clip(0);
  for (int k = 0; k < 300; k++) AddEvent(c, Note(k * 30, 40 + k % 40));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  const std::string pdf = m_dir + "/list.pdf";
  AfxSetPrintToFile(pdf.c_str());
  ASSERT_TRUE(v->OnFilePrint());
  const int rows = RowsPerPage(10);
  ASSERT_GT(rows, 10);
  const int want = (300 + rows - 1) / rows;
  EXPECT_EQ(want, PdfPages(pdf)) << rows << " rows a page";
  EXPECT_EQ(want, v->m_nLastPage);
  EXPECT_EQ("\"Title\"  Page 1", std::string(v->GetPrintHeader(1).GetString()));
  EXPECT_EQ("\"Title\"  Page 2", std::string(v->GetPrintHeader(2).GetString()));
  // The first page as a picture.
  if (system("which pdftoppm >/dev/null 2>&1") == 0) {
    const std::string base = m_dir + "/page";
    ASSERT_EQ(0, system(("pdftoppm -r 40 -f 1 -l 1 -png '" + pdf + "' '" + base + "'").c_str()));
    std::string png;
    for (const auto& f : std::filesystem::directory_iterator(m_dir))
      if (f.path().extension() == ".png") png = f.path().string();
    ASSERT_FALSE(png.empty());
    QImage page(QString::fromStdString(png));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ("", AfxCompareWithReference(page.convertToFormat(QImage::Format_RGB32),
                                          std::string(FM_TEST_DATA_DIR) + "/eventlist-page1.png", 48, 400));
  }
  // The preview draws the same pages.
  std::vector<QImage> pages;
  ASSERT_TRUE(v->RenderPrintPreview(&pages));
  EXPECT_EQ((size_t)want, pages.size());
}

TEST_F(EventListPrintTest, AnEmptyListPrintsNothingAndHasNoPreview) {
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  const std::string pdf = m_dir + "/empty.pdf";
  AfxSetPrintToFile(pdf.c_str());
  EXPECT_FALSE(v->OnFilePrint());
  EXPECT_FALSE(std::filesystem::exists(pdf));
  CCmdUI ui;
  ui.m_nID = ID_FILE_PRINT_PREVIEW;
  ui.DoUpdate(Frame(v), TRUE);
  EXPECT_FALSE(ui.m_bEnabled);
  AddEvent(Clip(0), Note(0, 60));
  v->Rebuild();
  CCmdUI again;
  again.m_nID = ID_FILE_PRINT_PREVIEW;
  again.DoUpdate(Frame(v), TRUE);
  EXPECT_TRUE(again.m_bEnabled);
}

// A print font taller than a page's room for rows: one page, then the end
// (not one empty page after another up to the dialog's last page).
TEST_F(EventListPrintTest, AFontTooLargeForARowEndsAfterThePage) {
  if (system("which pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is missing";
  for (int k = 0; k < 30; k++) AddEvent(Clip(0), Note(k * 30, 60));
  CEventView* v = Open({0});
  ASSERT_NE(nullptr, v);
  AfxSetChooseFontHook([](CHOOSEFONT* cf) {
    cf->iPointSize = 6000;  // 600 points
    std::snprintf(cf->lpLogFont->lfFaceName, LF_FACESIZE, "Courier New");
    return TRUE;
  });
  v->OnConfigurePrintFont();
  AfxSetChooseFontHook(nullptr);
  EXPECT_EQ(600, v->m_nPrintPoints);
  EXPECT_TRUE(v->m_bPrintFontChosen);
  const std::string pdf = m_dir + "/huge.pdf";
  AfxSetPrintToFile(pdf.c_str());
  ASSERT_TRUE(v->OnFilePrint());
  EXPECT_EQ(1, PdfPages(pdf));
  EXPECT_EQ(1, v->m_nLastPage);
}
