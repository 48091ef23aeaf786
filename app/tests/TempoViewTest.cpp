// The tempo view on a real song, offscreen: the staircase with its square
// at the song start, the vertical zoom's steps and ends, the scroll rule,
// the list's column kept when the frame is resized, the 60-byte layout
// record, the drawing tools as a table with their undo, Escape dropping a
// drag, Shift+click moving the nearer edge, and the list's commands.
#include <QImage>

#include <tuple>

#include "AfxCtrl.h"
#include "AfxImageCompare.h"
#include "CMemFile.h"
#include "CTempoLabelView.h"
#include "CTempoListView.h"
#include "CTempoMap.h"
#include "CTempoTools.h"
#include "CTempoView.h"
#include "CTempoViewFactory.h"
#include "CTempoViewFrame.h"
#include "CTimeRulerView.h"
#include "DocCommandTestSupport.h"
#include "FrameControls.h"
#include "MapViewsTestSupport.h"
#include "ScreenColors.h"
#include "TempoRes.h"
#include "UndoTestSupport.h"

using namespace mapstest;

namespace {

using Entries = std::vector<std::pair<LONG, DWORD>>;

// Opens the tempo view's frame at a fixed scale and origin, so that tests can work out ticks,
// tempos and pixels by hand, then drives it by direct calls to its mouse and key handlers and by
// commands sent to the frame. A pixel is 5 ticks across and 1.00 BPM down, so the point (20, 130)
// is tick 100 at 120.00. OpenFrame has to succeed before Graph, Ruler or List is used, as they go
// through m_frame; SetMap works on the song and may come earlier. Results are read from the map,
// the selection, the undo history and grabbed images.
class TempoViewTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    InstallFrameControls();
  }
  // The frame at a size; the ruler at 24 pixels a quarter note (5 ticks a
  // pixel) from tick 0, the graph at scale 100 from 250.00 (row y: 25000 -
  // 100 y), snapping off.
  CTempoViewFrame* OpenFrame(int cx = 1000, int cy = 600) {
    // The registry is a member of the fixture because InitAll is given its address; a local would
    // be gone as soon as this returned.
    m_registry = {{ID_VIEW_TEMPO, CTempoViewFactory::GetInstance()}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (!OpenViewOfKind(m_doc, ID_VIEW_TEMPO)) return nullptr;
    CBaseAppView* v = CTempoViewFactory::GetInstance()->FindView(m_doc);
    m_frame = v ? dynamic_cast<CTempoViewFrame*>(v->GetFrame()) : nullptr;
    // A null result lets the caller's ASSERT_NE stop the test before an accessor dereferences
    // m_frame.
    if (!m_frame) return nullptr;
    m_frame->MoveWindow(0, 0, cx, cy);
    m_frame->ShowWindow(SW_SHOW);
    // The messages of the resize and the first showing are handled first, so they cannot disturb
    // the zoom and origin written below.
    AfxPumpMessages();
    Ruler()->m_nZoom = 24;
    Ruler()->m_nOrigin = 0;
    // With snapping on, ticks such as 50 or 350 could move to a grid line and the expected ranges
    // would no longer follow from the pixel alone.
    Ruler()->m_snapGrid.m_bOn = FALSE;
    Graph()->m_nOrigin = 0;
    Graph()->SetVerticalScale(100);
    Graph()->SetTopTempo(25000);
    // Tests of ZoomBack and of the lasso's steps must start from an empty history, without
    // anything the setup above may have recorded.
    Graph()->m_zoomHistory.clear();
    AfxPumpMessages();
    return m_frame;
  }
  CTempoView* Graph() { return m_frame->GetGraph(); }
  CTimeRulerView* Ruler() { return m_frame->GetRuler(); }
  CTempoListView* List() { return m_frame->GetList(); }
  CTempoMap* Map() { return m_seq->GetTempoMap(); }
  void SetMap(const Entries& e) {
    // The first entry is put at tick 0 whatever its pair says, and an empty list gives a single
    // 100.00.
    Map()->Reset(CTempoEntry{0, e.empty() ? 10000u : e[0].second, 0});
    for (size_t i = 1; i < e.size(); ++i) Map()->Insert(CTempoEntry{e[i].first, e[i].second, 0});
  }
  Entries MapEntries() {
    Entries out;
    for (int i = 0; i < Map()->GetCount(); ++i) out.emplace_back(Map()->GetEntry(i)->nTick, Map()->GetEntry(i)->nTempo);
    return out;
  }
  BOOL Enabled(CCmdTarget* t, UINT id) { return doccmdtest::Update(t, id).bEnabled; }
  // A drag with the current tool through the points.
  void Drag(std::vector<CPoint> pts, UINT upFlags = 0) {
    // The points must not be empty. The first is the press, the rest are moves, and the last is
    // used again for the release. kCancelFlags serves here as a marker: it sends Escape and
    // returns, so the tool gets no button-up at all.
    CTempoView* g = Graph();
    g->OnLButtonDown(MK_LBUTTON, pts.front());
    for (size_t i = 1; i < pts.size(); ++i) g->OnMouseMove(MK_LBUTTON, pts[i]);
    if (upFlags == CTool::kCancelFlags) {
      g->OnKeyDown(VK_ESCAPE, 1, 0);
      return;
    }
    g->OnLButtonUp(upFlags, pts.back());
  }
  CTempoViewFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(TempoViewTest, OneTempoDrawsOneLineAcrossWithTheSquareAtTheStart) {
  ASSERT_NE(nullptr, OpenFrame());
  CTempoView* g = Graph();
  const int row = g->TempoToRow(10000);  // 150
  ASSERT_EQ(row, 150);
  // At 5 ticks a pixel this is column 20000, far to the right of a frame 1000 pixels wide.
  g->m_nNow = 100000;  // the Now line out of the way
  g->Invalidate();
  AfxPumpMessages();
  g->UpdateWindow();
  // In this format a pixel reads back with full alpha, as qRgb and QColor::rgb give it, so colours
  // can be compared as plain numbers.
  const QImage img = g->AfxGrab().convertToFormat(QImage::Format_RGB32);
  const COLORREF values = GetScreenColor(4);
  const int w = g->ClientWidth();
  int onLine = 0;
  // Counting starts at column 3 to leave out the square. A COLORREF has red in its low byte and a
  // QRgb has blue there, so the colour is taken apart and put together again.
  for (int x = 3; x < w; ++x) onLine += img.pixel(x, row) == QColor(GetRValue(values), GetGValue(values), GetBValue(values)).rgb();
  EXPECT_GT(onLine, (w - 3) * 9 / 10) << "one line across the pane";
  // The row below the line is sampled, because on the line itself the line's own colour could be
  // taken for part of the square.
  EXPECT_EQ(img.pixel(0, row + 1), qRgb(0, 0, 0)) << "the square at the song start";
  EXPECT_EQ(img.pixel(1, row + 1), qRgb(0, 0, 0));
  EXPECT_NE(img.pixel(3, row + 1), qRgb(0, 0, 0));
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/tempo-graph-one.png", 8, 40), "");
  // The band below 8.00 BPM is grey.
  EXPECT_EQ(img.pixel(w / 2, g->TempoToRow(400)), qRgb(192, 192, 192));
  // Scrolled away from the start, the square goes.
  g->m_nOrigin = 480;
  g->Invalidate();
  AfxPumpMessages();
  g->UpdateWindow();
  const QImage later = g->AfxGrab().convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(later.pixel(0, row + 1), qRgb(0, 0, 0));
}

TEST_F(TempoViewTest, TheTimeSelectionShowsInvertedAndTheListRowsFollowIt) {
  SetMap({{0, 10000}, {200, 12000}, {800, 9000}});
  ASSERT_NE(nullptr, OpenFrame());
  CTempoView* g = Graph();
  g->m_nNow = 100000;
  // Invalidating, pumping and updating before the grab makes the image show the current state, not
  // the last one painted.
  auto shown = [&] {
    g->Invalidate();
    AfxPumpMessages();
    g->UpdateWindow();
    return g->AfxGrab().convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = shown();
  m_doc->GetSelection()->SetTimeRange(100, 500);
  // Setting the range changes the selection only; the views learn of it by this call, and the
  // list's rows are checked on the strength of it.
  m_doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  const QImage after = shown();
  // Columns 20..100 (ticks 100..500) inverted, the others as they were.
  const int y = 5;
  // The mask flips the three colour bytes and leaves alpha alone, which stays 0xFF in this format.
  EXPECT_EQ(after.pixel(50, y), before.pixel(50, y) ^ 0x00FFFFFFu)
      << "inside the range";
  EXPECT_EQ(after.pixel(150, y), before.pixel(150, y)) << "outside the range";
  EXPECT_EQ(after.pixel(10, y), before.pixel(10, y));
  // Of the ticks 0, 200 and 800 only 200 lies in 100..500, which is row 1.
  EXPECT_EQ(Selected(List()->m_list), (std::vector<int>{1}));
}

TEST_F(TempoViewTest, AMapWithStepsAndTheListBesideItLooksAsItsReference) {
  SetMap({{0, 10000}, {480, 12000}, {960, 9000}, {1440, 15000}, {2400, 6000}});
  ASSERT_NE(nullptr, OpenFrame(900, 420));
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_SHOW_LIST, 0), 0);
  Graph()->m_nNow = 100000;
  m_frame->Invalidate(TRUE);
  AfxPumpMessages();
  m_frame->UpdateWindow();
  // UpdateWindow paints just the window it is called on, so the graph, the list and the labels
  // each need their own call before the frame is grabbed.
  for (CWnd* w : {(CWnd*)Graph(), (CWnd*)List(), (CWnd*)m_frame->GetLabels()}) w->UpdateWindow();
  const QImage img = m_frame->AfxGrab().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(AfxCompareWithReference(img, std::string(FM_TEST_DATA_DIR) + "/tempo-view-steps.png", 8, 200), "");
}

