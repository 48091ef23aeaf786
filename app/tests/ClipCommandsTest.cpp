// Split, Combine and Unlink run from the clips pane on a song in its track
// view: where clips are cut, what linked clips keep, the order of repeated
// splits, silence, the marker choice of the dialog, and one undo step each.
#include "CCmdSplitClips.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "CUnlinkClipsDlg.h"
#include "ClipDialogsRes.h"
#include "DialogTestSupport.h"
#include "TrackViewRes.h"
#include "TrackViewTestSupport.h"

using namespace trackviewtest;

namespace {

// Runs Split, Combine and Unlink mostly by sending their commands to the clips pane, and compares
// the clips left on the tracks as lists of event times. A test puts notes on tracks, selects clips
// through the document's selection, and lets a modal hook answer the dialog. The split settings
// and the unlink choice belong to the whole program and outlive a test, so the split settings are
// copied in SetUp and put back in TearDown. A test has to write its settings before the command
// runs, because the dialog opens with them.
class ClipCommandsTest : public TrackViewTest {
 protected:
  void SetUp() override {
    TrackViewTest::SetUp();
    // A copy and not a reference, since Settings() gives the one shared object that the tests
    // write to.
    m_saved = std::make_unique<CCmdSplitClips::CSettings>(CCmdSplitClips::Settings());
    for (int n = 0; n < 4; ++n) CTrack::Create(Seq(), n);
    tpq = Seq()->m_nTimebase;
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    CCmdSplitClips::Settings() = *m_saved;
    // No copy is kept of this choice; it goes back to 0, the new group, because the unlink test
    // leaves it at 1.
    CUnlinkClipsDlg::Get().m_method.m_int.m_nValue = 0;
    TrackViewTest::TearDown();
  }
  // Measures and beats count from 1, so this is the first tick of measure m.
  LONG Measure(int m) { return Seq()->GetMeterKeyMap()->MbtToTicks(m, 1, 0); }
  CTrack* T(int n) { return Seq()->GetTrack(n); }
  // The notes of a clip differ only in time, so ClipsOf can tell clips apart by their times alone.
  // The length matters only where silence is measured.
  CStream* NotesAt(int nTrack, const std::vector<LONG>& times, WORD dur = 60) {
    CStream* c = CStream::Create(T(nTrack), 0, TRUE);
    for (LONG t : times) c->AddEvent(Note(t, 60, dur));
    T(nTrack)->SortClips();
    return c;
  }
  // Every clip of a track as the times of its events, in the track's order.
  std::vector<std::vector<LONG>> ClipsOf(int nTrack) {
    std::vector<std::vector<LONG>> v;
    for (int c = 0; c < T(nTrack)->GetClipCount(); ++c) {
      std::vector<LONG> times;
      CStream* clip = T(nTrack)->GetClip(c);
      for (int i = 0; i < clip->GetEventCount(); ++i) times.push_back(clip->GetEventTime(i));
      v.push_back(times);
    }
    // Sorted by time, so that index 1 in an expectation is the second clip in time, whatever order
    // the track holds its clips in.
    std::sort(v.begin(), v.end());
    return v;
  }
  void Select(std::initializer_list<CStream*> clips) {
    CTrkEvtSelection* sel = m_doc->GetSelection();
    // Cleared first, so nothing from an earlier round stays selected; an empty list therefore
    // leaves no selection at all.
    sel->SelectNone();
    for (CStream* c : clips) sel->SelectStream(c);
  }
  // Runs a pane command, its dialog (if any) confirmed as it opens.
  void Run(UINT nId, std::function<void(CDialog*)> fnDialog = nullptr) {
    // The test's changes come before OK, so that the command works with them. The hook refers to
    // fnDialog, so it is removed before this function returns.
    CDialog::SetModalHook([&](CDialog* d) {
      if (fnDialog) fnDialog(d);
      dlgtest::Press(d, IDOK);
    });
    Clips()->SendMessage(WM_COMMAND, nId, 0);
    CDialog::SetModalHook(nullptr);
  }
  void SplitAt(LONG t) {
    CCmdSplitClips::Settings().m_type.m_int.m_nValue = CCmdSplitClips::AtTime;
    // The time of the split comes from the song's current position, which has to be set before the
    // dialog opens.
    Seq()->SetNow(t);
    Run(ID_CLIPS_SPLIT);
  }
  int Steps() { return m_doc->GetUndoHistory().GetPos(); }

