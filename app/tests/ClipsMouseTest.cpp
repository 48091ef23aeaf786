// The clips pane under the mouse, through Qt's input: a click on empty
// space, lassos over clips with their tolerances, Alt ranges over whole
// tracks, the zoom lasso, the double click, the right click and its menu,
// and the View Options dialog.
#include <QApplication>
#include <QTest>

#include "CBaseAppViewFactory.h"
#include "CMeterKeyMap.h"
#include "CMenu.h"
#include "CRegKey.h"
#include "CTrackViewOptionsDlg.h"
#include "CTrkEvtSelection.h"
#include "DialogTestSupport.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

// A view kind that only counts how often it was asked for.
class CCountingFactory : public CBaseAppViewFactory {
 public:
  void GetGUID(GUID* pGuid) override { *pGuid = GUID{}; }
  const CRuntimeClass* GetFrameClass() override { return nullptr; }
  const CRuntimeClass* GetViewClass() override { return nullptr; }
  // Records the document it is asked to open and returns null, so no real view is created. A test
  // reads m_docs afterwards to learn both how often a view was asked for and for which document.
  CBaseAppView* OpenView(CBaseDocument* pDoc) override {
    m_docs.push_back(pDoc);
    return nullptr;
  }
  std::vector<CBaseDocument*> m_docs;
};

// Each test starts with four empty tracks and both panes scrolled to tick 0, so X() and Mid() can
// turn ticks and track numbers into pixels of the pane.
class ClipsMouseTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    // GetOptions returns a reference to settings shared by the whole program. They are copied
    // before a test changes them and written back in TearDown, or the next test would start with
    // them.
    m_saved = CClipsView::GetOptions();
    for (int n = 0; n < 4; ++n) CTrack::Create(Seq(), n);
    Clips()->m_nOrigin = 0;
    Ruler()->m_nOrigin = 0;
    tpq = Seq()->m_nTimebase;
    // The row height is measured once. A test that changes the number of lines per track must set
    // it back before it uses Mid() or rh again, or its clicks land in the wrong row.
    rh = Clips()->GetRowHeight();
  }
  void TearDown() override {
    // The hooks in these tests capture locals of the test body by reference, so they must be gone
    // before anything later can open a menu or a dialog.
    AfxSetTrackPopupHook(nullptr);
    CDialog::SetModalHook(nullptr);
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = FALSE;
    CClipsView::GetOptions() = m_saved;
    TrackViewTest::TearDown();
  }
  QWidget* W() { return Clips()->AfxGetWidget(); }
  // Takes an absolute tick. TimeToX counts from the pane's left edge, hence the origin is
  // subtracted first.
  int X(LONG t) { return Clips()->TimeToX(t - Clips()->m_nOrigin); }
  // The vertical centre of a row, counted from the top of the pane. It matches the track number
  // only while track 0 is the top row: with rows of 30 pixels, track 2 gives 75.
  int Mid(int nTrack) { return nTrack * rh + rh / 2; }
  LONG Measure(int m) { return Seq()->GetMeterKeyMap()->MbtToTicks(m, 1, 0); }
  void SnapBeats() {
    Ruler()->m_snapGrid.m_bOn = TRUE;
    Ruler()->m_snapGrid.m_nLength = tpq;
  }
  void Press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(W(), Qt::LeftButton, m, QPoint(x, y));
  }
  // The event is built by hand to carry the left button as held while naming no button as its
  // cause, which is how a move within a drag looks. sendEvent returns after the pane has handled
  // it.
  void Move(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), W()->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::LeftButton, m);
    QApplication::sendEvent(W(), &e);
  }
  void Release(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseRelease(W(), Qt::LeftButton, m, QPoint(x, y));
  }
  // Goes through the midpoint, so the pane sees two moves and not a single jump. The messages are
  // pumped at the end so that work posted by the release is done before a test checks the result.
  void Drag(int x0, int y0, int x1, int y1, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Press(x0, y0, m);
    Move((x0 + x1) / 2, (y0 + y1) / 2, m);
    Move(x1, y1, m);
    Release(x1, y1, m);
    AfxPumpMessages();
  }
  // A right press in the middle of a left drag: the right button is the cause, and both are
  // reported as held. The left drag goes on afterwards until Release.
  void RightWhileLeft(int x, int y) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), W()->mapToGlobal(QPointF(x, y)), Qt::RightButton,
                  Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(W(), &e);
  }
  CTrkEvtSelection* Sel() { return m_doc->GetSelection(); }
  std::vector<int> SelectedTracks() {
    std::vector<int> v;
    for (int n = 0; n < 4; ++n)
      if (Sel()->IsTrackSelected(n)) v.push_back(n);
    return v;
  }
  int Margin() { return 4 * CTrackView::GetCharWidth(); }

  CLIPSVIEWOPTIONS m_saved;
  int tpq = 120, rh = 1;
};

