// The Big Time view on a real song: its font settings and their defaults,
// the colours of the digits, the layout record, the left click between
// measure:beat:tick and SMPTE, the font dialog (sizes limited, the frame
// left as it is), the minimised view that repaints only when the beat
// changes, and pictures of both formats.
#include <cstring>
#include <string>

#include "AfxFontDialog.h"
#include "AfxFrame.h"
#include "AfxImageCompare.h"
#include "CBigTimeView.h"
#include "CBigTimeViewFactory.h"
#include "CMemFile.h"
#include "CRegKey.h"
#include "DocHints.h"
#include "MapViewsTestSupport.h"
#include "TarvelinRes.h"

using namespace mapstest;

namespace {

// Opens a Big Time view on a song and checks its fields, its stored settings, its frame and its
// pixels. OpenView keeps the view in m_view, and the other helpers that touch the view use that
// pointer unchecked, so a test must open the view first. StoreFont is the exception: it goes
// before OpenView, because the view is expected to come up with the stored font. Grab forces a
// paint and then takes the picture, while MoveNow lets through only a paint that the view itself
// has asked for; the paint counts rest on that difference.
class BigTimeViewTest : public MapViewTest {
 protected:
  void TearDown() override {
    // A hook left behind would answer the next test's font dialog, and one of the hooks writes
    // into locals of its test by reference.
    AfxSetChooseFontHook(nullptr);
    MapViewTest::TearDown();
  }
  CBigTimeView* OpenView() {
    m_view = Open<CBigTimeView>(ID_VIEW_BIGTIME, GetBigTimeViewFactory());
    return m_view;
  }
  // The size is a number in whole points, but the colour is text: the COLORREF written in decimal,
  // so "0" is black.
  static void StoreFont(const char* face, DWORD size, const char* colour) {
    CRegKey key("Big Time", TRUE, REGHIVE_CURRENT_USER);
    key.SetString("FontName", face);
    key.SetDword("FontSize", size);
    key.SetString("FontColor", colour);
  }
  QImage Grab() {
    // Invalidating and updating in one call paints before the picture is taken. It also raises
    // m_nPaints, so a test reads its starting count after Grab, not before.
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return m_view->AfxGrab();
  }
  void MoveNow(LONG ticks) {
    m_seq->SetNow(ticks);
    m_doc->UpdateAllViews(nullptr, HINT_NOW_TIME, nullptr);
    // UpdateWindow paints only where something is already invalid. If the view ignores the hint,
    // m_nPaints stays as it was; RedrawWindow here would hide that.
    m_view->UpdateWindow();
  }
  CRect FrameRect() {
    CRect r;
    m_view->GetParent()->GetWindowRect(&r);
    return r;
  }
  // How many pixels of the grab have the colour.
  static int Count(const QImage& img, QColor c) {
    int n = 0;
    // The comparison binds tighter than +=, so each exact match adds 1. Pixels blended with the
    // background are not counted.
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += QColor(img.pixel(x, y)) == c;
    return n;
  }
  CBigTimeView* m_view = nullptr;
};

}  // namespace

TEST_F(BigTimeViewTest, AMissingKeyGivesThirtyPointArialInRed) {
  ASSERT_NE(nullptr, OpenView());
  EXPECT_STREQ(m_view->m_strFace, "Arial");
  EXPECT_EQ(m_view->m_nFontSize, 30);
  EXPECT_EQ(m_view->m_crFont, RGB(255, 0, 0));
  EXPECT_TRUE(m_view->m_bHaveFont);
  const QImage img = Grab();
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(AfxUnitColor(img, 0, 0), QColor(0, 0, 0)) << "red digits stand on black";
  EXPECT_GT(Count(img, QColor(255, 0, 0)), 50);
  CString title;
  m_view->GetFrameTitle(title);
  EXPECT_EQ(std::string(title), std::string(m_doc->GetTitle()) + " - Big Time");
}

TEST_F(BigTimeViewTest, StoredSettingsAreReadAndABlackFontDrawsOnWhite) {
  StoreFont("Courier New", 24, "0");
  ASSERT_NE(nullptr, OpenView());
  EXPECT_STREQ(m_view->m_strFace, "Courier New");
  EXPECT_EQ(m_view->m_nFontSize, 24);
  EXPECT_EQ(m_view->m_crFont, 0u);
  const QImage img = Grab();
  // Every corner of the client area is the text's background: nothing of
  // an earlier picture stays around the digits.
  const QSize size = AfxUnitSize(img);
  for (QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                   QPoint(size.width() - 1, size.height() - 1)})
    EXPECT_EQ(AfxUnitColor(img, p.x(), p.y()), QColor(255, 255, 255)) << p.x() << "," << p.y();
  EXPECT_GT(Count(img, QColor(0, 0, 0)), 50);
}

