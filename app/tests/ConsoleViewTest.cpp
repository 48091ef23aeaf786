// The console framework on a console kind of its own with plain strips:
// layout and scrolling, keys and menus, the strip background, the meter
// schedule, and the transport's notifications to every console of a song.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Afx.h"
#include "AfxImageCompare.h"
#include "CBaseApp.h"
#include "CBaseConsoleStrip.h"
#include "CBaseConsoleView.h"
#include "CBaseDocument.h"
#include "CDocCommandHooks.h"
#include "CDocument.h"
#include "CMenu.h"
#include "CScheduleThread.h"
#include "ConsoleKitRes.h"
#include "VnxDraw.h"
#include "win32/Win32Time.h"

namespace {

// Tests the console view base class through a small console kind whose strips count and log what
// the framework asks of them. Strips() creates strip windows, hands them to the view and lays them
// out; the tests then send scroll, key, mouse or transport events and read back positions, flags
// and logs. In the schedule tests a worker thread calls GatherLevels when the stepped clock makes
// a tick due, and the levels reach ShowLevels on the interface thread once messages are pumped.
// m_gate guards the flags that hold a tick open, and m_csStrips guards the strip list. Timers must
// stop before the thread, and the thread before the views go.
class CTestConsole;

// A plain strip: the name label and two click-to-edit fields as its
// controls, walked in that order by Tab.
class CTestStrip : public CBaseConsoleStrip {
public:
  CTestStrip(CBaseConsoleView* view, int kind, int width, int height) : CBaseConsoleStrip(view, kind), m_nHeight(height) {
    m_nWidth = width;
  }
  enum { IDC_A = 510, IDC_B = 511 };

  // The base part is built first, and its failure ends the build before the two fields exist. The
  // strip rectangle is set from the constructor's width and height; the layout takes its sizes
  // from it, which is why a test can raise the whole row by changing m_rcStrip.bottom.
  BOOL CreateControls(BOOL withName) override {
    if (!CBaseConsoleStrip::CreateControls(withName)) return FALSE;
    m_a.Create("a", WS_CHILD | WS_VISIBLE, CRect(2, 30, m_nWidth - 2, 46), this, IDC_A);
    m_b.Create("b", WS_CHILD | WS_VISIBLE, CRect(2, 50, m_nWidth - 2, 66), this, IDC_B);
    // Registering ties the window to its id, so GetControlId can map a window handle back to IDC_A
    // or IDC_B. The casts let the strip use ids of its own where the framework's enum type is
    // expected.
    RegisterControl(&m_a, (EStripControlIds)IDC_A);
    RegisterControl(&m_b, (EStripControlIds)IDC_B);
    // The first control is where Escape in the view lands. The name label comes before it in the
    // Tab order but is not the first control, so entering strip kind 5 this way skips the name.
    m_pFirstControl = &m_a;
    m_pLastControl = &m_b;
    m_rcStrip = CRect(0, 0, m_nWidth, m_nHeight);
    return TRUE;
  }
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int what, int) override { return what == 1; }
  // One control per strip here against two in GetAllControls, so a walk over three strips tells
  // the lists apart: 3 entries from this one, 6 from the other.
  void GetFaderControls(CPtrList* list) override { list->AddTail(&m_a); }
  void GetAllControls(CPtrList* list) override {
    list->AddTail(&m_a);
    list->AddTail(&m_b);
  }
  int GetStripNumber() override { return m_nNumber; }
  // Any index other than 0 and 1 yields m_b, so callers must keep the index within 0 to 2. The two
  // focus methods do so by testing the result of IndexOf first.
  CWnd* ControlAt(int index) { return index == 0 ? static_cast<CWnd*>(&m_nameLabel) : index == 1 ? &m_a : &m_b; }
  int IndexOf(int id) { return id == IDC_STRIP_NAME ? 0 : id == IDC_A ? 1 : id == IDC_B ? 2 : -1; }
  // Returns FALSE and leaves the focus alone for an id the strip doesn't know (-1) and for the
  // last control (2). From IDC_A the index is 1, so control 2, m_b, gets the focus.
  BOOL FocusNextControl(int id) override {
    const int i = IndexOf(id);
    if (i < 0 || i >= 2) return FALSE;
    ControlAt(i + 1)->SetFocus();
    return TRUE;
  }
  // The test for i <= 0 covers both an unknown id (-1) and the name label (0), which has nothing
  // before it. The caller learns from FALSE that the walk has left the strip.
  BOOL FocusPrevControl(int id) override {
    const int i = IndexOf(id);
    if (i <= 0) return FALSE;
    ControlAt(i - 1)->SetFocus();
    return TRUE;
  }
  // Only a command with 0x0100 in its high word is passed on to the key handling, with the low
  // word as its argument. TRUE is returned either way, so other commands end here too.
  BOOL OnCommand(WPARAM w, LPARAM) override {
    if (HIWORD(w) == 0x0100) HandleNavigationKeys(LOWORD(w));
    return TRUE;
  }
  // Logs the calling thread rather than checking it here, so the schedule tests can compare the
  // whole log with the interface thread afterwards.
  void SetMeterLevels(float l, float r) override {
    m_levelThreads.push_back(std::this_thread::get_id());
    m_lastLevel = l;
    (void)r;
  }
  void ResetMeter() override { ++m_nResets; }
  void OnPlayStart() override {
    CBaseConsoleStrip::OnPlayStart();
    ++m_nPlayStarts;
  }

  int m_nHeight;
  int m_nNumber = 0;
  CFakeEdit m_a, m_b;
  std::vector<std::thread::id> m_levelThreads;
  float m_lastLevel = 0;
  int m_nResets = 0;
  int m_nPlayStarts = 0;
};

// The console kind of the tests: it builds the strips it is told, gathers
// levels that count its ticks and records what the framework asks of it.
class CTestConsole : public CBaseConsoleView {
public:
  UINT GetViewCommandId() override { return 1; }
  UINT GetAcceleratorId() override { return 0; }
  CBaseAppViewFactory* GetViewFactory() override { return nullptr; }
  void GetTitle(CString& t) override { t = "Test console"; }
  void GetMinimumContentSize(CSize* s) override { *s = m_minContent; }
  void OnStripContextMenu(CBaseConsoleStrip* strip, int x, int y) override {
    m_menuStrip = strip;
    m_menuAt = CPoint(x, y);
  }
  void BuildStrips() override {}
  void OnPlayStart() override { ++m_nPlayStarts; }
  void OnStop() override { ++m_nStops; }
  void OnStopped() override { ++m_nStopped; }
  void StartInputMonitoring(BOOL remember) override { m_monitorStarts.push_back(remember); }
  void StopInputMonitoring() override { ++m_nMonitorStops; }
  // The timer stops before the default handling, so no tick can find the window half gone.
  // CForgetfulConsole leaves this call out on purpose to test the other path.
  void OnDestroy() override {
    StopMeterTimer();
    Default();
  }
  void OnTimer(UINT_PTR) override { Default(); }