TEST_F(ClipsMouseTest, HitTestsTakeTheLatestStartAndTheInnerRectangle) {
  CTrack* t = Seq()->GetTrack(1);
  // B lies inside A. Beat 9 is in both, and B wins because it starts at 8 and A at 4; beat 11 is
  // past B's end, so A is found again. Beat 2 is before both, and row 2 holds no clip.
  CStream* a = AddClip(t, 4 * tpq, 12 * tpq, "A");
  CStream* b = AddClip(t, 8 * tpq, 10 * tpq, "B");
  CClipsView* c = Clips();
  EXPECT_EQ(a, c->HitClipInTrack(6 * tpq, 1));
  EXPECT_EQ(b, c->HitClipInTrack(9 * tpq, 1)) << "the later start wins where both qualify";
  EXPECT_EQ(a, c->HitClipInTrack(11 * tpq, 1));
  EXPECT_EQ(nullptr, c->HitClipInTrack(2 * tpq, 1));
  EXPECT_EQ(nullptr, c->HitClipInTrack(6 * tpq, 2));
  // Inside by 4 pixels with two-line rows; the whole rectangle with one.
  const CRect r = c->GetClipRect(a);
  // TRUE asks for the inner rectangle. A point 5 pixels in from the left and top is inside it; at
  // 2 pixels from the top it is in the border and hits only with FALSE.
  EXPECT_EQ(a, c->HitTest(r.left + 5, r.top + 5, TRUE));
  EXPECT_EQ(nullptr, c->HitTest(r.left + 5, r.top + 2, TRUE));
  EXPECT_EQ(a, c->HitTest(r.left + 5, r.top + 2, FALSE));
  m_frame->SetTrackLines(1);
  // The row height has changed, so the rectangle must be fetched again. One pixel below the top
  // now hits even with TRUE.
  const CRect r1 = c->GetClipRect(a);
  EXPECT_EQ(a, c->HitTest(r1.left + 5, r1.top + 1, TRUE));
}

TEST_F(ClipsMouseTest, AClickOnEmptySpaceClearsTheSelectionAndMovesNowToTheGrid) {
  SnapBeats();
  CStream* a = AddClip(Seq()->GetTrack(1), 8 * tpq, 12 * tpq);
  Sel()->SelectStream(a);
  ASSERT_TRUE(Sel()->HasSelectedEvents());
  // 0.7 of a beat past beat 3: the nearest grid point is beat 4.
  const LONG at = 3 * tpq + tpq * 7 / 10;
  Press(X(at), Mid(2));
  Release(X(at), Mid(2));
  EXPECT_FALSE(Sel()->HasSelectedEvents());
  EXPECT_EQ(4 * tpq, Seq()->GetNow());
  // While playing a click leaves Now.
  CAppShell::Get()->m_bPlaying = TRUE;
  // This click is at 5.7 beats and would move Now to beat 6 if the transport stood still. Now
  // staying at beat 4 therefore shows that the click was ignored.
  Press(X(at + 2 * tpq), Mid(2));
  Release(X(at + 2 * tpq), Mid(2));
  EXPECT_EQ(4 * tpq, Seq()->GetNow());
}

