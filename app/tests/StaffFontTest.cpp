// The notation font "VnxNote" through the drawing layer, and the staff
// engine's fonts and glyph metrics measured from it on a 96-dpi memory DC.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>

#include "AfxImageCompare.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "StaffFonts.h"
#include "StaffLayoutSupport.h"
#include "win32/Win32Settings.h"

using namespace stafftest;

namespace {
// The order and count matter: the glyph sheet places code i at column i % 9 and row i / 9, so
// these 36 codes exactly fill its 9 by 4 cells. Adding or moving a code changes the reference
// picture.
const char kCodes[] = "qhwrstucejdflnb#a!&O?@BQ0123456789P*";

// The zeroed LOGFONT leaves width, weight and slant at their defaults. A negative height asks for
// that em height in pixels, not a cell height. The charset is a parameter so that a test can ask
// for the same face under the wrong character set.
LOGFONT Notation(int height, BYTE charset = SYMBOL_CHARSET) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfCharSet = charset;
  std::strcpy(lf.lfFaceName, AFX_NOTATION_FACE);
  return lf;
}

class StaffFont : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = FmFindDataFile("VNXNOTE.TTR");
    ASSERT_TRUE(AfxSetNotationFontFile(path.c_str())) << path;
  }
  // The refusal test clears the font file and ends on failed attempts to set one, so the file is
  // set again for whatever test runs next in this process.
  void TearDown() override { AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str()); }
};
}  // namespace

TEST_F(StaffFont, AllCodesDrawInkAndHaveABox) {
  ASSERT_EQ(std::strlen(kCodes), 36u);
  CFont font;
  // 26 points at 96 dpi is 26 * 96 / 72 = 34.67, which MulDiv rounds to 35 pixels.
  LOGFONT lf = Notation(-MulDiv(26, 96, 72));
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(120, 120, 1, 32, nullptr));
  dc.SelectObject(&bmp);
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_BASELINE);
  for (const char* p = kCodes; *p; p++) {
    // Without this wipe the ink of earlier glyphs would be counted for the current one, and a
    // blank glyph would pass.
    dc.PatBlt(0, 0, 120, 120, WHITENESS);
    dc.TextOut(40, 60, p, 1);
    int ink = 0;
    // Every pixel that is not pure white counts, antialiased edges included; the mask leaves only
    // the three colour bytes to compare.
    for (int y = 0; y < 120; y++)
      for (int x = 0; x < 120; x++) ink += (dc.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 4) << *p;
    StaffGlyphBox b{};
    ASSERT_TRUE(GlyphBox(&dc, *p, &b));
    EXPECT_GT(b.cx, 0) << *p;
    EXPECT_GT(b.cy, 0) << *p;
    EXPECT_GT(b.advance, 0) << *p;
  }
}

TEST_F(StaffFont, WithoutTheFileTheFaceIsRefusedAndNothingStandsIn) {
  CFont ansi;
  // This must come before the file is cleared, so that the character set alone explains the
  // refusal.
  LOGFONT notSymbol = Notation(-20, ANSI_CHARSET);
  EXPECT_FALSE(ansi.CreateFontIndirect(&notSymbol)) << "only the symbol character set names the notation font";
  AfxSetNotationFontFile(nullptr);
  EXPECT_FALSE(AfxHasNotationFont());
  CFont font;
  LOGFONT lf = Notation(-20);
  EXPECT_FALSE(font.CreateFontIndirect(&lf));
  StaffSong song;
  EXPECT_FALSE(song.layout.CreateFonts(nullptr, FALSE));
  EXPECT_EQ(song.layout.GetFont(CStaffLayout::FONT_NOTATION), nullptr);
  CStaffOptions o;
  EXPECT_FALSE(MeasureFontRatios(o));
  EXPECT_FALSE(AfxSetNotationFontFile("/nonexistent/VNXNOTE.TTR"));
  std::string text = FmFindDataFile("KslHelp.html");
  EXPECT_FALSE(AfxSetNotationFontFile(text.c_str())) << "a file that is not a font";
}

TEST_F(StaffFont, RatiosToTheNoteHeadAreThoseOfOurFont) {
  CStaffOptions o;
  ASSERT_TRUE(MeasureFontRatios(o));
  // Width and height of q a h # ? w P in 1/128 of the note head's.
  const SHORT want[GLYPH_COUNT][2] = {{128, 128}, {159, 316}, {128, 128}, {107, 347}, {204, 449}, {187, 128}, {333, 232}};
  // The rows of want must follow the order of g_szStaffGlyphs. The first is 128, 128 because the
  // head is measured against itself; 159, 316 means about 1.24 head widths and 2.47 head heights.
  // One unit of tolerance absorbs rounding.
  for (int g = 0; g < GLYPH_COUNT; g++) {
    EXPECT_NEAR(o.m_GlyphRatio[g][0], want[g][0], 1) << g_szStaffGlyphs[g];
    EXPECT_NEAR(o.m_GlyphRatio[g][1], want[g][1], 1) << g_szStaffGlyphs[g];
  }
}

