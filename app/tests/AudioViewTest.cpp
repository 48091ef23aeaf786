// The audio view's rules on their own (the axes' pixels and scrolling, the
// zoom steps, the lanes' search, snapping) and the view over a song
// document: its lanes, hints, keys and frame.
#include <QWidget>

#include <cmath>

#include "AfxAccel.h"
#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudViewTrk.h"
#include "CAudioTool.h"
#include "CAudioViewAxis.h"
#include "CMeterKeyMap.h"
#include "CSnapGrid.h"
#include "DocHints.h"

using namespace audviewtest;

namespace {

CAudioViewAxis Axis(float scale, LONG origin, int client = 500, LONG extent = 0) {
  CAudioViewAxis a;
  a.m_fScale = scale;
  a.m_nOrigin = origin;
  a.m_nClientSize = client;
  a.m_nExtent = extent;
  return a;
}

}  // namespace

TEST(AudioViewAxis, ToPixelRoundsEachEndAndStaysWithinDrawing) {
  struct Case {
    float scale;
    LONG origin, units;
    int pixel;
  } cases[] = {
      {10.0f, 1000, 1500, 50},             // after the origin
      {10.0f, 1000, 1000, 0},              // at it
      {10.0f, 1000, 500, -50},             // between 0 and the origin
      {10.0f, 1000, -500, -150},           // left of time 0
      {3.0f, 10, 20, 4},                   // each end rounded: 7 - 3
      {3.0f, 20, 10, -4},                  // the same from the other side
      {1.0f, 0, 100000, 32767},            // far right: limited
      {1.0f, 100000, 0, -32767},           // far left: limited
      {1.0f, 0, -100000, -32767},          // far before 0: limited
      {0.5f, 100, 101, 2},                 // two pixels a sample
  };
  for (const Case& c : cases) {
    const CAudioViewAxis a = Axis(c.scale, c.origin);
    EXPECT_EQ(a.ToPixel(c.units), c.pixel) << c.scale << " " << c.origin << " " << c.units;
  }
  const CAudioViewAxis a = Axis(10.0f, 1000);
  EXPECT_EQ(a.FromPixel(50), 1500);
  EXPECT_EQ(a.FromPixel(-50), 500);
}

TEST(AudioViewAxis, ScrollCodesStepByLinePageAndThumbWithinTheRange) {
  // 500 pixels at 10 units: a span of 5000 units over an extent of 100000.
  CAudioViewAxis a = Axis(10.0f, 0, 500, 100000);
  a.UpdateScrollBar();
  ASSERT_TRUE(a.m_bScrollable);
  EXPECT_EQ(a.m_nPageStep, 2500) << "half the span";
  EXPECT_EQ(a.m_nLineStep, 312) << "a sixteenth of the span";
  EXPECT_EQ(a.m_nMaxOrigin, 95000);
  EXPECT_EQ(a.m_nScrollRange, 9500);
  struct Case {
    LONG from;
    UINT code, thumb;
    LONG to;
  } cases[] = {
      {1000, 0, 0, 688},     {1000, 1, 0, 1312},   {1000, 2, 0, 0},       // a page back clamps at 0
      {1000, 3, 0, 3500},    {94000, 3, 0, 95000},                        // a page on clamps at the end
      {0, 0, 0, 0},          {1000, 5, 4750, 47500},                      // the thumb, by the range
      {5000, 6, 0, 0},       {5000, 7, 0, 95000},  {5000, 4, 0, 5000},    // top, bottom, a code it ignores
  };
  for (const Case& c : cases) {
    a.m_nOrigin = c.from;
    EXPECT_EQ(a.OriginForScroll(c.code, c.thumb), c.to) << c.from << " code " << c.code;
  }
  // A visible span below 4 units pages by 1.
  CAudioViewAxis fine = Axis(0.006f, 0, 500, 100000);
  fine.UpdateScrollBar();
  EXPECT_EQ(fine.VisibleSpan(), 3);
  EXPECT_EQ(fine.m_nPageStep, 1);
  EXPECT_EQ(fine.m_nLineStep, 1);
  // Everything fits: the origin goes back to 0 and nothing scrolls.
  CAudioViewAxis fits = Axis(10.0f, 300, 500, 4000);
  fits.UpdateScrollBar();
  EXPECT_FALSE(fits.m_bScrollable);
  EXPECT_EQ(fits.m_nOrigin, 0);
}

