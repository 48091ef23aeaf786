// The time ruler: its conversions, horizontal scrolling shared by the
// panes of its column, the zoom steps and their history, the zoom fader
// and the panes following, the document's hints (timebase, Now with and
// without Scroll Lock, the selection), the inverted Now line, and the mouse
// in its two rows: Now and range selection, markers pressed, copied, moved
// and deleted, loop and punch points dragged, the empty marker row.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MarkerTestSupport.h"
#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "CAppViewMixIn.h"
#include "CTrack.h"
#include "CDialog.h"
#include "CMarkerDlg.h"
#include "CMarkerList.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocTestSupport.h"
#include "CTimeRulerView.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "CView.h"
#include "CZoomFader.h"
#include "CMenu.h"
#include "CursorRes.h"
#include "ScreenColors.h"
#include "SongCmdRes.h"
#include "TransportRes.h"
#include "DocHints.h"
#include "MarkerDlgRes.h"
#include "TimeRulerRes.h"
#include "win32/Win32Beep.h"

namespace {

// A time pane below the ruler: it scrolls its own origin through the
// ruler's rules and records the hints it hears.
class CTimePane : public CView {
  DECLARE_DYNCREATE(CTimePane)
 public:
  BOOL OnScroll(UINT code, UINT pos, BOOL bDoScroll) override {
    // The low byte holds the horizontal code, and 0xFF there means that the scroll is vertical
    // only. Until m_pRuler is set the pane refuses to scroll at all.
    if (!m_pRuler || LOBYTE(code) == 0xFF) return FALSE;
    LONG p = (LONG)pos;
    // WM_HSCROLL carries just 16 bits of position, and song times run past that, so for the thumb
    // codes the position is read from the bar itself.
    if (LOBYTE(code) == SB_THUMBPOSITION || LOBYTE(code) == SB_THUMBTRACK)
      if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) p = bar->GetScrollPos();
    // With bDoScroll FALSE this only asks whether the scroll would move anything, and the origin
    // stays as it is. The bar is therefore set only after a real scroll that changed the origin.
    const BOOL changed = m_pRuler->ComputeHScroll(LOBYTE(code), p, bDoScroll, m_nOrigin);
    if (changed && bDoScroll)
      if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) bar->SetScrollPos((int)m_nOrigin);
    return changed;
  }
  // The base handler, which in MFC invalidates the view, is not called, so a hint by itself leaves
  // this pane unpainted.
  void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_hints.push_back((int)lHint); }
  CTimeRulerView* m_pRuler = nullptr;
  LONG m_nOrigin = 0;
  std::vector<int> m_hints;
};
IMPLEMENT_DYNCREATE(CTimePane, CView)

// The ruler with the clip boxes of its paints recorded.
class CRecordingRuler : public CTimeRulerView {
  DECLARE_DYNCREATE(CRecordingRuler)
 public:
  // The clip box is read before the base class draws. It shows which part of the view was invalid,
  // so a test can tell a narrow repaint from a full one.
  void OnDraw(CDC* pDC) override {
    CRect clip;
    pDC->GetClipBox(&clip);
    m_paints.push_back(clip);
    CTimeRulerView::OnDraw(pDC);
  }
  std::vector<CRect> m_paints;
};
IMPLEMENT_DYNCREATE(CRecordingRuler, CTimeRulerView)

class CPlainPane : public CView {
  DECLARE_DYNCREATE(CPlainPane)
};
IMPLEMENT_DYNCREATE(CPlainPane, CView)

// The frame: it hears the fader's notifications, and as an application
// view it works on the tracks the test names.
class CHost : public CWnd, public CAppViewMixIn {
 public:
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    // A control's WM_COMMAND has its id in the low word and its notification code in the high
    // word, and they are stored as that pair. TRUE marks the command as handled.
    m_commands.push_back({LOWORD(w), HIWORD(w)});
    return TRUE;
  }
  CBaseAppViewFactory* GetFactory() override { return nullptr; }
  UINT GetViewId() override { return 0; }
  // The flag is ignored: the answer is what the test put in m_tracks, and FALSE while that is
  // empty. With a single number in it the ruler selects that track along with the range.
  BOOL GetAllTracks(BOOL, CSet<int>* pNumbers) override {
    for (int n : m_tracks) pNumbers->Add(n);
    return !m_tracks.empty();
  }
  std::vector<std::pair<int, int>> m_commands;
  std::vector<int> m_tracks;
};

struct Beeps : IBeepSink {
  // A tone of frequency 0 is not counted, so n is the number of audible tones.
  void Tone(DWORD freq, DWORD) override { n += freq != 0; }
  int n = 0;
};