TEST_F(StaffFont, TheBitmapFallbackAgreesWithTheOutlineWithinAPixel) {
  for (int points : {26, 40}) {
    CFont font;
    LOGFONT lf = Notation(-MulDiv(points, 96, 72));
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(&font);
    // No bitmap is selected here, so both measurements have only the DC's font to go by. Just
    // height and vertical origin are compared, not width or advance.
    for (const char* p = kCodes; *p; p++) {
      StaffGlyphBox outline{}, bitmap{};
      ASSERT_TRUE(GlyphBox(&dc, *p, &outline));
      ASSERT_TRUE(GlyphBoxFromBitmap(&dc, *p, &bitmap));
      EXPECT_NEAR(bitmap.cy, outline.cy, 1) << *p << " at " << points;
      EXPECT_NEAR(bitmap.oy, outline.oy, 1) << *p << " at " << points;
    }
  }
}

TEST_F(StaffFont, TheEnginesFontsFollowTheStaffSpace) {
  StaffSong song;
  // Set before CreateFonts, which turns the descriptor's 128ths of a staff space into pixels.
  song.doc.m_Options.m_Fonts[CStaffOptions::FONT_LYRIC].nHeight = 128;
  ASSERT_TRUE(song.layout.CreateFonts(nullptr, FALSE));
  for (int f = 0; f < CStaffLayout::FONT_COUNT; f++) EXPECT_NE(song.layout.GetFont(f), nullptr) << f;
  // The formula gives 6.59, so a whole S of 6 or 7 passes.
  const int S = song.layout.StaffSpace();
  // 26 points at 96 dpi: a staff space of 0.19 em, a staff of about 7 mm.
  EXPECT_NEAR(S, 0.19 * 26 * 96 / 72, 1.0);
  EXPECT_NEAR(4 * S * 25.4 / 96, 7.0, 0.8);
  LOGFONT lf{};
  song.layout.GetFont(CStaffLayout::FONT_LYRIC)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -S) << "a descriptor of 128 is one staff space";
  song.layout.GetFont(CStaffLayout::FONT_TRACKNAME)->GetLogFont(&lf);
  // With S = 7, 192 * 7 / 128 = 10.5 rounds to 11.
  EXPECT_EQ(lf.lfHeight, -MulDiv(192, S, 128));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  song.layout.GetFont(CStaffLayout::FONT_EXPR)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_TRUE(lf.lfItalic);
  song.layout.GetFont(CStaffLayout::FONT_EXPR_BOLD)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  song.layout.GetFont(CStaffLayout::FONT_TEXT)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -MulDiv(S, 3, 2));
  // One bare staff with the real metrics: 4 S above and 2 S of margin.
  song.Track(1)->m_nClef = CLEF_TREBLE;
  ASSERT_EQ(song.Show({1}), STAFF_LAYOUT_ALL);
  EXPECT_EQ(song.layout.m_Staves[0].y, 6 * S);
  // Every slot must read null afterwards, so that no caller gets a deleted font.
  song.layout.DeleteFonts();
  for (int f = 0; f < CStaffLayout::FONT_COUNT; f++) EXPECT_EQ(song.layout.GetFont(f), nullptr) << f;
}

TEST_F(StaffFont, TheGlyphSheetMatchesItsReference) {
  const int cell = 64, cols = 9, rows = 4;
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateBitmap(cols * cell, rows * cell, 1, 32, nullptr));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  dc.SelectObject(&bmp);
  dc.PatBlt(0, 0, cols * cell, rows * cell, WHITENESS);
  CFont font;
  LOGFONT lf = Notation(-MulDiv(26, 96, 72));
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_BASELINE);
  for (int i = 0; kCodes[i]; i++) {
    // Code 10, for example, falls in column 1, row 1: its cell starts at (64, 64), its baseline is
    // y = 96 and its glyph starts at x = 80.
    int x = (i % cols) * cell, y = (i / cols) * cell;
    DrawOnDC(&dc, x, y + cell / 2, x + cell, y + cell / 2);  // the baseline
    dc.TextOut(x + 16, y + cell / 2, &kCodes[i], 1);
  }
  EXPECT_EQ(AfxCompareWithReference(*dc.GetImage(), std::string(FM_TEST_DATA_DIR) + "/staff/glyphs.png", 8, 40), "");
}
