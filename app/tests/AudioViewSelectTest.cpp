// The audio view's Select tool over clips that sox made: presses, moves and
// releases with their keys as tables, the label column's track picking,
// the ruler's ranges and Now, and the lasso zoom.
#include <cmath>

#include "CClipboardSeq.h"
#include "AfxCursor.h"
#include "AfxMsgBox.h"
#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudioToolSelect.h"
#include "CCmdDragDrop.h"
#include "CDocCommandHooks.h"
#include "DragDropOptions.h"

using namespace audviewtest;

namespace {

// Every test starts from the same three half-second clips of 22050 samples: A at 10000 to 32050
// and B at 50000 to 72050 on track 0, C at 30000 to 52050 on track 1. C overlaps the end of A and
// the start of B in time, and several expected results depend on that.
class AudioSelectTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    OpenEngine();
    const std::string wave = SoxSynth("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.5 sine 440");
    a = AddWave(0, wave, 10000, "A");
    b = AddWave(0, wave, 50000, "B");
    c = AddWave(1, wave, 30000, "C");
    v = Open({0, 1});
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->GetLaneCount(), 2);
    // At 200 samples a pixel a clip is about 110 pixels wide, and a sample that goes to a pixel
    // and back can shift by up to about a pixel's worth.
    Place(v, 200.0f, 0, 300.0f);
    v->m_vert.m_nOrigin = 0;
    AfxPumpMessages();
    // The options are loaded first and overridden after, so whatever the load brings in cannot
    // turn asking or measure alignment back on for these drops.
    LoadDragDropOptions();
    DragDropOptions().m_AskEveryTime.m_bValue = FALSE;
    DragDropOptions().m_MeasureAlign.m_bValue = FALSE;
    m_savedDrop = CDocCommandHooks::Get().dragDropClips;
    // Drops go straight to the command with the offset counted in samples, and bCopy alone decides
    // between copy and move. The hook is global, so the previous one is kept for TearDown to put
    // back.
    CDocCommandHooks::Get().dragDropClips = [](CTrkEvtSelection* pSel, const CDict<int, int>* pTracks, LONG dt,
                                               int dl, BOOL bCopy) {
      return CCmdDragDrop::Perform(pSel, pTracks, dt, dl, 0, CCmdDragDrop::kSamples | (bCopy ? CCmdDragDrop::kCopy : 0),
                                   0);
    };
    sel = m_doc->GetSelection();
    tool = dynamic_cast<CAudioToolSelect*>(v->m_pTool.get());
    ASSERT_NE(tool, nullptr);
  }
  void TearDown() override {
    // Key states, capture and hooks outlive a single test. A test that stops at a failed ASSERT in
    // the middle of a gesture would otherwise hand them to the next one.
    for (int k : {VK_CONTROL, VK_SHIFT, VK_MENU}) AfxSetAsyncKeyState(k, false);
    if (CWnd::GetCapture()) ReleaseCapture();
    AfxSetTrackPopupHook(nullptr);
    CDocCommandHooks::Get().dragDropClips = m_savedDrop;
    // A drag's move cuts through the program's clipboard song.
    g_ClipboardSeq.Clear();
    AudioViewTest::TearDown();
  }
  // The pane's, the label column's and the ruler's messages with their keys.
  enum Keys { None = 0, Ctrl = 1, Shift = 2, Alt = 4 };
  // Modifiers are given both as async key state and as message flags, to serve code that reads
  // either. Alt has no MK_ flag, so it travels in the key state alone.
  void Send(CWnd* w, UINT msg, int x, int y, int keys, UINT buttons) {
    AfxSetAsyncKeyState(VK_CONTROL, keys & Ctrl);
    AfxSetAsyncKeyState(VK_SHIFT, keys & Shift);
    AfxSetAsyncKeyState(VK_MENU, keys & Alt);
    const UINT flags = buttons | ((keys & Ctrl) ? MK_CONTROL : 0) | ((keys & Shift) ? MK_SHIFT : 0);
    w->SendMessage(msg, flags, MAKELPARAM(x, y));
  }
  // Pending messages are pumped first so that the press meets a view that has caught up with
  // earlier changes. A null w means the lane pane; the label column and the ruler are passed
  // explicitly.
  void Press(int x, int y, int keys = None, CWnd* w = nullptr) {
    AfxPumpMessages();
    Send(w ? w : &v->m_pane, WM_LBUTTONDOWN, x, y, keys, MK_LBUTTON);
  }
  // Moves and releases go to the lane pane even when the press was on the ruler, so their x is in
  // the pane's pixels.
  void Move(int x, int y, int keys = None) { Send(&v->m_pane, WM_MOUSEMOVE, x, y, keys, MK_LBUTTON); }
  void Release(int x, int y, int keys = None) {
    Send(&v->m_pane, WM_LBUTTONUP, x, y, keys, 0);
    for (int k : {VK_CONTROL, VK_SHIFT, VK_MENU}) AfxSetAsyncKeyState(k, false);
  }
  int X(LONG s) const { return v->m_horz.ToPixel(s); }
  // A row in a lane below the clips' name labels.
  int Y(int lane) const {
    const CRect band = v->LaneBand(lane);
    return band.top + band.Height() * 2 / 3;
  }
  // Which of A, B and C the selection holds.
  std::string Selected() {
    std::string out;
    const struct {
      CAudEvent* e;
      const char* name;
    } all[] = {{a, "A"}, {b, "B"}, {c, "C"}};
    for (const auto& w : all) {
      // Clips are matched by their event pointer on both tracks, not by track and index, because a
      // drag can change either. The letters come out in the order A, B, C whatever the order of
      // selecting.
      for (int t = 0; t < 2; t++) {
        CStream* clip = m_seq->GetTrack(t)->GetClip(0);
        for (int i = 0; i < clip->GetEventCount(); i++) {
          LONG f, h;
          if (clip->GetEventRef(i)->GetAudEvent() == w.e && sel->GetSelectedEventExtent(clip, i, 0, &f, &h))
            out += w.name;
        }
      }
    }
    return out;
  }
  // The start samples of a track's clips.
  std::vector<LONG> Starts(int nTrack) {
    std::vector<LONG> out;
    CStream* clip = m_seq->GetTrack(nTrack)->GetClip(0);
    for (int i = 0; i < clip->GetEventCount(); i++) {
      LONG s, e;
      clip->GetEventSpan(i, &s, &e);
      out.push_back(s);
    }
    return out;
  }
  int UndoSteps() const { return m_doc->GetUndoHistory().GetPos(); }

  CAudEvent *a = nullptr, *b = nullptr, *c = nullptr;
  CAudioView* v = nullptr;
  CTrkEvtSelection* sel = nullptr;
  CAudioToolSelect* tool = nullptr;
  decltype(CDocCommandHooks::Get().dragDropClips) m_savedDrop;
};

}  // namespace

