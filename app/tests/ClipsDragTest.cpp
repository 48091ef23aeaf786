// Clips dragged with the mouse through the layer's own drag loop: within a
// pane as one "Drag Move" or "Drag Copy" step snapped to the grid, between
// two songs' panes, and the pane's data as other programs read it.
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "AfxClipboard.h"
#include "CClipboardSeq.h"
#include "CPropertySheet.h"
#include "CRegKey.h"
#include "SongFile.h"
#include "CClipsViewDataSource.h"
#include "CMeterKeyMap.h"
#include "CMemFile.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DragDropOptions.h"
#include "TrackViewTestSupport.h"
#include "UndoTestSupport.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "DialogTestSupport.h"
#include "TestEnv.h"
#include "WaveFileTestSupport.h"
#include "ImportWave.h"
#include "CFile.h"
#include <QUrl>

using namespace trackviewtest;

namespace {

// Drags are played as real Qt mouse events on the pane's widget, and results are read back as
// event times, undo steps and whole-song bytes. The helpers go through m_doc and the current pane,
// so a derived fixture chooses the drag's source by what it leaves in m_doc and m_frame.
class ClipsDragTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    for (int n = 0; n < 4; ++n) CTrack::Create(Seq(), n);
    // Pane and ruler each hold an origin; both start at zero so that a tick gives the same x in
    // either.
    Clips()->m_nOrigin = 0;
    Ruler()->m_nOrigin = 0;
    tpq = Seq()->m_nTimebase;
    rh = Clips()->GetRowHeight();
    // Snapped by measures, Move By: the block keeps its distance from the grid.
    Ruler()->m_snapGrid.m_bOn = TRUE;
    // One measure in four beats: with tpq at 120 the grid points are 480 ticks apart.
    Ruler()->m_snapGrid.m_nLength = 4 * tpq;
    Ruler()->m_bSnapMoveTo = FALSE;
    // Drops never ask here.
    CRegKey(kDragDropKey, TRUE, REGHIVE_CURRENT_USER).SetDword("AskEveryTime", 0);
    // The options and the clipboard song outlive a test, so both are reset here and again in
    // TearDown; otherwise one test's drag would leak into the next.
    DragDropOptions() = CDragDropOptions();
    g_ClipboardSeq.Clear();
  }
  void TearDown() override {
    g_ClipboardSeq.Clear();
    DragDropOptions() = CDragDropOptions();
    TrackViewTest::TearDown();
  }
  // Null stands for the test's own pane, which is how DragClip passes on its default target.
  QWidget* W(CClipsView* c = nullptr) { return (c ? c : Clips())->AfxGetWidget(); }
  // TimeToX takes ticks counted from the pane's left edge, so the origin comes off first.
  int X(LONG t) { return Clips()->TimeToX(t - Clips()->m_nOrigin); }
  // The vertical middle of a track's row, counted from the pane's top track: with track 250 on
  // top, Mid(253) is three and a half rows down. Take it after the pane has caught up with a
  // scroll, or it names another row.
  int Mid(int nTrack) { return (nTrack - Clips()->m_nTopTrack) * rh + rh / 2; }
  // n counts from zero while MbtToTicks is given n + 1, beat 1, tick 0. In four beats at tpq 120,
  // Measure(1) is tick 480 and Measure(2) is 960.
  LONG Measure(int n) { return Seq()->GetMeterKeyMap()->MbtToTicks(n + 1, 1, 0); }
  // Presses on a clip, moves far enough to start the drag, then inside the
  // drag moves to the drop point (in `to`'s coordinates) and lets go there.
  void DragClip(QPoint from, QPoint at, Qt::KeyboardModifiers mods = {}, CClipsView* to = nullptr,
                std::function<void()> before = nullptr, std::function<void()> over = nullptr) {
    QWidget* src = W();
    QWidget* dst = W(to);
    QTest::mousePress(src, Qt::LeftButton, mods, from);
    // Queued before the move that starts the drag, because that move does not return until the
    // drag is over. The timer fires inside the drag's own event loop. Everything is captured by
    // value, the two hooks included.
    QTimer::singleShot(0, [=] {
      if (before) before();
      QTest::mouseMove(dst, at);
      // The detour of one pixel makes the last two moves real changes of position, and the pointer
      // still ends exactly on the drop point.
      QTest::mouseMove(dst, at + QPoint(1, 0));
      QTest::mouseMove(dst, at);
      // Runs with the button still down and the pointer at rest on the target, the moment at which
      // an outline can be grabbed.
      if (over) over();
      QTest::mouseRelease(dst, Qt::LeftButton, mods, at);
    });
    const QPoint away = from + QPoint(8, 0);
    // Built by hand because QTest::mouseMove takes no modifiers; the event also has to report the
    // left button as held, while its own button is none, as for any move.
    QMouseEvent move(QEvent::MouseMove, QPointF(away), src->mapToGlobal(QPointF(away)), Qt::NoButton, Qt::LeftButton,
                     mods);
    // sendEvent calls the handler directly, so the press, the drag and the release are all behind
    // us when it returns.
    QApplication::sendEvent(src, &move);
    AfxPumpMessages();
  }
  // Lists event times, not clip start times, clip after clip, so times from several clips need not
  // be in rising order. A track that does not exist gives an empty list, the same as an empty
  // track.
  std::vector<LONG> Starts(CSeq* s, int n) {
    std::vector<LONG> v;
    CTrack* t = s->GetTrack(n);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++) v.push_back(t->GetClip(c)->GetEventTime(i));
    return v;
  }
  CTrkEvtSelection* Sel() { return m_doc->GetSelection(); }
  CUndoHistory& History() { return m_doc->GetUndoHistory(); }

  // Placeholders until SetUp reads the real timebase and row height.
  int tpq = 120, rh = 1;
};