  // Runs on the schedule thread, not on the interface thread. It logs the thread and the clock
  // time before it can block, so a held tick is already in m_gatherTimes. At most eight levels are
  // written, fewer if nMax is smaller, and the count written is returned.
  int GatherLevels(float* out, int nMax) override {
    m_gatherThread = std::this_thread::get_id();
    m_gatherTimes.push_back(GetTickCount());
    {
      std::unique_lock<std::mutex> g(m_gate);
      m_inTick = true;
      // m_inTick is set under the gate before the notification, so a test waiting on m_cv sees it
      // as soon as it wakes.
      m_cv.notify_all();
      // The wait gives up the gate while it blocks, which lets the test take it and clear
      // m_holdTicks. When ticks are not held the condition is already true and the wait returns at
      // once.
      m_cv.wait(g, [&] { return !m_holdTicks; });
      m_inTick = false;
    }
    const int n = std::min(nMax, 8);
    // The levels tell which tick made them: the time was logged just above, so the first tick
    // writes -1 in each slot, the second -2, and the ninetieth wraps round to zero.
    for (int i = 0; i < n; ++i) out[i] = -(float)(m_gatherTimes.size() % 90);
    return n;
  }
  // Each strip gets the same first two levels, so the array must hold at least two. The strip lock
  // is held for the whole walk, because the list must not change between GetHeadPosition and the
  // last GetNext.
  void ShowLevels(const float* levels, int n) override {
    m_showThreads.push_back(std::this_thread::get_id());
    m_shownCounts.push_back(n);
    EnterCriticalSection(&m_csStrips);
    for (POSITION pos = m_layoutStrips.GetHeadPosition(); pos;) m_layoutStrips.GetNext(pos)->strip->SetMeterLevels(levels[0], levels[1]);
    LeaveCriticalSection(&m_csStrips);
  }

  ~CTestConsole() override = default;

  // Strips of the given kinds and widths, laid out.
  std::vector<CTestStrip*> Strips(const std::vector<std::pair<int, int>>& kindsAndWidths, int height = 300) {
    // Calling this again adds to the strips already there; the returned vector holds only the new
    // ones. Its raw pointers stay good when the vector m_strips grows, since the strips themselves
    // live on the heap, but they end with Drop.
    std::vector<CTestStrip*> made;
    for (auto [kind, width] : kindsAndWidths) {
      auto strip = std::make_unique<CTestStrip>(this, kind, width, height);
      // The id, the name and the number come from the current count, not from a running counter.
      // With S0 to S7 present, dropping one makes the next strip S7 again, so tests tell strips
      // apart by pointer.
      strip->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), this, 100 + (UINT)m_strips.size());
      char name[16];
      std::snprintf(name, sizeof name, "S%zu", m_strips.size());
      strip->SetName(name);
      strip->CreateControls(TRUE);
      strip->m_nNumber = (int)m_strips.size();
      // The view is given a plain pointer while m_strips keeps the ownership. A strip must
      // therefore leave the view through RemoveStrip before m_strips lets it go, as Drop does.
      AddStrip(strip.get());
      made.push_back(strip.get());
      m_strips.push_back(std::move(strip));
    }
    RebuildLayoutList();
    LayoutStrips();
    m_bStripsCreated = TRUE;
    return made;
  }
  // The order matters: the view forgets the strip first, then its window is destroyed, and only
  // then is the object freed. The pointer passed in is dangling when this returns. The layout is
  // redone so the later strips close the gap.
  void Drop(CTestStrip* s) {
    RemoveStrip(s);
    for (auto it = m_strips.begin(); it != m_strips.end(); ++it)
      if (it->get() == s) {
        s->DestroyWindow();
        // Erasing frees the strip and makes the iterator invalid, so the loop has to end here.
        m_strips.erase(it);
        break;
      }
    RebuildLayoutList();
    LayoutStrips();
  }

  CSize m_minContent{0, 0};
  CBaseConsoleStrip* m_menuStrip = nullptr;
  CPoint m_menuAt;
  int m_nPlayStarts = 0, m_nStops = 0, m_nStopped = 0, m_nMonitorStops = 0;
  // Keeps the argument of every start call, so a test can check both how often monitoring was
  // started and with which flag.
  std::vector<BOOL> m_monitorStarts;
  std::vector<std::unique_ptr<CTestStrip>> m_strips;
  // The schedule's side.
  std::thread::id m_gatherThread;
  std::vector<DWORD> m_gatherTimes;
  std::vector<std::thread::id> m_showThreads;
  std::vector<int> m_shownCounts;
  std::mutex m_gate;
  std::condition_variable m_cv;
  // Both flags are shared between the test's threads and the schedule thread: take m_gate to
  // change them, and notify m_cv after clearing m_holdTicks, or a held tick sleeps on.
  bool m_holdTicks = false, m_inTick = false;
};

// A second kind, to show that notifications reach every console of a song.
class COtherConsole : public CTestConsole {};

// A song document as the consoles see it.
class CTestSong : public CDocument, public CBaseDocument {
public:
  // The songs are fixture members or locals. With automatic deletion on, closing the last view
  // would make the document delete memory that was never allocated with new.
  CTestSong() { m_bAutoDelete = FALSE; }   // the tests own their songs
  int GetCurrentTrack() override { return 0; }
  int SetCurrentTrack(int) override { return 0; }
  CDocument* GetDocument() override { return this; }
  CSeq* GetSeq() override { return nullptr; }
  CTrkEvtSelection* GetSelection() override { return nullptr; }
  CDocTemplate* GetDocTemplate() override { return nullptr; }
};

// A frame whose client area the view fills.
class CTestFrame : public CWnd {
public:
  // Set by MakeView to the first view made in the frame. Later views in the same frame keep their
  // size when the frame changes.
  CWnd* m_pView = nullptr;
  // Size messages can come while the frame has no view yet, or when the view has no window, so
  // both are checked.
  void OnSize(UINT, int cx, int cy) override {
    if (m_pView && m_pView->m_hWnd) m_pView->MoveWindow(0, 0, cx, cy);
  }
};

// The finder is a plain function without a context argument, so the view it reports has to be a
// global. TearDown clears it, or the next test would start with a pointer to a view that is gone.
CView* g_pActiveView = nullptr;
CView* FindActiveView() { return g_pActiveView; }