// The scale is hundredths of a BPM per pixel row, so zooming in makes it smaller. Without Shift it
// goes to the next step (10 to 8, 80 to 100) and stays put at 1 and 100; with Shift it jumps
// straight to the end, 50 to 1 or 3 to 100.
TEST_F(TempoViewTest, TheVerticalZoomStepsAndStopsAtItsEnds) {
  ASSERT_NE(nullptr, OpenFrame());
  struct Case {
    int from;
    BOOL in, shift;
    int to;
  };
  const Case cases[] = {{2, TRUE, FALSE, 1},  {10, TRUE, FALSE, 8},   {1, TRUE, FALSE, 1},   {1, FALSE, FALSE, 2},
                        {80, FALSE, FALSE, 100}, {4, FALSE, FALSE, 5}, {100, FALSE, FALSE, 100}, {50, TRUE, TRUE, 1},
                        {3, FALSE, TRUE, 100}};
  for (const Case& c : cases) {
    Graph()->SetVerticalScale(c.from);
    if (c.in) Graph()->ZoomInVertical(c.shift);
    else Graph()->ZoomOutVertical(c.shift);
    EXPECT_EQ(Graph()->GetScale(), c.to) << c.from << (c.in ? " in" : " out");
  }
  Graph()->SetVerticalScale(1);
  EXPECT_FALSE(Enabled(m_frame, ID_TEMPO_ZOOM_IN_VERT));
  EXPECT_TRUE(Enabled(m_frame, ID_TEMPO_ZOOM_OUT_VERT));
  Graph()->SetVerticalScale(100);
  EXPECT_FALSE(Enabled(m_frame, ID_TEMPO_ZOOM_OUT_VERT));
  // Sent through the frame's command routing, to show that the frame passes the command on to its
  // graph.
  EXPECT_TRUE(m_frame->OnCmdMsg(ID_TEMPO_ZOOM_IN_VERT, 2, nullptr, nullptr));
  EXPECT_EQ(Graph()->GetScale(), 80);
  // Zoom back unwinds, and a scale out of range is refused.
  Graph()->ZoomBack();
  EXPECT_EQ(Graph()->GetScale(), 100);
  // 0 and 101 lie just outside the range 1..100; a refused value must leave the scale as it was,
  // which the last line checks.
  EXPECT_FALSE(Graph()->SetVerticalScale(0));
  EXPECT_FALSE(Graph()->SetVerticalScale(101));
  EXPECT_EQ(Graph()->GetScale(), 100);
}