// A table of drags of the same clip. A case either changes nothing or is undone at its end, so the
// next one starts from the same song.
TEST_F(ClipsDragTest, WithinThePaneASnappedDragIsOneStepOrNothing) {
  AddClip(Seq()->GetTrack(1), Measure(1), Measure(1) + 2 * tpq, "A");
  // One beat into a clip two beats long. What is snapped is the block's left edge, not the
  // pointer, so this distance has to drop out of the result.
  const LONG grab = Measure(1) + tpq;
  struct Case {
    const char* name;
    // The pointer's travel in ticks. One beat puts the block's edge at 600 with tpq 120, nearer to
    // 480 than to 960, so it snaps back to where it was; four beats reach 960 exactly.
    LONG dt;
    int dTracks;
    Qt::KeyboardModifiers mods;
    const char* step;  // null: nothing happens
    // This and the two fields below describe a drag that took effect; cases without a step leave
    // the loop body before they are read.
    int toTrack;
    LONG toFirst;
    bool keepsOriginal;
  } cases[] = {
      {"less than half a measure: the same grid point", tpq, 0, {}, nullptr, 1, 0, true},
      {"one measure right, two tracks down", 4 * tpq, 2, {}, "Drag Move", 3, Measure(2), false},
      {"with Ctrl a copy", 4 * tpq, 2, Qt::ControlModifier, "Drag Copy", 3, Measure(2), true},
      {"Ctrl and Shift: no effect", 4 * tpq, 2, Qt::ControlModifier | Qt::ShiftModifier, nullptr, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied so that the size checked below counts this case's steps alone.
    History().Clear();
    Sel()->SelectNone();
    // Taken after the selection is cleared and before the press, as the state that a refused drag
    // or an undo must give back.
    const std::string before = undotest::Bytes(Seq());
    CTrkEvtSelection* sel = Sel();
    DragClip(QPoint(X(grab), Mid(1)), QPoint(X(grab + c.dt), Mid(1 + c.dTracks)), c.mods);
    if (!c.step) {
      EXPECT_EQ(History().GetSize(), 0);
      EXPECT_EQ(undotest::Bytes(Seq()), before);
      continue;
    }
    // Asserted, not just expected, since the menu text below needs a step to describe.
    ASSERT_EQ(History().GetSize(), 1);
    std::string name;
    History().GetUndoMenuText(name);
    EXPECT_NE(name.find(c.step), std::string::npos) << name;
    ASSERT_FALSE(Starts(Seq(), c.toTrack).empty());
    const std::vector<LONG> on = Starts(Seq(), c.toTrack);
    EXPECT_NE(std::find(on.begin(), on.end(), c.toFirst), on.end());
    // True when the first event on track 1 still sits at its old time. The test for an empty list
    // comes first because a move leaves none there and front() needs an element.
    EXPECT_EQ(!Starts(Seq(), 1).empty() && Starts(Seq(), 1).front() == Measure(1), c.keepsOriginal);
    const LONG oldFrom = Measure(1), oldThru = Measure(1) + 2 * tpq;
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(undotest::Bytes(Seq()), before) << "undone byte for byte";
    EXPECT_EQ(sel->GetFrom(), oldFrom) << "the old range";
    // The range may end later than the last note's start, so just a lower bound is checked.
    EXPECT_GE(sel->GetThru(), oldThru);
  }
}

// Grabs the pane in the middle of a drag and compares single pixels with a picture taken before
// it. Ctrl makes it a copy, so the original clip stays on row 1 while row 3 is examined.
TEST_F(ClipsDragTest, TheDraggedBlocksOutlineIsThreeInvertedPixelsAndGoesWithTheDrop) {
  AddClip(Seq()->GetTrack(1), Measure(1), Measure(1) + 2 * tpq, "A");
  const QImage plain = Shown(Clips());
  QImage during;
  // Over the empty row 3, a measure later: the outline's left edge on the
  // column of measure 2.
  DragClip(QPoint(X(Measure(1) + tpq), Mid(1)), QPoint(X(Measure(2) + tpq), Mid(3)), Qt::ControlModifier, nullptr,
           nullptr, [&] { during = Clips()->AfxGrab().convertToFormat(QImage::Format_RGB32); });
  // Still null if the hook inside the drag never ran; the pixels below would then mean nothing.
  ASSERT_FALSE(during.isNull());
  const int x = X(Measure(2)), y = Mid(3);
  for (int dx : {-1, 0, 1}) {  // the pen is centred on the edge
    const QRgb was = plain.pixel(x + dx, y), now = during.pixel(x + dx, y);
    // Inverting turns a channel v into 255 - v, so 240 becomes 15.
    EXPECT_EQ(qRed(now), 255 - qRed(was)) << dx;
    EXPECT_EQ(qGreen(now), 255 - qGreen(was)) << dx;
  }
  // Three columns right of the edge is clear of a pen that reaches one pixel to either side.
  EXPECT_EQ(during.pixel(x + 3, y), plain.pixel(x + 3, y)) << "inside the outline the pane shows through";
  EXPECT_EQ(History().GetSize(), 1);
}

TEST_F(ClipsDragTest, ADragLeftPastTheStartStopsAtZero) {
  // A grid of one beat instead of SetUp's measure, so that stopping at zero cannot be confused
  // with rounding to a distant measure line.
  Ruler()->m_snapGrid.m_nLength = tpq;
  AddClip(Seq()->GetTrack(1), 2 * tpq, 5 * tpq, "A");
  // The block's left edge would lie 1.5 beats before the song's start.
  DragClip(QPoint(X(4 * tpq + tpq / 2), Mid(1)), QPoint(X(tpq), Mid(1)));
  ASSERT_EQ(History().GetSize(), 1);
  // The block stops as a whole: its notes at beats 2, 3, 4 and 5 all shift by two beats and keep
  // their spacing, instead of shifting by the three and a half the pointer travelled.
  EXPECT_EQ(Starts(Seq(), 1), (std::vector<LONG>{0, tpq, 2 * tpq, 3 * tpq}));
}

// Track numbers end at 255. From row 253 a drop four rows down would need track 257, while two
// rows down is the last one that exists.
TEST_F(ClipsDragTest, ARowPastTheLastTrackTakesNothing) {
  CTrack::Create(Seq(), 253);
  AddClip(Seq()->GetTrack(253), Measure(1), Measure(1) + tpq, "Low");
  // The low byte is the horizontal scroll code, where 0xFF asks for nothing; the high byte scrolls
  // vertically to the bottom. The top track is then set to an exact row.
  Grid()->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE);
  Grid()->m_nTopTrack = 250;
  Clips()->Invalidate();
  Shown(Clips());
  // The pane follows the grid's top track, and Mid() counts from the pane's copy, so the two must
  // agree before a point is computed.
  ASSERT_EQ(Clips()->m_nTopTrack, 250);
  const std::string before = undotest::Bytes(Seq());
  DragClip(QPoint(X(Measure(1)) + 10, Mid(253)), QPoint(X(Measure(1)) + 10, Mid(257)));
  EXPECT_EQ(History().GetSize(), 0);
  EXPECT_EQ(undotest::Bytes(Seq()), before);
  // Two rows down still lands.
  DragClip(QPoint(X(Measure(1)) + 10, Mid(253)), QPoint(X(Measure(1)) + 10, Mid(255)));
  EXPECT_EQ(History().GetSize(), 1);
  // AddClip's range includes both ends, so a clip one beat long holds two notes.
  EXPECT_EQ(Starts(Seq(), 255).size(), 2u);
}

