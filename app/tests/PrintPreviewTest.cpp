// File > Print Preview of the event list, the markers, lyrics and file
// information views in the program's own main frame: the preview is a
// frame in the MDI client with the bar of five buttons, the view goes back to its frame, the pages are
// the ones the view prints, Configure... changes the print font and the
// page shown is drawn again, Print prints the pages; the command waits for
// something to print and for the song to stop.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "AfxFontDialog.h"
#include "AfxRes.h"
#include "AppTestSupport.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseAppView.h"
#include "CDialogBar.h"
#include "CEventView.h"
#include "CEventViewFactory.h"
#include "CFileInfoView.h"
#include "CFileInfoViewFactory.h"
#include "CLyricsView.h"
#include "CLyricsViewFactory.h"
#include "CMarkerList.h"
#include "CMarkersView.h"
#include "CMarkersViewFactory.h"
#include "CPreviewView.h"
#include "CPrintInfo.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "LyricsRes.h"
#include "LyricsText.h"
#include "PdfTestSupport.h"
#include "PrintPreview.h"
#include "PrintPreviewRes.h"
#include "SongCmdRes.h"
#include "TarvelinRes.h"
#include "UndoTestSupport.h"

using apptest::ShellTest;

namespace {

class PrintPreviewTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    AfxPumpMessages();
  }
  void TearDown() override {
    AfxSetChooseFontHook(nullptr);
    AfxSetPrintToFile(nullptr);
    if (CPreviewView* p = CPreviewView::GetCurrent()) p->Close();
    if (app) app->m_bPlaying = FALSE;
    AfxPumpMessages();
    {
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    ShellTest::TearDown();
  }
  void AddMarkers(int n) {
    CMarkerList* list = m_doc->GetSeq()->GetMarkers();
    for (int i = 0; i < n; ++i) {
      CMarkerEntry m;
      m.strName = "Marker " + std::to_string(i);
      m.nTimeBase = CMarkerEntry::Ticks;
      list->SetTime(m, 120 * i);
      ASSERT_TRUE(list->Add(m));
    }
  }
  template <class V>
  V* OpenView(UINT nKind, CBaseAppViewFactory* pFactory) {
    if (!OpenViewOfKind(m_doc, (int)nKind)) return nullptr;
    AfxPumpMessages();
    CBaseAppView* a = pFactory->FindView(m_doc);
    return a ? dynamic_cast<V*>(a->GetView()) : nullptr;
  }
  // The command's state as the main menu sees it, with the view's frame active.
  BOOL PreviewEnabled() {
    CCmdUI ui;
    ui.m_nID = ID_FILE_PRINT_PREVIEW;
    ui.DoUpdate(Frame(), TRUE);
    return ui.m_bEnabled;
  }
  // The command is enabled, but not while the song plays.
  void ExpectPreviewOnlyWhileStopped() {
    EXPECT_TRUE(PreviewEnabled());
    app->m_bPlaying = TRUE;
    EXPECT_FALSE(PreviewEnabled()) << "not while the song plays";
    app->m_bPlaying = FALSE;
  }
  // The preview of a view of two pages or more, through the main menu's
  // command, its first page the view's first; null when it did not come.
  CPreviewView* PreviewFromTheMenu(CView* v, CWnd* home, std::vector<QImage>* pPages) {
    *pPages = Pages(v);
    EXPECT_GE(pPages->size(), 2u);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    AfxPumpMessages();
    ExpectThePreviewOf(v, home);
    CPreviewView* p = CPreviewView::GetCurrent();
    if (p && !pPages->empty()) {
      EXPECT_EQ((*pPages)[0], p->GetPageImage());
    }
    return pPages->size() >= 2 ? p : nullptr;
  }
  static void Click(UINT id) {
    CPreviewView* p = CPreviewView::GetCurrent();
    ASSERT_NE(nullptr, p);
    CWnd* b = p->GetToolBar()->GetDlgItem((int)id);
    ASSERT_NE(nullptr, b) << id;
    b->SendMessage(BM_CLICK);
    AfxPumpMessages();
  }
  // The pages the view prints, as the preview's pages are drawn.
  static std::vector<QImage> Pages(CView* v) {
    std::vector<QImage> pages;
    v->RenderPrintPreview(&pages);
    return pages;
  }
  // The preview's common shape: a frame in the MDI client, the view back in
  // its frame, the bar with its five buttons.
  static void ExpectThePreviewOf(CView* v, CWnd* home) {
    CPreviewView* p = CPreviewView::GetCurrent();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(v, p->GetPrintView());
    EXPECT_EQ(GetMainFrame()->GetClientWindow(), p->GetPreviewFrame()->GetParent());
    EXPECT_EQ(home, v->GetParent()) << "the view is given back to its frame";
    const struct {
      UINT id;
      const char* text;
    } buttons[] = {{ID_PREVIEW_PRINT, "&Print..."},
                   {ID_PREVIEW_NEXT, "&Next Page"},
                   {ID_PREVIEW_PREV, "Pre&v Page"},
                   {ID_PREVIEW_CONFIGURE, "&Configure..."},
                   {ID_PREVIEW_CLOSE, "&Close"}};
    for (const auto& b : buttons) {
      CWnd* w = p->GetToolBar()->GetDlgItem((int)b.id);
      ASSERT_NE(nullptr, w) << b.text;
      CString t;
      w->GetWindowText(t);
      EXPECT_STREQ(b.text, t.GetString());
    }
    EXPECT_EQ(1u, p->GetCurrentPage());
  }
  static void ChooseFontPoints(int points) {
    AfxSetChooseFontHook([points](CHOOSEFONT* cf) {
      cf->iPointSize = points * 10;
      std::snprintf(cf->lpLogFont->lfFaceName, LF_FACESIZE, "Courier New");
      return TRUE;
    });
  }
  CTarvelinDoc* m_doc = nullptr;
};

}  // namespace