TEST_F(TempoViewTest, AFrameTooShortHidesTheVerticalControlsButTheKeysStillZoom) {
  ASSERT_NE(nullptr, OpenFrame(900, 150));
  CWnd* lasso = m_frame->Button(CTempoViewFrame::BTN_LASSO);
  ASSERT_NE(nullptr, lasso);
  CRect r;
  lasso->GetWindowRect(&r);
  // The controls are taken away by giving them an empty rectangle: the button still exists and its
  // window can be asked for its size.
  EXPECT_EQ(r.Width(), 0) << "no room for the vertical zoom controls";
  EXPECT_EQ(r.Height(), 0);
  Graph()->SetVerticalScale(10);
  // The key goes to the graph itself, so zooming does not depend on the buttons having any room.
  Graph()->OnKeyDown('I', 1, 0);
  AfxPumpMessages();
  EXPECT_EQ(Graph()->GetScale(), 8);
  Graph()->OnKeyDown('O', 1, 0);
  AfxPumpMessages();
  EXPECT_EQ(Graph()->GetScale(), 10);
  Graph()->OnKeyDown('U', 1, 0);
  // Zooming out is a step in the history like zooming in: after 10, 8 and 10 again, going back
  // gives the 8 before the last zoom, not the 10 of the start.
  EXPECT_EQ(Graph()->GetScale(), 8) << "zoom back";
  // Tall enough, the controls stand below the vertical bar.
  m_frame->MoveWindow(0, 0, 900, 600);
  AfxPumpMessages();
  lasso->GetWindowRect(&r);
  EXPECT_GT(r.Height(), 0);
}

