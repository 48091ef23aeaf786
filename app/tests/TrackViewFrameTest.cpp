// The track view's frame and factory: vertical zoom with its history and
// limits, the fader, fitting tracks, the divider's double click, the
// 68-byte layout record (and the older 60-byte one, and what is refused),
// the controls on short scroll bars, the title, the registry entry and the
// song template's switch to the track view.
#include <cstring>

#include "AppViews.h"
#include "CMemFile.h"
#include "CSnapGrid.h"
#include "CTrackViewFactory.h"
#include "IZoomControl.h"
#include "DocCommandTestSupport.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {
// Works the track view's frame through its commands, fader, divider and stored layouts, then reads
// back its state. RunCode sends a command with its notification code, Enabled asks whether the
// command is available, and Record takes the layout the frame would save. Some effects arrive
// through the message queue, so the tests pump it before looking at them. Opening a second song
// replaces m_doc and m_frame, and a test that still needs the first ones has to keep them.
BOOL RunCode(CCmdTarget* t, UINT id, int code) { return t->OnCmdMsg(id, code, nullptr, nullptr); }
BOOL Enabled(CCmdTarget* t, UINT id) { return doccmdtest::Update(t, id).bEnabled; }

TRACKVIEWLAYOUT Record(CTrackViewFrame* f) {
  TRACKVIEWLAYOUT r;
  f->MakeLayout(&r);
  return r;
}
}  // namespace

class TrackFrameTest : public TrackViewTest {};

// The steps stay within 1 to 32 lines a track, and the command for a direction is disabled at its
// end. Calling the zoom at the limit anyway changes nothing.
TEST_F(TrackFrameTest, VerticalZoomStepsAndLimits) {
  CTrackViewFrame* f = m_frame;
  f->SetTrackLines(31);
  EXPECT_TRUE(Enabled(f, ID_TRKV_ZOOM_IN_VERT));
  EXPECT_TRUE(RunCode(f, ID_TRKV_ZOOM_IN_VERT, 2));
  EXPECT_EQ(32, f->m_nTrackLines);
  EXPECT_FALSE(Enabled(f, ID_TRKV_ZOOM_IN_VERT));
  // The fader gets its new position only when messages are handled, so the queue is emptied first.
  AfxPumpMessages();
  EXPECT_EQ(32.0f, f->VertFader()->GetPos()) << "the fader follows";
  f->SetTrackLines(5);
  f->ZoomInVertical(TRUE);
  EXPECT_EQ(32, f->m_nTrackLines) << "Shift: at once";
  f->SetTrackLines(2);
  EXPECT_TRUE(RunCode(f, ID_TRKV_ZOOM_OUT_VERT, 2));
  EXPECT_EQ(1, f->m_nTrackLines);
  EXPECT_FALSE(Enabled(f, ID_TRKV_ZOOM_OUT_VERT));
  f->ZoomOutVertical(FALSE);
  EXPECT_EQ(1, f->m_nTrackLines);
  f->SetTrackLines(9);
  f->ZoomOutVertical(TRUE);
  EXPECT_EQ(1, f->m_nTrackLines) << "Shift: at once";
  // Back through the history, newest first.
  f->VertZoomBack();
  EXPECT_EQ(9, f->m_nTrackLines);
  f->VertZoomBack();
  EXPECT_EQ(1, f->m_nTrackLines) << "what it was before 9";
}

TEST_F(TrackFrameTest, TheVerticalFaderOutsideItsRangeDoesNothing) {
  CTrackViewFrame* f = m_frame;
  const size_t steps = f->m_vertZoomHistory.size();
  // The frame opens with 2 lines a track, so the last value is in range but changes nothing. It
  // must not add a zoom step any more than the three outside the range do.
  for (int n : {33, 0, -4, 2}) {
    f->OnVertFader(n);
    EXPECT_EQ(2, f->m_nTrackLines) << n;
  }
  EXPECT_EQ(steps, f->m_vertZoomHistory.size()) << "no zoom step either";
  f->OnVertFader(7);
  EXPECT_EQ(7, f->m_nTrackLines);
  // Through the fader's own notification.
  f->VertFader()->SetPos(12.0f, TRUE);
  AfxPumpMessages();
  EXPECT_EQ(12, f->m_nTrackLines);
}