TEST_F(PrintPreviewTest, TheMarkersPreviewShowsItsPagesAndConfigureChangesTheFont) {
  CMarkersView* v = OpenView<CMarkersView>(ID_VIEW_MARKERS, CMarkersViewFactory::GetInstance());
  ASSERT_NE(nullptr, v);
  CWnd* home = v->GetParent();
  EXPECT_FALSE(PreviewEnabled()) << "a song without markers";
  AddMarkers(150);
  v->Refill();
  ExpectPreviewOnlyWhileStopped();
  std::vector<QImage> pages;
  CPreviewView* p = PreviewFromTheMenu(v, home, &pages);
  ASSERT_NE(nullptr, p);
  // To the last page and back, each page the one the view prints.
  for (size_t i = 1; i < pages.size(); i++) {
    Click(ID_PREVIEW_NEXT);
    EXPECT_EQ(i + 1, p->GetCurrentPage());
    EXPECT_EQ(pages[i], p->GetPageImage()) << "page " << i + 1;
  }
  EXPECT_TRUE(p->IsLastPage());
  Click(ID_PREVIEW_NEXT);
  EXPECT_EQ(pages.size(), p->GetCurrentPage()) << "no page after the last";
  // A larger print font: fewer markers a page, the page shown drawn again.
  Click(ID_PREVIEW_PREV);
  const UINT shown = p->GetCurrentPage();
  const QImage before = p->GetPageImage();
  ChooseFontPoints(14);
  Click(ID_PREVIEW_CONFIGURE);
  EXPECT_EQ(14, v->m_nPrintPoints);
  ASSERT_EQ(p, CPreviewView::GetCurrent());
  EXPECT_EQ(shown, p->GetCurrentPage());
  EXPECT_NE(before, p->GetPageImage());
  EXPECT_EQ(Pages(v)[shown - 1], p->GetPageImage());
  EXPECT_GT(Pages(v).size(), pages.size());
  Click(ID_PREVIEW_CLOSE);
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
  EXPECT_EQ(home, v->GetParent());
}