  std::unique_ptr<CCmdSplitClips::CSettings> m_saved;
  int tpq = 120;
};

TEST_F(ClipCommandsTest, SplitCutsAClipOnlyBetweenItsEvents) {
  struct Case {
    LONG t;
    size_t nClips;
  };
  // The clip has notes on beats 2, 4 and 6. Cuts at beats 3 and 4 have notes on both sides and
  // give two clips. A cut at beat 2 gives one, so a note exactly on the cut belongs to the later
  // part, which here would be the whole clip. Just after beat 6 nothing is left for a second clip.
  for (Case k : {Case{0, 1}, Case{2 * 120, 1}, Case{3 * 120, 2}, Case{4 * 120, 2}, Case{6 * 120 + 1, 1}}) {
    SCOPED_TRACE(k.t);
    while (T(1)->GetClipCount()) CStream::Destroy(T(1)->GetClip(0));
    CStream* c = NotesAt(1, {2 * tpq, 4 * tpq, 6 * tpq});
    Select({c});
    // Counted anew in each round: a split that leaves the clip whole adds a step as well.
    const int before = Steps();
    // The cases are written for 120 ticks a beat and scaled to the song's timebase; at 480, for
    // example, 3 * 120 becomes 1440.
    SplitAt(k.t * tpq / 120);
    EXPECT_EQ(k.nClips, ClipsOf(1).size());
    EXPECT_EQ(before + 1, Steps()) << "one undo step";
  }
  // The split at beat 3: the new clip starts at its first event.
  while (T(1)->GetClipCount()) CStream::Destroy(T(1)->GetClip(0));
  CStream* c = NotesAt(1, {2 * tpq, 4 * tpq, 6 * tpq});
  Select({c});
  SplitAt(3 * tpq);
  EXPECT_EQ((std::vector<std::vector<LONG>>{{2 * tpq}, {4 * tpq, 6 * tpq}}), ClipsOf(1));
  m_doc->GetUndoHistory().Undo();
  EXPECT_EQ((std::vector<std::vector<LONG>>{{2 * tpq, 4 * tpq, 6 * tpq}}), ClipsOf(1));
}

TEST_F(ClipCommandsTest, SplittingOneOfTwoLinkedClipsLeavesTheOtherWhole) {
  CStream* a = NotesAt(1, {2 * tpq, 4 * tpq, 6 * tpq});
  CStream* b = a->Clone(T(2), CStream::CloneLinked);
  ASSERT_TRUE(a->IsLinkedTo(b));
  Select({a});
  SplitAt(3 * tpq);
  ASSERT_EQ(2u, ClipsOf(1).size());
  EXPECT_EQ((std::vector<std::vector<LONG>>{{2 * tpq, 4 * tpq, 6 * tpq}}), ClipsOf(2));
  CStream* other = T(2)->GetClip(0);
  // The parts no longer hold the same events as the whole clip, so neither may go on sharing with
  // it, and the clip on track 2 is left without a partner.
  for (int c = 0; c < T(1)->GetClipCount(); ++c) EXPECT_FALSE(T(1)->GetClip(c)->IsLinkedTo(other));
  EXPECT_FALSE(other->HasLinkedClipInSong());
}

TEST_F(ClipCommandsTest, RepeatedSplitsGoFromTheLatestMeasureDown) {
  // One clip with a note at the start of every measure 1..30 on track 1;
  // one that ends in measure 22 on track 2.
  std::vector<LONG> every, shorter;
  for (int m = 1; m <= 30; ++m) every.push_back(Measure(m));
  // One beat into each measure, so this clip begins after measure 1 starts and has its last note
  // within measure 22.
  for (int m = 1; m <= 22; ++m) shorter.push_back(Measure(m) + tpq);
  NotesAt(1, every);
  NotesAt(2, shorter);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectNone();
  sel->SelectTrack(1, TRUE);
  sel->SelectTrack(2, TRUE);
  // The range ends in measure 20, yet a cut at measure 25 is expected: it picks the clips, and
  // these are then cut along their whole length.
  sel->SetTimeRange(0, Measure(20) + tpq);
  CCmdSplitClips::CSettings& s = CCmdSplitClips::Settings();
  s.m_type.m_int.m_nValue = CCmdSplitClips::Repeatedly;
  s.m_startMeasure.m_nValue = 1;
  // Starting at measure 1 and stepping by 8 gives cuts at 9, 17 and 25; the next, 33, lies past
  // the last note in measure 30.
  s.m_every.m_nValue = 8;
  // Executed directly and not through the pane, so that the passes can be read from the command
  // afterwards.
  CCmdSplitClips cmd;
  CDialog::SetModalHook([](CDialog* d) { dlgtest::Press(d, IDOK); });
  ASSERT_TRUE(cmd.Execute(sel));
  // Going down, each pass finds the part before the previous cut still in one piece.
  EXPECT_EQ((std::vector<LONG>{Measure(25), Measure(17), Measure(9)}), cmd.m_passes);
  // Track 1 is cut before measures 9, 17 and 25; track 2 (ending in
  // measure 22) before 9 and 17 only.
  ASSERT_EQ(4u, ClipsOf(1).size());
  // The four clips begin at measures 1, 9, 17 and 25, so indexes 1 and 3 are those at 9 and 25.
  EXPECT_EQ(Measure(9), ClipsOf(1)[1].front());
  EXPECT_EQ(Measure(25), ClipsOf(1)[3].front());
  EXPECT_EQ(3u, ClipsOf(2).size());
}

TEST_F(ClipCommandsTest, SilenceSplitsWhereAWholeMeasureStaysEmpty) {
  // Four notes in every measure from m0 to m1; each is given a length of one beat below, so there
  // is no gap inside the filled measures.
  auto beats = [&](int m0, int m1) {
    std::vector<LONG> v;
    for (int m = m0; m <= m1; ++m)
      for (int b = 0; b < 4; ++b) v.push_back(Measure(m) + b * tpq);
    return v;
  };
  struct Case {
    std::vector<LONG> notes;
    size_t nClips;
  };
  // "apart" leaves measures 3 and 4 empty and is cut, "near" leaves only measure 3 empty and stays
  // whole. With the setting at 1, a gap of exactly one measure is therefore not enough.
  std::vector<LONG> first = beats(1, 2), second = beats(5, 6), third = beats(4, 4);
  std::vector<LONG> apart = first, near = first;
  apart.insert(apart.end(), second.begin(), second.end());
  near.insert(near.end(), third.begin(), third.end());
  CCmdSplitClips::Settings().m_silence.m_nValue = 1;
  for (const Case& k : {Case{apart, 2}, Case{near, 1}}) {
    while (T(1)->GetClipCount()) CStream::Destroy(T(1)->GetClip(0));
    CStream* c = NotesAt(1, k.notes, (WORD)tpq);
    Select({c});
    CCmdSplitClips::Settings().m_type.m_int.m_nValue = CCmdSplitClips::WhenSilent;
    Run(ID_CLIPS_SPLIT);
    ASSERT_EQ(k.nClips, ClipsOf(1).size());
    if (k.nClips == 2) {
      // The new clip starts at the first note after the silence, not where the silence begins.
      EXPECT_EQ(Measure(5), ClipsOf(1)[1].front());
    }
  }
}

TEST_F(ClipCommandsTest, TheMarkerChoiceNeedsMarkers) {
  CStream* c = NotesAt(1, {2 * tpq, 4 * tpq});
  Select({c});
  CCmdSplitClips::Settings().m_type.m_int.m_nValue = CCmdSplitClips::AtMarkers;
  // Each starts as the opposite of what is expected, so the checks fail if the hook never runs.
  BOOL markerEnabled = TRUE, timeChecked = FALSE, timeEnabled = FALSE;
  CDialog::SetModalHook([&](CDialog* d) {
    markerEnabled = d->GetDlgItem(IDC_SPLIT_AT_MARKERS)->IsWindowEnabled();
    timeChecked = d->IsDlgButtonChecked(IDC_SPLIT_AT_TIME);
    timeEnabled = d->GetDlgItem(IDC_SPLIT_TIME)->IsWindowEnabled();
    // Another way enables its own fields only.
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SPLIT_WHEN_SILENT, BN_CLICKED), 0);
    EXPECT_TRUE(d->GetDlgItem(IDC_SPLIT_SILENCE)->IsWindowEnabled());
    EXPECT_FALSE(d->GetDlgItem(IDC_SPLIT_TIME)->IsWindowEnabled());
    dlgtest::Press(d, IDCANCEL);
  });
  Clips()->SendMessage(WM_COMMAND, ID_CLIPS_SPLIT, 0);
  EXPECT_FALSE(markerEnabled);
  EXPECT_TRUE(timeChecked);
  EXPECT_TRUE(timeEnabled);
  EXPECT_EQ(1u, ClipsOf(1).size()) << "Cancel splits nothing";
  // With markers the choice stays and splits at each of them.
  CMarkerEntry m;
  m.strName = "A";
  // Between the notes at beats 2 and 4, so the cut has one on each side.
  m.nTime = 3 * tpq;
  ASSERT_TRUE(Seq()->GetMarkers()->Add(m));
  // Set again, so the second run does not depend on what the cancelled dialog left in the
  // settings.
  CCmdSplitClips::Settings().m_type.m_int.m_nValue = CCmdSplitClips::AtMarkers;
  CDialog::SetModalHook([&](CDialog* d) {
    markerEnabled = d->GetDlgItem(IDC_SPLIT_AT_MARKERS)->IsWindowEnabled();
    dlgtest::Press(d, IDOK);
  });
  Clips()->SendMessage(WM_COMMAND, ID_CLIPS_SPLIT, 0);
  EXPECT_TRUE(markerEnabled);
  EXPECT_EQ(2u, ClipsOf(1).size());
}