// Move By: a block off the grid keeps its distance from it, in the outline
// and where it lands; with Ctrl and Shift no outline shows at all.
TEST_F(ClipsDragTest, UnderMoveByAnOffGridBlockKeepsItsDistanceFromTheGrid) {
  // Half a beat. With tpq 120 the block starts at 540, is grabbed at 660 and moves 480 ticks, so
  // its edge must land at 1020: measure 2 at 960 plus the same 60.
  const LONG off = tpq / 2;
  AddClip(Seq()->GetTrack(1), Measure(1) + off, Measure(1) + off + 2 * tpq, "A");
  Clips()->Invalidate();
  const QImage plain = Shown(Clips());
  const LONG grab = Measure(1) + off + tpq;
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool outline;
  } cases[] = {
      {"Ctrl: a copy's outline", Qt::ControlModifier, true},
      {"Ctrl and Shift: none", Qt::ControlModifier | Qt::ShiftModifier, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History().Clear();
    Sel()->SelectNone();
    QImage during;
    DragClip(QPoint(X(grab), Mid(1)), QPoint(X(grab + 4 * tpq), Mid(3)), c.mods, nullptr, nullptr,
             [&] { during = Clips()->AfxGrab().convertToFormat(QImage::Format_RGB32); });
    ASSERT_FALSE(during.isNull());
    // The outline's left edge lies as far past measure 2 as the block lies
    // past measure 1.
    const int x = X(Measure(2) + off), y = Mid(3);
    // Compared with the picture from before the drag: a changed pixel means that an outline is
    // drawn there.
    EXPECT_EQ(during.pixel(x, y) != plain.pixel(x, y), c.outline);
    EXPECT_EQ(during.pixel(X(Measure(2)), y), plain.pixel(X(Measure(2)), y)) << "not on the grid point";
    if (!c.outline) {
      EXPECT_EQ(History().GetSize(), 0);
      continue;
    }
    ASSERT_EQ(History().GetSize(), 1);
    EXPECT_EQ(Starts(Seq(), 3), (std::vector<LONG>{Measure(2) + off, Measure(2) + off + tpq, Measure(2) + off + 2 * tpq}));
    // Takes the copy off row 3 again, so that the next case still meets the empty row in the
    // reference picture.
    ASSERT_TRUE(History().Undo());
  }
}

// ---- two songs in one process

class ClipsDragTwoSongsTest : public ClipsDragTest {
 protected:
  // Builds two songs, each in its own frame, and ends with the first one current, so the inherited
  // helpers describe the drag's source. Tests reach the target through m_second and m_secondFrame.
  void SetUp() override {
    ClipsDragTest::SetUp();
    // Kept now because Open() puts the new song and frame into m_doc and m_frame.
    m_first = m_doc;
    m_firstFrame = m_frame;
    // A changed song stays open when the next one opens.
    m_first->SetModifiedFlag(TRUE);
    Open();
    m_second = m_doc;
    m_secondFrame = m_frame;
    // Side by side on the offscreen screen.
    m_firstFrame->MoveWindow(0, 0, 390, 500);
    m_secondFrame->MoveWindow(400, 0, 390, 500);
    for (int n = 0; n < 4; ++n) CTrack::Create(m_second->GetSeq(), n);
    // The second pane gets a zero origin but no snap settings, so the tests ask whether events
    // reached the other song, not at which tick.
    m_secondFrame->GetClipsView()->m_nOrigin = 0;
    m_secondFrame->GetRuler()->m_nOrigin = 0;
    m_doc = m_first;
    m_frame = m_firstFrame;
    AfxPumpMessages();
  }
  CTarvelinDoc *m_first = nullptr, *m_second = nullptr;
  CTrackViewFrame *m_firstFrame = nullptr, *m_secondFrame = nullptr;
};