TEST(AudioViewAxis, SetScaleIgnoresValuesOutsideTheLimits) {
  CAudioViewAxis a;
  EXPECT_TRUE(a.SetScale(10.0f));
  EXPECT_FALSE(a.SetScale(20000.0f));
  EXPECT_FALSE(a.SetScale(0.01f));
  EXPECT_FLOAT_EQ(a.m_fScale, 10.0f);
}

TEST(AudViewTrk, FindEventBisectsOnStarts) {
  CAudViewTrk empty(nullptr);
  EXPECT_EQ(empty.FindEvent(100, TRUE), -1);
  EXPECT_EQ(empty.FindEvent(100, FALSE), -1);
  CAudViewTrk lane(nullptr);
  for (LONG s : {300, 100, 200, 200}) lane.Insert({nullptr, (int)s, s, s + 50});
  ASSERT_EQ(lane.GetCount(), 4);
  EXPECT_EQ(lane.GetAt(1).nStart, 200);
  EXPECT_EQ(lane.GetAt(2).nIndex, 200) << "an equal start goes behind";
  struct Case {
    LONG t;
    BOOL after;
    int index;
  } cases[] = {
      {200, TRUE, 3},  {200, FALSE, 0},  // equal starts: past them, or the last before
      {50, TRUE, 0},   {50, FALSE, 0},   // before every clip
      {400, TRUE, 4},  {400, FALSE, 3},  // after every clip
      {250, TRUE, 3},  {250, FALSE, 2},  {100, TRUE, 1}, {300, FALSE, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(lane.FindEvent(c.t, c.after), c.index) << c.t << " " << c.after;
}

namespace {

class AudioViewSongTest : public AudioViewTest {};

}  // namespace

TEST_F(AudioViewSongTest, ZoomStepsDivideOrMultiplyAndShiftJumpsToTheEnds) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  struct Case {
    float from;
    BOOL in, shift, ok;
    float to;
  } cases[] = {
      {1000.0f, TRUE, FALSE, TRUE, 1000.0f / 1.2f},
      {1000.0f, FALSE, FALSE, TRUE, 1200.0f},
      {0.03125f, TRUE, FALSE, FALSE, 0.03125f},   // already finest
      {10000.0f, FALSE, FALSE, FALSE, 10000.0f},  // already coarsest
      {9000.0f, FALSE, FALSE, TRUE, 10000.0f},    // clamped
      {1000.0f, TRUE, TRUE, TRUE, 0.03125f},
      {1.0f, FALSE, TRUE, TRUE, 10000.0f},        // doubled until the coarsest
      {10000.0f, FALSE, TRUE, TRUE, 10000.0f},    // with Shift always a step
  };
  for (const Case& c : cases) {
    v->m_horz.m_fScale = c.from;
    EXPECT_EQ(v->ZoomStep(CAudioViewAxis::Horizontal, c.in, c.shift), c.ok) << c.from << " " << c.in << c.shift;
    EXPECT_FLOAT_EQ(v->m_horz.m_fScale, c.to) << c.from << " " << c.in << c.shift;
  }
}

TEST_F(AudioViewSongTest, SnapsToTheMeasureItIsInAndToEventEdges) {
  // Three quarters a measure at 120 ticks a quarter: 360 ticks.
  CMeterEntry m = *m_seq->GetMeterKeyMap()->GetEntry(0);
  m.nBeats = 3;
  ASSERT_TRUE(m_seq->GetMeterKeyMap()->SetEntry(0, m, TRUE));
  ASSERT_EQ(m_seq->GetMeterKeyMap()->GetTicksPerMeasure(0), 360);
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  v->m_snap.m_bOn = TRUE;
  v->m_snap.m_nLength = CSnapGrid::MeasureValue(v->m_snap.m_nTimebase);
  auto at = [this](LONG ticks) { return SeqTicksToSamples(m_seq, ticks); };
  struct Case {
    LONG ticks;
    int mode;
    LONG snapped;
  } cases[] = {
      {100, 0, 0},   {200, 0, 360},  {500, 0, 360},  {600, 0, 720},  // the nearer measure start
      {200, 1, 0},   {100, 2, 360},  {500, 1, 360},  {400, 2, 720},  // half that measure back or on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v->SnapToTicks(at(c.ticks), c.mode), c.snapped) << c.ticks << " mode " << c.mode;
    EXPECT_EQ(v->SnapSamples(at(c.ticks), c.mode), at(c.snapped)) << c.ticks << " mode " << c.mode;
  }
  // The "Events" grid: the nearest clip edge, ties to the earlier one.
  v->m_snap.m_nLength = -1;
  v->m_eventEdges = {1000, 3000, 7000};
  struct Edge {
    LONG t, edge;
  } edges[] = {{0, 1000}, {1999, 1000}, {2000, 1000}, {2001, 3000}, {5000, 3000}, {9000, 7000}};
  for (const Edge& e : edges) {
    EXPECT_EQ(v->NearestEventEdge(e.t), e.edge) << e.t;
    EXPECT_EQ(v->SnapSamples(e.t, 2), e.edge) << e.t << ": the mode plays no part";
  }
  v->m_snap.m_bOn = FALSE;
  EXPECT_EQ(v->SnapSamples(2001, 0), 2001);
  LONG from = 5000, thru = 1999;
  v->m_snap.m_bOn = TRUE;
  v->SnapRange(&from, &thru);
  EXPECT_EQ(from, 1000);
  EXPECT_EQ(thru, 3000);
}

TEST_F(AudioViewSongTest, OpensOncePerSongWithTheTitleOfItsTracks) {
  Track(3)->SetName("Bass");
  CAudioView* v = Open({3});
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetLaneCount(), 1) << "a track without audio still has its lane";
  CString title = "Song";
  v->GetFrameTitle(title);
  EXPECT_EQ(title, CString("Song - Audio - Track 4 Bass"));
  Track(5);
  v->SetShownTracks({3, 5});
  title = "Song";
  v->GetFrameTitle(title);
  EXPECT_EQ(title, CString("Song - Audio - Multiple tracks"));
  v->SetShownTracks({});
  title = "Song";
  v->GetFrameTitle(title);
  EXPECT_EQ(title, CString("Song - Audio - Multiple tracks"));
  // Opening again brings the song's one audio view forward.
  ASSERT_TRUE(OpenViewOfKind(m_doc, ID_VIEW_AUDIO));
  int views = 0;
  for (CBaseAppView* a : CBaseAppView::LiveViews())
    if (dynamic_cast<CAudioView*>(a)) views++;
  EXPECT_EQ(views, 1);
  EXPECT_EQ(GetAudioViewFactory().FindView(m_doc), v);
  EXPECT_TRUE(GetAudioViewFactory().AcceptsChunk(&CAudioViewFactory::kOldGuid, 0));
  EXPECT_TRUE(GetAudioViewFactory().AcceptsChunk(&CAudioViewFactory::kGuid, 0));
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_FALSE(GetAudioViewFactory().AcceptsChunk(&other, 0));
}