// Builds a real frame around a 2 by 2 splitter. The ruler sits above the time pane in column 1, so
// the two share one horizontal bar, and plain panes fill column 0. Tests drive the ruler by
// messages, by mouse events and by hints of the document, then read the ruler, the pane, the song
// and the host's recorded commands.
class TimeRulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureApplication();
    InstallMarkerDialog();
    // The old sink is kept for TearDown to put back, because this one is a member and ends with
    // the fixture.
    m_oldBeeps = SetBeepSink(&m_beeps);
    m_doc = doctest::OpenPlainSong();
    ASSERT_NE(m_doc, nullptr);
    m_seq = m_doc->GetSeq();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Ruler", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 300), nullptr, 0));
    m_host.ShowWindow(SW_SHOW);
    m_splitter = std::make_unique<CSplitterWndEx>(nullptr, nullptr);
    ASSERT_TRUE(m_splitter->CreateStatic(&m_host, 2, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
    CCreateContext ctx;
    // The views get their document from this context. Without it the hints sent by NotifyViews
    // would not reach the ruler or the pane.
    ctx.m_pCurrentDoc = m_doc;
    ctx.m_pCurrentFrame = &m_host;
    const int rowHeight = 2 * 16 + 2;
    ASSERT_TRUE(m_splitter->CreateView(0, 0, RUNTIME_CLASS(CPlainPane), CSize(100, rowHeight), &ctx));
    ASSERT_TRUE(m_splitter->CreateView(0, 1, RUNTIME_CLASS(CRecordingRuler), CSize(600, rowHeight), &ctx));
    ASSERT_TRUE(m_splitter->CreateView(1, 0, RUNTIME_CLASS(CPlainPane), CSize(100, 200), &ctx));
    ASSERT_TRUE(m_splitter->CreateView(1, 1, RUNTIME_CLASS(CTimePane), CSize(600, 200), &ctx));
    CRect client;
    m_host.GetClientRect(&client);
    m_splitter->MoveWindow(&client);
    ruler = dynamic_cast<CRecordingRuler*>(m_splitter->GetPane(0, 1));
    pane = dynamic_cast<CTimePane*>(m_splitter->GetPane(1, 1));
    ASSERT_TRUE(ruler && pane);
    // Must be set before the first scroll of the column, since the pane's OnScroll returns FALSE
    // without a ruler and its origin would then stay behind.
    pane->m_pRuler = ruler;
    m_fader = std::make_unique<CZoomFader>(10000.0f, 0.03125f, 10000.0f, 0.03125f, 10000.0f, 10000.0f, TRUE, TRUE,
                                           "Zoom", "(?)", TRUE, 128, 64, FALSE, TRUE, FALSE, FALSE, 0.0f, 4, FALSE,
                                           GetSysColor(COLOR_BTNTEXT), FALSE);
    ASSERT_TRUE(m_fader->Create(WS_VISIBLE, CRect(0, 0, 80, 12), m_splitter.get(), IDC_HORZ_ZOOM_FADER));
    // The fader is a child of the splitter, but its notifications go to the owner, so they end up
    // in m_host.m_commands.
    m_fader->SetOwnerWnd(&m_host);
    // No frame runs the initial update here, so it is called by hand, once the splitter, the pane
    // and the fader are all in place. The pump then works off what the setup has posted.
    ruler->OnInitialUpdate();
    AfxPumpMessages();
    CRect rc;
    ruler->GetClientRect(&rc);
    // Taken after the layout has settled. Tests compute expected origins and ranges from W, so
    // they hold for whatever width the pane really got, as long as it is above 300 pixels.
    W = rc.Width();
    ASSERT_GT(W, 300);
    H = ruler->GetRowHeight();
    ASSERT_GE(rc.Height(), 2 * H) << "both rows show";
    // Notifications from the setup are dropped, so a test sees those of its own actions.
    m_host.m_commands.clear();
  }
  void TearDown() override {
    // The modal hook and the key states outlast a test, and hooks may refer to locals of a test
    // that has ended. They are reset first, also when an assertion left the test early.
    CDialog::SetModalHook(nullptr);
    AfxSetAsyncKeyState(VK_SHIFT, false);
    AfxSetAsyncKeyState(VK_CONTROL, false);
    // Has to come before the splitter goes, as ruler points to a pane that ends with it. A test
    // that stopped in the middle of a drag still holds the capture here.
    if (ruler && CWnd::GetCapture() == ruler) ReleaseCapture();
    // The children go before their parent window, and the document is closed only after the views
    // on it are gone. The beep sink is put back last.
    m_fader.reset();
    m_splitter.reset();
    m_host.DestroyWindow();
    doctest::CloseSongsUnsaved();
    SetBeepSink(m_oldBeeps);
  }

  // The zoom command in the form the panes post it (code 2).
  void Command(UINT id, int code = 2) { ruler->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); }
  void AddMarker(LONG t, const char* name) { markertest::AddMarker(m_seq, t, name); }
  std::vector<std::pair<LONG, std::string>> Markers() const { return markertest::Markers(m_seq); }
  // The pixel column of a song time, and the middle of row 0 and row 1.
  int X(LONG t) const { return ruler->TimeToX(t - ruler->m_nOrigin); }
  int Row0() const { return H / 2; }
  int Row1() const { return H + H / 2; }
  QWidget* Widget() const { return ruler->AfxGetWidget(); }
  void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(Widget(), Qt::LeftButton, m, QPoint(x, y));
  }
  void Move(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    // The event is built by hand so that it names the left button as held, which is what a drag
    // looks like. It does so even where a test moves without having pressed.
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), Widget()->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                  Qt::LeftButton, m);
    QApplication::sendEvent(Widget(), &e);
  }
  void Release(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseRelease(Widget(), Qt::LeftButton, m, QPoint(x, y));
  }
  // Stops halfway before it goes on to x1, so the ruler sees two moves between press and release.
  // Code that notified on each move would show up as more than one hint.
  void Drag(int x0, int x1, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Press(x0, y, m);
    Move((x0 + x1) / 2, y, m);
    Move(x1, y, m);
    Release(x1, y, m);
  }
  // The position in the history, which stands at 0 for a freshly opened song. An undo lowers it
  // and a redo raises it again, so it counts the steps now in force.
  int UndoSteps() const { return m_doc->GetUndoHistory().GetPos(); }
  // Snapping to quarter notes at the song's timebase.
  void SnapQuarters() {
    ruler->m_snapGrid.m_bOn = TRUE;
    ruler->m_snapGrid.m_nLength = m_seq->m_nTimebase;
  }

  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CHost m_host;
  std::unique_ptr<CSplitterWndEx> m_splitter;
  std::unique_ptr<CZoomFader> m_fader;
  // Both pointers are borrowed: the panes belong to the splitter and are gone once it is reset.
  CRecordingRuler* ruler = nullptr;
  CTimePane* pane = nullptr;
  // The ruler's client width and the height of one of its rows, in pixels. Both are filled in at
  // the end of SetUp.
  int W = 0, H = 0;
  Beeps m_beeps;
  IBeepSink* m_oldBeeps = nullptr;
};

// Pixels are t * zoom / timebase, cut towards zero: 100 ticks at zoom 13 give 1300 / 120 = 10, and
// both 11 and -11 ticks at zoom 10 give 0. The result is clamped to 16 bits, so 393204 ticks land
// on 32767 exactly, while 393228 would be 32769 and are held there. 0x7FFFFFFF * 1000 does not fit
// 32 bits, hence the wide product.
TEST_F(TimeRulerTest, TicksAndPixelsConvertWith64BitProductsClampedToAColumn) {
  const struct {
    int zoom, timebase;
    LONG t;
    int x;
  } toX[] = {
      {10, 120, 120, 10},       {10, 120, -120, -10},         {10, 120, 11, 0},        {10, 120, -11, 0},
      {13, 120, 100, 10},       {1000, 120, 0x7FFFFFFF, 32767}, {1000, 120, -0x7FFFFFFF, -32768},
      {10, 120, 393204, 32767}, {10, 120, 393228, 32767},    {1, 480, 100000000, 32767}, {1000, 24, 600, 25000},
  };
  for (const auto& c : toX) {
    ruler->m_nZoom = c.zoom;
    ruler->m_nTimebase = c.timebase;
    EXPECT_EQ(ruler->TimeToX(c.t), c.x) << c.t << " ticks at zoom " << c.zoom;
  }
  const struct {
    int zoom, timebase, x;
    LONG t;
  } toTime[] = {{10, 120, 10, 120}, {7, 120, 1, 17}, {7, 120, -1, -17}, {1, 120, 32767, 3932040}, {1000, 120, 5, 0}};
  // The way back is x * timebase / zoom, cut in the same way: 1 pixel at zoom 7 is 120 / 7 = 17
  // ticks, and 5 pixels at zoom 1000 are 600 / 1000 = 0.
  for (const auto& c : toTime) {
    ruler->m_nZoom = c.zoom;
    ruler->m_nTimebase = c.timebase;
    EXPECT_EQ(ruler->XToTime(c.x), c.t) << c.x << " px at zoom " << c.zoom;
  }
  // Round trips lose less than a pixel's worth of ticks.
  ruler->m_nZoom = 7;
  ruler->m_nTimebase = 120;
  // Both conversions cut, so the result can only fall short. 1000 ticks give column 58 and come
  // back as 994. The extra 1 in the lower bound covers the second cut: 17 ticks give column 0 and
  // come back as 0, a whole 17 less.
  for (LONG t : {0L, 1L, 16L, 17L, 1000L, 12345L}) {
    const LONG back = ruler->XToTime(ruler->TimeToX(t));
    EXPECT_LE(back, t);
    EXPECT_GT(back, t - ruler->XToTime(1) - 1);
  }
}