class ConsoleView : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    SetGradientFillsEnabled(TRUE);
    // The popup has no border, so a client width of 610 comes straight from the window width. That
    // holds ten whole strips of 60 and 10 pixels more, which makes a page of 600 differ from the
    // client width.
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "console", WS_POPUP | WS_VISIBLE, CRect(0, 0, 610, 400), nullptr, 0));
    m_view = MakeView<CTestConsole>(&m_song);
  }
  // The finder goes first so nothing can be told of a view that is being destroyed. Views go
  // before their frame, through the list kept by MakeView. The gradient switch outlives a test, so
  // it is turned on again for the next one.
  void TearDown() override {
    SetActiveViewFinder(nullptr);
    g_pActiveView = nullptr;
    for (CWnd* v : m_views) v->DestroyWindow();   // views delete themselves
    m_frame.DestroyWindow();
    for (CWnd* f : m_frames) {
      f->DestroyWindow();
      delete f;
    }
    SetGradientFillsEnabled(TRUE);
  }
  // The view is made with new and deletes itself with its window, so nobody else may delete it. It
  // is noted in m_views for TearDown; a test that destroys a view itself must take it out of that
  // list first.
  template <class T>
  T* MakeView(CDocument* doc, CWnd* frame = nullptr) {
    CTestFrame* f = frame ? static_cast<CTestFrame*>(frame) : &m_frame;
    auto* v = new T;
    // The view is attached to its document before its window is created, so code that runs during
    // creation already finds the document.
    doc->AddView(v);
    CRect rc;
    f->GetClientRect(&rc);
    EXPECT_TRUE(v->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, f, 0xE900));
    if (!f->m_pView) f->m_pView = v;
    m_views.push_back(v);
    return v;
  }
  // Gives the strip's place in the client area of m_view, whichever console the strip belongs to,
  // so use it for strips of m_view only. Scrolled content shows up as a negative left edge.
  CRect StripPlace(CBaseConsoleStrip* s) {
    CRect r;
    s->GetWindowRect(&r);
    m_view->ScreenToClient(&r);
    return r;
  }
  void Resize(int cx, int cy) { m_frame.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER); }
  std::vector<std::pair<int, int>> Uniform(int n, int kind = 5, int width = 60) {
    return std::vector<std::pair<int, int>>((size_t)n, {kind, width});
  }

  CTestSong m_song;
  CTestFrame m_frame;
  std::vector<CTestFrame*> m_frames;
  std::vector<CWnd*> m_views;
  CTestConsole* m_view = nullptr;
};

// ---- layout and scrolling

TEST_F(ConsoleView, NoStripsLayOutToNothingWithAVisibleDisabledBar) {
  // The strips count as created although there are none; Strips() would set this, but it is not
  // called here.
  m_view->m_bStripsCreated = TRUE;
  m_view->LayoutStrips();
  m_view->RecalcScrollBars(TRUE, FALSE, FALSE);
  EXPECT_EQ(m_view->m_sizeStrips, CSize(0, 0));
  EXPECT_TRUE(m_view->AfxIsScrollBarShown(SB_HORZ));
  EXPECT_FALSE(m_view->AfxIsScrollBarEnabled(SB_HORZ));
  EXPECT_FALSE(m_view->AfxIsScrollBarShown(SB_VERT));
  EXPECT_TRUE(m_view->GetStyle() & WS_HSCROLL);
  EXPECT_TRUE(m_view->GetStyle() & WS_CLIPCHILDREN);
}

TEST_F(ConsoleView, StripsStandSideBySideWithOneHeight) {
  std::vector<CTestStrip*> s = m_view->Strips(Uniform(64));
  s[7]->m_rcStrip.bottom = 340;   // the tallest natural height sets the row's
  m_view->LayoutStrips();
  EXPECT_EQ(m_view->m_sizeStrips, CSize(64 * 60, 340));
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(StripPlace(s[(size_t)i]), CRect(60 * i, 0, 60 * i + 60, 340)) << i;
    EXPECT_EQ(s[(size_t)i]->GetStripRect()->left, 60 * i);
  }
  // Mixed widths follow one another.
  CTestConsole* mixed = MakeView<CTestConsole>(&m_song);
  std::vector<CTestStrip*> m = mixed->Strips({{5, 70}, {6, 90}, {5, 45}});
  // Each strip starts where the one before ends: 70, then 70 + 90 = 160, and the row ends at 160 +
  // 45 = 205.
  EXPECT_EQ(m[1]->GetStripRect()->left, 70);
  EXPECT_EQ(m[2]->GetStripRect()->left, 160);
  EXPECT_EQ(mixed->m_sizeStrips.cx, 205);
}

TEST_F(ConsoleView, ScrollCommandsMoveByStripsPagesAndToTheOneLimit) {
  std::vector<CTestStrip*> s = m_view->Strips(Uniform(64), 300);
  m_view->RecalcScrollBars(TRUE, FALSE, FALSE);
  CRect client;
  m_view->GetClientRect(&client);
  const int W = client.Width();
  ASSERT_EQ(W, 610);
  const int limit = 64 * 60 - W;   // the row's right edge meets the client's
  EXPECT_EQ(m_view->GetHScrollLimit(), limit);
  // The limit is 3840 - 610 = 3230. A line is one strip, 60, and a page is the ten whole strips
  // that fit, 600, so a page up from 1300 gives 700. Steps past an end are cut: from 3220 a line
  // down gives 3230, and from 500 a page up gives 0.
  struct Case {
    UINT code;
    int from, to;
  } cases[] = {
      {SB_LINEDOWN, 0, 60},           {SB_LINEUP, 0, 0},          {SB_LINEUP, 100, 40},
      {SB_LINEDOWN, limit - 10, limit}, {SB_PAGEDOWN, 0, 600},     {SB_PAGEDOWN, limit - 100, limit},
      {SB_PAGEUP, 500, 0},            {SB_PAGEUP, 1300, 700},     {SB_BOTTOM, 0, limit},
      {SB_TOP, 1234, 0},              {SB_THUMBPOSITION, 0, 1234}, {SB_THUMBTRACK, 0, 99999 > limit ? limit : 0},
  };
  for (const Case& c : cases) {
    // A thumb command puts the view at the starting position, and the check below makes sure that
    // it was not cut to the limit before the command under test is sent.
    m_view->OnHScroll(SB_THUMBPOSITION, (UINT)c.from, nullptr);
    ASSERT_EQ(m_view->m_nHScrollPos, c.from);
    // Only the thumb codes carry a position. 60000 lies far beyond the limit of 3230, so tracking
    // must end at the limit.
    const UINT pos = c.code == SB_THUMBPOSITION ? 1234u : c.code == SB_THUMBTRACK ? 60000u : 0u;
    m_view->OnHScroll(c.code, pos, nullptr);
    SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.from);
    EXPECT_EQ(m_view->m_nHScrollPos, c.to);
    EXPECT_EQ(m_view->GetScrollPos(SB_HORZ), c.to);
    EXPECT_EQ(StripPlace(s[0]).left, -c.to);   // the strips moved with the content
    EXPECT_EQ(StripPlace(s[63]).right, 64 * 60 - c.to);
  }
}