// The tempo in the top row falls when scrolling down. A line from 1100 goes to 900 although that
// is past B, but from 1001 it does nothing; a page from 1500 would reach 500 and is held at 1001.
// Upward, both stop at 25000.
TEST_F(TempoViewTest, LineDownPassesTheBottomLimitPageDownStopsThere) {
  // Client height 100 at scale 10: page 1000, line 200, bottom limit B 1001.
  struct Case {
    UINT code;
    int top, after;
  };
  const Case cases[] = {{SB_LINEDOWN, 1100, 900}, {SB_LINEDOWN, 1001, 1001}, {SB_LINEDOWN, 1100, 900},
                        {SB_LINEDOWN, 1150, 950},  {SB_PAGEDOWN, 1500, 1001}, {SB_PAGEDOWN, 5000, 4000},
                        {SB_BOTTOM, 9000, 1001},   {SB_LINEUP, 24900, 25000}, {SB_PAGEUP, 24500, 25000},
                        {SB_TOP, 300, 25000},      {SB_THUMBTRACK, 0, 20000}};
  for (const Case& c : cases) {
    int top = c.top;
    // The thumb's position counts down from 250.00, so 5000 gives 25000 - 5000 = 20000 whatever
    // the top was before. The other codes are given position 0.
    CTempoView::ComputeVScroll(c.code, c.code == SB_THUMBTRACK ? 5000 : 0, 100, 10, top);
    EXPECT_EQ(top, c.after) << c.code << " from " << c.top;
  }
  int top = 150;
  CTempoView::ComputeVScroll(SB_LINEDOWN, 0, 100, 10, top);
  // A top already below B is left where it is and not pulled back up to 1001.
  EXPECT_EQ(top, 150) << "at or below B line down does nothing";
  top = 1050;
  CTempoView::ComputeVScroll(SB_LINEDOWN, 0, 100, 10, top);
  EXPECT_EQ(top, 850) << "line down goes below B";
}

TEST_F(TempoViewTest, TheListKeepsItsWidthWhenTheFrameIsResized) {
  ASSERT_NE(nullptr, OpenFrame(1000, 600));
  CSplitterWnd& outer = m_frame->GetOuterSplitter();
  // The list is column 1 of the outer splitter and counts as hidden when its width is 0; the
  // minimum is fetched because the call returns both.
  auto width = [&](int col) {
    int cur = 0, min = 0;
    outer.GetColumnInfo(col, cur, min);
    return cur;
  };
  EXPECT_EQ(width(1), 0);
  EXPECT_FALSE(m_frame->IsListShown());
  // Resizing lays the splitter out anew, and a hidden list must not get a width back from that.
  m_frame->MoveWindow(0, 0, 1200, 600);
  AfxPumpMessages();
  EXPECT_EQ(width(1), 0) << "hidden, it stays hidden";
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_SHOW_LIST, 0), 0);
  EXPECT_EQ(width(1), 24 * 7);
  EXPECT_TRUE(doccmdtest::Update(m_frame, ID_TEMPO_SHOW_LIST).nCheck);
  const int graph = width(0);
  m_frame->MoveWindow(0, 0, 1300, 600);
  AfxPumpMessages();
  EXPECT_EQ(width(1), 24 * 7) << "the list keeps its width";
  // The frame grows from 1200 to 1300, and all 100 pixels go to column 0.
  EXPECT_EQ(width(0), graph + 100) << "the graph takes the change";
  // The same command hides the list again, so it is a toggle.
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_SHOW_LIST, 0), 0);
  EXPECT_EQ(width(1), 0);
}