// The expected steps fit a quarter more going in, rounded up, and a fifth less going out, cut: 10
// gives 12.5 and so 13, 1 still gets to 2, and 3 gives 2.4 and so 2. Results stay within 1 to
// 1000, and Shift goes straight to the limit.
TEST_F(TimeRulerTest, ZoomStepsOfTheCommandsAndTheirLimits) {
  const struct {
    UINT id;
    int from;
    bool shift;
    int to;
  } cases[] = {
      {ID_ZOOM_IN_HORZ, 10, false, 13},    {ID_ZOOM_IN_HORZ, 999, false, 1000}, {ID_ZOOM_IN_HORZ, 1000, false, 1000},
      {ID_ZOOM_IN_HORZ, 1, false, 2},      {ID_ZOOM_IN_HORZ, 4, false, 5},      {ID_ZOOM_IN_HORZ, 10, true, 1000},
      {ID_ZOOM_OUT_HORZ, 10, false, 8},    {ID_ZOOM_OUT_HORZ, 2, false, 1},     {ID_ZOOM_OUT_HORZ, 1, false, 1},
      {ID_ZOOM_OUT_HORZ, 1000, false, 800}, {ID_ZOOM_OUT_HORZ, 3, false, 2},    {ID_ZOOM_OUT_HORZ, 500, true, 1},
  };
  for (const auto& c : cases) {
    // Written directly rather than through SetZoom, so each row starts from its own zoom whatever
    // the row before it left behind.
    ruler->m_nZoom = c.from;
    // Set before the command is sent, because the handler reads the key state while it runs.
    AfxSetAsyncKeyState(VK_SHIFT, c.shift);
    Command(c.id);
    EXPECT_EQ(ruler->m_nZoom, c.to) << (c.id == ID_ZOOM_IN_HORZ ? "in" : "out") << " from " << c.from
                                    << (c.shift ? " with Shift" : "");
  }
  AfxSetAsyncKeyState(VK_SHIFT, false);
  // Enabled while a step is possible.
  CCmdUI ui;
  // The values on either side of both limits: at 1 only zooming in is possible, at 1000 only
  // zooming out, and at 2 and 999 both are.
  for (int zoom : {1, 2, 999, 1000}) {
    ruler->m_nZoom = zoom;
    ui.m_nID = ID_ZOOM_IN_HORZ;
    ui.DoUpdate(ruler, FALSE);
    EXPECT_EQ(ui.m_bEnabled, zoom < 1000) << "in at " << zoom;
    ui.m_nID = ID_ZOOM_OUT_HORZ;
    ui.DoUpdate(ruler, FALSE);
    EXPECT_EQ(ui.m_bEnabled, zoom >= 2) << "out at " << zoom;
  }
  // The plain command form is not the zoom's.
  ruler->m_nZoom = 10;
  Command(ID_ZOOM_IN_HORZ, 0);
  EXPECT_EQ(ruler->m_nZoom, 10);
}

TEST_F(TimeRulerTest, SetZoomKeepsAVisibleNowCentredElseTheOriginAndFeedsTheFaderAndPanes) {
  // 0, 1001 and -3 lie outside 1 to 1000, and 10 is the zoom already set. All four must return
  // before a history step is stored, or ZoomBack would later appear to do nothing.
  for (int bad : {0, 1001, -3, 10}) {
    ruler->SetZoom(bad);
    EXPECT_EQ(ruler->m_nZoom, 10) << bad;
  }
  EXPECT_TRUE(ruler->m_zoomHistory.empty()) << "ignored zooms leave no step";
  // Now inside the span: centred at the new zoom.
  ruler->ScrollColumnTo(15000);
  ASSERT_EQ(ruler->m_nOrigin, 15000);
  // At zoom 10 a pixel is 12 ticks, so a pane wider than 300 pixels shows over 3600 ticks, and
  // 17000 is in view from 15000.
  ruler->m_nNow = 17000;
  ruler->SetZoom(13);
  EXPECT_EQ(ruler->m_nZoom, 13);
  // XToTime already works with the new zoom here. With W at 600, half the pane is 300 * 120 / 13 =
  // 2769 ticks, which gives an origin of 14231.
  EXPECT_EQ(ruler->m_nOrigin, 17000 - ruler->XToTime(W / 2));
  EXPECT_EQ(pane->m_nOrigin, ruler->m_nOrigin) << "the column scrolls together";
  AfxPumpMessages();
  EXPECT_FLOAT_EQ(m_fader->m_fValue, 13.0f);
  EXPECT_NE(std::find(m_host.m_commands.begin(), m_host.m_commands.end(),
                      std::make_pair((int)IDC_HORZ_ZOOM_FADER, (int)CZoomFader::NotifyChanged)),
            m_host.m_commands.end())
      << "the fader notifies its owner";
  // Now outside it: the origin stays.
  ruler->m_nNow = 100;
  const LONG origin = ruler->m_nOrigin;
  ruler->SetZoom(40);
  EXPECT_EQ(ruler->m_nOrigin, origin);
  // A visible Now near the start cannot take the origin below 0.
  ruler->ScrollColumnTo(0);
  ruler->m_nNow = 10;
  // At zoom 20 half the pane is more than 900 ticks, so centring on 10 would give a negative
  // origin, and it is held at 0.
  ruler->SetZoom(20);
  EXPECT_EQ(ruler->m_nOrigin, 0);
  // The history, newest first, goes back step by step.
  ASSERT_EQ(ruler->m_zoomHistory.size(), 3u);
  EXPECT_EQ(ruler->m_zoomHistory[0].nZoom, 40);
  EXPECT_EQ(ruler->m_zoomHistory[0].nOrigin, 0);
  ruler->ZoomBack();
  EXPECT_EQ(ruler->m_nZoom, 40);
  EXPECT_EQ(ruler->m_nOrigin, 0);
  // The stored origin is put back as it was, with no new centring, although Now has been moved
  // since that step was stored.
  ruler->ZoomBack();
  EXPECT_EQ(ruler->m_nZoom, 13);
  EXPECT_EQ(ruler->m_nOrigin, origin);
  EXPECT_EQ(pane->m_nOrigin, origin);
  ruler->ZoomBack();
  EXPECT_EQ(ruler->m_nZoom, 10);
  EXPECT_EQ(ruler->m_nOrigin, 15000);
  ruler->ZoomBack();
  EXPECT_EQ(ruler->m_nZoom, 10) << "an empty history changes nothing";
}