TEST_F(ConsoleView, VerticalStepsAreFifteenAndThirtyWhateverTheHeight) {
  m_view->Strips(Uniform(3), 500);
  Resize(610, 200);
  CRect client;
  m_view->GetClientRect(&client);
  // The client height is read back rather than taken as 200, because the horizontal bar uses part
  // of the frame's height.
  const int limit = 500 - client.Height();
  EXPECT_EQ(m_view->GetVScrollLimit(), limit);
  EXPECT_TRUE(m_view->AfxIsScrollBarShown(SB_VERT));
  struct Case {
    UINT code;
    int from, to;
  } cases[] = {{SB_LINEDOWN, 0, 15}, {SB_PAGEDOWN, 0, 30},  {SB_PAGEDOWN, limit - 5, limit},
               {SB_LINEUP, 10, 0},   {SB_PAGEUP, 100, 70}, {SB_BOTTOM, 0, limit}, {SB_TOP, 50, 0}};
  for (const Case& c : cases) {
    m_view->OnVScroll(SB_THUMBPOSITION, (UINT)c.from, nullptr);
    m_view->OnVScroll(c.code, 0, nullptr);
    EXPECT_EQ(m_view->m_nVScrollPos, c.to) << "code " << c.code << " from " << c.from;
  }
}

TEST_F(ConsoleView, WideningAtTheRightEndNeverShowsEmptySpace) {
  std::vector<CTestStrip*> s = m_view->Strips(Uniform(20), 300);
  m_view->RecalcScrollBars(TRUE, FALSE, FALSE);
  m_view->OnHScroll(SB_BOTTOM, 0, nullptr);
  CRect client;
  m_view->GetClientRect(&client);
  EXPECT_EQ(StripPlace(s.back()).right, client.right);
  // The row is 20 * 60 = 1200 wide. The position has to shrink as the client grows: 500 at a width
  // of 700, 200 at 1000 and 1 at 1199, so the last strip stays at the right edge.
  for (int cx : {700, 777, 1000, 1199}) {
    Resize(cx, 400);
    m_view->GetClientRect(&client);
    SCOPED_TRACE(cx);
    EXPECT_EQ(m_view->m_nHScrollPos, 1200 - client.Width());
    EXPECT_EQ(StripPlace(s.back()).right, client.right);
    EXPECT_EQ(StripPlace(s.front()).left, -m_view->m_nHScrollPos);
  }
  Resize(1300, 400);   // wider than the row: back at the start
  EXPECT_EQ(m_view->m_nHScrollPos, 0);
  EXPECT_EQ(StripPlace(s.front()).left, 0);
  EXPECT_FALSE(m_view->AfxIsScrollBarEnabled(SB_HORZ));
}

TEST_F(ConsoleView, TheFirstSizeAfterFittingTheFrameOnlyClearsTheSkipFlag) {
  m_view->Strips(Uniform(5), 300);
  m_view->m_minContent = CSize(200, 0);
  m_view->FitFrameToStrips(TRUE);
  CRect frame;
  m_frame.GetClientRect(&frame);
  EXPECT_EQ(frame.Width(), 300);   // fitted to the strips
  // The fit's own size message was the one skipped; a new skip is met by the next.
  m_view->m_bSkipNextSize = TRUE;
  const int page = m_view->m_nHScrollPage;
  Resize(130, 400);
  EXPECT_FALSE(m_view->m_bSkipNextSize);
  EXPECT_EQ(m_view->m_nHScrollPage, page);   // not recalculated
  Resize(120, 400);
  // The page counts whole strips: 120 / 60 = 2.
  EXPECT_EQ(m_view->m_nHScrollPage, 2);      // now it is
}

TEST_F(ConsoleView, FittingTheFrameSizesItToTheStripsOrTheMinimumContent) {
  m_view->Strips(Uniform(3), 250);
  m_view->m_minContent = CSize(100, 20);
  m_view->FitFrameToStrips(FALSE);
  CRect wr;
  m_frame.GetWindowRect(&wr);
  // The strips, the horizontal bar and the content added below.
  EXPECT_EQ(wr.Size(), CSize(180, 250 + GetSystemMetrics(SM_CYHSCROLL) + 20));
  m_view->m_minContent = CSize(400, 0);
  m_view->FitFrameToStrips(FALSE);
  m_frame.GetWindowRect(&wr);
  EXPECT_EQ(wr.Width(), 400);
}

TEST_F(ConsoleView, ShowStripKindKeepsEveryPlace) {
  std::vector<CTestStrip*> s = m_view->Strips({{5, 60}, {6, 60}, {5, 60}, {6, 60}});
  std::vector<CRect> before;
  for (CTestStrip* t : s) before.push_back(StripPlace(t));
  // Hiding a kind hides its windows but leaves the strips in the layout list, so they go on taking
  // up their width. The rebuild and layout that follow must not close the gaps.
  m_view->ShowStripKind(6, FALSE);
  m_view->RebuildLayoutList();
  m_view->LayoutStrips();
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(StripPlace(s[i]), before[i]) << i;
    EXPECT_EQ(s[i]->IsWindowVisible() != FALSE, s[i]->GetKind() == 5) << i;
    EXPECT_EQ(m_view->FindStripInfo(s[i])->bKindHidden, s[i]->GetKind() == 6);
  }
  EXPECT_EQ(m_view->m_layoutStrips.GetCount(), 4);
  m_view->ShowStripKind(6, TRUE);
  for (CTestStrip* t : s) EXPECT_TRUE(t->IsWindowVisible());
}

TEST_F(ConsoleView, StripFromPointFollowsTheScrollAndUnknownControlsHaveNoId) {
  std::vector<CTestStrip*> s = m_view->Strips(Uniform(30));
  m_view->RecalcScrollBars(TRUE, FALSE, FALSE);
  // With no scrolling, 130 / 60 falls in strip 2. After one line down the same point is 190 in the
  // row, which is strip 3.
  EXPECT_EQ(m_view->StripFromPoint(130, 10), s[2]);
  m_view->OnHScroll(SB_LINEDOWN, 0, nullptr);
  EXPECT_EQ(m_view->StripFromPoint(130, 10), s[3]);
  EXPECT_EQ(m_view->StripFromPoint(130, 1000), nullptr);
  EXPECT_EQ(s[0]->GetControlId(s[0]->m_a.m_hWnd), CTestStrip::IDC_A);
  EXPECT_EQ(s[0]->GetControlId(s[0]->m_nameLabel.m_hWnd), CBaseConsoleStrip::IDC_STRIP_NAME);
  EXPECT_EQ(s[0]->GetControlId(s[1]->m_a.m_hWnd), CBaseConsoleStrip::IDC_STRIP_NONE);
  EXPECT_EQ(s[0]->GetControlId(m_view->m_hWnd), -1);
}