TEST_F(TrackFrameTest, ZoomToTracksFitsTheRangeIntoThePane) {
  CTrackViewFrame* f = m_frame;
  const int saved = g_nLineHeight;
  // A fixed line height makes the results below independent of the font. It is a global, so the
  // old value is put back at the end.
  g_nLineHeight = 13;
  CRect r;
  Grid()->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, but MoveWindow needs those of the parent, here the
  // splitter.
  f->GetSplitter().ScreenToClient(&r);
  Grid()->MoveWindow(r.left, r.top, r.Width(), 600);
  // The pane is 600 high, so each of the two tracks gets 300, and 300 / 13 is 23 whole lines.
  f->ZoomToTracks(4, 5, TRUE);
  EXPECT_EQ(23, f->m_nTrackLines) << "floor(300 / 13)";
  EXPECT_EQ(4, Grid()->m_nTopTrack);
  EXPECT_EQ(4, m_doc->GetCurrentTrack());
  // One track gets all 600, and 600 / 13 is 46, more than the 32 that the zoom steps allow.
  f->ZoomToTracks(4, 4, TRUE);
  EXPECT_EQ(46, f->m_nTrackLines) << "no upper bound here";
  // 256 tracks leave about 2 pixels each, which makes 0 lines, so the result is raised to 1.
  f->ZoomToTracks(0, 255, TRUE);
  EXPECT_EQ(1, f->m_nTrackLines) << "at least one";
  g_nLineHeight = saved;
}

TEST_F(TrackFrameTest, TheDividerDoubleClickedTwiceReturns) {
  CTrackViewFrame* f = m_frame;
  const int before = f->GetTrackPaneWidth();
  // If the pane already had its full width, the first double click would have nothing to show.
  ASSERT_NE(before, f->GetFullTrackPaneWidth());
  f->OnDoubleClick(CSplitterWnd::hSplitterBar1);
  EXPECT_EQ(f->GetFullTrackPaneWidth(), f->GetTrackPaneWidth()) << "all 16 columns";
  // The second double click returns to the width that the first one had to remember.
  f->OnDoubleClick(CSplitterWnd::hSplitterBar1);
  EXPECT_EQ(before, f->GetTrackPaneWidth());
  f->OnDoubleClick(CSplitterWnd::vSplitterBar1);
  EXPECT_EQ(before, f->GetTrackPaneWidth()) << "another bar";
}

TEST_F(TrackFrameTest, TheLayoutRecordRoundTripsThroughTheChunkAndViewData) {
  CTrackViewFrame* f = m_frame;
  f->SetTrackLines(5);
  Ruler()->SetZoom(40);
  Ruler()->m_snapGrid.m_bOn = TRUE;
  Ruler()->m_snapGrid.m_nLength = 240;
  Ruler()->m_bSnapMoveTo = FALSE;
  // The width is set in pixels but stored in characters, so 30 character widths have to come back
  // as 30.
  f->SetTrackPaneWidth(30 * CTrackView::GetCharWidth());
  TRACKVIEWLAYOUT saved = Record(f);
  // 44 bytes is the size of a WINDOWPLACEMENT. With the 24 bytes of settings after it the record
  // has 68.
  EXPECT_EQ(44u, saved.placement.length);
  EXPECT_EQ(30, saved.nTrackPaneChars);
  EXPECT_EQ(40, saved.nZoom);
  EXPECT_EQ(5, saved.nTrackLines);
  EXPECT_EQ(1, saved.bSnapOn);
  EXPECT_EQ(0, saved.bSnapMoveTo);
  EXPECT_EQ(240, saved.nSnapLength);
  CMemFile chunk;
  ASSERT_TRUE(f->SaveLayout(&chunk));
  ASSERT_EQ(68u, chunk.GetLength());
  // Another song's track view takes it (the first song stays: modified).
  m_doc->SetModifiedFlag(TRUE);
  CTarvelinDoc* first = m_doc;
  // Open replaces m_doc and m_frame, and the first frame is needed again for SaveViewData.
  CTrackViewFrame* firstFrame = m_frame;
  Open();
  ASSERT_NE(firstFrame, m_frame);
  // Saving left the position at the end of the file, so it goes back to the start before loading.
  chunk.SeekToBegin();
  LayoutChunkHeader h{CTrackViewFactory::kGuid, 68};
  ASSERT_TRUE(m_frame->LoadLayout(&chunk, &h, 68, 0));
  TRACKVIEWLAYOUT got = Record(m_frame);
  // Compares the 24 bytes after the placement. The placement is left out, as the two windows need
  // not stand in the same place.
  EXPECT_EQ(0, std::memcmp(&saved.nTrackPaneChars, &got.nTrackPaneChars, 24));
  // And through the kind's registry value.
  firstFrame->SaveViewData();
  // Moves away from the saved 5 so that the load has something to bring back.
  m_frame->SetTrackLines(3);
  m_frame->LoadViewData();
  EXPECT_EQ(5, m_frame->m_nTrackLines);
  (void)first;
}