TEST_F(TimeRulerTest, ZoomToARangeFitsItAndPutsNowInItsMiddle) {
  // The ticks that W pixels show at zoom 20, so fitting the range has to give 20 back. With W at
  // 600 that is 3600 ticks, and the middle lies at 480 + 1800.
  const LONG to = (LONG)W * 120 / 20;  // zoom 20 across the pane
  ruler->ZoomToRange(480, 480 + to);
  EXPECT_EQ(ruler->m_nZoom, 20);
  EXPECT_EQ(ruler->m_nOrigin, 480);
  EXPECT_EQ(pane->m_nOrigin, 480);
  EXPECT_EQ(m_seq->GetNow(), 480 + to / 2);
  EXPECT_EQ(ruler->m_nNow, 480 + to / 2) << "the ruler hears of Now";
  ASSERT_EQ(ruler->m_zoomHistory.size(), 1u);
  // Too narrow (zoom above 1000), too wide (below 1) or empty: nothing.
  for (auto [a, b] : {std::pair<LONG, LONG>{0, 10}, {0, 100000000}, {7, 7}}) {
    ruler->ZoomToRange(a, b);
    EXPECT_EQ(ruler->m_nZoom, 20);
  }
  EXPECT_EQ(ruler->m_zoomHistory.size(), 1u);
  // A range from the origin scrolls nothing, yet the column repaints at the
  // new zoom and the fader shows it.
  ruler->ScrollColumnTo(0);
  // Clears the pane's update region first. The origin stays at 0 in the next zoom, so no scroll
  // invalidates the pane, and an update rectangle found afterwards must come from the zoom itself.
  pane->UpdateWindow();
  CRect stale;
  ASSERT_FALSE(pane->GetUpdateRect(&stale));
  ruler->ZoomToRange(0, (LONG)W * 120 / 40);
  EXPECT_EQ(ruler->m_nZoom, 40);
  EXPECT_TRUE(pane->GetUpdateRect(&stale)) << "the pane below is to be repainted";
  EXPECT_FLOAT_EQ(m_fader->m_fValue, 40.0f);
  // Takes back the zoom to 40, so the ruler is at 20 again with one step in its history.
  // CenterOnTime then adds the second one counted below.
  ruler->ZoomBack();
  // Centring keeps the zoom (within rounding) and puts t in the middle.
  ruler->CenterOnTime(20000);
  EXPECT_NEAR(ruler->m_nZoom, 20, 1);
  EXPECT_NEAR(m_seq->GetNow(), 20000, 120);
  EXPECT_EQ(ruler->m_zoomHistory.size(), 2u);
}

TEST_F(TimeRulerTest, HorizontalScrollRowByRow) {
  m_seq->m_nNow = 0;
  // The pane's width in ticks. Paging moves by this amount, so the rows below are written in terms
  // of S and fit any width.
  const LONG S = ruler->GetPaneSpan();
  ASSERT_EQ(S, ruler->XToTime(W));
  const LONG end = m_seq->GetEndTime();
  const struct {
    UINT code;
    LONG origin, pos;
    int lineBeats;
    BOOL changed;
    LONG after;
  } rows[] = {
      {SB_LINELEFT, 0, 0, 1, FALSE, 0},         {SB_LINELEFT, 50, 0, 1, TRUE, 0},
      {SB_LINELEFT, 500, 0, 1, TRUE, 380},      {SB_LINELEFT, 500, 0, 4, TRUE, 20},
      {SB_LINERIGHT, 0, 0, 1, TRUE, 120},       {SB_LINERIGHT, 0, 0, 4, TRUE, 480},
      {SB_PAGELEFT, S + 5, 0, 1, TRUE, 5},      {SB_PAGELEFT, S - 5, 0, 1, TRUE, 0},
      {SB_PAGELEFT, 0, 0, 1, FALSE, 0},         {SB_PAGERIGHT, 7, 0, 1, TRUE, 7 + S},
      {SB_THUMBPOSITION, 10, 10, 1, FALSE, 10}, {SB_THUMBPOSITION, 10, 999, 1, TRUE, 999},
      {SB_THUMBTRACK, 10, 0, 1, TRUE, 0},       {SB_LEFT, 0, 0, 1, FALSE, 0},
      {SB_LEFT, 3, 0, 1, TRUE, 0},              {SB_RIGHT, end, 0, 1, FALSE, end},
      {SB_RIGHT, end + 1, 0, 1, TRUE, end},     {SB_ENDSCROLL, 40, 0, 1, FALSE, 40},
      {77, 40, 0, 1, FALSE, 40},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "code " << r.code << " at " << r.origin);
    ruler->m_nLineBeats = r.lineBeats;
    LONG origin = r.origin;
    // Asked first without scrolling, then with it. Both calls must give the same answer, since a
    // caller may rely on the first to decide whether to make the second.
    EXPECT_EQ(ruler->ComputeHScroll(r.code, r.pos, FALSE, origin), r.changed);
    EXPECT_EQ(origin, r.origin) << "asking moves nothing";
    EXPECT_EQ(ruler->ComputeHScroll(r.code, r.pos, TRUE, origin), r.changed);
    EXPECT_EQ(origin, r.after);
  }
  ruler->m_nLineBeats = 1;
  // The shared bar drives the whole column.
  m_splitter->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0),
                          (LPARAM)m_splitter->GetSharedScrollBar(SB_HORZ, 1)->m_hWnd);
  EXPECT_EQ(ruler->m_nOrigin, 120);
  EXPECT_EQ(pane->m_nOrigin, 120);
  EXPECT_EQ(m_splitter->GetSharedScrollBar(SB_HORZ, 1)->GetScrollPos(), 120);
  int lo = -1, hi = -1;
  m_splitter->GetSharedScrollBar(SB_HORZ, 1)->GetScrollRange(&lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, end + S) << "the range reaches a pane past the song's end";
}

TEST_F(TimeRulerTest, ANewTimebaseRescalesOriginNowAndGrid) {
  ruler->ScrollColumnTo(1000);
  ruler->m_nNow = 1234;
  SnapQuarters();
  // The low word is the old timebase and the high word the new one, so times in ticks grow by 480
  // / 120 = 4: 1234 becomes 4936 and the grid of 120 becomes 480. Were one of them left out, it
  // would point at a different musical place than the others.
  m_doc->NotifyViews(nullptr, HINT_TIMEBASE, MAKELPARAM(120, 480));
  EXPECT_EQ(ruler->m_nTimebase, 480);
  EXPECT_EQ(ruler->m_nOrigin, 4000);
  EXPECT_EQ(ruler->m_nNow, 4936);
  EXPECT_EQ(ruler->m_snapGrid.m_nLength, 480);
  EXPECT_EQ(ruler->m_snapGrid.m_nTimebase, 480);
  EXPECT_EQ(ruler->TimeToX(480), 10) << "the zoom stays in pixels per quarter note";
}

TEST_F(TimeRulerTest, NowMovingOutOfViewScrollsUnlessScrollLockIsOn) {
  const LONG S = ruler->GetPaneSpan();
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 5 * S);
  EXPECT_EQ(ruler->m_nNow, 5 * S);
  // Five spans on is outside the view from 0, so the origin goes to where Now is in the middle of
  // the pane, half a span before it.
  EXPECT_EQ(ruler->m_nOrigin, 5 * S - S / 2);
  EXPECT_EQ(pane->m_nOrigin, ruler->m_nOrigin);
  // Scroll Lock on: a press of the key the layer receives turns it.
  QTest::keyClick(Widget(), Qt::Key_ScrollLock);
  // The low bit of GetKeyState is the toggle, not whether the key is down. The assertion makes
  // sure that Scroll Lock is really on before the hint is sent.
  ASSERT_EQ(GetKeyState(VK_SCROLL) & 1, 1);
  const LONG origin = ruler->m_nOrigin;
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 20 * S);
  EXPECT_EQ(ruler->m_nNow, 20 * S);
  EXPECT_EQ(ruler->m_nOrigin, origin);
  // Turned off again by hand, because TearDown resets Shift and Control but not this toggle, and
  // later tests count on the view following Now.
  QTest::keyClick(Widget(), Qt::Key_ScrollLock);
  EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 0);
}