TEST_F(ConsoleView, StripOptionsLayoutChangesAndMeterResetsReachTheStrips) {
  std::vector<CTestStrip*> s = m_view->Strips({{5, 60}, {3, 60}, {5, 60}});
  m_view->m_bOutputMeters = FALSE;
  m_view->m_bPeaksOnly = TRUE;
  m_view->ApplyStripOptions();
  EXPECT_FALSE(s[0]->m_bOutputMetering);
  EXPECT_TRUE(s[2]->m_bPeaksOnly);
  m_view->ResetMetersExcept(s[0]);
  EXPECT_EQ(s[0]->m_nResets, 0);
  EXPECT_EQ(s[1]->m_nResets, 0);   // the aux container has no meter of its own
  EXPECT_EQ(s[2]->m_nResets, 1);
  std::vector<CBaseConsoleControl*> popped;
  // The setter takes a callback that captures nothing, so the lambda reaches the local list
  // through a static pointer. The setter is cleared again before the list goes out of scope.
  static std::vector<CBaseConsoleControl*>* seen;
  seen = &popped;
  CBaseConsoleView::SetZoomPopupSetter([](CBaseConsoleControl* c, BOOL) { seen->push_back(c); });
  m_view->ApplyZoomPopupMode();
  CBaseConsoleView::SetZoomPopupSetter(nullptr);
  EXPECT_EQ(popped.size(), 3u);   // every strip's continuous controls
}

// ---- keys and menus

TEST_F(ConsoleView, EscapeFocusesTheFirstStripsFirstControlAndTabWalksTheControls) {
  std::vector<CTestStrip*> s = m_view->Strips({{5, 60}, {0, 60}});
  // Qt gives keyboard focus only within the active window, so without this the focus checks would
  // fail whatever the strips do.
  QApplication::setActiveWindow(m_frame.AfxGetWidget());
  m_view->SetFocus();
  QTest::keyClick(m_view->AfxGetWidget(), Qt::Key_Escape);
  EXPECT_EQ(CWnd::GetFocus(), &s[0]->m_a);
  EXPECT_TRUE(s[0]->IsActive());
  // The keys reach the strip as posted commands, while the key is down.
  auto press = [&](CWnd* w, Qt::Key key, Qt::KeyboardModifiers mods) {
    QTest::keyPress(w->AfxGetWidget(), key, mods);
    // The posted command has to be handled before the key is released, so the messages are pumped
    // between press and release.
    AfxPumpMessages();
    QTest::keyRelease(w->AfxGetWidget(), key, mods);
  };
  press(&s[0]->m_a, Qt::Key_Tab, Qt::NoModifier);
  EXPECT_EQ(CWnd::GetFocus(), &s[0]->m_b);
  press(&s[0]->m_b, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(CWnd::GetFocus(), &s[0]->m_a);
  press(&s[0]->m_a, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(CWnd::GetFocus(), &s[0]->m_nameLabel);
  EXPECT_TRUE(s[0]->IsActive());
  press(&s[0]->m_nameLabel, Qt::Key_Backtab, Qt::ShiftModifier);   // nothing before the name
  EXPECT_FALSE(s[0]->IsActive());
  press(&s[0]->m_nameLabel, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(CWnd::GetFocus(), m_view);
  // A track strip is entered at its name.
  s[1]->FocusStrip(TRUE);
  EXPECT_EQ(CWnd::GetFocus(), &s[1]->m_nameLabel);
  s[1]->FocusStrip(FALSE);
  EXPECT_EQ(CWnd::GetFocus(), &s[1]->m_b);
}

TEST_F(ConsoleView, ArrowKeysScroll) {
  m_view->Strips(Uniform(30), 600);
  Resize(610, 300);
  QApplication::setActiveWindow(m_frame.AfxGetWidget());
  m_view->SetFocus();
  // The cases form one walk: each starts where the one before ended, so their order can't be
  // changed. Down gives 15, and the page down after it 15 + 30 = 45, not 30. The limits are read
  // after the resize, which sets them.
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int h, v;
  } cases[] = {
      {Qt::Key_Right, Qt::NoModifier, 60, 0}, {Qt::Key_Right, Qt::ControlModifier, m_view->GetHScrollLimit(), 0},
      {Qt::Key_Left, Qt::NoModifier, m_view->GetHScrollLimit() - 60, 0}, {Qt::Key_Left, Qt::ControlModifier, 0, 0},
      {Qt::Key_Down, Qt::NoModifier, 0, 15}, {Qt::Key_PageDown, Qt::NoModifier, 0, 45},
      {Qt::Key_End, Qt::NoModifier, 0, m_view->GetVScrollLimit()}, {Qt::Key_PageUp, Qt::NoModifier, 0, m_view->GetVScrollLimit() - 30},
      {Qt::Key_Home, Qt::NoModifier, 0, 0}, {Qt::Key_Down, Qt::ControlModifier, 0, m_view->GetVScrollLimit()},
      {Qt::Key_Up, Qt::NoModifier, 0, m_view->GetVScrollLimit() - 15}, {Qt::Key_Up, Qt::ControlModifier, 0, 0},
  };
  for (const Case& c : cases) {
    QTest::keyClick(m_view->AfxGetWidget(), c.key, c.mods);
    EXPECT_EQ(m_view->m_nHScrollPos, c.h) << c.key;
    EXPECT_EQ(m_view->m_nVScrollPos, c.v) << c.key;
  }
}

// A control that asks its strip for a context menu, as the kit's controls do.
class CMenuControl : public CWnd {
public:
  CBaseConsoleStrip* m_pStrip = nullptr;
  // Passes a null control, so a plain right click has no control menu to open. With Ctrl held the
  // request goes to the strip's menu instead, placed at the centre of the rectangle given here.
  void OnRButtonDown(UINT, CPoint) override {
    CRect rc;
    GetWindowRect(&rc);
    m_pStrip->ShowControlContextMenu(&rc, nullptr, FALSE);
  }
};

TEST_F(ConsoleView, CtrlWithARightClickOnAControlOpensTheStripMenu) {
  std::vector<CTestStrip*> s = m_view->Strips(Uniform(3));
  CMenuControl knob;
  knob.m_pStrip = s[1];
  ASSERT_TRUE(knob.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 100, 40, 130), s[1], 520));
  QTest::mouseClick(knob.AfxGetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(m_view->m_menuStrip, nullptr);   // no control menu without a control
  QTest::mouseClick(knob.AfxGetWidget(), Qt::RightButton, Qt::ControlModifier, QPoint(3, 3));
  EXPECT_EQ(m_view->m_menuStrip, s[1]);
  CRect rc;
  knob.GetWindowRect(&rc);
  EXPECT_EQ(m_view->m_menuAt, rc.CenterPoint());
  // A right click on the strip itself goes to the view too.
  m_view->m_menuStrip = nullptr;
  // The point lies below both fields, which end at 66, so the strip's own window gets the click.
  QTest::mouseClick(s[2]->AfxGetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(30, 200));
  EXPECT_EQ(m_view->m_menuStrip, s[2]);
  // The control is a local whose parent is a strip that lives on until TearDown, so its window is
  // destroyed while the object still exists.
  knob.DestroyWindow();
}

TEST_F(ConsoleView, RemoteControlStaysDisabledUntilAConsoleBuildsIt) {
  CCmdUI ui;
  ui.m_nID = ID_CONSOLE_REMOTE_CONTROL;
  // DoUpdate would also disable an item that nothing handles, but it would then return FALSE. TRUE
  // shows that the view handles the command and chose the disabled state.
  EXPECT_TRUE(ui.DoUpdate(m_view, TRUE));
  EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(ConsoleView, ARightClickOnTheViewTracksTheStripPopup) {
  std::vector<CTestStrip*> s = m_view->Strips(Uniform(3));
  UINT firstItem = 0;
  int tracked = 0;
  // The hook stands in for the popup, which would otherwise wait for a user. Returning 0 means
  // that nothing was chosen, so no strip is hidden.
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd* owner) -> UINT {
    ++tracked;
    firstItem = CMenu::FromHandle(h)->GetMenuItemID(0);
    EXPECT_EQ(owner, m_view);
    return 0;
  });
  // The row is 180 wide: 70 falls in the second strip and opens the popup, while 500 is past the
  // end and must open none.
  m_view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(70, 10));
  m_view->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(500, 10));   // no strip there
  AfxSetTrackPopupHook(nullptr);
  EXPECT_EQ(tracked, 1);
  EXPECT_EQ(firstItem, (UINT)ID_CONSOLE_HIDE_MODULE);
  EXPECT_EQ(m_view->m_pContextStrip, nullptr);
}