TEST_F(TempoViewTest, TheLayoutRecordRoundTripsWithStretchAudioCleared) {
  ASSERT_NE(nullptr, OpenFrame());
  Graph()->SetVerticalScale(37);
  Ruler()->SetZoom(48);
  // Set before saving, so that FALSE after the load shows that the choice is not carried over by
  // the record.
  Graph()->m_bStretchAudio = TRUE;
  CMemFile out;
  ASSERT_TRUE(m_frame->SaveLayout(&out));
  ASSERT_EQ(out.GetLength(), 60u);
  // Both values are changed after saving; otherwise the checks below would pass even if the load
  // did nothing.
  Graph()->SetVerticalScale(5);
  Ruler()->SetZoom(12);
  // Writing leaves the file position at the end, and the load reads from the current position.
  out.SeekToBegin();
  LayoutChunkHeader h{CTempoViewFactory::kGuid, 60};
  ASSERT_TRUE(m_frame->LoadLayout(&out, &h, 60, 0));
  EXPECT_EQ(Graph()->GetScale(), 37);
  EXPECT_EQ(Ruler()->m_nZoom, 48);
  EXPECT_FALSE(Graph()->m_bStretchAudio);
  // A record shorter than 60 bytes is refused, and the scale of 37 from the good load must survive
  // the attempt.
  CMemFile shorter;
  shorter.Write("0123456789", 10);
  shorter.SeekToBegin();
  LayoutChunkHeader h10{CTempoViewFactory::kGuid, 10};
  EXPECT_FALSE(m_frame->LoadLayout(&shorter, &h10, 10, 0));
  EXPECT_EQ(Graph()->GetScale(), 37);
}

// One row of the tool table: the drag is in client pixels, the maps in ticks and hundredths of a
// BPM.
struct ToolCase {
  const char* what;
  int tool;
  Entries before;
  std::vector<CPoint> drag;
  Entries after;
};

// Drawing replaces the entries from the first column to the last and keeps one entry for each
// change of tempo, so five points on row 130 give a single 120.00 at tick 100 and the entry at 200
// goes. A vertical line at tick 250 gives the 150.00 of its first point, not the 50.00 of its
// last. Row 245 would be 5.00 and is raised to 8.00. Erasing spares the entry at tick 0.
TEST_F(TempoViewTest, EachToolCommitsOneDrawTemposStep) {
  ASSERT_NE(nullptr, OpenFrame());
  // Row 130 is 120.00; column x is tick 5 x.
  const ToolCase cases[] = {
      {"a free-draw stroke on one row", CTempoView::TOOL_DRAW, {{0, 10000}, {200, 9000}, {300, 11000}},
       {{20, 130}, {40, 130}, {60, 130}, {80, 130}, {100, 130}}, {{0, 10000}, {100, 12000}}},
      {"a free-draw stroke over two rows", CTempoView::TOOL_DRAW, {{0, 10000}},
       {{20, 130}, {40, 130}, {60, 150}, {80, 150}}, {{0, 10000}, {100, 12000}, {300, 10000}}},
      {"a level line", CTempoView::TOOL_LINE, {{0, 10000}, {250, 9000}}, {{20, 130}, {60, 130}, {100, 130}},
       {{0, 10000}, {100, 12000}}},
      {"a vertical line", CTempoView::TOOL_LINE, {{0, 10000}}, {{50, 100}, {50, 200}}, {{0, 10000}, {250, 15000}}},
      {"below the 8.00 row", CTempoView::TOOL_DRAW, {{0, 10000}}, {{20, 245}, {40, 245}}, {{0, 10000}, {100, 800}}},
      {"erasing over the first tempo", CTempoView::TOOL_ERASE, {{0, 10000}, {200, 12000}, {900, 9000}},
       {{0, 50}, {50, 50}, {100, 50}}, {{0, 10000}, {900, 9000}}},
  };
  for (const ToolCase& c : cases) {
    SetMap(c.before);
    while (m_doc->GetUndoHistory().CanUndo()) m_doc->GetUndoHistory().Undo();
    // The count is taken after the history was emptied and before the drag, so the drag must add
    // exactly one step however many moves it had.
    const int steps = UndoSteps();
    Graph()->SelectTool(c.tool);
    Drag(c.drag);
    EXPECT_EQ(MapEntries(), c.after) << c.what;
    EXPECT_EQ(UndoSteps(), steps + 1) << c.what;
    m_doc->GetUndoHistory().Undo();
    EXPECT_EQ(MapEntries(), c.before) << c.what << ": undo";
  }
}