TEST_F(ClipsMouseTest, LassosSelectAndCtrlLassosDeselectWithTheirTolerance) {
  CStream* a = AddClip(Seq()->GetTrack(1), 8 * tpq, 12 * tpq, "A");
  CStream* b = AddClip(Seq()->GetTrack(2), 16 * tpq, 20 * tpq, "B");
  // From the middle of row 0 to the middle of row 3, rows 1 and 2 are covered in full, so only the
  // horizontal extent decides which clips are taken.
  const int y0 = Mid(0), y1 = Mid(3);
  // Both, from empty space on track 0 to track 3.
  Drag(X(6 * tpq), y0, X(22 * tpq), y1);
  EXPECT_TRUE(Sel()->IsStreamSelected(a));
  EXPECT_TRUE(Sel()->IsStreamSelected(b));
  // Ctrl over the first deselects it alone.
  Drag(X(6 * tpq), y0, X(13 * tpq), y1, Qt::ControlModifier);
  EXPECT_FALSE(Sel()->IsStreamSelected(a));
  EXPECT_TRUE(Sel()->IsStreamSelected(b));
  // Missing both ends of the clip by 3 pixels still takes it; by 5 not.
  struct Case {
    int nMiss;
    bool bTaken;
  };
  for (Case k : {Case{3, true}, Case{5, false}}) {
    SCOPED_TRACE(k.nMiss);
    // The case before may have left the clip selected, which would spoil the case that expects it
    // not to be taken.
    Sel()->SelectNone();
    const CRect r = Clips()->GetClipRect(b);
    // The lasso starts nMiss pixels right of the clip's left edge and stops nMiss pixels short of
    // its end, so the same tolerance is tried at both ends at once.
    Drag(r.left + k.nMiss, y0, X(b->GetEndTime()) - k.nMiss, y1);
    EXPECT_EQ(k.bTaken, (bool)Sel()->IsStreamSelected(b));
  }
}

TEST_F(ClipsMouseTest, ALassoTakesARowOnlyWhereItCoversMoreThanFourPixels) {
  CStream* a = AddClip(Seq()->GetTrack(1), 8 * tpq, 12 * tpq);
  for (int covered : {4, 5}) {
    SCOPED_TRACE(covered);
    Sel()->SelectNone();
    // Down from row 0 into the top of row 1 ...
    Drag(X(6 * tpq), Mid(0), X(14 * tpq), rh + covered - 1);
    EXPECT_EQ(covered == 5, (bool)Sel()->IsStreamSelected(a));
    Sel()->SelectNone();
    // ... and up from row 2 into the bottom of row 1.
    Drag(X(6 * tpq), Mid(2), X(14 * tpq), 2 * rh - covered);
    EXPECT_EQ(covered == 5, (bool)Sel()->IsStreamSelected(a));
  }
}

TEST_F(ClipsMouseTest, AnAltDragSelectsWholeTracksOverTheGridPointsAroundIt) {
  SnapBeats();
  AddClip(Seq()->GetTrack(2), 0, 40 * tpq);
  // Both ends lie 0.3 of a beat past a grid point. The start goes down to its measure line and the
  // end goes up to the next beat, so the range grows outwards and does not round to the nearest
  // point.
  const LONG from = Measure(2) + tpq * 3 / 10, to = Measure(4) + tpq * 3 / 10;
  // Dragged upwards from row 3 to row 1, which shows that the tracks come out the same whichever
  // row the drag starts in.
  Drag(X(from), Mid(3), X(to), Mid(1), Qt::AltModifier);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), SelectedTracks());
  EXPECT_EQ(Measure(2), Sel()->GetFrom());
  EXPECT_EQ(Measure(4) + tpq - 1, Sel()->GetThru()) << "one tick before the outer grid point";
}