// ---- the strip background

class ConsoleStripPicture : public ConsoleView {
protected:
  QImage Row(BOOL gradients) {
    SetGradientFillsEnabled(gradients);
    // Has to follow the switch and come before the strips are painted, so that they are drawn in
    // the mode asked for.
    CBaseConsoleStrip::UpdatePlainFlag();
    Resize(200, 140);
    std::vector<CTestStrip*> s = m_view->Strips({{5, 70}, {5, 90}}, 120);
    for (CTestStrip* t : s) {
      // The row's picture without its controls.
      t->m_a.ShowWindow(SW_HIDE);
      t->m_b.ShowWindow(SW_HIDE);
      t->m_nameLabel.ShowWindow(SW_HIDE);
    }
    m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The strips cover 70 + 90 = 160 by 120 units, but copying an image works in device pixels, so
    // the sizes are multiplied by the pixel ratio.
    return m_view->AfxGrab().copy(0, 0, 160 * (int)m_view->AfxGrab().devicePixelRatio(), 120 * (int)m_view->AfxGrab().devicePixelRatio());
  }
  std::string Reference(const char* name) {
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    return std::string(FM_TEST_DATA_DIR) + "/" + name + (doubled ? "@2x.png" : ".png");
  }
};

TEST_F(ConsoleStripPicture, NeighboursSeventyAndNinetyWideShowOneContinuousGradient) {
  const QImage img = Row(TRUE);
  EXPECT_EQ(AfxCompareWithReference(img, Reference("console-strips-gradient"), 8, 0), "");
  // The second strip starts 70 pixels into the tile: its columns inside the
  // borders are the first strip's continued, row by row.
  EXPECT_EQ(m_view->m_strips[1]->GetBackgroundOffset(), 70);
  EXPECT_EQ(m_view->m_strips[0]->GetBackgroundOffset(), 0);
  // Column 100 is 30 pixels into the second strip, so with its offset of 70 it shows tile column
  // 100. The rows run from 2 to 106 in steps of 13, which keeps clear of the top and bottom edges.
  for (int y = 2; y < 118; y += 13)
    EXPECT_EQ(AfxUnitColor(img, 60, y), AfxUnitColor(img, 100, y)) << y;
  // Two flat faces would pass the loop above as well, so the top and bottom colours must also
  // differ.
  EXPECT_NE(AfxUnitColor(img, 60, 3), AfxUnitColor(img, 60, 110));   // a gradient
}

TEST_F(ConsoleStripPicture, GradientsOffGiveAFlatFaceWithARaisedBorder) {
  const QImage img = Row(FALSE);
  EXPECT_EQ(AfxCompareWithReference(img, Reference("console-strips-plain"), 8, 0), "");
  const QColor face(0xC0, 0xC0, 0xC0), light(0xFF, 0xFF, 0xFF), shadow(0x80, 0x80, 0x80);
  EXPECT_EQ(AfxUnitColor(img, 30, 60), face);
  EXPECT_EQ(AfxUnitColor(img, 30, 2), face);
  EXPECT_EQ(AfxUnitColor(img, 30, 117), face);
  // The first strip covers columns 0 to 69 and rows 0 to 119: light on its left and top edges,
  // shadow on column 69 and row 119. Column 70 is already the next strip's light edge.
  EXPECT_EQ(AfxUnitColor(img, 0, 60), light);
  EXPECT_EQ(AfxUnitColor(img, 30, 0), light);
  EXPECT_EQ(AfxUnitColor(img, 69, 60), shadow);
  EXPECT_EQ(AfxUnitColor(img, 30, 119), shadow);
  EXPECT_EQ(AfxUnitColor(img, 70, 60), light);   // the next strip's own border
}

TEST_F(ConsoleView, BackgroundImagesAreMadeOncePerKind) {
  m_view->Strips(Uniform(2), 120);
  COffscreenDC* a = m_view->GetBackgroundImage(4, m_view->m_strips[0].get());
  ASSERT_NE(a, nullptr);
  // A different window asks for the same kind and gets the same image, so the image belongs to the
  // view's kind slot and not to the strip.
  EXPECT_EQ(m_view->GetBackgroundImage(4, m_view->m_strips[1].get()), a);
  EXPECT_NE(m_view->GetBackgroundImage(10, nullptr), nullptr);
  EXPECT_EQ(m_view->GetBackgroundImage(11, m_view), nullptr);
  EXPECT_EQ(m_view->GetBackgroundImage(-1, m_view), nullptr);
}

// ---- the meter schedule