TEST_F(TimeRulerTest, TheNowLineIsInvertedAndMovingItBackRestoresEveryPixel) {
  ruler->Invalidate(TRUE);
  ruler->UpdateWindow();
  const QImage before = ruler->AfxGrab();
  // Logical coordinates on a grab of any device pixel ratio.
  auto at = [](const QImage& img, int x, int y) {
    const qreal d = img.devicePixelRatio();
    return img.pixel((int)(x * d), (int)(y * d)) & 0xFFFFFF;
  };
  const int x = X(ruler->m_nNow);
  // The bottom line of the view, below both rows, where no flag or number is drawn. The pixel 3
  // columns to the right of the line gives the plain background there.
  const int y = (int)(before.height() / before.devicePixelRatio()) - 1;
  ASSERT_GT(y, 2 * H) << "below the measure row";
  const QRgb face = at(before, x + 3, y);
  // The mask drops the alpha bits that the complement sets, as the helper above has already
  // removed them from its side.
  EXPECT_EQ(at(before, x, y), ~face & 0xFFFFFF) << "the line inverts what is under it";
  // Moved within the view and back: drawn and erased by inversion alone.
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 1200);
  const QImage moved = ruler->AfxGrab();
  EXPECT_EQ(at(moved, X(1200), y), ~face & 0xFFFFFF);
  EXPECT_EQ(at(moved, x, y), face) << "the old line is erased";
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 0);
  // Inverting the same column twice gives back the first colours, so the whole picture must match.
  // One inversion too many or too few would leave a line standing.
  EXPECT_EQ(ruler->AfxGrab(), before);
  // The same column: only the time changes.
  m_doc->NotifyViews(nullptr, HINT_NOW_TIME, 5);
  EXPECT_EQ(ruler->m_nNow, 5);
  EXPECT_EQ(ruler->AfxGrab(), before);
}

TEST_F(TimeRulerTest, AClickInTheMeasureRowMovesNowToTheSnappedTimeAndShiftExtends) {
  SnapQuarters();
  // The click has the precision of a pixel: 1000 ticks are column 83, which reads back as 996 and
  // then snaps to 960.
  const int x = ruler->TimeToX(1000);  // 1000 ticks snap to 960
  Press(x, Row1());
  Release(x, Row1());
  EXPECT_EQ(m_seq->GetNow(), 960);
  EXPECT_EQ(ruler->m_nNow, 960);
  EXPECT_EQ(ruler->m_nDragMode, CTimeRulerView::ModeIdle);
  // Shift extends Thru after the middle of the range, From before it.
  CTrkEvtSelection* sel = m_doc->GetSelection();
  // The middle of this range is about 959. The click at 1700 snaps to 1680 and so moves Thru, and
  // the one at 250 snaps to 240 and moves From. A Shift-click stores the snapped time itself in
  // Thru, where a drag stores one tick less.
  sel->SetTimeRange(480, 1439);
  Press(ruler->TimeToX(1700), Row1(), Qt::ShiftModifier);
  Release(ruler->TimeToX(1700), Row1(), Qt::ShiftModifier);
  EXPECT_EQ(sel->GetFrom(), 480);
  EXPECT_EQ(sel->GetThru(), 1680);
  Press(ruler->TimeToX(250), Row1(), Qt::ShiftModifier);
  Release(ruler->TimeToX(250), Row1(), Qt::ShiftModifier);
  EXPECT_EQ(sel->GetFrom(), 240);
  EXPECT_EQ(sel->GetThru(), 1680);
  EXPECT_EQ(m_seq->GetNow(), 960) << "extending does not move Now";
}

TEST_F(TimeRulerTest, ADragInTheMeasureRowSelectsTheSnappedRangeWithOneHint) {
  SnapQuarters();
  // Hints from the setup are dropped, so the count below covers this drag alone.
  pane->m_hints.clear();
  Drag(ruler->TimeToX(130), ruler->TimeToX(1100), Row1());
  CTrkEvtSelection* sel = m_doc->GetSelection();
  // 130 ticks read back as 120 from column 10, and 1100 as 1092 from column 91, which snaps to
  // 1080. Thru is the last tick inside the range, hence 1079.
  EXPECT_EQ(sel->GetFrom(), 120);
  EXPECT_EQ(sel->GetThru(), 1079);
  EXPECT_EQ(std::count(pane->m_hints.begin(), pane->m_hints.end(), (int)HINT_SELECTION_RANGE), 1);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // Right to left gives the same range.
  Drag(ruler->TimeToX(1100), ruler->TimeToX(130), Row1());
  EXPECT_EQ(sel->GetFrom(), 120);
  EXPECT_EQ(sel->GetThru(), 1079);
}

TEST_F(TimeRulerTest, TheRulerOfAOneTrackViewSelectsThatTrackWithTheRange) {
  SnapQuarters();
  // The tracks have to exist in the song before one of them can be selected. The host's m_tracks
  // merely says which of them the frame works on.
  for (int n : {1, 2}) CTrack::Create(m_seq, n);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  // A frame that works on two tracks: the range only.
  m_host.m_tracks = {1, 2};
  Drag(ruler->TimeToX(120), ruler->TimeToX(480), Row1());
  EXPECT_EQ(sel->GetFrom(), 120);
  EXPECT_EQ(sel->GetThru(), 479);
  EXPECT_FALSE(sel->IsTrackSelected(2, FALSE));
  // On one track: that track is selected too, by a drag or a Shift-click.
  m_host.m_tracks = {2};
  Drag(ruler->TimeToX(240), ruler->TimeToX(960), Row1());
  EXPECT_EQ(sel->GetFrom(), 240);
  EXPECT_EQ(sel->GetThru(), 959);
  EXPECT_TRUE(sel->IsTrackSelected(2, FALSE));
  EXPECT_FALSE(sel->IsTrackSelected(1, FALSE));
  // Clears what the drag selected, so that track 2 can be selected below only through the
  // Shift-click.
  sel->SelectNone();
  Press(ruler->TimeToX(1440), Row1(), Qt::ShiftModifier);
  Release(ruler->TimeToX(1440), Row1(), Qt::ShiftModifier);
  EXPECT_TRUE(sel->IsTrackSelected(2, FALSE));
  EXPECT_EQ(sel->GetThru(), 1440);
}