TEST_F(AudioViewSongTest, TheFramesLettersReachTheToolCommands) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  auto* frame = dynamic_cast<CAudioViewFrame*>(v->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  // The scrub tool is not built: its command is disabled, so its letter
  // reaches nothing and the tool stays.
  struct Case {
    UINT key;
    UINT command;
    BOOL enabled;
    int tool;  // the tool afterwards
  } cases[] = {{'S', ID_AUDV_TOOL_SELECT, TRUE, CAudioTool::ToolSelect},
               {'C', ID_AUDV_TOOL_SPLIT, TRUE, CAudioTool::ToolScissors},
               {'L', ID_AUDV_TOOL_LINE, TRUE, CAudioTool::ToolLine},
               {'B', ID_AUDV_TOOL_SCRUB, FALSE, CAudioTool::ToolLine}};
  for (bool shift : {false, true}) {
    AfxSetAsyncKeyState(VK_SHIFT, shift);
    for (const Case& c : cases) {
      v->m_nLastOfferedCommand = 0;
      MSG msg = {};
      msg.hwnd = v->m_pane.m_hWnd;
      msg.message = WM_KEYDOWN;
      msg.wParam = c.key;
      EXPECT_TRUE(frame->PreTranslateMessage(&msg)) << (char)c.key << " shift " << shift;
      EXPECT_EQ(v->m_nLastOfferedCommand, c.enabled ? c.command : 0) << (char)c.key << " shift " << shift;
      EXPECT_EQ(v->m_pTool->GetId(), c.tool) << (char)c.key << " shift " << shift;
    }
  }
  AfxSetAsyncKeyState(VK_SHIFT, false);
  // The frame cannot be made smaller than the lanes need.
  const CSize least = frame->MinimumSize();
  RECT r = {100, 100, 120, 110};
  frame->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)&r);
  EXPECT_EQ(r.right - r.left, least.cx);
  EXPECT_EQ(r.bottom - r.top, least.cy);
  EXPECT_EQ(r.left, 100);
  RECT l = {100, 100, 120, 110};
  frame->SendMessage(WM_SIZING, WMSZ_TOPLEFT, (LPARAM)&l);
  EXPECT_EQ(l.right, 120) << "the dragged edge gives way";
  EXPECT_EQ(l.left, 120 - least.cx);
}