// A move between songs is two steps in two histories: a paste in the target's and a delete in the
// source's. Undoing one does not touch the other.
TEST_F(ClipsDragTwoSongsTest, ADropOnTheOtherSongPastesThereAndAMoveDeletesHere) {
  AddClip(Seq()->GetTrack(1), Measure(1), Measure(1) + tpq, "A");
  // Half a beat into the clip, between its two notes, so the tempo change lies within the dragged
  // range.
  CTempoEntry fast{Measure(1) + tpq / 2, 400000, 0};
  ASSERT_TRUE(Seq()->GetTempoMap()->Insert(fast));
  CClipsView* other = m_secondFrame->GetClipsView();
  CSeq* song2 = m_second->GetSeq();
  // Row 2 of the other pane, written out because Mid() counts from the first pane's top track.
  const int row = 2 * rh + rh / 2;
  DragClip(QPoint(X(Measure(1)) + 10, Mid(1)), QPoint(other->TimeToX(Measure(1)) + 10, row), {}, other);
  EXPECT_FALSE(Starts(song2, 2).empty()) << "pasted in the other song";
  EXPECT_EQ(m_second->GetUndoHistory().GetSize(), 1);
  EXPECT_GT(song2->GetTempoMap()->GetCount(), 1) << "with the clipboard's tempo changes";
  EXPECT_TRUE(Starts(Seq(), 1).empty()) << "the move left the first song";
  EXPECT_EQ(History().GetSize(), 1) << "one more step there";
}

// Asked at the drop: Cancel leaves both songs as they were, even on a move;
// OK pastes and the move leaves the source.
TEST_F(ClipsDragTwoSongsTest, TheOptionsAskedAtTheDropCanCancelIt) {
  CRegKey(kDragDropKey, TRUE, REGHIVE_CURRENT_USER).SetDword("AskEveryTime", 1);
  CClipsView* other = m_secondFrame->GetClipsView();
  CSeq* song2 = m_second->GetSeq();
  // Cancel goes first, since it leaves the clip in place for the round with OK.
  for (int ok : {0, 1}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    if (Starts(Seq(), 1).empty()) AddClip(Seq()->GetTrack(1), Measure(1), Measure(1) + tpq, "A");
    Sel()->SelectNone();
    const std::string before1 = undotest::Bytes(Seq()), before2 = undotest::Bytes(song2);
    int asked = 0;
    // Stands in for the user: the sheet opens inside the drop, while DragClip is still waiting,
    // and nobody else could close it. The button is pressed once the sheet has a window and is
    // visible.
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      ++asked;
      if (s->m_hWnd && s->IsWindowVisible()) dlgtest::Press(s, ok ? IDOK : IDCANCEL);
    });
    DragClip(QPoint(X(Measure(1)) + 10, Mid(1)), QPoint(other->TimeToX(Measure(1)) + 10, 2 * rh + rh / 2), {}, other);
    // Taken out at once because the lambda refers to this round's local variables.
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_EQ(asked, 1);
    if (!ok) {
      EXPECT_EQ(undotest::Bytes(song2), before2);
      // Deleting the source depends on the paste having taken place, not just on the drag having
      // been a move.
      EXPECT_EQ(undotest::Bytes(Seq()), before1) << "the move kept its material";
      EXPECT_EQ(History().GetSize(), 0);
    } else {
      EXPECT_FALSE(Starts(song2, 2).empty());
      EXPECT_TRUE(Starts(Seq(), 1).empty());
    }
  }
}

TEST_F(ClipsDragTwoSongsTest, SongsOfAnotherSampleRateRefuseTheDrop) {
  AddClip(Seq()->GetTrack(1), Measure(1), Measure(1) + tpq, "A");
  CSeq* song2 = m_second->GetSeq();
  // Picks whichever of the two rates the first song does not have. It is set before the snapshots,
  // so the change itself is not counted as a difference.
  song2->SetSampleRate(Seq()->GetSampleRate() == 48000 ? 44100 : 48000);
  const std::string before1 = undotest::Bytes(Seq()), before2 = undotest::Bytes(song2);
  CClipsView* other = m_secondFrame->GetClipsView();
  DragClip(QPoint(X(Measure(1)) + 10, Mid(1)), QPoint(other->TimeToX(Measure(1)) + 10, 2 * rh + rh / 2), {}, other);
  EXPECT_EQ(undotest::Bytes(song2), before2);
  EXPECT_EQ(undotest::Bytes(Seq()), before1);
}