TEST_F(TempoViewTest, EscapeDuringAnyDragLeavesMapAndSelectionAlone) {
  ASSERT_NE(nullptr, OpenFrame());
  SetMap({{0, 10000}, {200, 12000}});
  // A range is set beforehand, because the select tool's drag would replace it and Escape has to
  // leave it at 100..400.
  m_doc->GetSelection()->SetTimeRange(100, 400);
  for (int tool : {CTempoView::TOOL_SELECT, CTempoView::TOOL_DRAW, CTempoView::TOOL_LINE, CTempoView::TOOL_ERASE}) {
    Graph()->SelectTool(tool);
    const int steps = UndoSteps();
    Drag({{20, 100}, {60, 120}, {120, 140}}, CTool::kCancelFlags);
    EXPECT_EQ(MapEntries(), (Entries{{0, 10000}, {200, 12000}})) << tool;
    EXPECT_EQ(UndoSteps(), steps) << tool;
    EXPECT_EQ(m_doc->GetSelection()->GetFrom(), 100) << tool;
    EXPECT_EQ(m_doc->GetSelection()->GetThru(), 400) << tool;
    // Escape has to release the capture itself, since no button-up follows; a capture left behind
    // would keep sending mouse messages to the graph.
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << tool;
  }
}

// With 100..500 selected, x 40 is tick 200, which is 100 from the start and 300 from the end, so
// the start moves; x 60 is tick 300, just as far from both, and there the end moves. Outside the
// range the same rule makes it longer: x 10 moves the start to 50, x 200 the end to 1000.
TEST_F(TempoViewTest, ShiftClickMovesTheNearerEdgeAndMidwayTheEnd) {
  ASSERT_NE(nullptr, OpenFrame());
  struct Case {
    LONG from, thru;
    int x;
    LONG after0, after1;
  };
  const Case cases[] = {{100, 500, 40, 200, 500}, {100, 500, 90, 100, 450}, {100, 500, 60, 100, 300},
                        {100, 500, 10, 50, 500},  {100, 500, 200, 100, 1000}};
  Graph()->SelectTool(CTempoView::TOOL_SELECT);
  for (const Case& c : cases) {
    m_doc->GetSelection()->SetTimeRange(c.from, c.thru);
    Graph()->OnLButtonDown(MK_LBUTTON | MK_SHIFT, CPoint(c.x, 50));
    Graph()->OnLButtonUp(MK_SHIFT, CPoint(c.x, 50));
    EXPECT_EQ(m_doc->GetSelection()->GetFrom(), c.after0) << c.x;
    EXPECT_EQ(m_doc->GetSelection()->GetThru(), c.after1) << c.x;
  }
  // A plain drag selects its range; a click selects the empty range there.
  Drag({{20, 50}, {30, 50}, {80, 50}});
  EXPECT_EQ(m_doc->GetSelection()->GetFrom(), 100);
  EXPECT_EQ(m_doc->GetSelection()->GetThru(), 400);
  // A move of one pixel still counts as a click: the range is empty at tick 350 and does not run
  // to 355.
  Drag({{70, 50}, {71, 50}});
  EXPECT_EQ(m_doc->GetSelection()->GetFrom(), 350);
  EXPECT_EQ(m_doc->GetSelection()->GetThru(), 350);
}