TEST_F(PrintPreviewTest, TheEventListPreviewPrintsWhatItShows) {
  if (system("which pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdfinfo (poppler-utils) is missing";
  CSeq* seq = m_doc->GetSeq();
  CTrack* t = seq->GetTrack(0) ? seq->GetTrack(0) : CTrack::Create(seq, 0);
  ASSERT_NE(nullptr, t);
  CStream* clip = t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
  ASSERT_NE(nullptr, clip);
  for (int k = 0; k < 300; k++) undotest::AddEvent(clip, undotest::Note(k * 30, 40 + k % 40));
  CEventView* v = OpenView<CEventView>(ID_VIEW_EVENTLIST, CEventViewFactory::GetInstance());
  ASSERT_NE(nullptr, v);
  CSet<int> tracks;
  tracks.Add(0);
  v->SetTrackNumbers(tracks);
  v->Rebuild();
  CWnd* home = v->GetParent();
  ASSERT_TRUE(PreviewEnabled());
  std::vector<QImage> pages;
  CPreviewView* p = PreviewFromTheMenu(v, home, &pages);
  ASSERT_NE(nullptr, p);
  Click(ID_PREVIEW_NEXT);
  EXPECT_EQ(pages[1], p->GetPageImage());
  // Print: the preview goes and the list's pages go to the printer.
  const std::string pdf = fmtest::MakeTempDir("previewprint") + "/list.pdf";
  AfxSetPrintToFile(pdf.c_str());
  Click(ID_PREVIEW_PRINT);
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
  EXPECT_EQ((int)pages.size(), pdftest::PdfPages(pdf));
  EXPECT_EQ(home, v->GetParent());
}

TEST_F(PrintPreviewTest, AnEmptyListHasNoPreviewAndAPreviewThatCannotStartSaysSo) {
  CEventView* v = OpenView<CEventView>(ID_VIEW_EVENTLIST, CEventViewFactory::GetInstance());
  ASSERT_NE(nullptr, v);
  EXPECT_FALSE(PreviewEnabled()) << "a list without events";
  AfxClearMessageBoxLog();
  EXPECT_FALSE(RunPrintPreview(v));
  EXPECT_EQ(nullptr, CPreviewView::GetCurrent());
  ASSERT_EQ(1u, AfxMessageBoxLog().size());
  EXPECT_EQ(AfxLoadResString(61705), AfxMessageBoxLog()[0].text);
  EXPECT_EQ(v->GetParentFrame(), v->GetParent());
}

// The lyrics view previews its lyrics while the song is stopped and the
// text is not empty; the file information view always previews (a song
// without comments is one page of the six fields).
TEST_F(PrintPreviewTest, TheLyricsAndFileInformationPreviewTheirPages) {
  CSeq* seq = m_doc->GetSeq();
  CTrack* t = seq->GetTrack(0) ? seq->GetTrack(0) : CTrack::Create(seq, 0);
  ASSERT_NE(nullptr, t);
  m_doc->SetCurrentTrack(0);
  CLyricsView* lyrics = OpenView<CLyricsView>(ID_VIEW_LYRICS, CLyricsViewFactory::GetInstance());
  ASSERT_NE(nullptr, lyrics);
  CWnd* home = lyrics->GetParent();
  EXPECT_FALSE(PreviewEnabled()) << "a track without lyrics";
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Hap-py birth-day\r\n";
  ASSERT_EQ(0, WriteLyricSyllables(m_doc, t, SplitLyricsText(text.c_str(), FALSE, FALSE), IDS_LYRICS_EDIT));
  AfxPumpMessages();
  ExpectPreviewOnlyWhileStopped();
  std::vector<QImage> pages;
  CPreviewView* p = PreviewFromTheMenu(lyrics, home, &pages);
  ASSERT_NE(nullptr, p);
  Click(ID_PREVIEW_NEXT);
  EXPECT_EQ(pages[1], p->GetPageImage());
  Click(ID_PREVIEW_CLOSE);
  EXPECT_EQ(home, lyrics->GetParent());

  CFileInfoView* info = OpenView<CFileInfoView>(ID_FILE_INFO, CFileInfoViewFactory::GetInstance());
  ASSERT_NE(nullptr, info);
  EXPECT_TRUE(PreviewEnabled());
  EXPECT_EQ(1u, Pages(info).size());
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  AfxPumpMessages();
  ASSERT_NE(nullptr, CPreviewView::GetCurrent());
  EXPECT_EQ(info, CPreviewView::GetCurrent()->GetPrintView());
  EXPECT_EQ(Pages(info)[0], CPreviewView::GetCurrent()->GetPageImage());
  Click(ID_PREVIEW_CLOSE);
}