TEST_F(ClipsDragTwoSongsTest, ADropOnAnotherViewOfTheSameSongMovesItOnce) {
  // A second track view of the first song, beside the first.
  CWnd* frame2 = GetDocTemplate()->CreateNewFrame(m_first, nullptr);
  ASSERT_NE(frame2, nullptr);
  // A frame from CreateNewFrame is not ready until this call has given its views their first
  // update; TRUE also shows it.
  GetDocTemplate()->InitialUpdateFrame(frame2, m_first, TRUE);
  auto* tv2 = dynamic_cast<CTrackViewFrame*>(frame2);
  ASSERT_NE(tv2, nullptr);
  // The new view takes over the same screen rectangle, so the other song's frame must not lie
  // there to catch the drop.
  m_secondFrame->ShowWindow(SW_HIDE);
  tv2->MoveWindow(400, 0, 390, 500);
  CClipsView* other = tv2->GetClipsView();
  other->m_nOrigin = 0;
  tv2->GetRuler()->m_nOrigin = 0;
  // The snap grid belongs to a view's ruler, not to the song, so the second view needs the same
  // settings as SetUp gave the first.
  tv2->GetRuler()->m_snapGrid.m_bOn = TRUE;
  tv2->GetRuler()->m_snapGrid.m_nLength = 4 * tpq;
  tv2->GetRuler()->m_bSnapMoveTo = FALSE;
  AfxPumpMessages();
  AddClip(Seq()->GetTrack(1), Measure(1), Measure(1) + tpq, "A");
  DragClip(QPoint(X(Measure(1)) + 10, Mid(1)), QPoint(other->TimeToX(Measure(2)) + 10, 3 * rh + rh / 2), {}, other);
  // Source and target are different panes of one song. The drop already moves the material, so a
  // delete by the source afterwards would remove it or add a second step.
  ASSERT_EQ(History().GetSize(), 1) << "one Drag Move step, no delete after it";
  std::string name;
  History().GetUndoMenuText(name);
  EXPECT_NE(name.find("Drag Move"), std::string::npos) << name;
  EXPECT_TRUE(Starts(Seq(), 1).empty());
  EXPECT_EQ(Starts(Seq(), 3), (std::vector<LONG>{Measure(2), Measure(2) + tpq}));
  // The fixture's members do not refer to this frame, so the test closes it itself.
  tv2->DestroyWindow();
}

// ---- the data as other programs take it

TEST_F(ClipsDragTest, TheSongFormatsRenderTheDraggedMaterial) {
  CStream* a = AddClip(Seq()->GetTrack(2), Measure(1), Measure(1) + 3 * tpq, "A");
  // The data source renders the selection, so selecting the clip is enough and no drag is needed.
  Sel()->SelectStream(a);
  CClipsViewDataSource source(Clips());
  std::string native, smf, token;
  ASSERT_TRUE(source.AfxRender((CLIPFORMAT)g_cfTarvelin40, native));
  ASSERT_TRUE(source.AfxRender((CLIPFORMAT)g_cfStandardMidiFile, smf));
  ASSERT_TRUE(source.AfxRender(CClipsViewDataSource::ClipFormat(), token));
  EXPECT_EQ(token.size(), 16u);
  EXPECT_EQ(std::string(Clips()->m_token.begin(), Clips()->m_token.end()), token) << "the pane's token, no address";
  CSeq* back = CSeq::Create();
  // Reads straight from the string's own bytes without a copy. Detach below lets go of them, since
  // they still belong to the string.
  CMemFile f((BYTE*)native.data(), (UINT)native.size());
  ASSERT_EQ(back->Load(f, nullptr), SEQFILE_SUCCESS);
  f.Detach();
  std::vector<LONG> expected;
  // Times count from the start of the selection: with tpq 120 the notes from measure 1 on come
  // back at 0, 120, 240 and 360.
  for (LONG t = 0; t <= 3 * tpq; t += 120) expected.push_back(t);
  EXPECT_EQ(Starts(back, 2), expected) << "the selection, from its start";
  CSeq::Destroy(back);
  EXPECT_EQ(AfxClipboardMimeType(g_cfStandardMidiFile), "audio/midi");
  // Another program's reader sees the same notes, at the same distances.
  if (std::system("command -v midicsv >/dev/null 2>&1") != 0) GTEST_SKIP() << "midicsv is not installed";
  const std::string path = fmtest::MakeTempDir("clipsmidi") + "/drag.mid";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(smf.data(), 1, smf.size(), f);
    std::fclose(f);
  }
  std::FILE* p = popen(("midicsv " + path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<long> ons;
  long division = 0;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    long track, time, a, b, c;
    char kind[32];
    // The third field is read up to its comma, at most 31 characters to leave room for the end
    // mark. Three fields are enough to know the record's kind; the two kinds used below have all
    // six.
    if (std::sscanf(line, "%ld, %ld, %31[^,], %ld, %ld, %ld", &track, &time, kind, &a, &b, &c) >= 3) {
      if (std::string(kind) == "Header") division = c;
      // The sixth field is the velocity, and a note-on of velocity 0 ends a note in MIDI, so it is
      // not counted.
      if (std::string(kind) == "Note_on_c" && c > 0) ons.push_back(time);
    }
  }
  ASSERT_EQ(pclose(p), 0);
  ASSERT_GT(division, 0);
  std::vector<long> want;
  // The MIDI file may count a beat in other units: tick 240 at tpq 120 is 960 in a file of 480 per
  // beat.
  for (LONG t : expected) want.push_back(t * division / tpq);
  EXPECT_EQ(ons, want);
}

// ---- drops that come from other programs

// Song bytes as another program's drag would carry them: four notes a beat
// apart on each of the given tracks, in a meter of the given beats, saved
// in the given song file format.
std::string SongBytes(int nFormat, std::vector<int> tracks, int tpq, int beats = 4) {
  const int notes = 4;
  CSeq* song = CSeq::Create();
  song->SetTimebase(tpq);
  // Four beats leaves the new song's meter as it is; any other number replaces the meter from the
  // first measure on.
  if (beats != 4) song->GetMeterKeyMap()->Reset(CMeterEntry{1, beats, 2, 0, 0, 0, 0});
  for (int n : tracks) {
    CStream* c = CStream::Create(CTrack::Create(song, n), 0, TRUE);
    for (int i = 0; i < notes; i++) c->AddEvent(Note(i * tpq, 60 + i));
  }
  song->m_nFileFormat = nFormat;
  CMemFile f;
  std::string out;
  // A failed save gives an empty string, which the callers can check for before using the bytes.
  if (song->Save(f) == SEQFILE_SUCCESS) {
    out.resize((size_t)f.GetLength());
    // Saving leaves the position at the end, so the read has to start from the beginning again.
    f.SeekToBegin();
    f.Read(out.data(), (UINT)out.size());
  }
  CSeq::Destroy(song);
  return out;
}