TEST_F(AudioSelectTest, PressesAndReleasesOnClipsSelectMoveNowAndDeselect) {
  const LONG len = a->GetDuration();
  struct Case {
    const char* what;
    BOOL wholeTracks;  // both tracks selected over all the clips first
    int keys;
    LONG at;           // the press and release sample, on lane 0
    std::string selected;
    LONG now;          // -1: Now stays
  } cases[] = {
      {"a plain click on an unselected clip selects it alone", FALSE, None, 20000, "A", -1},
      {"a click inside the selection keeps only that clip and moves Now", TRUE, None, 60000, "B", 60000},
      {"with Ctrl inside the selection it deselects the clip", TRUE, Ctrl, 20000, "BC", 20000},
      {"with Shift on an unselected clip it is added", FALSE, Shift, 60000, "BC", -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    sel->SelectNone();
    if (k.wholeTracks) {
      sel->SelectTrack(0, TRUE);
      sel->SelectTrack(1, TRUE);
      // The range ends at 50000 + len, the end of B, so it covers all three clips. In the Shift
      // case C is selected instead, which is why "BC" is expected after a click on B.
      sel->SetSampleRangeAndSelect(0, 50000 + len);
    } else if (k.keys == Shift) {
      sel->SelectEvent(m_seq->GetTrack(1)->GetClip(0), 0);
    }
    // 5 is a marker value well away from every sample clicked here, so finding it afterwards shows
    // that Now was left alone.
    v->m_nNow = 5;
    Press(X(k.at), Y(0), k.keys);
    EXPECT_EQ(tool->m_nState, CAudioToolSelect::Pressed);
    Release(X(k.at), Y(0), k.keys);
    EXPECT_EQ(tool->m_nState, CAudioToolSelect::Idle);
    EXPECT_EQ(Selected(), k.selected);
    // The click's sample went through a pixel of 200 samples, so Now can differ from the table's
    // value by a rounding step; 300 allows for that.
    if (k.now >= 0) {
      EXPECT_NEAR(v->m_nNow, k.now, 300);
    } else {
      EXPECT_EQ(v->m_nNow, 5);
    }
  }
  EXPECT_EQ(UndoSteps(), 0) << "selecting is no song change";
}

TEST_F(AudioSelectTest, OnlyTheTimerStartsADragThatMovesVertically) {
  const std::string before = undotest::Bytes(m_seq);
  Press(X(20000), Y(0));
  // Two pixels across stays under the threshold however far the pointer goes down, and so does the
  // next move into lane 1 with no horizontal distance at all.
  Move(X(20000) + 2, Y(0) + 40);
  Move(X(20000), Y(1));
  EXPECT_EQ(tool->m_nState, CAudioToolSelect::Pressed) << "no drag without 3 pixels across";
  // The timer message is sent directly, so the test neither waits for the real delay nor depends
  // on it.
  v->SendMessage(WM_TIMER, CAudioToolSelect::TimerDrag, 0);
  EXPECT_EQ(tool->m_nState, CAudioToolSelect::Dragging);
  Move(X(20000), Y(1) + 1);
  Release(X(20000), Y(1) + 1);
  // The drop has no horizontal offset, so A keeps its start of 10000 and changes track only. It
  // now overlaps C, which stays at 30000.
  EXPECT_EQ(Starts(0), (std::vector<LONG>{50000}));
  EXPECT_EQ(Starts(1), (std::vector<LONG>{10000, 30000}));
  ASSERT_EQ(UndoSteps(), 1);
  EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), "Drag Move");
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(undotest::Bytes(m_seq), before);
}