TEST_F(TimeRulerTest, AMarkerPressedAndReleasedInPlaceStaysCtrlAddsACopy) {
  ruler->m_snapGrid.m_bOn = FALSE;
  AddMarker(480, "Verse");
  // One pixel to the right of the marker's time, so the press lands on its flag.
  const int x = X(480) + 1;
  Press(x, Row0());
  EXPECT_EQ(ruler->m_nDragMode, CTimeRulerView::ModeMarkerPressed);
  EXPECT_EQ(ruler->m_iMarker, 0);
  // A wobble of 2 pixels is still a click: the marker keeps its time and no undo step is made.
  Move(x + 2, Row0());
  Release(x + 2, Row0());
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "Verse"}}));
  EXPECT_EQ(UndoSteps(), 0);
  // With Ctrl the release adds a copy at the press, through the dialog.
  int dialogs = 0;
  // The hook runs when a modal dialog opens and answers it with OK, so the release below can
  // return. It must be set before that release.
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    EXPECT_EQ(d->m_nTemplateId, (UINT)IDD_MARKER);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  Press(x, Row0(), Qt::ControlModifier);
  Release(x + 1, Row0(), Qt::ControlModifier);
  EXPECT_EQ(dialogs, 1);
  // The copy takes the time of the press, not of the release: column 41 is 41 * 12 = 492, which is
  // 480 plus one pixel of 12 ticks. The release one column further on does not count.
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "Verse"}, {480 + ruler->XToTime(1), "Verse"}}));
  EXPECT_EQ(UndoSteps(), 1);
  // Cancel in the dialog adds nothing.
  CDialog::SetModalHook([](CDialog* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  Press(x, Row0(), Qt::ControlModifier);
  Release(x, Row0(), Qt::ControlModifier);
  EXPECT_EQ(Markers().size(), 2u);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(TimeRulerTest, ADraggedMarkerMovesInOneUndoStepAndDeleteRemovesIt) {
  SnapQuarters();
  AddMarker(480, "Chorus");
  // The grab is one pixel off the marker's time, which is less than the grid, so the drop still
  // snaps to 960.
  Drag(X(480) + 1, X(1000), Row0());
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{960, "Chorus"}}));
  EXPECT_EQ(UndoSteps(), 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "Chorus"}}));
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  // Delete takes the marker under the pointer.
  CPoint at(X(960) + 1, Row0());
  ruler->ClientToScreen(&at);
  // The key message carries no position, so the ruler has to find the marker from the cursor,
  // which is placed in screen coordinates first.
  SetCursorPos(at.x, at.y);
  ruler->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_TRUE(Markers().empty());
  // The redone move and the deletion, each a step of its own.
  EXPECT_EQ(UndoSteps(), 2);
}

TEST_F(TimeRulerTest, WhilePlayingACtrlClickMarkerTakesADefaultNameWithoutADialog) {
  CAppShell shell("RulerTest");
  shell.m_bPlaying = TRUE;
  ruler->m_snapGrid.m_bOn = FALSE;
  int dialogs = 0;
  // The hook would cancel a dialog, so if one opened, the count would be 1 and the marker would be
  // missing.
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Press(ruler->TimeToX(240), Row0(), Qt::ControlModifier);
  Release(ruler->TimeToX(240), Row0(), Qt::ControlModifier);
  shell.m_bPlaying = FALSE;
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(Markers().size(), 1u);
  EXPECT_EQ(Markers()[0].first, 240);
  EXPECT_EQ(Markers()[0].second, "A1");
}

TEST_F(TimeRulerTest, LoopPointsDragAndTheEndIsStoredOneTickBefore) {
  SnapQuarters();
  m_seq->m_Shuttle.bLoop = TRUE;
  m_seq->m_Shuttle.nStart = 480;
  m_seq->m_Shuttle.nEnd = 1919;
  // The end dragged later stores t - 1.
  Drag(X(1919), X(2400), Row0());
  // nEnd is the last tick that still belongs to the loop, so a drop at 2400 gives 2399 and the
  // start stays where it is.
  EXPECT_EQ(m_seq->m_Shuttle.nStart, 480);
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, 2399);
  // Dragged before the start it moves the start there too.
  Drag(X(2399), X(240), Row0());
  // Here both points become 240 and no tick is taken off, because the end may not lie before the
  // start.
  EXPECT_EQ(m_seq->m_Shuttle.nStart, 240);
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, 240);
  // With start = end, a later drop moves the end, an earlier the start.
  Drag(X(240) + 1, X(720), Row0());
  EXPECT_EQ(m_seq->m_Shuttle.nStart, 240);
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, 719);
  // By now the loop runs from 240 to 719, so this press takes hold of the start alone and the end
  // keeps its value.
  Drag(X(240) + 1, X(120), Row0());
  EXPECT_EQ(m_seq->m_Shuttle.nStart, 120);
  EXPECT_EQ(m_seq->m_Shuttle.nEnd, 719);
  // Punch points move the same way; neither is an undo step.
  m_seq->m_bRecAutoPunch = TRUE;
  m_seq->m_nPunchIn = 3000;
  m_seq->m_nPunchOut = 4000;
  Drag(X(4000), X(4800), Row0());
  EXPECT_EQ(m_seq->m_nPunchIn, 3000);
  // The punch-out time is stored as dropped, without the tick that a loop end loses.
  EXPECT_EQ(m_seq->m_nPunchOut, 4800);
  Drag(X(3000), X(2880), Row0());
  EXPECT_EQ(m_seq->m_nPunchIn, 2880);
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(TimeRulerTest, AClickOnTheEmptyMarkerRowSelectsTheRegionAroundItOrBeeps) {
  CTrkEvtSelection* sel = m_doc->GetSelection();
  auto click = [&](LONG t) {
    Press(ruler->TimeToX(t), Row0());
    Release(ruler->TimeToX(t), Row0());
  };
  // No markers, no loop, no punch: a beep and nothing selected.
  sel->SetTimeRange(7, 7);
  click(600);
  EXPECT_EQ(m_beeps.n, 1);
  EXPECT_EQ(sel->GetFrom(), 7);
  EXPECT_EQ(sel->GetThru(), 7);
  AddMarker(960, "B");
  AddMarker(1920, "C");
  const struct {
    // A region goes from one marker to the tick before the next, and before the first marker it
    // begins at 0.
    LONG t, from, thru;
  } cases[] = {{600, 0, 959}, {1200, 960, 1919}};
  for (const auto& c : cases) {
    click(c.t);
    EXPECT_EQ(sel->GetFrom(), c.from) << "at " << c.t;
    EXPECT_EQ(sel->GetThru(), c.thru) << "at " << c.t;
  }
  // A loop inside the region that holds the time replaces it.
  m_seq->m_Shuttle.bLoop = TRUE;
  m_seq->m_Shuttle.nStart = 1000;
  m_seq->m_Shuttle.nEnd = 1500;
  click(1200);
  EXPECT_EQ(sel->GetFrom(), 1000);
  EXPECT_EQ(sel->GetThru(), 1500);
  // Still the single beep of the first click: every later one found a region.
  EXPECT_EQ(m_beeps.n, 1);
}