TEST_F(AudioViewSongTest, RenumberingHintsKeepTheLanesAndRemovalsRebuildThem) {
  CAudioView* v = Open({3, 5, 7});
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetLaneCount(), 3);
  CAudViewTrk* lane7 = v->GetLane(2);
  // Track 5 went: the tracks from 5 on move down by one.
  v->OnUpdate(nullptr, HINT_TRACKS_SHIFTED, reinterpret_cast<CObject*>((LPARAM)MAKELONG(5, (WORD)-1)));
  EXPECT_FALSE(v->m_bRebuildPending);
  EXPECT_EQ(v->GetLane(2), lane7) << "no rebuild";
  ASSERT_EQ(v->m_shown.GetCount(), 3);
  EXPECT_EQ(v->m_shown.GetKeyAt(0), 3);
  EXPECT_EQ(v->m_shown.GetKeyAt(1), 4);
  EXPECT_EQ(v->m_shown.GetKeyAt(2), 6) << "former track 7";
  // A shown track removed: its lane goes at the next paint.
  v->OnUpdate(nullptr, HINT_TRACK_REMOVED, reinterpret_cast<CObject*>((LPARAM)4));
  EXPECT_TRUE(v->m_bRebuildPending);
  EXPECT_FALSE(v->m_shown.Lookup(4));
  AfxPumpMessages();
  EXPECT_FALSE(v->m_bRebuildPending);
  EXPECT_EQ(v->GetLaneCount(), 2);
  // Any track's contents: the lanes are built again before the next paint.
  v->OnUpdate(nullptr, HINT_TRACK_CONTENTS, reinterpret_cast<CObject*>((LPARAM)-1));
  EXPECT_TRUE(v->m_bRebuildPending);
  AfxPumpMessages();
  EXPECT_FALSE(v->m_bRebuildPending);
  EXPECT_NE(v->GetLane(0), nullptr);
  // A removed track not shown changes nothing.
  v->OnUpdate(nullptr, HINT_TRACK_REMOVED, reinterpret_cast<CObject*>((LPARAM)11));
  EXPECT_FALSE(v->m_bRebuildPending);
}

TEST_F(AudioViewSongTest, KeysCentreOnNowZoomBothAxesAndPopTheZoom) {
  CAudioView* v = Open({0, 1, 2});
  ASSERT_NE(v, nullptr);
  v->m_nNow = 2000000;
  v->UpdateLayout(-1);
  v->m_horz.m_nExtent = 100000000;
  v->m_horz.m_nOrigin = 0;
  v->m_horz.UpdateScrollBar();
  v->OnKeyDown('G', 1, 0);
  EXPECT_EQ(v->m_horz.m_nOrigin, 2000000 - v->m_horz.VisibleSpan() / 2);
  const float h = v->m_horz.m_fScale, u = v->m_vert.m_fScale;
  v->PushZoom();
  v->OnKeyDown('I', 1, 0);
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, h / 1.2f);
  EXPECT_FLOAT_EQ(v->m_vert.m_fScale, u / 1.2f);
  v->OnKeyDown('O', 1, 0);
  v->OnKeyDown('O', 1, 0);
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, h / 1.2f * 1.2f * 1.2f);
  EXPECT_FLOAT_EQ(v->m_vert.m_fScale, u / 1.2f * 1.2f * 1.2f);
  v->OnKeyDown('U', 1, 0);
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, h);
  EXPECT_FLOAT_EQ(v->m_vert.m_fScale, u);
  EXPECT_TRUE(v->m_zoomHistory.empty());
  v->OnKeyDown('U', 1, 0);  // an empty history: nothing
  EXPECT_FLOAT_EQ(v->m_horz.m_fScale, h);
}

TEST_F(AudioViewSongTest, NowPastTheRightEdgePagesUnlessScrollLockIsOn) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  v->m_horz.m_nExtent = 100000000;
  v->m_horz.m_nOrigin = 0;
  v->m_horz.UpdateScrollBar();
  const LONG span = v->m_horz.VisibleSpan();
  ASSERT_GT(span, 0);
  v->MoveNowLine(span + 5000, TRUE);
  EXPECT_EQ(v->m_horz.m_nOrigin, span + 5000) << "Now becomes the left edge";
  EXPECT_EQ(v->m_nNowPixel, 0);
  v->MoveNowLine(1000, TRUE);
  EXPECT_EQ(v->m_horz.m_nOrigin, 0) << "before the left edge: Now becomes the right edge (clamped)";
  AfxSetKeyToggle(VK_SCROLL, true);
  v->MoveNowLine(3 * span, TRUE);
  EXPECT_EQ(v->m_horz.m_nOrigin, 0) << "Scroll Lock keeps the view";
  EXPECT_EQ(v->m_nNow, 3 * span);
  AfxSetKeyToggle(VK_SCROLL, false);
  // Now as ticks through the document's hint.
  v->OnUpdate(nullptr, HINT_NOW_TIME, reinterpret_cast<CObject*>((LPARAM)0));
  EXPECT_EQ(v->m_nNow, 0);
}