TEST_F(BigTimeViewTest, TheFrameFitsTheWidestTextAtFirst) {
  ASSERT_NE(nullptr, OpenView());
  CClientDC dc(m_view);
  // The view's own font is measured, and the old one goes back into the DC before m_font is left
  // to the view again.
  CFont* old = dc.SelectObject(&m_view->m_font);
  // 12 is the length of the string: five digits, a colon, two digits, a colon and three digits.
  const CSize text = dc.GetTextExtent("10000:99:000", 12);
  dc.SelectObject(old);
  // The expected width is the text plus three frame borders: a text 200 wide with borders of 4
  // gives 212. The height adds the caption once as well.
  EXPECT_EQ(m_view->m_sizeFrame.cx, text.cx + 3 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(m_view->m_sizeFrame.cy,
            text.cy + 3 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
  const CRect frame = FrameRect();
  EXPECT_EQ(frame.Width(), m_view->m_sizeFrame.cx);
  EXPECT_EQ(frame.Height(), m_view->m_sizeFrame.cy);
}

TEST_F(BigTimeViewTest, OnlyARecordOfFortyFourBytesIsTaken) {
  ASSERT_NE(nullptr, OpenView());
  static_assert(sizeof(WINDOWPLACEMENT) == 44, "the layout record");
  CMemFile saved;
  ASSERT_TRUE(m_view->SaveLayout(&saved));
  ASSERT_EQ(saved.GetLength(), 44u);
  std::vector<BYTE> record(44);
  // Saving leaves the position at the end of the file, so a read without this would get nothing.
  saved.SeekToBegin();
  ASSERT_EQ(saved.Read(record.data(), 44), 44u);
  WINDOWPLACEMENT wp;
  std::memcpy(&wp, record.data(), 44);
  EXPECT_EQ(wp.length, 44u);
  const CRect before = FrameRect();
  // One byte too few and one too many. The bytes are those of the good record, cut by one or
  // followed by a zero, and the header states the same length as the argument, so the length alone
  // is the ground for refusal.
  for (UINT length : {43u, 45u}) {
    SCOPED_TRACE(length);
    std::vector<BYTE> bytes(length, 0);
    std::memcpy(bytes.data(), record.data(), std::min<UINT>(length, 44));
    CMemFile f;
    f.Write(bytes.data(), length);
    f.SeekToBegin();
    LayoutChunkHeader header{CBigTimeViewFactory::kGuid, length};
    EXPECT_FALSE(m_view->LoadLayout(&f, &header, length, 0));
  }
  // The frame moves away; the record brings it back.
  m_view->GetParent()->SetWindowPos(nullptr, before.left + 40, before.top + 30, before.Width() + 50,
                                    before.Height() + 20, SWP_NOZORDER | SWP_NOACTIVATE);
  // Without a real move the last check would pass even if LoadLayout did nothing.
  ASSERT_NE(FrameRect(), before);
  saved.SeekToBegin();
  LayoutChunkHeader header{CBigTimeViewFactory::kGuid, 44};
  EXPECT_TRUE(m_view->LoadLayout(&saved, &header, 44, 0));
  EXPECT_EQ(FrameRect(), before);
}

TEST_F(BigTimeViewTest, ALeftClickSwitchesBetweenMeasuresAndSmpte) {
  ASSERT_NE(nullptr, OpenView());
  m_seq->SetNow(120 * 4 + 60);  // measure 2, beat 1, tick 60 at 4/4
  ASSERT_EQ(m_view->m_nFormat, CBigTimeView::FORMAT_MBT) << "the program shows measures";
  const std::string mbt = std::string(m_view->FormatTime(m_seq->GetNow()));
  EXPECT_EQ(mbt.substr(0, 1), "2");
  // Measure:beat:tick has two colons and SMPTE has three, which tells the formats apart without
  // fixing the digits.
  EXPECT_EQ(std::count(mbt.begin(), mbt.end(), ':'), 2) << mbt;
  const QImage first = Grab();
  m_view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(m_view->m_nFormat, CBigTimeView::FORMAT_SMPTE);
  const std::string smpte = std::string(m_view->FormatTime(m_seq->GetNow()));
  EXPECT_EQ(std::count(smpte.begin(), smpte.end(), ':'), 3) << smpte;
  EXPECT_NE(Grab(), first);
  m_view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(m_view->m_nFormat, CBigTimeView::FORMAT_MBT);
  // Now has not moved, so switching back must give the very same pixels, with nothing left over
  // from the SMPTE text.
  EXPECT_EQ(Grab(), first);
}

TEST_F(BigTimeViewTest, AnSmpteProgramStartsInSmpte) {
  // The flag is set before the view opens, since it decides the format the view starts in; a click
  // later changes m_nFormat.
  m_app->m_bDisplayTimeMBT = FALSE;
  ASSERT_NE(nullptr, OpenView());
  EXPECT_EQ(m_view->m_nFormat, CBigTimeView::FORMAT_SMPTE);
}

TEST_F(BigTimeViewTest, AChosenFontIsStoredAndResizesNothing) {
  ASSERT_NE(nullptr, OpenView());
  const CRect before = FrameRect();
  DWORD flags = 0;
  INT minSize = 0, maxSize = 0;
  // A start value other than red, so the check on the offered colour fails if the hook never ran.
  COLORREF offered = 1;
  AfxSetChooseFontHook([&](CHOOSEFONT* cf) {
    flags = cf->Flags;
    minSize = cf->nSizeMin;
    maxSize = cf->nSizeMax;
    offered = cf->rgbColors;
    std::snprintf(cf->lpLogFont->lfFaceName, LF_FACESIZE, "Times New Roman");
    // iPointSize counts tenths of a point: 205 is 20.5 points, and 205 / 10 leaves 20.
    cf->iPointSize = 205;
    cf->rgbColors = RGB(0, 128, 255);
    return TRUE;
  });
  m_view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(offered, RGB(255, 0, 0));
  EXPECT_EQ(minSize, 18);
  EXPECT_EQ(maxSize, 96);
  // The mask lets the view pass further flags without failing the test.
  EXPECT_EQ(flags & (CF_SCREENFONTS | CF_EFFECTS | CF_LIMITSIZE | CF_FORCEFONTEXIST | CF_NOVECTORFONTS),
            (DWORD)(CF_SCREENFONTS | CF_EFFECTS | CF_LIMITSIZE | CF_FORCEFONTEXIST | CF_NOVECTORFONTS));
  EXPECT_STREQ(m_view->m_strFace, "Times New Roman");
  EXPECT_EQ(m_view->m_nFontSize, 20) << "tenths are cut";
  EXPECT_EQ(m_view->m_crFont, RGB(0, 128, 255));
  EXPECT_EQ(FrameRect(), before);
  CRegKey key("Big Time", FALSE, REGHIVE_CURRENT_USER);
  char text[128] = {};
  key.GetString("FontName", "", text, (int)sizeof text);
  EXPECT_STREQ(text, "Times New Roman");
  EXPECT_EQ(key.GetDword("FontSize", 0), 20u);
  key.GetString("FontColor", "", text, (int)sizeof text);
  EXPECT_STREQ(text, std::to_string(RGB(0, 128, 255)).c_str());
  // A cancelled dialog changes nothing; a size below the range comes back
  // as its smallest.
  AfxSetChooseFontHook([](CHOOSEFONT*) { return FALSE; });
  EXPECT_FALSE(m_view->ChooseBigTimeFont());
  EXPECT_EQ(m_view->m_nFontSize, 20);
  AfxSetChooseFontHook([](CHOOSEFONT* cf) {
    // 8 points. The hook stands in for the dialog and its limits, so the view itself has to raise
    // the size to 18.
    cf->iPointSize = 80;
    return TRUE;
  });
  EXPECT_TRUE(m_view->ChooseBigTimeFont());
  EXPECT_EQ(m_view->m_nFontSize, 18);
}

TEST_F(BigTimeViewTest, MinimisedItRepaintsOnlyWhenTheBeatChanges) {
  ASSERT_NE(nullptr, OpenView());
  // The message is sent straight to the view; the frame is not really minimised, and only the
  // view's own handling is tested.
  m_view->SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(120, 30));
  ASSERT_TRUE(m_view->m_bMinimized);
  MoveNow(0);
  // Paints the first beat, so that the beat last drawn is known before counting starts.
  Grab();
  const int painted = m_view->m_nPaints;
  // With 120 ticks to a beat, ticks 0 to 119 are all beat 1, and tick 120 opens beat 2.
  for (LONG t : {10, 60, 119}) MoveNow(t);
  EXPECT_EQ(m_view->m_nPaints, painted) << "inside one beat";
  MoveNow(120);
  EXPECT_EQ(m_view->m_nPaints, painted + 1) << "the next beat";
  EXPECT_EQ(m_view->m_nDrawnBeat, 2);
  // Tick 480 goes from measure 1, beat 2 to measure 2, beat 1.
  MoveNow(4 * 120);
  EXPECT_EQ(m_view->m_nPaints, painted + 2) << "the next measure";
  EXPECT_EQ(m_view->m_nDrawnMeasure, 2);
  // Restored, every move of Now repaints.
  m_view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 60));
  EXPECT_FALSE(m_view->m_bMinimized);
  // Uses up any paint still waiting from the restore, so the count below shows the move alone.
  Grab();
  const int restored = m_view->m_nPaints;
  MoveNow(4 * 120 + 1);
  EXPECT_EQ(m_view->m_nPaints, restored + 1);
}

TEST_F(BigTimeViewTest, PicturesOfBothFormats) {
  ASSERT_NE(nullptr, OpenView());
  // The reference pictures need a fixed size; SWP_NOMOVE makes the two zeros for the position
  // count for nothing.
  m_view->GetParent()->SetWindowPos(nullptr, 0, 0, 320, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // 1440 + 120 + 7 = 1567 ticks: measure 4, beat 2, tick 7.
  m_seq->SetNow(120 * 4 * 3 + 120 + 7);
  EXPECT_EQ(AfxCompareWithReference(Grab(), std::string(FM_TEST_DATA_DIR) + "/bigtime-mbt.png", 8, 40), "");
  m_view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(AfxCompareWithReference(Grab(), std::string(FM_TEST_DATA_DIR) + "/bigtime-smpte.png", 8, 40), "");
}