TEST_F(TempoViewTest, TheListsCommandsFollowItsSelection) {
  SetMap({{0, 10000}, {480, 12000}, {960, 9000}});
  // The clip gives the song events after the last tempo at 960, so the range of the last row has
  // an end to run to.
  undotest::AddClip(m_seq, 0, {0, 3000});
  ASSERT_NE(nullptr, OpenFrame());
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_SHOW_LIST, 0), 0);
  CTempoListBox& list = List()->m_list;
  ASSERT_EQ(list.GetCount(), 3);
  CString row;
  list.GetText(1, row);
  EXPECT_STREQ(row, "2:01:000\t120.00");
  // Row 0 is the tempo at the song start, which must stay: Delete is disabled for it while its
  // properties remain open, and the Delete key beeps once and leaves all three entries.
  Select(list, {0}, 0);
  EXPECT_FALSE(Enabled(m_frame, ID_TEMPO_DELETE));
  EXPECT_TRUE(Enabled(m_frame, ID_TEMPO_PROPERTIES));
  const int beeps = m_beeps.n;
  Key(list, VK_DELETE);
  EXPECT_EQ(m_beeps.n, beeps + 1);
  EXPECT_EQ(Map()->GetCount(), 3);
  // The last row runs to the song's last event.
  Select(list, {2}, 2);
  // A row's range runs up to the next tempo; the last row has none after it, so the song's last
  // event time takes its place. Now goes to the start of the range.
  EXPECT_EQ(m_doc->GetSelection()->GetFrom(), 960);
  EXPECT_EQ(m_doc->GetSelection()->GetThru(), m_seq->GetLastEventTime());
  EXPECT_EQ(m_seq->GetNow(), 960);
  // While playing the range changes, Now does not.
  CAppShell::Get()->m_bPlaying = TRUE;
  Select(list, {0, 1}, 1);
  CAppShell::Get()->m_bPlaying = FALSE;
  EXPECT_EQ(m_seq->GetNow(), 960);
  EXPECT_EQ(m_doc->GetSelection()->GetFrom(), 0);
  // Rows 0 and 1 reach to the tick before the next tempo, 960 - 1 = 959.
  EXPECT_EQ(m_doc->GetSelection()->GetThru(), 959);
  // Rows inside the time selection show selected after a change elsewhere.
  m_doc->GetSelection()->SetTimeRange(400, 1000);
  m_doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  // The ticks 480 and 960 lie in 400..1000 and tick 0 does not.
  EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
  // Delete of rows 1 and 2: one step.
  EXPECT_TRUE(Enabled(m_frame, ID_TEMPO_DELETE));
  Key(list, VK_DELETE);
  EXPECT_EQ(Map()->GetCount(), 1);
  EXPECT_EQ(list.GetCount(), 1);
  // Both deleted entries come back with one Undo, so the deletion of several rows is a single
  // step.
  m_doc->GetUndoHistory().Undo();
  EXPECT_EQ(Map()->GetCount(), 3);
}

// A lasso the user switched on by the button outlasts its zooms until the
// button is clicked off; one the Z key started ends with its zoom once Z
// is up, and so does one whose button its owner checked.
TEST_F(TempoViewTest, ALassoTheButtonHoldsOutlastsItsZoomAndOneTheKeyStartedEnds) {
  ASSERT_NE(nullptr, OpenFrame());
  CTempoView* g = Graph();
  CWnd* button = m_frame->Button(CTempoViewFrame::BTN_LASSO);
  ASSERT_NE(nullptr, button);
  // Real mouse messages go to the button's own window, because a click is what makes the button
  // hold the lasso; sending its command alone does not, as the end of this test shows.
  auto click = [&] {
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    AfxPumpMessages();
  };
  // Returns whether the drag really zoomed, seen by a longer zoom history; without that a lasso
  // that is still on would prove little.
  auto zoom = [&] {
    const size_t steps = g->m_zoomHistory.size();
    Drag({{100, 50}, {160, 80}, {220, 120}});
    AfxPumpMessages();
    return g->m_zoomHistory.size() > steps;
  };
  click();
  ASSERT_TRUE(g->m_bLasso);
  EXPECT_TRUE(zoom());

  EXPECT_TRUE(g->m_bLasso) << "held by the button";
  EXPECT_EQ(1, (int)button->SendMessage(BM_GETCHECK));
  EXPECT_TRUE(zoom());
  EXPECT_TRUE(g->m_bLasso) << "still held after another zoom";
  click();
  EXPECT_FALSE(g->m_bLasso) << "the button's click ends it";
  EXPECT_EQ(0, (int)button->SendMessage(BM_GETCHECK));
  // The Z key: Z goes up while the button is down; the zoom ends the mode.
  g->OnKeyDown('Z', 1, 0);
  AfxPumpMessages();
  ASSERT_TRUE(g->m_bLasso);
  // The drag is written out here because the key has to go up between the move and the release,
  // which Drag cannot do.
  g->OnLButtonDown(MK_LBUTTON, CPoint(100, 50));
  g->OnMouseMove(MK_LBUTTON, CPoint(200, 100));
  g->OnKeyUp('Z', 1, 0);
  AfxPumpMessages();
  EXPECT_TRUE(g->m_bLasso) << "the left button keeps it while the drag lasts";
  g->OnLButtonUp(0, CPoint(200, 100));
  AfxPumpMessages();
  EXPECT_FALSE(g->m_bLasso);
  EXPECT_EQ(0, (int)button->SendMessage(BM_GETCHECK));
  // Checked by its owner, the button does not hold.
  m_frame->SetLassoButton(TRUE);
  m_frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEMPO_LASSO, 0), 0);
  ASSERT_TRUE(g->m_bLasso);
  EXPECT_TRUE(zoom());
  EXPECT_FALSE(g->m_bLasso);
}