// Plays another program's drag by sending the pane enter, move and drop events with hand-made
// data. Accepted songs are undone after their checks, and refused ones must leave the song's bytes
// alone.
TEST_F(ClipsDragTest, AnotherProgramsSongIsPastedAtTheDropPointAndBadDataChangesNothing) {
  if (!g_cfTarvelin40) RegisterClipFormats();
  const QString smfType = QString::fromStdString(AfxClipboardMimeType(g_cfStandardMidiFile));
  const QString nativeType = QString::fromStdString(AfxClipboardMimeType(g_cfTarvelin40));
  const QString clipType = QString::fromStdString(AfxClipboardMimeType(CClipsViewDataSource::ClipFormat()));
  ASSERT_FALSE(clipType.isEmpty());
  // The clip format's name holds this process's id: another process of
  // the program never finds it and takes the song formats.
  char pid[32];
  std::snprintf(pid, sizeof pid, "-processid-%x", (unsigned)getpid());
  EXPECT_TRUE(clipType.endsWith(QString::fromLatin1(pid))) << clipType.toStdString();
  const std::string smf = SongBytes(SEQFMT_SMF1, {0}, tpq);
  const std::string waltz = SongBytes(SEQFMT_SMF1, {0}, tpq, 3);
  const std::string native = SongBytes(SEQFMT_NATIVE3, {0}, tpq);
  ASSERT_FALSE(smf.empty());
  ASSERT_FALSE(native.empty());
  // A token of no live pane: 16 bytes as a pane's, but made up.
  const std::string strangerToken(16, '\x5a');
  struct Case {
    const char* name;
    std::vector<std::pair<QString, std::string>> data;
    int row;          // the row under the pointer's top
    bool pasted;
    // Apart from pasted because unreadable bytes are found at the drop: while the pointer moves,
    // the pane accepts on the offered format alone.
    bool accepted;    // the pane took the drag at all
    bool damaged = false;
    int beats = 4;  // of the meter at the drop point afterwards
  } cases[] = {
      {"a Standard MIDI File", {{smfType, smf}}, 2, true, true},
      {"a Standard MIDI File in three beats a measure: its meter comes along", {{smfType, waltz}}, 2, true, true,
       false, 3},
      {"the program's own song format", {{nativeType, native}}, 3, true, true},
      {"a clip format naming no live pane is a drop from elsewhere", {{clipType, strangerToken}, {smfType, smf}}, 2,
       true, true},
      {"a clip format of the wrong size likewise", {{clipType, "\x01\x02"}, {smfType, smf}}, 2, true, true},
      {"damaged MIDI bytes", {{smfType, std::string("MThd\0\0\0\6\0\1\0\1", 12)}}, 2, false, true, true},
      {"damaged song bytes", {{nativeType, native.substr(0, native.size() / 2)}}, 2, false, true, true},
      {"two tracks whose lower would land past the last track", {{smfType, SongBytes(SEQFMT_SMF1, {0, 1}, tpq)}},
       255, false, true},
      {"no song format at all", {{"text/plain", "notes"}}, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History().Clear();
    Sel()->SelectNone();
    g_ClipboardSeq.Clear();
    // Row 255 is out of view from the top, so the last tracks are made and scrolled in. Two tracks
    // dropped there would need 255 and 256.
    if (c.row > 200) {
      for (int n : {254, 255}) CTrack::Create(Seq(), n);
      Grid()->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE);
      Grid()->m_nTopTrack = 250;
    } else {
      Grid()->m_nTopTrack = 0;
    }
    Clips()->Invalidate();
    // Brings the pane's top track up to date with the grid's, which the drop point below is
    // computed from.
    Shown(Clips());
    const std::string before = undotest::Bytes(Seq());
    QMimeData mime;
    for (const auto& [type, bytes] : c.data) mime.setData(type, QByteArray(bytes.data(), (qsizetype)bytes.size()));
    // The block's top left at the pointer: a little into the row, a third
    // of a measure past measure 2 (the grid gives measure 2).
    const QPoint at(X(Measure(2) + tpq + tpq / 3), (c.row - Clips()->m_nTopTrack) * rh + 1);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(W(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(W(), &move);
    EXPECT_EQ(move.isAccepted(), c.accepted);
    if (!move.isAccepted()) {
      EXPECT_EQ(undotest::Bytes(Seq()), before);
      continue;
    }
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, {});
    // Carries the action chosen during the move over to the drop, as in a real drag.
    drop.setDropAction(move.dropAction());
    QApplication::sendEvent(W(), &drop);
    AfxPumpMessages();
    if (!c.pasted) {
      EXPECT_EQ(undotest::Bytes(Seq()), before) << "nothing lost, nothing added";
      EXPECT_EQ(History().GetSize(), 0);
      // Not accepting and answering with IgnoreAction both count as a refusal. A source told that
      // its data was moved would delete it.
      EXPECT_FALSE(drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction) << "the other program keeps its data";
      if (c.damaged) {
        EXPECT_FALSE(g_ClipboardSeq.HasSeq()) << "an unreadable song leaves the clipboard song empty";
      }
      continue;
    }
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction) << "no keys: the default effect";
    ASSERT_EQ(History().GetSize(), 1);
    // The pointer is 160 ticks past measure 2 with tpq 120, a third of the way to the next, so the
    // first note snaps back to the measure and the others follow a beat apart.
    EXPECT_EQ(Starts(Seq(), c.row), (std::vector<LONG>{Measure(2), Measure(2) + tpq, Measure(2) + 2 * tpq,
                                                       Measure(2) + 3 * tpq}));
    // The clipboard song as it was read: its length is its last event's
    // time, which in three beats a measure is the next measure's first
    // tick and still counts one measure.
    EXPECT_EQ(g_ClipboardSeq.m_nLength, 3 * tpq);
    EXPECT_EQ(g_ClipboardSeq.m_nMeasures, 1);
    const CMeterKeyMap* meters = Seq()->GetMeterKeyMap();
    // Looks up the meter in force at the drop point: three beats after the waltz, four otherwise.
    EXPECT_EQ(meters->GetEntry(meters->FindIndex(Measure(2)))->nBeats, c.beats);
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(undotest::Bytes(Seq()), before);
  }
  Grid()->m_nTopTrack = 0;
}