TEST_F(AudioSelectTest, CtrlAtTheDropCopiesAndCtrlLetGoBeforeItMoves) {
  const std::string before = undotest::Bytes(m_seq);
  const int dx = 50;
  // The offset is taken as the difference of two converted pixels, as a drag measures it, not as
  // dx times the scale. It comes to about 10000 samples, so the copy of A lands near 20000 and
  // ends before B.
  const LONG delta = v->m_horz.FromPixel(X(20000) + dx) - v->m_horz.FromPixel(X(20000));
  struct Case {
    int pressKeys, dropKeys;
    const char* name;
    std::vector<LONG> starts;
  } cases[] = {
      {None, Ctrl, "Drag Copy", {10000, 10000 + delta, 50000}},
      {Ctrl, None, "Drag Move", {10000 + delta, 50000}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    sel->SelectNone();
    Press(X(20000), Y(0), k.pressKeys);
    // Half of dx is 25 pixels, enough to start the drag without the timer. The cursor first
    // follows the keys of the press and then, at the next move, those of the drop.
    Move(X(20000) + dx / 2, Y(0), k.pressKeys);
    EXPECT_EQ(GetCursor(), v->m_cursors[k.pressKeys ? CAudioView::CurDragCopy : CAudioView::CurDragMove]);
    Move(X(20000) + dx, Y(0), k.dropKeys);
    EXPECT_EQ(GetCursor(), v->m_cursors[k.dropKeys ? CAudioView::CurDragCopy : CAudioView::CurDragMove]);
    Release(X(20000) + dx, Y(0), k.dropKeys);
    EXPECT_EQ(Starts(0), k.starts);
    ASSERT_EQ(UndoSteps(), 1);
    EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), k.name);
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(undotest::Bytes(m_seq), before);
    // Each case needs an empty history, since it expects exactly one step and reads that step's
    // name at index 0.
    m_doc->GetUndoHistory().Clear();
  }
  // A drop in place changes nothing.
  Press(X(20000), Y(0));
  // Five pixels start a real drag, and the way back reduces its offset to zero, so this covers a
  // drag without effect and not a mere click.
  Move(X(20000) + 5, Y(0));
  Move(X(20000), Y(0));
  Release(X(20000), Y(0));
  EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(AudioSelectTest, ABlockSnappedToEventsTakesTheNearerEdge) {
  v->m_snap.m_bOn = TRUE;
  v->m_snap.m_nLength = -1;
  v->m_nSnapMode = 0;
  const LONG len = a->GetDuration();
  // Edges at 10000 and 10000 + len (A), 50000 and 50000 + len (B).
  struct Case {
    LONG blockStart;
    LONG snapped;
  } cases[] = {
      {12000, 10000},               // the start edge is nearest
      {50000 - len + 700, 50000 - len},  // the block's end nears B's start
      {49000, 50000},
  };
  // The tool's block fields are set by hand, so the snapping is tested without a gesture. With len
  // at 22050 the second block runs from 28650 to 50700: its end is 700 from B's start, while its
  // start is 1350 from C's, so the whole block shifts back by 700 to 27950.
  tool->m_nSnapOffset = 0;
  tool->m_nBlockLength = len;
  for (const Case& k : cases) {
    tool->m_nBlockStart = k.blockStart;
    EXPECT_EQ(tool->GetSnappedBlockStart(), k.snapped) << k.blockStart;
  }
}