TEST_F(TrackFrameTest, AnOlderRecordSetsMoveByAndAMeasureOfQuarters) {
  CTrackViewFrame* f = m_frame;
  TRACKVIEWLAYOUT rec = Record(f);
  rec.nZoom = 20;
  rec.bSnapOn = 1;
  CMemFile chunk;
  // The older record is the first 60 bytes of the present one. For what it lacks the loader takes
  // Move By and four quarters, for instance 480 ticks at a timebase of 120.
  chunk.Write(&rec, TRACKVIEWLAYOUT_OLD_SIZE);
  chunk.SeekToBegin();
  LayoutChunkHeader h{CTrackViewFactory::kOldGuid, 60};
  ASSERT_TRUE(f->LoadLayout(&chunk, &h, 60, 0));
  EXPECT_EQ(60u, chunk.GetPosition()) << "no more than the old record";
  EXPECT_EQ(20, Ruler()->m_nZoom);
  EXPECT_FALSE(Ruler()->m_bSnapMoveTo) << "Move By";
  EXPECT_EQ(4 * Seq()->m_nTimebase, Ruler()->m_snapGrid.m_nLength);
  EXPECT_TRUE(Ruler()->m_snapGrid.m_bOn);
}

TEST_F(TrackFrameTest, ARecordOutsideTheRulesOrOfAnotherKindChangesNothing) {
  CTrackViewFrame* f = m_frame;
  const TRACKVIEWLAYOUT good = Record(f);
  struct Case {
    const char* what;
    void (*spoil)(TRACKVIEWLAYOUT&);
  };
  const Case cases[] = {
      {"zoom 0", [](TRACKVIEWLAYOUT& r) { r.nZoom = 0; }},
      {"zoom 1001", [](TRACKVIEWLAYOUT& r) { r.nZoom = 1001; }},
      {"no track lines", [](TRACKVIEWLAYOUT& r) { r.nTrackLines = 0; }},
      {"33 track lines", [](TRACKVIEWLAYOUT& r) { r.nTrackLines = 33; }},
      {"a column 1 character wide", [](TRACKVIEWLAYOUT& r) { r.nTrackPaneChars = 1; }},
      {"wider than all columns", [](TRACKVIEWLAYOUT& r) { r.nTrackPaneChars = 5000; }},
      {"a grid length of 0", [](TRACKVIEWLAYOUT& r) { r.nSnapLength = 0; }},
      {"a grid length of 32768", [](TRACKVIEWLAYOUT& r) { r.nSnapLength = 32768; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TRACKVIEWLAYOUT bad = good;
    k.spoil(bad);
    // Gives the bad record a second difference that is valid in itself. A loader that stored
    // fields before it had checked them all would leave 7 track lines behind and fail the
    // comparison.
    bad.nTrackLines = bad.nTrackLines == good.nTrackLines ? 7 : bad.nTrackLines;
    CMemFile chunk;
    chunk.Write(&bad, sizeof bad);
    chunk.SeekToBegin();
    LayoutChunkHeader h{CTrackViewFactory::kGuid, 68};
    EXPECT_FALSE(f->LoadLayout(&chunk, &h, 68, 0));
    const TRACKVIEWLAYOUT now = Record(f);
    EXPECT_EQ(0, std::memcmp(&good.nTrackPaneChars, &now.nTrackPaneChars, 24));
  }
  CMemFile chunk;
  chunk.Write(&good, sizeof good);
  chunk.SeekToBegin();
  // The size is right but the id is unknown. The header alone must decide, so the chunk's position
  // stays at 0.
  LayoutChunkHeader other{GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, 68};
  EXPECT_FALSE(f->LoadLayout(&chunk, &other, 68, 0));
  EXPECT_EQ(0u, chunk.GetPosition()) << "reads nothing";
}

TEST_F(TrackFrameTest, ShortScrollBarsHideTheControls) {
  CTrackViewFrame* f = m_frame;
  CWnd* fader = f->m_vertFader.get();
  CRect r;
  fader->GetWindowRect(&r);
  EXPECT_EQ(8, r.Height()) << "placed under the vertical bar";
  // At this size the scroll bars have no room for the controls, which are then given an empty
  // rectangle.
  f->MoveWindow(0, 0, 120, 90);
  AfxPumpMessages();
  f->GetSplitter().RecalcLayout();
  for (CWnd* w : {(CWnd*)f->m_vertFader.get(), (CWnd*)f->m_horzFader.get(), (CWnd*)f->m_buttons[2].get()}) {
    w->GetWindowRect(&r);
    EXPECT_EQ(0, r.Width());
    EXPECT_EQ(0, r.Height());
  }
}

TEST_F(TrackFrameTest, TitleKindAndTracks) {
  CString title;
  m_frame->GetFrameTitle(title);
  EXPECT_EQ(m_doc->GetTitle() + " - Track", title);
  // The modified mark goes straight after the song's name, ahead of the view's name.
  m_doc->SetModifiedFlag(TRUE);
  m_frame->GetFrameTitle(title);
  EXPECT_EQ(m_doc->GetTitle() + "* - Track", title);
  EXPECT_TRUE(m_frame->IsViewKind(2));
  EXPECT_FALSE(m_frame->IsViewKind(1));
  EXPECT_EQ(m_frame, FindTrackViewAppView(m_doc)) << "the frame is the application view";
  m_doc->SetCurrentTrack(3);
  CSet<CTrack*> tracks;
  EXPECT_TRUE(SendToTrackViewAppView(m_doc, TRUE, &tracks));
  ASSERT_EQ(1, tracks.GetCount());
  EXPECT_EQ(3, tracks[0]->m_nNumber);
  CSet<int> numbers;
  EXPECT_TRUE(m_frame->GetAllTracks(FALSE, &numbers));
  EXPECT_EQ(1, numbers.GetCount());
}

TEST_F(TrackFrameTest, TheFactoryUnderItsIdAndOnePerSong) {
  CTrackViewFactory& factory = CTrackViewFactory::GetInstance();
  GUID g;
  factory.GetGUID(&g);
  EXPECT_EQ("{8EA627E0-304B-11D2-AF6A-00104BC9200C}", GuidToString(g));
  EXPECT_TRUE(factory.AcceptsChunk(&CTrackViewFactory::kOldGuid, 60));
  EXPECT_EQ("{14646780-F781-11CF-B2A5-00AA0061EA5D}", GuidToString(CTrackViewFactory::kOldGuid));
  EXPECT_TRUE(factory.OnePerDocument());
  // The factories have to be registered before they can be looked up, and the call at the end
  // takes them out again.
  ASSERT_TRUE(InitAppViewFactories());
  EXPECT_TRUE(HasViewFactory(0x7FFFFFFE));
  EXPECT_EQ(m_frame, factory.FindView(m_doc)) << "registered with its song";
  // There is one track view per song, so opening it again must hand back the existing frame.
  EXPECT_EQ(m_frame, factory.OpenView(m_doc)) << "asked again: the same one";
  ExitAppViewFactories();
}

TEST_F(TrackFrameTest, ClosingTheWindowIsFileClose) {
  // The message only sets the closing in motion, so the window still exists when SendMessage
  // returns. The command runs while messages are pumped, and m_frame must not be used after that.
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_NE(nullptr, m_frame->m_hWnd) << "closes through the command";
  AfxPumpMessages();
  EXPECT_TRUE(GetDocTemplate()->GetDocuments().empty()) << "the song closed";
}