// While the select tool drags, a point past an edge of the pane scrolls
// one line that way (with the ruler and the tempo scale), and the range
// runs from the press's tick to the tick under the clamped point.
TEST_F(TempoViewTest, ASelectDragPastAnEdgeScrollsALineThatWay) {
  ASSERT_NE(nullptr, OpenFrame());
  CTempoView* g = Graph();
  g->SelectTool(CTempoView::TOOL_SELECT);
  // Scale 10: room to scroll a line up and down from 200.00.
  ASSERT_TRUE(g->SetVerticalScale(10));
  const int W = g->ClientWidth(), H = g->ClientHeight();
  // The press is in the middle of the pane and the first move 10 pixels to its right, so the pane
  // needs enough room for both to lie inside.
  ASSERT_GT(W, 200);
  ASSERT_GT(H, 100);
  struct Case {
    const char* what;
    LONG origin;
    CPoint past;
    // Only the direction is checked, not the size of a line. For the top tempo, 1 means that it
    // rose, as it does when the pointer is above the pane.
    int origin_moves, top_moves;  // -1 back, 0 stays, 1 on
  };
  const Case cases[] = {
      {"right", 0, {W + 30, 50}, 1, 0},       {"left", 4800, {-30, 50}, -1, 0},
      {"left at the start", 0, {-30, 50}, 0, 0}, {"above", 0, {100, -20}, 0, 1},
      {"below", 0, {100, H + 20}, 0, -1},     {"below and right", 0, {W + 5, H + 5}, 1, -1},
  };
  auto sign = [](long long d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
  for (const Case& c : cases) {
    // Writing the graph's field does not move the ruler, so both get the origin by hand and start
    // out equal.
    g->m_nOrigin = c.origin;
    Ruler()->m_nOrigin = c.origin;
    g->SetTopTempo(20000);
    AfxPumpMessages();
    const CPoint press(W / 2, H / 2);
    // Read before the drag, because after a scroll the same column stands for another tick.
    const LONG pressTick = g->TickAtX(press.x);
    g->OnLButtonDown(MK_LBUTTON, press);
    // A first move inside the pane starts the drag; the next one then leaves the pane and is the
    // one that scrolls.
    g->OnMouseMove(MK_LBUTTON, press + CPoint(10, 0));
    g->OnMouseMove(MK_LBUTTON, c.past);
    EXPECT_EQ(c.origin_moves, sign(g->m_nOrigin - c.origin)) << c.what;
    EXPECT_EQ(c.top_moves, sign(g->GetTopTempo() - 20000)) << c.what;
    EXPECT_EQ(Ruler()->m_nOrigin, g->m_nOrigin) << c.what << ": the ruler scrolls along";
    EXPECT_EQ(m_frame->GetLabels()->m_nTopTempo, g->GetTopTempo()) << c.what << ": the tempo scale too";
    // Taken after the scroll and with x held to 0..W - 1: in the first case W + 30 becomes the
    // last column, whose tick already includes the line scrolled.
    const LONG endTick = g->TickAtX(std::clamp<int>(c.past.x, 0, W - 1));
    g->OnLButtonUp(0, c.past);
    // To the left the drag ends before the tick it began on, so the smaller of the two is the
    // start of the range; at the song start that is tick 0.
    EXPECT_EQ(m_doc->GetSelection()->GetFrom(), std::min(pressTick, endTick)) << c.what;
    EXPECT_EQ(m_doc->GetSelection()->GetThru(), std::max(pressTick, endTick)) << c.what;
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.what;
  }
}