TEST_F(ClipCommandsTest, CombineJoinsClipsOfSeveralTracksOnTheFirst) {
  CStream* a = NotesAt(1, {2 * tpq, 6 * tpq});
  CStream* b = NotesAt(3, {4 * tpq});
  // Shares its events with b, which is about to be merged away; it has to keep them and stay the
  // same object.
  CStream* linked = b->Clone(T(2), CStream::CloneLinked);
  Select({a, b});
  Run(ID_CLIPS_COMBINE);
  ASSERT_EQ(1, T(1)->GetClipCount());
  EXPECT_EQ((std::vector<std::vector<LONG>>{{2 * tpq, 4 * tpq, 6 * tpq}}), ClipsOf(1));
  EXPECT_TRUE(ClipsOf(3).empty());
  EXPECT_EQ((std::vector<std::vector<LONG>>{{4 * tpq}}), ClipsOf(2)) << "the linked clip keeps its events";
  EXPECT_EQ(linked, T(2)->GetClip(0));
  // The selection passes to the joined clip, so a next command would act on it.
  EXPECT_TRUE(m_doc->GetSelection()->IsStreamSelected(T(1)->GetClip(0)));
  // A single undo brings back the clips of both tracks.
  m_doc->GetUndoHistory().Undo();
  EXPECT_EQ((std::vector<std::vector<LONG>>{{2 * tpq, 6 * tpq}}), ClipsOf(1));
  EXPECT_EQ((std::vector<std::vector<LONG>>{{4 * tpq}}), ClipsOf(3));
}