class ConsoleSchedule : public ConsoleView {
protected:
  // The clock is replaced before the thread starts, so the thread never measures real time. The
  // pass count is read before Start, or a quick first pass could be missed. Only then are the
  // views pointed at this thread.
  void SetUp() override {
    ConsoleView::SetUp();
    SetMonotonicClock(&m_clock);
    const DWORD p = m_sched.GetPassCount();
    ASSERT_TRUE(m_sched.Start(THREAD_PRIORITY_NORMAL));
    WaitPass(p);   // the first pass is done: the thread sleeps, paused
    CBaseConsoleView::SetScheduleThreadForTests(&m_sched);
  }
  // The order is the reverse of use: timers off so no tick is due, then the thread ended, then the
  // clock taken away, which the thread reads while it runs. The base destroys the views last, when
  // nothing can call them any more.
  void TearDown() override {
    for (CWnd* v : m_views) static_cast<CBaseConsoleView*>(v)->StopMeterTimer();
    m_sched.Stop();
    CBaseConsoleView::SetScheduleThreadForTests(nullptr);
    SetMonotonicClock(nullptr);
    ConsoleView::TearDown();
  }
  // Waits (real time, generously) for a pass of the thread that began after
  // `before` was read.
  void WaitPass(DWORD before) {
    // Gives up after 10000 sleeps, about ten seconds or more, without reporting it; the caller's
    // next check then fails.
    for (int i = 0; i < 10000 && m_sched.GetPassCount() <= before; ++i) Sleep(1);
  }
  // Steps the clock, waits until the thread has passed over it, then lets
  // the user interface take what was posted.
  void Step(DWORD ms) {
    // The count is read before the clock moves. Read afterwards, it could already include the pass
    // that the step caused, and the wait would run to its end for nothing.
    const DWORD p = m_sched.GetPassCount();
    m_clock.AdvanceMs(ms);
    WaitPass(p);
    AfxPumpMessages();
  }
  // Starts a view's meters and waits for the pass the new timer causes.
  BOOL Start(CBaseConsoleView* v) {
    const DWORD p = m_sched.GetPassCount();
    const BOOL ok = v->StartMeterTimer();
    // A refused start adds no timer, so there may be no new pass to wait for.
    if (ok) WaitPass(p);
    return ok;
  }
  // Declared before the thread object so that it is destroyed after it.
  CSteppedClock m_clock;
  CScheduleThread m_sched;
};