TEST_F(ClipsMouseTest, AltShiftMovesTheNearerEndOfTheRange) {
  SnapBeats();
  Sel()->SelectTrack(1, TRUE);
  Sel()->SetTimeRange(Measure(2), Measure(4));
  struct Case {
    LONG at;
    LONG from, thru;
  };
  // In 4/4 with 120 ticks a beat the range starts as 480 to 1440. The first click at 1960 is
  // nearer the end and moves it out to 2040; the second at 280 is nearer the start and moves it
  // down to 240.
  const LONG right = Measure(5) + tpq / 3, left = Measure(1) + tpq * 2 + tpq / 3;
  // The cases build on each other: the second expects the end that the first has set, so their
  // order matters.
  for (Case k : {Case{right, Measure(2), Measure(5) + tpq}, Case{left, Measure(1) + 2 * tpq, Measure(5) + tpq}}) {
    Press(X(k.at), Mid(1), Qt::AltModifier | Qt::ShiftModifier);
    Release(X(k.at), Mid(1), Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(k.from, Sel()->GetFrom());
    EXPECT_EQ(k.thru, Sel()->GetThru());
  }
}

TEST_F(ClipsMouseTest, TheRightButtonCyclesTheZoomLassoAndEachFormFitsItsAxisOnly) {
  CClipsView* c = Clips();
  struct Case {
    int nRightClicks;
    bool bHeight, bTime;
  };
  for (Case k : {Case{1, true, false}, Case{2, false, true}}) {
    SCOPED_TRACE(k.nRightClicks);
    m_frame->SetTrackLines(2);
    Ruler()->SetZoom(10);
    // The pane keeps its lasso mode from one drag to the next, so each case starts again from 0,
    // with the Lasso button down and the same zoom on both axes.
    c->m_nLassoMode = 0;
    c->m_bLasso = TRUE;
    const int zoom = Ruler()->m_nZoom, lines = m_frame->m_nTrackLines;
    Press(X(4 * tpq), Mid(0));
    Move(X(10 * tpq), Mid(1));
    // The right presses come while the left button is still down, after a move, because they
    // change the form of the lasso in progress. One gives the height form, two the time form.
    for (int i = 0; i < k.nRightClicks; ++i) RightWhileLeft(X(10 * tpq), Mid(1));
    EXPECT_EQ(k.nRightClicks, c->m_nLassoMode);
    Release(X(10 * tpq), Mid(1));
    AfxPumpMessages();
    // Each case checks both axes, so a zoom that also changed the other one would fail.
    EXPECT_EQ(k.bHeight, m_frame->m_nTrackLines != lines);
    EXPECT_EQ(k.bTime, Ruler()->m_nZoom != zoom);
    EXPECT_FALSE(c->m_bLasso) << "the Lasso button goes up after a zoom";
  }
  // A third right click returns to the free lasso.
  c->m_nLassoMode = 2;
  c->m_bLasso = TRUE;
  Press(X(4 * tpq), Mid(0));
  Move(X(10 * tpq), Mid(1));
  RightWhileLeft(X(10 * tpq), Mid(1));
  EXPECT_EQ(0, c->m_nLassoMode);
  Release(X(10 * tpq), Mid(1));
  AfxPumpMessages();
}

TEST_F(ClipsMouseTest, AZoomLassoClickZoomsOneStepAroundItsTrack) {
  // Forty tracks give the grid room to scroll, so that track 15 can be brought to the middle of
  // the pane.
  for (int n = 4; n < 40; ++n) CTrack::Create(Seq(), n);
  CClipsView* c = Clips();
  struct Case {
    Qt::KeyboardModifiers mods;
    int nLines;
  };
  for (Case k : {Case{Qt::NoModifier, 3}, Case{Qt::AltModifier, 1}}) {
    m_frame->SetTrackLines(2);
    Ruler()->SetZoom(10);
    Grid()->m_nTopTrack = 10;
    Shown(c);  // the pane takes the grid's rows when it paints
    c->m_bLasso = TRUE;
    const int zoom = Ruler()->m_nZoom;
    // The top row is track 10, so the sixth visible row is track 15. rh is still right here
    // because the loop has just put the rows back to two lines.
    const int y = 5 * rh + rh / 2;  // track 15
    Press(X(4 * tpq), y, k.mods);
    Release(X(4 * tpq), y, k.mods);
    AfxPumpMessages();
    EXPECT_EQ(k.nLines, m_frame->m_nTrackLines);
    if (k.nLines > 2) EXPECT_GT(Ruler()->m_nZoom, zoom);
    else EXPECT_LT(Ruler()->m_nZoom, zoom);
    EXPECT_EQ(15, m_doc->GetCurrentTrack());
    // Counted after the click, since the zoom has changed the row height. If 12 rows fit, track 15
    // in the middle means that track 9 is on top.
    const int rows = c->m_rcClient.Height() / c->GetRowHeight();
    EXPECT_EQ(std::max(0, 15 - rows / 2), Grid()->m_nTopTrack) << "track 15 in the middle";
    EXPECT_FALSE(c->m_bLasso);
  }
}

TEST_F(ClipsMouseTest, ADoubleClickOpensTheViewerTheOptionsName) {
  CCountingFactory pianoRoll;
  // Viewer 4 in the options is expected to lead to the id registered here. The registry and the
  // factory are locals, so InitAll(nullptr) has to detach them before the checks, where a failing
  // ASSERT leaves the test.
  CBaseAppViewFactory::Registry registry{{32803, &pianoRoll}};
  CBaseAppViewFactory::InitAll(&registry);
  CStream* a = AddClip(Seq()->GetTrack(1), 8 * tpq, 12 * tpq);
  CClipsView::GetOptions().nMidiViewer = 4;
  const CRect r = Clips()->GetClipRect(a);
  // Press and release, then the double click and its release.
  const QPoint at(r.left + 8, r.top + 8);
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(W(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, at);
  AfxPumpMessages();
  CBaseAppViewFactory::InitAll(nullptr);
  ASSERT_EQ(1u, pianoRoll.m_docs.size());
  EXPECT_EQ(m_doc, pianoRoll.m_docs[0]);
  EXPECT_TRUE(Sel()->IsStreamSelected(a));
  EXPECT_EQ(1, m_doc->GetCurrentTrack()) << "the grid's focus moves to the clicked row";
  // Viewer 7: the Clip Properties dialog.
  CClipsView::GetOptions().nMidiViewer = 7;
  CString caption;
  // The caption is read inside the hook, while the dialog exists. Cancel then closes it, so the
  // double click can return.
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetWindowText(caption);
    dlgtest::Press(d, IDCANCEL);
  });
  QTest::mouseClick(W(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(W(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(W(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_STREQ("Clip Properties", caption);
  EXPECT_EQ(1u, pianoRoll.m_docs.size());
}

TEST_F(ClipsMouseTest, ARightClickSelectsTheClipAndMovesNowWhenTheOptionSaysSo) {
  SnapBeats();
  CStream* a = AddClip(Seq()->GetTrack(1), 8 * tpq, 12 * tpq);
  CStream* b = AddClip(Seq()->GetTrack(2), 8 * tpq, 12 * tpq);
  Sel()->SelectStream(b);
  std::vector<UINT> shown;
  // Returning 0 means that no command was chosen, so the menu's contents are collected and nothing
  // is run. The ids of both cases pile up in the same list.
  AfxSetTrackPopupHook([&](HMENU h, POINT, CWnd*) -> UINT {
    CMenu* m = CMenu::FromHandle(h);
    for (int i = 0; i < m->GetMenuItemCount(); ++i) shown.push_back(m->GetMenuItemID(i));
    return 0;
  });
  struct Case {
    BOOL bSetNow;
    LONG now;
  };
  for (Case k : {Case{FALSE, 0}, Case{TRUE, 10 * tpq}}) {
    Seq()->SetNow(0);
    CClipsView::GetOptions().bSetNowOnRightClick = k.bSetNow;
    // A quarter of a beat past beat 10 snaps back to 10. The point is inside clip A, and it is
    // turned into screen coordinates because WM_CONTEXTMENU carries those.
    CPoint at(X(10 * tpq + tpq / 4), Mid(1));
    Clips()->ClientToScreen(&at);
    Clips()->SendMessage(WM_CONTEXTMENU, (WPARAM)Clips()->m_hWnd, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(Sel()->IsStreamSelected(a));
    EXPECT_FALSE(Sel()->IsStreamSelected(b)) << "the old selection is reset";
    EXPECT_EQ(k.now, Seq()->GetNow());
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(32803u, shown[0]);
  EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), (UINT)ID_CLIPS_AUDIO_PLUGINS))
      << "no plug-in manager: the placeholders go";
  EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), (UINT)ID_CLIPS_MIDI_PLUGINS));
  EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), (UINT)ID_CLIPS_VIEW_OPTIONS));
}