TEST_F(AudioViewSongTest, ScrollingMovesPixelsAboveASamplePerPixelAndRepaintsBelow) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  CRect pane;
  v->m_pane.GetClientRect(&pane);
  struct Case {
    float scale;
    bool strip;
  } cases[] = {{1000.0f, true}, {10.0f, true}, {1.0f, false}, {0.5f, false}};
  for (const Case& c : cases) {
    v->m_horz.m_fScale = c.scale;
    v->m_horz.m_nExtent = 100000000;
    v->m_horz.m_nOrigin = 1000000;
    v->m_horz.UpdateScrollBar();
    v->m_pane.Invalidate(FALSE);
    AfxPumpMessages();
    CAudioViewAxis before = v->m_horz;
    v->OnHScroll(SB_LINEDOWN, 0, nullptr);
    AfxPumpMessages();
    const CRect r = v->m_pane.m_rcLastPaint;
    if (c.strip) {
      EXPECT_EQ(r.Width(), before.ToPixel(v->m_horz.m_nOrigin)) << c.scale << ": the uncovered strip only";
      EXPECT_EQ(r.right, pane.right) << c.scale;
    } else {
      EXPECT_EQ(r.Width(), pane.Width()) << c.scale;
    }
  }
}

TEST_F(AudioViewSongTest, TheStatusTextShowsTheLabelScalesValueAndTheLinesHeight) {
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  Place(v, 10.0f, 0, 100.0f);  // a pixel is 10 samples across, 100 lane units down
  v->m_snap.m_bOn = FALSE;
  v->SetTimeFormat(2);
  auto text = [v](int code, int x, int y) {
    CString s;
    v->AsPane(code, [&] { s = v->StatusTextAt(CPoint(x, y)); });
    return std::string(s.GetString());
  };
  constexpr int P = CAudioLabelWnd::ScalePercent, D = CAudioLabelWnd::ScaleDb, S = CAudioLabelWnd::ScaleSamples;
  constexpr int L = CAudioView::PaneLanes, B = CAudioView::PaneLabels;
  // y in pixels: 0 the lane's top (+1), 82 a little above half-way up (0.49),
  // 164 the centre line (0), 327 the bottom (-0.99); 16-bit audio.
  struct Case {
    int mode, code, y;
    const char* want;
  } cases[] = {
      {P, L, 0, "X = 500, Y = 100 %"},    {P, L, 82, "X = 500, Y = 49 %"},  {P, L, 327, "X = 500, Y = 99 %"},
      {D, L, 0, "X = 500, Y = 0.0 dB"},   {D, L, 82, "X = 500, Y = -6.2 dB"}, {D, L, 327, "X = 500, Y = -0.1 dB"},
      {D, L, 164, "X = 500"},             {S, L, 82, "X = 500, Y = 16056"},  {S, L, 0, "X = 500, Y = 32768"},
      {P, B, 82, "Y = 49%"},              {D, B, 82, "Y = -45dB"},           {D, B, 0, "Y = 0dB"},
      {S, B, 82, "Y = 16056"},
  };
  for (const Case& c : cases) {
    v->m_labels.SetScaleMode(c.mode);
    EXPECT_EQ(text(c.code, 50, c.y), c.want) << c.mode << " " << c.code << " " << c.y;
  }

  // The Line tool: its height against its lane's centre while it draws, in
  // percent whatever the scale, the ordinary text otherwise.
  v->m_labels.SetScaleMode(D);
  ASSERT_TRUE(v->SelectTool(CAudioTool::ToolLine));
  EXPECT_EQ(text(L, 50, 82), "X = 500, Y = -6.2 dB") << "nothing drawn yet";
  v->AsPane(L, [&] { v->m_pTool->OnLButtonDown(0, 50, 100, MK_LBUTTON); });
  ASSERT_NE(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(text(L, 50, 82), "X = 500, Y = 49%");
  EXPECT_EQ(text(L, 50, 246), "X = 500, Y = -50%");
  EXPECT_EQ(text(B, 50, 82), "Y = 49%");
  v->m_pTool->Cancel();
}