TEST_F(ConsoleSchedule, TicksEveryFortyMillisecondsAndShowsOnTheInterfaceThread) {
  m_view->Strips(Uniform(4));
  // Taken before the timer starts and with the clock standing still, so the five ticks must fall
  // exactly at t0 + 40, 80, 120, 160 and 200.
  const DWORD t0 = GetTickCount();
  ASSERT_TRUE(Start(m_view));
  EXPECT_FALSE(m_view->StartMeterTimer());   // one timer per view
  for (size_t i = 0; i < 5; ++i) {
    // Half a period: nothing is due (a late thread could only hide an early
    // tick here, never invent one).
    m_clock.AdvanceMs(20);
    // A real pause, since no tick is expected here and there is nothing definite to wait for; the
    // stepped clock does not move during it.
    Sleep(20);
    AfxPumpMessages();
    ASSERT_EQ(m_view->m_showThreads.size(), i);
    Step(20);
    ASSERT_EQ(m_view->m_showThreads.size(), i + 1);
  }
  ASSERT_EQ(m_view->m_gatherTimes.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m_view->m_gatherTimes[i] - t0, 40 * (i + 1)) << i;
  EXPECT_NE(m_view->m_gatherThread, std::this_thread::get_id());
  ASSERT_EQ(m_view->m_showThreads.size(), 5u);
  for (auto id : m_view->m_showThreads) EXPECT_EQ(id, std::this_thread::get_id());
  for (auto& strip : m_view->m_strips)
    for (auto id : strip->m_levelThreads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(m_view->m_shownCounts.back(), 8);
  EXPECT_TRUE(m_view->StopMeterTimer());
  EXPECT_FALSE(m_view->StopMeterTimer());
  m_clock.AdvanceMs(200);
  Sleep(60);
  AfxPumpMessages();
  EXPECT_EQ(m_view->m_gatherTimes.size(), 5u);
}

TEST_F(ConsoleSchedule, ATickWhoseLevelsAreNotTakenYetIsSkipped) {
  m_view->Strips(Uniform(2));
  ASSERT_TRUE(Start(m_view));
  // Unlike Step, this loop doesn't pump messages. The first tick's levels therefore stay posted,
  // and the next two ticks are counted but gather nothing: 3 seen, 1 gathered.
  for (int i = 0; i < 3; ++i) {
    const DWORD p = m_sched.GetPassCount();
    m_clock.AdvanceMs(40);
    WaitPass(p);
  }
  EXPECT_EQ(m_view->GetTickCountSeen(), 3u);
  EXPECT_EQ(m_view->m_gatherTimes.size(), 1u);   // the user interface took nothing yet
  AfxPumpMessages();
  EXPECT_EQ(m_view->m_showThreads.size(), 1u);
  Step(40);
  EXPECT_EQ(m_view->m_gatherTimes.size(), 2u);
}

TEST_F(ConsoleSchedule, StopDuringATickReturnsAfterIt) {
  m_view->Strips(Uniform(2));
  {
    std::lock_guard<std::mutex> g(m_view->m_gate);
    m_view->m_holdTicks = true;
  }
  ASSERT_TRUE(Start(m_view));
  m_clock.AdvanceMs(40);
  {
    std::unique_lock<std::mutex> g(m_view->m_gate);
    // Waits until the schedule thread is really inside GatherLevels; stopping earlier would not
    // test a stop during a tick.
    ASSERT_TRUE(m_view->m_cv.wait_for(g, std::chrono::seconds(10), [&] { return m_view->m_inTick; }));
  }
  std::atomic<bool> stopped{false};
  // The stop blocks until the tick has ended, so it runs on a thread of its own and leaves this
  // one free to release the tick.
  std::thread stopper([&] {
    m_view->StopMeterTimer();
    stopped = true;
  });
  Sleep(50);
  // A stopper thread that has not run yet gives the same result, so slowness can't make this check
  // fail.
  EXPECT_FALSE(stopped.load());   // still inside the tick
  {
    std::lock_guard<std::mutex> g(m_view->m_gate);
    m_view->m_holdTicks = false;
  }
  m_view->m_cv.notify_all();
  stopper.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(m_view->m_inTick);
  EXPECT_EQ(m_view->m_nMeterTimer, 0u);
}

TEST_F(ConsoleSchedule, TenSecondsOfTicksWhileStripsComeAndGo) {
  m_view->Strips(Uniform(8));
  CTestConsole* other = MakeView<COtherConsole>(&m_song);
  other->Strips(Uniform(3));
  ASSERT_TRUE(Start(m_view));
  ASSERT_TRUE(Start(other));
  // 250 steps of 40 ms make the ten seconds. There are 84 additions and 50 removals, so the 8
  // strips become 42.
  for (int step = 0; step < 250; ++step) {
    // Strips come and go between ticks, under the strip lock, and timers
    // stop and start while the thread runs.
    if (step % 3 == 0) m_view->Strips({{5, 60}});
    if (step % 5 == 0 && m_view->m_strips.size() > 2) m_view->Drop(m_view->m_strips.front().get());
    if (step % 50 == 25) {
      // Works by scope: the other console's timer is off while the object lives and starts again
      // when the block ends. This happens five times, first at step 25.
      CBaseConsoleView::CMeterScheduleSuspend pause(other);
      EXPECT_EQ(other->m_nMeterTimer, 0u);
    }
    Step(40);
  }
  EXPECT_NE(other->m_nMeterTimer, 0u);   // started again after each pause
  // Leaves room for up to ten ticks of the 250 to be skipped.
  EXPECT_GE(m_view->m_showThreads.size(), 240u);
  for (auto id : m_view->m_showThreads) ASSERT_EQ(id, std::this_thread::get_id());
  for (auto& strip : m_view->m_strips)
    for (auto id : strip->m_levelThreads) ASSERT_EQ(id, std::this_thread::get_id());
}

// ---- the transport's notifications

TEST_F(ConsoleView, NotificationsReachEveryConsoleOfTheSongWhateverTheirAddresses) {
  CTestConsole* second = MakeView<COtherConsole>(&m_song);
  CTestSong otherSong;
  CTestConsole* elsewhere = MakeView<CTestConsole>(&otherSong);
  CBaseConsoleView::NotifyPlayStart(&m_song);
  EXPECT_EQ(m_view->m_nPlayStarts, 1);
  EXPECT_EQ(second->m_nPlayStarts, 1);
  EXPECT_EQ(elsewhere->m_nPlayStarts, 0);
  CBaseConsoleView::NotifyStop(&m_song);
  EXPECT_EQ(m_view->m_nStops + second->m_nStops, 2);
  // The first console found is the lowest address of the two.
  CBaseConsoleView* first = CBaseConsoleView::FindForSeq(&m_song);
  EXPECT_EQ(first, std::min<CBaseConsoleView*>(m_view, second));
  EXPECT_EQ(CBaseConsoleView::FindForBaseDocument(&otherSong), elsewhere);
  CTestSong none;
  EXPECT_EQ(CBaseConsoleView::FindForSeq(&none), nullptr);
  CBaseConsoleView::NotifyPlayStart(&none);   // nothing open: nothing happens
  // Record start tells the strips of both.
  std::vector<CTestStrip*> a = m_view->Strips(Uniform(2));
  std::vector<CTestStrip*> b = second->Strips(Uniform(1));
  // The strips count this through their own OnPlayStart, so record start reaches the same override
  // as play start.
  CBaseConsoleView::NotifyRecordStart(&m_song);
  EXPECT_EQ(a[1]->m_nPlayStarts, 1);
  EXPECT_EQ(b[0]->m_nPlayStarts, 1);
}

TEST_F(ConsoleView, StoppedAndResetRestartMonitoringOnTheActiveSongsConsoles) {
  CTestSong otherSong;
  CTestConsole* active = MakeView<CTestConsole>(&otherSong);
  g_pActiveView = active;
  SetActiveViewFinder(FindActiveView);
  // The song that stopped is not the active one: its console is not told it
  // stopped; the active song's console monitors again.
  CBaseConsoleView::NotifyStopped(&m_song);
  EXPECT_EQ(m_view->m_nStopped, 0);
  EXPECT_TRUE(m_view->m_monitorStarts.empty());
  EXPECT_EQ(active->m_monitorStarts, std::vector<BOOL>{TRUE});
  CBaseConsoleView::NotifyStopped(&otherSong);
  EXPECT_EQ(active->m_nStopped, 1);
  EXPECT_EQ(active->m_monitorStarts, (std::vector<BOOL>{TRUE, TRUE}));
  m_view->m_bMonitoring = TRUE;
  // Resetting a song stops monitoring on its own console, then starts it on the active song's
  // console with FALSE, where a stop passed TRUE.
  CBaseConsoleView::NotifyReset(&m_song);
  EXPECT_FALSE(m_view->m_bMonitoring);
  EXPECT_EQ(m_view->m_nMonitorStops, 1);
  EXPECT_EQ(active->m_monitorStarts.back(), FALSE);
}

// A console that forgets to stop its meters when its window goes.
class CForgetfulConsole : public CTestConsole {
public:
  // Leaves the timer registered when the window goes, so its removal depends on the base class
  // alone.
  void OnDestroy() override { Default(); }
};

TEST_F(ConsoleSchedule, NoTickOutlivesTheWindow) {
  CTestConsole* v = MakeView<CForgetfulConsole>(&m_song);
  v->Strips(Uniform(2));
  ASSERT_TRUE(Start(v));
  ASSERT_EQ(m_sched.GetTimerCount(), 1);
  // Taken out of the list before the window is destroyed, because the view deletes itself then and
  // TearDown would otherwise use a freed object.
  m_views.erase(std::find(m_views.begin(), m_views.end(), v));
  v->DestroyWindow();   // the view goes with its window
  EXPECT_EQ(m_sched.GetTimerCount(), 0);
  // Nothing is due any more: the thread sleeps, and nothing reaches the
  // window that went.
  m_clock.AdvanceMs(40);
  Sleep(20);
  AfxPumpMessages();
}

TEST_F(ConsoleSchedule, TheTunerSuspendsAndResumesTheMonitoringConsole) {
  EXPECT_EQ(CBaseConsoleView::FindMonitoringView(), nullptr);
  EXPECT_FALSE(m_view->SuspendMonitoring());
  m_view->m_bMonitorOption = TRUE;
  CBaseConsoleView::ResumeMeters(&m_song);
  EXPECT_TRUE(m_view->m_bMonitoring);
  EXPECT_NE(m_view->m_nMeterTimer, 0u);
  // Only the meters stop here. The view is still found below, so the search goes by the monitoring
  // state and not by a running timer.
  m_view->StopMeterTimer();
  EXPECT_EQ(CBaseConsoleView::FindMonitoringView(), m_view);
  // The tuner reaches it through the document's hooks.
  IMonitoringConsole* side = CDocCommandHooks::Get().findMonitoringConsole ? CDocCommandHooks::Get().findMonitoringConsole() : nullptr;
  ASSERT_NE(side, nullptr);
  EXPECT_TRUE(side->IsMonitoring());
  EXPECT_TRUE(m_view->SuspendMonitoring());
  EXPECT_EQ(m_view->m_nMonitorStops, 1);
  EXPECT_TRUE(m_view->ResumeMonitoring());
  EXPECT_EQ(m_view->m_monitorStarts, std::vector<BOOL>{TRUE});
}

}  // namespace