TEST_F(TimeRulerTest, CursorsAreTheRulersOwnOverItsRows) {
  AddMarker(480, "M");
  for (HCURSOR h : {ruler->m_hTableTop, ruler->m_hMarkerDrag, ruler->m_hMarkerCopy, ruler->m_hMarkerMove})
    EXPECT_NE(h, nullptr) << "loaded from the program's cursors";
  Move(X(480) + 1, Row0());
  // Over the flag the cursor offers to move the marker, and beside it in the same row it is the
  // plain one of the row.
  EXPECT_EQ(GetCursor(), ruler->m_hMarkerMove);
  Move(X(3000), Row0());
  EXPECT_EQ(GetCursor(), ruler->m_hTableTop);
  Move(X(3000), Row1());
  EXPECT_EQ(AfxStandardCursorId(GetCursor()), 32512u) << "the arrow below the marker row";
  Press(X(480) + 1, Row0(), Qt::ControlModifier);
  EXPECT_EQ(GetCursor(), ruler->m_hMarkerCopy);
  // Windows sends this message when a mode has to end early. The ruler must then drop the press
  // and give up the capture, or later mouse input would still go to it.
  ruler->SendMessage(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(ruler->m_nDragMode, CTimeRulerView::ModeIdle);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(TimeRulerTest, MarkersLoopAndPunchShowInTheirColoursAboveTheMeasureNumbers) {
  AddMarker(480, "Verse");
  m_seq->m_Shuttle.bLoop = TRUE;
  m_seq->m_Shuttle.nStart = 960;
  m_seq->m_Shuttle.nEnd = 1920;
  m_seq->m_bRecAutoPunch = TRUE;
  m_seq->m_nPunchIn = 2400;
  m_seq->m_nPunchOut = 2880;
  ruler->Invalidate(TRUE);
  ruler->UpdateWindow();
  // Read in a fixed pixel format, so the exact comparisons of colours below do not depend on the
  // format of the grab.
  const QImage img = ruler->AfxGrab().convertToFormat(QImage::Format_RGB32);
  const int F = ruler->GetFlagWidth();
  auto at = [&](int x, int y) {
    const qreal d = img.devicePixelRatio();
    const QRgb p = img.pixel((int)(x * d), (int)(y * d));
    // QRgb keeps red in the high byte and COLORREF keeps it in the low one, so the value is put
    // together anew before it is compared with screen colours.
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  // Each sample is a point inside a filled shape, given in fractions of the row height and the
  // flag width, so it moves along when the rows have another size.
  EXPECT_EQ(at(X(480) + F / 2, H / 2), GetScreenColor(19)) << "the marker's flag";
  EXPECT_EQ(at(X(480), 3 * H / 4 + 1), GetScreenColor(19)) << "and its line";
  EXPECT_EQ(at(X(960) + 1, H / 2), GetScreenColor(20)) << "the loop start, pointing right";
  EXPECT_EQ(at(X(1920) - 1, H / 2), GetScreenColor(20)) << "the loop end, pointing left";
  EXPECT_EQ(at(X(2400), H / 4 + 1), GetScreenColor(21)) << "punch in, pointing down";
  EXPECT_EQ(at(X(2880), 13 * H / 16 - 1), GetScreenColor(21)) << "punch out, pointing up";
  // Measure numbers: text in row 1 after each labelled measure's start.
  auto inked = [&](int x0, int x1) {
    // Counts pixels of exactly the text colour, so softened edges of the letters do not count. The
    // top and bottom lines of row 1 are left out.
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = H + 1; y < 2 * H - 1; ++y) n += at(x, y) == GetSysColor(COLOR_BTNTEXT);
    return n;
  };
  // The search begins one pixel after the measure's start, clear of the line that stands there. A
  // measure is 480 ticks, so 1920 is where the fifth begins.
  EXPECT_GT(inked(X(0) + 1, X(0) + 4 * F), 0) << "measure 1's number";
  EXPECT_GT(inked(X(1920) + 1, X(1920) + 4 * F), 0) << "measure 5's number";
}

TEST_F(TimeRulerTest, ASelectionChangeRepaintsOnlyTheColumnsThatChanged) {
  CSelRange ranges[2];
  ranges[0].nFrom = 480;
  ranges[0].nThru = 1440;
  ranges[1].nFrom = 960;
  ranges[1].nThru = 1440;
  ruler->m_paints.clear();
  // The hint's object is really an array of two ranges. They differ just between 480 and 960, as
  // both end at 1440, so only those columns need paint.
  ruler->OnUpdate(nullptr, HINT_SELECTION_RANGE, reinterpret_cast<CObject*>(ranges));
  ASSERT_EQ(ruler->m_paints.size(), 1u) << "repainted at once";
  EXPECT_EQ(ruler->m_paints[0].left, X(480));
  EXPECT_EQ(ruler->m_paints[0].right, X(960));
  EXPECT_EQ(ruler->m_paints[0].top, H) << "from row 1 down";
  // Without the ranges everything is repainted.
  ruler->m_paints.clear();
  ruler->OnUpdate(nullptr, HINT_SELECTION_RANGE, nullptr);
  // Without ranges the view is merely marked invalid, so the paint is brought about here before it
  // is counted.
  ruler->UpdateWindow();
  ASSERT_EQ(ruler->m_paints.size(), 1u);
  EXPECT_EQ(ruler->m_paints[0].Width(), W);
}

TEST_F(TimeRulerTest, DraggingPastTheEdgeScrollsAWholeNoteAndKeepsTheAnchor) {
  ruler->m_snapGrid.m_bOn = FALSE;
  // Column 100 stands for 1200 ticks at this moment. The ruler has to keep that time: after the
  // scroll by 480 the same column would read as 1680.
  Press(100, Row1());
  EXPECT_EQ(ruler->m_nLineBeats, 4) << "four quarter notes a line while the button is held";
  // Past the right edge the ruler scrolls by one line, which for now is 4 * 120 = 480 ticks, and
  // the pane goes along with it.
  Move(W + 10, Row1());
  EXPECT_EQ(ruler->m_nOrigin, 480);
  EXPECT_EQ(pane->m_nOrigin, 480);
  EXPECT_TRUE(ruler->m_bAutoScrolled);
  Release(W + 10, Row1());
  EXPECT_EQ(ruler->m_nLineBeats, 1);
  EXPECT_FALSE(ruler->m_bAutoScrolled);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  EXPECT_EQ(sel->GetFrom(), 1200) << "the press's time, though the view moved";
  // The release is counted from the scrolled origin. With W at 600 that is 480 + 610 * 12 - 1 =
  // 7799.
  EXPECT_EQ(sel->GetThru(), 480 + ruler->XToTime(W + 10) - 1);
}

TEST_F(TimeRulerTest, TheEmptyMarkerRowPrefersTheLaterStartingLoopOrPunch) {
  AddMarker(960, "B");
  AddMarker(3840, "C");
  CTrkEvtSelection* sel = m_doc->GetSelection();
  const struct {
    BOOL loop;
    LONG ls, le;
    BOOL punch;
    LONG pi, po;
    LONG t, from, thru;
  } cases[] = {
      {TRUE, 1000, 2000, TRUE, 1200, 1800, 1500, 1200, 1800},  // the punch starts later
      {TRUE, 1200, 2000, TRUE, 1000, 1800, 1500, 1200, 2000},  // the loop starts later
      {TRUE, 960, 2000, FALSE, 0, 0, 1500, 960, 2000},         // same start, ends before Thru
      {TRUE, 960, 4000, FALSE, 0, 0, 1500, 960, 3839},         // same start, ends after: the markers
      {TRUE, 1000, 2000, FALSE, 0, 0, 2500, 960, 3839},        // the time is outside the loop
      {FALSE, 1000, 2000, TRUE, 1000, 2000, 1000, 960, 3839},  // strictly inside only
      {FALSE, 1000, 2000, FALSE, 0, 0, 4100, 3840, 3840},      // after the last marker: to the song end
  };
  for (const auto& c : cases) {
    // All six values are written for every row, so none is carried over from the row before.
    m_seq->m_Shuttle.bLoop = c.loop;
    m_seq->m_Shuttle.nStart = c.ls;
    m_seq->m_Shuttle.nEnd = c.le;
    m_seq->m_bRecAutoPunch = c.punch;
    m_seq->m_nPunchIn = c.pi;
    m_seq->m_nPunchOut = c.po;
    // The time goes through a pixel column, so what the ruler gets may be a little earlier: 1000
    // is column 83, which is 996 before any snapping.
    Press(X(c.t), Row0());
    Release(X(c.t), Row0());
    EXPECT_EQ(sel->GetFrom(), c.from) << "at " << c.t;
    // Thru is never expected to lie before From. In the last row both are 3840, the time of the
    // last marker.
    EXPECT_EQ(sel->GetThru(), std::max(c.thru, c.from)) << "at " << c.t;
  }
  EXPECT_EQ(m_beeps.n, 0);
}

TEST_F(TimeRulerTest, SnapToGridTogglesAndWithShiftOpensTheDialog) {
  ruler->m_snapGrid.m_bOn = FALSE;
  // This command has the plain form with code 0, unlike the zoom commands, which need code 2.
  Command(ID_SNAP_TO_GRID, 0);
  EXPECT_TRUE(ruler->m_snapGrid.m_bOn);
  CCmdUI ui;
  ui.m_nID = ID_SNAP_TO_GRID;
  ui.DoUpdate(ruler, FALSE);
  EXPECT_EQ(ui.m_nCheck, 1);
  Command(ID_SNAP_TO_GRID, 0);
  EXPECT_FALSE(ruler->m_snapGrid.m_bOn);
  // Shift: the dialog, with the mode; OK turns snapping on.
  int dialogs = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    EXPECT_EQ(d->m_nTemplateId, (UINT)IDD_SNAP);
    // The dialog must open showing the ruler's present mode, which is to move to the grid.
    EXPECT_EQ(d->IsDlgButtonChecked(IDC_SNAP_MOVE_TO), 1u);
    d->GetDlgItem(IDC_SNAP_RESOLUTION)->SetWindowText("Sixteenth");
    // CheckDlgButton changes one button and leaves the others in the group alone, so the old
    // choice is cleared by hand.
    d->CheckDlgButton(IDC_SNAP_MOVE_TO, 0);
    d->CheckDlgButton(IDC_SNAP_MOVE_BY, 1);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  AfxSetAsyncKeyState(VK_SHIFT, true);
  Command(ID_SNAP_TO_GRID, 0);
  // Released right after the command, so nothing later in the test is taken as pressed with Shift.
  AfxSetAsyncKeyState(VK_SHIFT, false);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(ruler->m_snapGrid.m_bOn);
  // A sixteenth is a quarter of the 120 ticks of a quarter note, so 30. Snapping was off before,
  // and OK has turned it on.
  EXPECT_EQ(ruler->m_snapGrid.m_nLength, 30);
  EXPECT_FALSE(ruler->m_bSnapMoveTo);
  // Cancel leaves snapping as it was.
  ruler->m_snapGrid.m_bOn = FALSE;
  CDialog::SetModalHook([](CDialog* d) { d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  // Called directly, without the command. FALSE reports the Cancel, and unlike OK it does not turn
  // snapping on.
  EXPECT_FALSE(ruler->EditSnap(nullptr));
  EXPECT_FALSE(ruler->m_snapGrid.m_bOn);
}

TEST_F(TimeRulerTest, TheContextMenuEditsAMarkerUndoablyElseOffersTheRulersMenu) {
  AddMarker(480, "Old");
  CDialog::SetModalHook([](CDialog* d) {
    d->GetDlgItem(IDC_MARKER_NAME)->SetWindowText("New");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  // WM_CONTEXTMENU carries a point on the screen, so the flag's place is converted before it goes
  // into the message. On a marker this opens its dialog, which the hook above answers with the new
  // name.
  CPoint at(X(480) + 1, Row0());
  ruler->ClientToScreen(&at);
  ruler->SendMessage(WM_CONTEXTMENU, (WPARAM)ruler->m_hWnd, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(Markers(), (std::vector<std::pair<LONG, std::string>>{{480, "New"}}));
  EXPECT_EQ(UndoSteps(), 1);
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Markers()[0].second, "Old");
  // The menu elsewhere: its items in order.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_RULER_POPUP));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  const UINT ids[] = {ID_INSERT_MARKER, ID_TRANSPORT_LOOP_SETTINGS, ID_TRANSPORT_SET_LOOP, ID_SELECT_LOOP,
                      ID_TRANSPORT_RECORD_OPTIONS, ID_TRANSPORT_SET_PUNCH, ID_SELECT_PUNCH, ID_SNAP_PROPERTIES};
  // The count includes separators, so an equal count together with equal ids by position leaves no
  // room for one.
  ASSERT_EQ(popup->GetMenuItemCount(), (int)std::size(ids));
  for (int i = 0; i < (int)std::size(ids); ++i) EXPECT_EQ(popup->GetMenuItemID(i), ids[i]) << i;
  CString text;
  popup->GetMenuString(7, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Snap Properties...");
}

TEST_F(TimeRulerTest, MarkerHintsResortTheListAndTrackHintsResizeTheBar) {
  AddMarker(960, "late");
  AddMarker(480, "early");
  // The list is sorted by time, so index 0 is the marker at 480. Writing its time directly leaves
  // the order stale until the hint arrives.
  m_seq->GetMarkers()->GetAt(0)->nTime = 1500;  // out of order behind the list's back
  m_doc->NotifyViews(nullptr, HINT_MARKERS, -1);
  EXPECT_EQ(Markers()[0].second, "late");
  EXPECT_EQ(Markers()[1].first, 1500);
  CScrollBar* bar = m_splitter->GetSharedScrollBar(SB_HORZ, 1);
  // A range that is wrong on purpose, so the right one found below can only have been set in
  // answer to the hint.
  bar->SetScrollRange(0, 5);
  m_doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, 1);
  int lo = 0, hi = 0;
  bar->GetScrollRange(&lo, &hi);
  EXPECT_EQ(hi, m_seq->GetEndTime() + ruler->GetPaneSpan());
}

TEST(ProgramCursors, EachLoadsWithItsHotSpotAndIsFreedAgain) {
  AfxEnsureApplication();
  const struct {
    UINT id;
    POINT hot;
  } cursors[] = {{IDC_CURSOR_TABLETOP, {1, 15}},   {IDC_CURSOR_MARKERDRAG, {1, 15}}, {IDC_CURSOR_MARKERCOPY, {1, 15}},
                 {IDC_CURSOR_MARKERMOVE, {1, 15}}, {IDC_CURSOR_SIZEBARH, {8, 5}},    {IDC_CURSOR_SPINCTRL_DRAG, {4, 6}}};
  for (const auto& c : cursors) {
    HCURSOR h = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(c.id));
    ASSERT_NE(h, nullptr) << c.id;
    // Starts at -1, which no expected hot spot has, so a call that left it unfilled would be
    // noticed.
    POINT hot{-1, -1};
    SIZE size{};
    ASSERT_TRUE(AfxGetCursorInfo(h, &hot, &size));
    EXPECT_EQ(hot.x, c.hot.x) << c.id;
    EXPECT_EQ(hot.y, c.hot.y) << c.id;
    EXPECT_EQ(size.cx, 32);
    HCURSOR second = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(c.id));
    EXPECT_NE(second, h) << "each load is a cursor of its own";
    // The second cursor goes first, and the first must still be there to be destroyed after it.
    // Another attempt then returns FALSE, as the handle no longer stands for a cursor.
    DestroyCursor(second);
    EXPECT_TRUE(DestroyCursor(h));
    EXPECT_FALSE(DestroyCursor(h)) << "freed once";
  }
}

}  // namespace