TEST_F(AudioSelectTest, RubberBandsSelectWhatIsWhollyInsideAndClicksClearAtNow) {
  const LONG len = a->GetDuration();
  // The rows lie just inside the lanes' edges, so a band between them takes in a lane's full clip
  // height without entering the next lane.
  const int top0 = v->LaneBand(0).top + 1, bottom0 = v->LaneBand(0).bottom - 2, bottom1 = v->LaneBand(1).bottom - 2;
  // Every band starts on empty space: lane 1 left of C, or left of A.
  struct Case {
    const char* what;
    std::string before;  // clips selected first
    int keys;
    int x0, y0, x1, y1;
    std::string after;
  } cases[] = {
      {"a band over A selects it, 4 pixels short still counts", "C", None, X(10000) + 3, Y(1), X(10000 + len) - 3,
       top0, "A"},
      {"a band short of both ends by more misses", "", None, X(10000) + 6, Y(1), X(10000 + len) - 6, top0, ""},
      {"Ctrl toggles what is inside and keeps the rest", "AC", Ctrl, 1, top0, X(50000 + len) + 5, bottom0, "BC"},
      {"across both lanes", "", None, 1, top0, X(50000 + len) + 5, bottom1, "ABC"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    sel->SelectNone();
    // C is the first clip of track 1; A and B are clips 0 and 1 of track 0. An empty string
    // selects nothing.
    for (char ch : k.before) {
      const int track = ch == 'C' ? 1 : 0, index = ch == 'B' ? 1 : 0;
      sel->SelectEvent(m_seq->GetTrack(track)->GetClip(0), index);
    }
    Press(k.x0, k.y0, k.keys);
    ASSERT_EQ(tool->m_nState, CAudioToolSelect::Band);
    if (k.keys == None) {
      EXPECT_EQ(Selected(), "") << "cleared at the press";
    }
    // The first band runs from lane 1 up into lane 0 and also touches the beginning of C, about
    // pixels 150 to 157. C stays unselected because it is not wholly inside.
    Move(k.x1, k.y1, k.keys);
    Release(k.x1, k.y1, k.keys);
    EXPECT_EQ(Selected(), k.after);
  }
  // A click under 3 pixels on empty space: nothing selected, an empty range
  // at the new Now.
  sel->SelectEvent(m_seq->GetTrack(0)->GetClip(0), 0);
  // Sample 40000 on lane 0 lies in the gap between A's end at 32050 and B's start at 50000. Now is
  // taken from the release pixel, two to the right of the press.
  Press(X(40000), Y(0));
  Release(X(40000) + 2, Y(0) + 2);
  EXPECT_EQ(Selected(), "");
  EXPECT_NEAR(v->m_nNow, v->m_horz.FromPixel(X(40000) + 2), 1);
  EXPECT_EQ(sel->GetFromSample(), v->m_nNow);
  EXPECT_EQ(sel->GetThruSample(), v->m_nNow);
}

TEST_F(AudioSelectTest, TheLabelColumnPicksTracks) {
  // The steps build on each other: each starts from the selection the one before it left, so
  // reordering or removing one changes what the later ones should give.
  const struct {
    int lane, keys;
    std::vector<int> tracks;
  } steps[] = {
      {0, None, {0}},     // a plain click selects that track alone
      {0, None, {}},      // again on the only selected track: none
      {1, None, {1}},
      {0, Shift, {0, 1}}, // Shift adds
      {1, Ctrl, {0}},     // Ctrl toggles
      {1, Ctrl, {0, 1}},
      {1, None, {1}},     // plain on one of two: that one alone
  };
  for (const auto& s : steps) {
    Press(5, Y(s.lane), s.keys, &v->m_labels);
    // The release is sent to the label column directly because Release() addresses the lane pane.
    Send(&v->m_labels, WM_LBUTTONUP, 5, Y(s.lane), s.keys, 0);
    std::vector<int> got;
    for (int t : {0, 1})
      if (sel->IsTrackSelected(t)) got.push_back(t);
    EXPECT_EQ(got, s.tracks) << "lane " << s.lane << " keys " << s.keys;
  }
}

TEST_F(AudioSelectTest, TheRulersTimeBandSetsNowOrARangeOfTheSelectedTracks) {
  const int y = v->MetricR() - 4;
  // A shell is created only when none exists, and the pointer then owns it until the test ends;
  // otherwise it holds null and the existing shell is left in place.
  const std::unique_ptr<CAppShell> shell(CAppShell::Get() ? nullptr : new CAppShell("AudioSelectTest"));
  CAppShell::Get()->m_bPlaying = TRUE;
  Press(X(40000), y, None, &v->m_ruler);
  EXPECT_EQ(tool->m_nState, CAudioToolSelect::RulerPressed);
  Release(X(40000), y);
  CAppShell::Get()->m_bPlaying = FALSE;
  // The song keeps Now in ticks and the view keeps it in samples, so both are compared with the
  // same pixel converted each way.
  EXPECT_EQ(m_seq->GetNow(), SeqSamplesToTicks(m_seq, v->m_horz.FromPixel(X(40000))));
  EXPECT_EQ(v->m_nNow, v->m_horz.FromPixel(X(40000)));
  // A drag selects the range's events on the selected tracks.
  sel->SelectTrack(1, TRUE);
  // The range from about 25000 to 45000 cuts through both A and C. Only track 1 is selected, so A
  // is left out, and C counts although it reaches past the range, unlike with a rubber band.
  Press(X(25000), y, None, &v->m_ruler);
  Move(X(45000), y);
  EXPECT_EQ(tool->m_nState, CAudioToolSelect::RulerDragging);
  Release(X(45000), y);
  CPoint start(X(25000), y);  // the press, in the lane pane's pixels
  v->m_ruler.MapWindowPoints(&v->m_pane, &start, 1);
  EXPECT_EQ(sel->GetFromSample(), v->m_horz.FromPixel(start.x));
  EXPECT_EQ(sel->GetThruSample(), v->m_horz.FromPixel(X(45000)));
  EXPECT_EQ(Selected(), "C");
}

TEST_F(AudioSelectTest, LassoClicksZoomAStepDragsZoomOnceAndTheRightButtonCyclesTheKind) {
  // The lambda returns void because ASSERT_TRUE needs that. A failure there leaves the lambda
  // only, and the test goes on.
  auto lasso = [&](BOOL byKey) {
    if (byKey) {
      v->SendMessage(WM_KEYDOWN, 'Z', 0);
    } else {
      v->SendMessage(WM_COMMAND, ID_AUDV_LASSO, 0);
    }
    ASSERT_TRUE(v->m_bLasso);
  };
  // A click zooms in one step on both axes, with Ctrl out.
  for (int keys : {None, Ctrl}) {
    lasso(TRUE);
    const float h = v->m_horz.m_fScale, vs = v->m_vert.m_fScale;
    Press(X(40000), Y(0), keys);
    Release(X(40000), Y(0), keys);
    // The scale is samples per pixel, so zooming in divides it: 200 becomes about 166.7, and the
    // Ctrl pass, starting from that, multiplies it back to about 200.
    const float f = keys ? 1.2f : 1.0f / 1.2f;
    EXPECT_NEAR(v->m_horz.m_fScale, h * f, h * 0.01f) << keys;
    EXPECT_NEAR(v->m_vert.m_fScale, vs * f, vs * 0.01f) << keys;
    EXPECT_TRUE(v->m_bLasso) << "entered with Z, the mode stays";
    v->SendMessage(WM_KEYUP, 'Z', 0);
    EXPECT_FALSE(v->m_bLasso);
  }
  // A drag zooms to the band and pushes one zoom step; one zoom ends a mode
  // entered with the command.
  struct Case {
    int rightClicks;
    int kind;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}};
  for (const Case& k : cases) {
    // Each case restores the scales and the kind, as the previous case's zoom and right clicks
    // changed them.
    Place(v, 200.0f, 0, 300.0f);
    v->m_nZoomKind = 0;
    lasso(FALSE);
    const size_t steps = v->m_zoomHistory.size();
    const float h = v->m_horz.m_fScale, vs = v->m_vert.m_fScale;
    Press(X(20000), Y(0) - 20);
    Move(X(40000), Y(0) + 10);
    // The left button must read as held while the right clicks arrive, and Send() sets modifier
    // keys only. Each right click moves the kind on by one: 0 zooms both axes, 1 the vertical
    // alone, 2 the horizontal alone.
    AfxSetAsyncKeyState(VK_LBUTTON, true);
    for (int i = 0; i < k.rightClicks; i++) v->m_pane.SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0);
    AfxSetAsyncKeyState(VK_LBUTTON, false);
    EXPECT_EQ(v->m_nZoomKind, k.kind);
    Release(X(40000), Y(0) + 10);
    EXPECT_EQ(v->m_zoomHistory.size(), steps + 1) << k.kind;
    EXPECT_EQ(v->m_horz.m_fScale != h, k.kind != 1) << k.kind;
    EXPECT_EQ(v->m_vert.m_fScale != vs, k.kind != 2) << k.kind;
    // The queue is emptied before the check, so an end of the mode that arrives as a posted
    // message is counted too.
    AfxPumpMessages();
    EXPECT_FALSE(v->m_bLasso) << "one lasso zoom ends the mode";
  }
}