// The outline of another program's drag sits on the grid point under the
// pointer, whatever offset this pane's own last drag left behind.
TEST_F(ClipsDragTest, AnotherProgramsOutlineSitsWhereItsDropLands) {
  if (!g_cfTarvelin40) RegisterClipFormats();
  Clips()->Invalidate();
  Shown(Clips());
  Clips()->m_nSnapOffset = 25;  // as a wave clip's hot spot under Move To leaves it
  // The same 25 pixels expressed in ticks, so that both leftovers agree with each other.
  Clips()->m_nSnapTicks = Clips()->XToTime(25);
  const std::string smf = SongBytes(SEQFMT_SMF1, {0}, tpq);
  QMimeData mime;
  mime.setData(QString::fromStdString(AfxClipboardMimeType(g_cfStandardMidiFile)),
               QByteArray(smf.data(), (qsizetype)smf.size()));
  const QPoint at(X(Measure(2)) + 5, 2 * rh + 1);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(W(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(W(), &move);
  EXPECT_EQ(Clips()->m_nDropTime, Measure(2));
  // The outline's time is counted from the pane's origin and the drop time from the song's start,
  // so the origin is added before comparing.
  EXPECT_EQ(Clips()->m_nOutlineTime + Clips()->m_nOrigin, Measure(2)) << "the outline where the drop lands";
  EXPECT_EQ(Clips()->m_nSnapOffset, 0);
  QDragLeaveEvent leave;
  QApplication::sendEvent(W(), &leave);
  // Leaving without a drop must end the drag's state, or the pane would go on as if a drop were
  // still pending.
  EXPECT_EQ(Clips()->m_nDropEffect, DROPEFFECT_NONE);
}

// ---- files from the desktop

class ClipsFileDropTest : public ClipsDragTest {
 protected:
  // Opens the audio library and lends the song an audio document of its own, with its data in a
  // temporary folder. TearDown undoes this in reverse.
  void SetUp() override {
    ClipsDragTest::SetUp();
    m_dir = fmtest::MakeTempDir("clipsdrop");
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    // Noted after the open succeeded, so that TearDown closes the library just in that case.
    m_bOpened = true;
    m_aud = CAudDocument::Create();
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    m_songAud = Seq()->m_pAudDoc;
    Seq()->m_pAudDoc = m_aud;
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    if (m_doc) {
      // Undo steps and tracks can hold audio events, so they go while the song still has the
      // document those events belong to. After that the song gets its own document back, and m_aud
      // is deleted once the base has shut down.
      History().Clear();
      for (int n = 0; n < 8; ++n)
        if (CTrack* t = Seq()->GetTrack(n)) CTrack::Delete(t);
      Seq()->m_pAudDoc = m_songAud;
    }
    ClipsDragTest::TearDown();
    delete m_aud;
    if (m_bOpened) AudClose();
  }
  std::string Wave(const char* name, uint32_t frames = 4410) {
    wavetest::WaveShape w;
    w.frames = frames;
    return wavetest::WriteWave(m_dir + "/" + name, w);
  }
  // The desktop's drop of files on the pane at a client point.
  void DropFiles(const std::vector<std::string>& paths, QPoint at) {
    // Files arrive as a list of URLs, with copying as the single action on offer. The three events
    // follow the order in which Qt delivers a real drop.
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(W(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(W(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, {});
    QApplication::sendEvent(W(), &drop);
    AfxPumpMessages();
  }
  std::string m_dir;
  CAudDocument* m_aud = nullptr;
  CAudDocument* m_songAud = nullptr;
  bool m_bOpened = false;
};

TEST_F(ClipsFileDropTest, OneFileAtATimeAndNoneBelowTheLastTrack) {
  const std::string wav = Wave("a.wav");
  const std::string before = undotest::Bytes(Seq());
  DropFiles({wav, wav}, QPoint(X(Measure(1)), Mid(1)));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Can accept only one file at a time.");
  Grid()->OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE);
  Grid()->m_nTopTrack = 250;
  Clips()->Invalidate();
  Shown(Clips());
  dlgtest::BeepCount beeps;
  // Row 300 lies far past track 255. The events go straight to the widget, so the point need not
  // be visible in the pane.
  DropFiles({wav}, QPoint(X(Measure(1)), Mid(300)));
  EXPECT_EQ(beeps.tones, 1);
  EXPECT_EQ(undotest::Bytes(Seq()), before);
  EXPECT_EQ(History().GetSize(), 0);
}

TEST_F(ClipsFileDropTest, AWaveFileBecomesOneAudioEventAtTheSnappedTimeOnItsTrack) {
  // The capital extension also checks that the file type is told without regard to case.
  const std::string wav = Wave("Drop.WAV");
  // The drop has to create this track, so it must not exist beforehand.
  ASSERT_EQ(Seq()->GetTrack(5), nullptr);
  Clips()->Invalidate();
  Shown(Clips());
  // A third of a measure past measure 2: the grid gives measure 2.
  DropFiles({wav}, QPoint(X(Measure(2) + tpq + tpq / 3), Mid(5)));
  ASSERT_NE(Seq()->GetTrack(5), nullptr) << "the track is made";
  EXPECT_EQ(History().GetSize(), 1);
  EXPECT_EQ(Starts(Seq(), 5), (std::vector<LONG>{Measure(2)}));
  const CEvent e = Seq()->GetTrack(5)->GetClip(0)->GetEventAt(0);
  EXPECT_NE(e.GetAudEvent(), nullptr);
  ASSERT_TRUE(History().Undo());
  // Making the track and adding the event were one step, so a single undo removes both.
  EXPECT_EQ(Seq()->GetTrack(5), nullptr);
}

TEST_F(ClipsFileDropTest, AWaveFileDeepInFoldersIsTakenByItsWholePath) {
  // Well past the 260 characters a path once had room for.
  std::string dir = m_dir;
  // Each round adds 33 characters, so the whole path grows past 300 while every folder name stays
  // short.
  while (dir.size() < 300) {
    dir += "/a-folder-with-a-rather-long-name";
    ASSERT_TRUE(std::filesystem::create_directory(dir) || std::filesystem::is_directory(dir));
  }
  wavetest::WaveShape w;
  w.frames = 4410;
  const std::string wav = wavetest::WriteWave(dir + "/Deep.wav", w);
  ASSERT_GT(wav.size(), 300u);
  Clips()->Invalidate();
  Shown(Clips());
  DropFiles({wav}, QPoint(X(Measure(1)), Mid(2)));
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  EXPECT_EQ(History().GetSize(), 1);
  ASSERT_EQ(Starts(Seq(), 2), (std::vector<LONG>{Measure(1)}));
  EXPECT_NE(Seq()->GetTrack(2)->GetClip(0)->GetEventAt(0).GetAudEvent(), nullptr);
}

TEST_F(ClipsFileDropTest, UnderMoveToAWaveClipsHotSpotLandsOnTheGridPointUnderTheOutline) {
  // Move To puts the hot spot itself on a grid point, where Move By would keep its distance from
  // the grid.
  Ruler()->m_bSnapMoveTo = TRUE;
  // A wave event whose hot spot lies a beat after its start, the start on
  // measure 1 (the event's time is its hot spot's).
  ASSERT_TRUE(ImportWaveFileToTrack(m_doc, 1, Measure(1) + tpq, Wave("hot.wav", 4 * 44100).c_str()));
  // The import is a step of its own and must not be counted with the drag.
  History().Clear();
  CStream* clip = Seq()->GetTrack(1)->GetClip(0);
  CEvent e = clip->GetEventAt(0);
  // The hot spot is stored in samples from the event's start. Subtracting two song positions gives
  // the length of this very beat, whatever the tempo there.
  e.GetAudEvent()->SetAnchorPoint(SeqTicksToSamples(Seq(), Measure(1) + tpq) - SeqTicksToSamples(Seq(), Measure(1)));
  // e is a copy of the clip's event, so it is written back.
  clip->SetEvent(0, e);
  clip->SetStartTime(Measure(1));
  Sel()->SelectNone();
  Clips()->Invalidate();
  Shown(Clips());
  // Grabbed half a beat in, let go a measure later: the outline sits a beat
  // before measure 2.
  DragClip(QPoint(X(Measure(1) + tpq / 2), Mid(1)), QPoint(X(Measure(2) + tpq / 2), Mid(1)));
  ASSERT_EQ(History().GetSize(), 1);
  std::vector<LONG> hot = Starts(Seq(), 1);
  ASSERT_EQ(hot.size(), 1u);
  // With tpq 120 the hot spot goes from 600 to 1080 with the pointer and snaps to 960, a beat less
  // than the pointer's travel. One tick is allowed for rounding between ticks and samples.
  EXPECT_NEAR(hot[0], Measure(2), 1) << "the hot spot on the grid point";
}

TEST_F(ClipsFileDropTest, ASongFileIsMergedAndPastedAtTheDropPoint) {
  CSeq* song = CSeq::Create();
  // The same timebase as the open song, so the ticks written here can be compared directly after
  // the paste.
  song->SetTimebase(Seq()->m_nTimebase);
  CTrack* t = CTrack::Create(song, 0);
  CStream* c = CStream::Create(t, 0, TRUE);
  c->AddEvent(Note(0, 60));
  c->AddEvent(Note(tpq, 62));
  song->m_nFileFormat = SEQFMT_SMF1;
  const std::string mid = m_dir + "/tune.mid";
  {
    // The file is closed at the end of this block, so its contents are complete before the drop
    // reads it.
    CFile f;
    ASSERT_TRUE(f.Open(mid.c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_EQ(song->Save(f), SEQFILE_SUCCESS);
  }
  CSeq::Destroy(song);
  DropFiles({mid}, QPoint(X(Measure(1)), Mid(2)));
  EXPECT_EQ(History().GetSize(), 1);
  // The song's tick 0 lands on the drop point and its second note keeps its distance of one beat.
  EXPECT_EQ(Starts(Seq(), 2), (std::vector<LONG>{Measure(1), Measure(1) + tpq}));
}

}  // namespace