TEST_F(ClipCommandsTest, UnlinkAsANewGroupOrEachAlone) {
  // Method 0 puts the selected pair into a link group of its own, method 1 leaves each clip
  // without links.
  struct Case {
    int nMethod;
    bool bPairLinked;
  };
  for (Case k : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(k.nMethod);
    for (int n = 1; n <= 3; ++n)
      while (T(n)->GetClipCount()) CStream::Destroy(T(n)->GetClip(0));
    CStream* a = NotesAt(1, {2 * tpq});
    CStream* b = a->Clone(T(2), CStream::CloneLinked);
    a->Clone(T(3), CStream::CloneLinked);
    Select({a, b});
    Run(ID_CLIPS_UNLINK, [&](CDialog* d) {
      // Both buttons are set, because CheckDlgButton changes one button and does not clear the
      // others of its group.
      d->CheckDlgButton(IDC_UNLINK_NEW_GROUP, k.nMethod == 0);
      d->CheckDlgButton(IDC_UNLINK_INDEPENDENT, k.nMethod == 1);
    });
    // Fetched from the tracks again and not taken from a and b, so the checks hold even if the
    // command puts other clip objects in their place.
    CStream *na = T(1)->GetClip(0), *nb = T(2)->GetClip(0), *nc = T(3)->GetClip(0);
    EXPECT_EQ(k.bPairLinked, (bool)na->IsLinkedTo(nb));
    EXPECT_FALSE(na->IsLinkedTo(nc));
    EXPECT_FALSE(nb->IsLinkedTo(nc));
    EXPECT_FALSE(nc->HasLinkedClipInSong()) << "the third keeps the old events alone";
    EXPECT_EQ(k.nMethod, CUnlinkClipsDlg::Get().m_method.GetInt()) << "the dialog keeps the choice";
  }
}

TEST_F(ClipCommandsTest, TheCommandsAreEnabledByWhatIsSelected) {
  CStream* a = NotesAt(1, {2 * tpq});
  // Asks the pane as a menu would before it opens; DoUpdate has to find a handler for the command,
  // or the enabled state would mean nothing.
  auto enabled = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    EXPECT_TRUE(ui.DoUpdate(Clips(), TRUE));
    return ui.m_bEnabled;
  };
  Select({});
  for (UINT id : {ID_CLIPS_SPLIT, ID_CLIPS_COMBINE, ID_CLIPS_UNLINK}) EXPECT_FALSE(enabled(id)) << id;
  Select({a});
  EXPECT_TRUE(enabled(ID_CLIPS_SPLIT));
  EXPECT_TRUE(enabled(ID_CLIPS_COMBINE));
  EXPECT_FALSE(enabled(ID_CLIPS_UNLINK)) << "no linked clip";
  // The clone is not selected; it is enough that the selected clip now has a partner in the song.
  a->Clone(T(2), CStream::CloneLinked);
  EXPECT_TRUE(enabled(ID_CLIPS_UNLINK));
}

}  // namespace
