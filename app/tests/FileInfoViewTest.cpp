// The file information view on a real song: the seven boxes filled from
// the song and written back, Tab and Shift+Tab going round the boxes, the
// copyright warning under the Japanese interface, the view reopening with
// a saved song only when it was open at the save, and printing (one page
// without comments, numbered pages for long ones, words wider than the
// line).
#include <QImage>

#include <string>
#include <vector>

#include "AfxNotifyIcon.h"
#include "CFileInfoView.h"
#include "CFileInfoViewFactory.h"
#include "MapViewsTestSupport.h"
#include "SongCmdRes.h"

using namespace mapstest;

namespace {

// Opens the view on the fixture's song, works its edit boxes by index and checks the song, the
// document's modified mark, the message box log or the rendered pages. Texts go from song to boxes
// when the view opens and back when it is saved or closed, so a test sets the song's fields before
// it calls OpenView. Tests that loop over cases close the view after each one, so that the next
// case starts with a new view.
class FileInfoViewTest : public MapViewTest {
 protected:
  // The Shift state and the Japanese setting live outside the view and would reach later tests.
  // m_app is tested because it may be null here.
  void TearDown() override {
    AfxSetAsyncKeyState(VK_SHIFT, false);
    if (m_app) m_app->m_bJapanese = FALSE;
    MapViewTest::TearDown();
  }
  // Works in two ways. Without a document it opens the view and keeps it in m_view, which the
  // other helpers use. With a document it only looks for a view already open there, leaves m_view
  // alone and returns null when there is none.
  CFileInfoView* OpenView(CTarvelinDoc* doc = nullptr) {
    if (!doc) return m_view = Open<CFileInfoView>(ID_FILE_INFO, CFileInfoViewFactory::GetInstance());
    CBaseAppView* v = CFileInfoViewFactory::GetInstance()->FindView(doc);
    return v ? dynamic_cast<CFileInfoView*>(v->GetView()) : nullptr;
  }
  // A WM_KEYDOWN message carries no Shift state, so that is set separately around the call.
  // PreTranslateMessage must return true, meaning that the box has used up the key itself.
  void Key(CFileInfoEdit& box, UINT vk, bool shift) {
    AfxSetAsyncKeyState(VK_SHIFT, shift);
    MSG msg{box.m_hWnd, WM_KEYDOWN, vk, 0, 0, {}};
    EXPECT_TRUE(box.PreTranslateMessage(&msg));
    AfxSetAsyncKeyState(VK_SHIFT, false);
  }
  void Type(int box, const char* text) {
    // 0 to -1 selects the whole text, so ReplaceSel replaces what was there instead of adding to
    // it.
    m_view->m_boxes[box].SetSel(0, -1);
    m_view->m_boxes[box].ReplaceSel(text, TRUE);
    AfxPumpMessages();
  }
  int Pages() {
    std::vector<QImage> pages;
    // A failed preview counts as 0 pages, which is below the minimum of every case and so fails
    // the test.
    if (!m_view->RenderPrintPreview(&pages)) return 0;
    return (int)pages.size();
  }
  CFileInfoView* m_view = nullptr;
};

TEST_F(FileInfoViewTest, TheBoxesShowTheSongsTextsAndGiveThemBack) {
  m_seq->m_strTitle = "Road";
  m_seq->m_strKeywords = "night, rain";
  m_seq->m_strComments = "first\nsecond";
  ASSERT_NE(nullptr, OpenView());
  EXPECT_NE(nullptr, (HICON)m_view->GetParent()->SendMessage(WM_GETICON, ICON_SMALL)) << "the view's own icon";
  CString s;
  m_view->m_boxes[0].GetWindowText(s);
  EXPECT_STREQ(s.GetString(), "Road");
  m_view->m_boxes[6].GetWindowText(s);
  // The song separates lines with \n alone, while the edit control needs \r\n.
  EXPECT_STREQ(s.GetString(), "first\r\nsecond");
  // Filling the boxes at opening must not count as a change by the user; the typing below must.
  EXPECT_FALSE(m_doc->IsModified());
  Type(3, "Ann");
  EXPECT_TRUE(m_doc->IsModified());
  EXPECT_EQ(m_seq->m_strAuthor, "") << "the texts reach the song at save and when the view goes";
  m_view->PrepareToSave();
  EXPECT_EQ(m_seq->m_strAuthor, "Ann");
  EXPECT_EQ(m_seq->m_strKeywords, "night, rain");
}

TEST_F(FileInfoViewTest, TabAndShiftTabGoRoundTheSevenBoxes) {
  ASSERT_NE(nullptr, OpenView());
  struct Case {
    int from;
    bool shift;
    int to;
  };
  // The first two cases go round the ends, from 6 on to 0 and from 0 back to 6; the others are
  // plain steps. Both the view's own note of the focus and the real focus are checked.
  const Case cases[] = {{6, false, 0}, {0, true, 6}, {2, false, 3}, {3, true, 2}, {5, false, 6}};
  for (const Case& c : cases) {
    Key(m_view->m_boxes[c.from], VK_TAB, c.shift);
    EXPECT_EQ(m_view->m_nLastFocus, c.to) << c.from << (c.shift ? " shift" : "");
    EXPECT_EQ(::GetFocus(), m_view->m_boxes[c.to].m_hWnd) << c.from;
  }
  // The Tab character itself goes nowhere.
  MSG ch{m_view->m_boxes[1].m_hWnd, WM_CHAR, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(m_view->m_boxes[1].PreTranslateMessage(&ch));
}

TEST_F(FileInfoViewTest, TheJapaneseCopyrightWarningComesOnceAndNotForInstructionsOrKeywords) {
  struct Case {
    BOOL japanese;
    const char* copyright;
    std::vector<int> boxes;
    int warnings;
  };
  const Case cases[] = {
      {TRUE, "(c) 1999 Ann", {2, 5, 2}, 0},
      {TRUE, "(c) 1999 Ann", {2, 0, 1, 6}, 1},
      {TRUE, "(c) 1999 Ann", {6}, 1},
      {TRUE, "", {0, 1}, 0},
      {FALSE, "(c) 1999 Ann", {0, 4}, 0},
  };
  for (const Case& c : cases) {
    m_app->m_bJapanese = c.japanese;
    m_seq->m_strCopyright = c.copyright;
    ASSERT_NE(nullptr, OpenView());
    CMessageBoxAnswer ok(IDOK);
    for (int b : c.boxes) Type(b, "x");
    int warnings = 0;
    for (const AfxMessageBoxRecord& r : AfxMessageBoxLog())
      warnings += r.text.find("copyright holder") != std::string::npos;
    EXPECT_EQ(warnings, c.warnings) << c.boxes.size() << " " << c.copyright;
    // The log is cleared so that the next case counts its own warnings only. Closing the view also
    // ends the "once": the third case expects a warning again after the second has had one.
    AfxClearMessageBoxLog();
    m_view->GetParent()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

TEST_F(FileInfoViewTest, ClosedAloneItStaysClosedOpenAtTheSaveItComesBack) {
  const std::string dir = fmtest::MakeTempDir("fileinfo");
  struct Case {
    bool closeFirst;
    bool reopens;
  };
  const Case cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    const std::string path = dir + (c.closeFirst ? "/closed.wrk" : "/open.wrk");
    CTarvelinDoc* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, doc);
    // The registry holds just this kind of view, set before OpenViewOfKind looks it up.
    m_registry = {{ID_FILE_INFO, CFileInfoViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    ASSERT_TRUE(OpenViewOfKind(doc, ID_FILE_INFO));
    CFileInfoView* view = OpenView(doc);
    ASSERT_NE(nullptr, view);
    view->m_boxes[0].SetSel(0, -1);
    view->m_boxes[0].ReplaceSel("Kept", TRUE);
    if (c.closeFirst) {
      view->GetParent()->SendMessage(WM_CLOSE);
      AfxPumpMessages();
      EXPECT_FALSE(doc->GetSeq()->m_bShowInfoOnOpen);
    }
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    doc->OnCloseDocument();
    AfxPumpMessages();
    CTarvelinDoc* again = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(path.c_str()));
    ASSERT_NE(nullptr, again);
    // The title arrives by a different road in each case: through the save while the view is open,
    // or through the closing of the view before the save. Only the reopening of the view differs.
    EXPECT_EQ(again->GetSeq()->m_strTitle, "Kept");
    EXPECT_EQ(OpenView(again) != nullptr, c.reopens) << path;
    again->OnCloseDocument();
    AfxPumpMessages();
  }
}

TEST_F(FileInfoViewTest, PrintingEndsAndNumbersItsPages) {
  struct Case {
    std::string comments;
    int minPages, maxPages;
  };
  std::string many;
  for (int i = 0; i < 300; ++i) many += "line " + std::to_string(i) + "\r\n";
  // The upper limits matter as much as the lower ones, since a page break that made no progress
  // would go on adding pages. The 300 lines must fill at least three.
  const Case cases[] = {
      {"", 1, 1},
      {"A short note.", 1, 1},
      {many, 3, 20},
      // One word far wider than the line: broken by characters, printing ends.
      {std::string(6000, 'w'), 1, 20},
  };
  for (const Case& c : cases) {
    m_seq->m_strComments = c.comments;
    ASSERT_NE(nullptr, OpenView());
    const int pages = Pages();
    EXPECT_GE(pages, c.minPages) << c.comments.size();
    EXPECT_LE(pages, c.maxPages) << c.comments.size();
    m_view->GetParent()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

}  // namespace