class ClipsOptionsTest : public ClipsMouseTest {};

TEST_F(ClipsOptionsTest, OkStoresTheValuesWithTheMinimumWidthOff) {
  // A reference to the live settings and not a copy, so the checks after the dialog see what OK
  // has stored.
  CLIPSVIEWOPTIONS& o = CClipsView::GetOptions();
  o.bUseMinClipWidth = TRUE;
  o.nMinClipWidth = 7;
  o.nMidiViewer = 12;  // outside the list
  o.nAudioViewer = 2;
  o.bAudioAsDb = TRUE;
  // The starting values differ from the expected -1 and 2, so a hook that never ran cannot pass
  // for a right answer.
  int midiSel = 0, audioSel = -1;
  CString audioText;
  CDialog::SetModalHook([&](CDialog* d) {
    midiSel = (int)d->GetDlgItem(IDC_TVO_MIDI_VIEWER)->SendMessage(CB_GETCURSEL, 0, 0);
    audioSel = (int)d->GetDlgItem(IDC_TVO_AUDIO_VIEWER)->SendMessage(CB_GETCURSEL, 0, 0);
    d->GetDlgItemText(IDC_TVO_AUDIO_VIEWER, audioText);
    d->CheckDlgButton(IDC_TVO_AUDIO_DB, 0);
    d->CheckDlgButton(IDC_TVO_VERTICAL_RULES, 1);
    d->GetDlgItem(IDC_TVO_MIDI_VIEWER)->SendMessage(CB_SETCURSEL, 7, 0);
    dlgtest::Press(d, IDOK);
  });
  // An audio track's volume in the grid: in dB before, a number after,
  // painted at once (before any message is handled).
  m_frame->SetTrackPaneWidth(m_frame->GetFullTrackPaneWidth());
  Seq()->GetTrack(0)->m_nPort = -1;
  Seq()->GetTrack(0)->m_nVolume = 100;
  Grid()->Invalidate();
  Shown(Grid());
  // A deep copy is needed, because the grid paints its new state into the same backing image.
  const QImage before = Grid()->AfxBackingImage()->copy();
  Clips()->SendMessage(WM_COMMAND, ID_CLIPS_VIEW_OPTIONS, 0);
  EXPECT_NE(before, *Grid()->AfxBackingImage()) << "the grid shows the new volume at once";
  EXPECT_EQ(-1, midiSel) << "a stored index outside 0..7 selects nothing";
  EXPECT_EQ(2, audioSel);
  EXPECT_STREQ("Event List", audioText);
  // The hook leaves the minimum width alone. OK turns its use off and still keeps the width of 7.
  EXPECT_FALSE(o.bUseMinClipWidth);
  EXPECT_EQ(7, o.nMinClipWidth);
  EXPECT_FALSE(o.bAudioAsDb);
  EXPECT_TRUE(o.bVerticalRules);
  EXPECT_EQ(7, o.nMidiViewer);
  CRegKey key("Track View", FALSE, REGHIVE_CURRENT_USER);
  // The fallback of 9 differs from every expected value, so a value missing from the registry
  // shows as a failure.
  EXPECT_EQ(0u, key.GetDword("UseMinClipWidth", 9));
  EXPECT_EQ(7u, key.GetDword("MinClipWidth", 9));
  EXPECT_EQ(0u, key.GetDword("AudioAsDb", 9));
  EXPECT_EQ(1u, key.GetDword("VerticalRules", 9));
  EXPECT_EQ(7u, key.GetDword("MidiViewer", 9));
  // Cancel changes nothing.
  CDialog::SetModalHook([](CDialog* d) {
    d->CheckDlgButton(IDC_TVO_VERTICAL_RULES, 0);
    dlgtest::Press(d, IDCANCEL);
  });
  Clips()->SendMessage(WM_COMMAND, ID_CLIPS_VIEW_OPTIONS, 0);
  EXPECT_TRUE(o.bVerticalRules);
}

}  // namespace
