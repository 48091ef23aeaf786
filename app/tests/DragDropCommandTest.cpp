// The drop of dragged material inside one song (moves and copies by a time
// and a track offset as one "Drag Move" or "Drag Copy" step, through a
// view's track list, refused whole past the last track), the drag-and-drop
// options with their settings key, and the options page as it is asked at
// drops and opened from the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CClipboardSeq.h"
#include "CCmdDragDrop.h"
#include "CCmdPaste.h"
#include "CDocCommandHooks.h"
#include "CDragDropPropPage.h"
#include "CEvtSel.h"
#include "CMeterKeyMap.h"
#include "CPresetAuditionPropertySheet.h"
#include "CRegKey.h"
#include "DialogTestSupport.h"
#include "DragDropOptions.h"
#include "EditCmdsRes.h"
#include "DragDropRes.h"
#include "AfxRes.h"
#include "SongCmdRes.h"
#include "TestEnv.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// The fixture resets what outlives a test: the settings directory, the clipboard, the drop options
// and the sheet hook are shared by the process, while the document, the sheet counter and the
// answer are members and so start fresh for each test.
class DragDropCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    g_ClipboardSeq.Clear();
    // The function returns a reference to the one shared record, so assigning a default-built
    // record discards what an earlier test set in it. These are the record's own defaults, which
    // can differ from those that LoadDragDropOptions reads from the settings.
    DragDropOptions() = CDragDropOptions();
    // Every sheet is counted and cancelled unless a test answers it.
    CPropertySheet::SetModalHook([this](CPropertySheet* s) {
      ++m_nSheets;
      if (m_answer) m_answer(s);
      // An answer that pressed OK has already closed the sheet. Cancel goes to a sheet that is
      // still up, since its modal run would otherwise wait for a user.
      if (s->m_hWnd && s->IsWindowVisible()) dlgtest::Press(s, IDCANCEL);
    });
    tpq = m_doc.m_pSeq->m_nTimebase;
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    CPropertySheet::SetModalHook(nullptr);
    g_ClipboardSeq.Clear();
    DragDropOptions() = CDragDropOptions();
  }
  // Selects whole tracks over a time range whose last tick is included: callers pass Measure() - 1
  // to take exactly one measure. Clearing first matters in the table tests, where the previous
  // drop has left its own selection behind.
  void Select(std::vector<int> tracks, LONG from, LONG thru) {
    CTrkEvtSelection* sel = m_doc.GetSelection();
    sel->SelectNone();
    for (int t : tracks) sel->SelectTrack(t, TRUE);
    sel->SetTimeRange(from, thru);
  }
  // Collects the event times clip by clip, so the list need not be in time order when a track
  // holds several clips. A track that doesn't exist gives an empty list, the same as a track
  // without events.
  std::vector<LONG> TrackTimes(int n) {
    std::vector<LONG> v;
    CTrack* t = m_doc.m_pSeq->GetTrack(n);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++) v.push_back(t->GetClip(c)->GetEventTime(i));
    return v;
  }
  // Four beats, so 480 ticks at a timebase of 120.
  LONG Measure() const { return 4 * tpq; }
  // Drops the document's current selection. Without kNeverAsk in the flags the options page may
  // come up, and the fixture's hook then cancels it, which makes the drop return FALSE. With no
  // list, dTracks is added to the track numbers themselves.
  BOOL Drop(LONG dt, int dTracks, UINT flags, const CDict<int, int>* list = nullptr, int transpose = 0) {
    return CCmdDragDrop::Perform(m_doc.GetSelection(), list, dt, dTracks, transpose, flags, 0);
  }
  CCmdDragDrop* LastDrop() {
    int at = 0;
    if (!m_doc.m_history.GetUndoIndex(&at)) return nullptr;
    return dynamic_cast<CCmdDragDrop*>(m_doc.m_history.GetAt(at));
  }

  CTestDoc m_doc;
  // The value here is a placeholder until SetUp reads the song's timebase.
  LONG tpq = 120;
  int m_nSheets = 0;
  // Runs inside the modal hook, before the sheet is cancelled. While it is empty a sheet is just
  // counted and cancelled.
  std::function<void(CPropertySheet*)> m_answer;
};

// Two tracks down from track 1 is track 3, so track 2 lies between and shows that the offset is
// not applied to tracks outside the selection.
TEST_F(DragDropCommandTest, AMoveIsOneStepThatUndoesToTheSameBytesAndTheOldRange) {
  AddClip(m_doc.m_pSeq, 1, {0, 120, 240});
  AddClip(m_doc.m_pSeq, 2, {60});
  Select({1}, 0, Measure() - 1);
  // The range is compared in samples as well as ticks, because an undo that rebuilt it from ticks
  // could be off by a rounding and still look right in ticks.
  const LONG fromSample = m_doc.GetSelection()->GetFromSample(), thruSample = m_doc.GetSelection()->GetThruSample();
  const std::string before = Bytes(m_doc.m_pSeq);
  ASSERT_TRUE(Drop(Measure(), 2, CCmdDragDrop::kNeverAsk));
  EXPECT_EQ(m_doc.m_history.GetSize(), 1);
  EXPECT_STREQ(m_doc.m_history.GetAt(0)->GetName(), "Drag Move");
  EXPECT_TRUE(TrackTimes(1).empty());
  EXPECT_EQ(TrackTimes(3), (std::vector<LONG>{Measure(), Measure() + 120, Measure() + 240}));
  EXPECT_EQ(TrackTimes(2), (std::vector<LONG>{60})) << "the track between is not touched";
  // The range went with the material.
  EXPECT_EQ(m_doc.GetSelection()->GetFrom(), Measure());
  // The bytes after the drop are kept so that the redo can be held to the same result as the first
  // run, not merely to a similar one.
  const std::string after = Bytes(m_doc.m_pSeq);
  ASSERT_TRUE(m_doc.m_history.Undo());
  EXPECT_EQ(Bytes(m_doc.m_pSeq), before);
  EXPECT_EQ(m_doc.GetSelection()->GetFromSample(), fromSample);
  EXPECT_EQ(m_doc.GetSelection()->GetThruSample(), thruSample);
  ASSERT_TRUE(m_doc.m_history.Redo());
  EXPECT_EQ(Bytes(m_doc.m_pSeq), after);
}

// A paste that fails after the move's cut takes the cut back, last step
// first: the song is byte for byte as before and nothing enters the history.
TEST_F(DragDropCommandTest, AFailedPasteAfterTheCutPutsTheMaterialBack) {
  AddClip(m_doc.m_pSeq, 1, {0, 120, 240});
  Select({1}, 0, Measure() - 1);
  const std::string before = Bytes(m_doc.m_pSeq);
  // Stands in for the paste step and fails at once. The move's cut has run by then, so the drop
  // has something to take back.
  CCmdDragDrop::s_pasteForDrag = [](CCmdPaste*, CTrkEvtSelection*) -> BOOL { return FALSE; };
  const BOOL done = Drop(Measure(), 2, CCmdDragDrop::kNeverAsk);
  CCmdDragDrop::s_pasteForDrag = nullptr;
  EXPECT_FALSE(done);
  EXPECT_EQ(Bytes(m_doc.m_pSeq), before);
  EXPECT_EQ(TrackTimes(1), (std::vector<LONG>{0, 120, 240}));
  EXPECT_EQ(m_doc.m_history.GetSize(), 0);
}

// The options say what a drop does with what already lies where it lands;
// a replace or slide aligned to measures works in whole measures even when
// the view gave its offset in samples.
TEST_F(DragDropCommandTest, WhatLiesWhereTheDropLandsIsBlendedReplacedOrSlidAside) {
  // One row holds the behavior, the alignment, the unit of the offset and the sorted times
  // expected on track 3 after the drop.
  struct Case {
    const char* name;
    int behavior;
    BOOL align;
    bool samples;
    std::vector<LONG> onTarget;
  } cases[] = {
      {"blend keeps both", CCmdPaste::Blend, FALSE, false,
       {Measure(), Measure() + 60, Measure() + tpq, Measure() + 2 * tpq, Measure() + 3 * tpq - 1}},
      {"blend, the offset in samples", CCmdPaste::Blend, FALSE, true,
       {Measure(), Measure() + 60, Measure() + tpq, Measure() + 2 * tpq, Measure() + 3 * tpq - 1}},
      {"replace takes the old away, up to the range's last tick", CCmdPaste::Replace, FALSE, false,
       {Measure(), Measure() + tpq, Measure() + 2 * tpq}},
      {"slide moves the old on by the range's three beats", CCmdPaste::Slide, FALSE, false,
       {Measure(), Measure() + tpq, Measure() + 2 * tpq, Measure() + 60 + 3 * tpq, Measure() + 6 * tpq - 1}},
      {"slide by whole measures, the offset in samples", CCmdPaste::Slide, TRUE, true,
       {Measure(), Measure() + tpq, Measure() + 2 * tpq, 2 * Measure() + 60, 2 * Measure() + 3 * tpq - 1}},
  };
  // At 120 ticks a beat the moved notes land on 480, 600 and 720, and the range covers 480 to 839.
  // The old notes at 540 and 839 both lie in it: blend keeps them, replace removes them, a plain
  // slide adds 360 ticks and gives 900 and 1199, and an aligned slide adds a whole measure and
  // gives 1020 and 1319.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSeq* song = m_doc.m_pSeq;
    // The undo at the end of a case brings its clips back, so both tracks are deleted and built
    // anew. Otherwise the notes of successive cases would pile up.
    for (int n : {1, 3})
      if (CTrack* t = song->GetTrack(n)) CTrack::Delete(t);
    // The undone drop still sits in the history and belongs to the tracks just deleted, so it must
    // not stay there.
    m_doc.m_history.Clear();
    AddClip(song, 1, {0, 120, 240});
    // What lies there: a note inside the landing range and one on its last tick.
    AddClip(song, 3, {Measure() + 60, Measure() + 3 * tpq - 1});
    // Loading comes before the two assignments because it would overwrite them with the stored
    // values.
    LoadDragDropOptions();
    DragDropOptions().m_DropBehavior.m_int.m_nValue = c.behavior;
    DragDropOptions().m_MeasureAlign.m_bValue = c.align;
    // The material's range is three beats: an aligned slide makes room
    // for a whole measure.
    Select({1}, 0, 3 * tpq - 1);
    CTrkEvtSelection* sel = m_doc.GetSelection();
    const LONG fromSample = sel->GetFromSample(), thruSample = sel->GetThruSample();
    // An offset in samples is a distance, so it is the difference of two converted positions and
    // not one converted time.
    const LONG offset = c.samples ? SeqTicksToSamples(song, Measure()) - SeqTicksToSamples(song, 0) : Measure();
    const std::string before = Bytes(song);
    ASSERT_TRUE(Drop(offset, 2, CCmdDragDrop::kNeverAsk | CCmdDragDrop::kNewClips | (c.samples ? CCmdDragDrop::kSamples : 0)));
    EXPECT_TRUE(TrackTimes(1).empty());
    std::vector<LONG> got = TrackTimes(3);
    // The moved notes come in clips of their own, and TrackTimes reads clip after clip, so the
    // times are sorted before the comparison.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.onTarget);
    // The exact sample shift is checked for the blend row alone. In the aligned row the drop works
    // in whole measures, so the samples given need not be the samples used.
    if (c.samples && !c.align) {
      EXPECT_EQ(sel->GetFromSample(), fromSample + offset) << "the range moved by the samples given";
      EXPECT_EQ(sel->GetThruSample(), thruSample + offset);
    }
    ASSERT_TRUE(m_doc.m_history.Undo());
    EXPECT_EQ(Bytes(song), before);
  }
}

// With a track offset of 0 the copy lands on its own track, so one list shows both the originals
// at 0 and 120 and the copies a measure later at 480 and 600.
TEST_F(DragDropCommandTest, ACopyKeepsTheOriginalAndIsNamedDragCopy) {
  AddClip(m_doc.m_pSeq, 0, {0, 120});
  Select({0}, 0, Measure() - 1);
  ASSERT_TRUE(Drop(Measure(), 0, CCmdDragDrop::kCopy | CCmdDragDrop::kNeverAsk));
  EXPECT_STREQ(m_doc.m_history.GetAt(0)->GetName(), "Drag Copy");
  EXPECT_EQ(TrackTimes(0), (std::vector<LONG>{0, 120, Measure(), Measure() + 120}));
}

// With a list the offset counts positions in it, not track numbers. Track 5 is at position 1 of 1,
// 5, 9: one up is position 0, track 1; two up is position -1 and two down is position 3, both
// outside the list.
TEST_F(DragDropCommandTest, ATrackListCountsTheOffsetInItsPositions) {
  // The times 10, 50 and 90 differ by track, so a time found on track 1 tells which track it came
  // from.
  for (int n : {1, 5, 9}) AddClip(m_doc.m_pSeq, n, {(LONG)n * 10});
  CDict<int, int> list;
  for (int n : {1, 5, 9}) list.Add(n, n);
  struct Case {
    const char* name;
    int offset;
    bool done;
    std::vector<LONG> on1;
  } cases[] = {
      {"one position up: track 5 to track 1", -1, true, {10, 50}},
      {"two positions up: outside the list", -2, false, {10}},
      {"past the list's end", 2, false, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select({5}, 0, Measure() - 1);
    const std::string before = Bytes(m_doc.m_pSeq);
    // The time offset is 0, so the moved event keeps its time of 50 and changes its track alone.
    EXPECT_EQ(Drop(0, c.offset, CCmdDragDrop::kNeverAsk | CCmdDragDrop::kNewClips, &list) != FALSE, c.done);
    EXPECT_EQ(TrackTimes(1), c.on1);
    if (!c.done) {
      EXPECT_EQ(Bytes(m_doc.m_pSeq), before) << "nothing changed";
      EXPECT_EQ(m_doc.m_history.GetSize(), 0);
    } else {
      EXPECT_TRUE(TrackTimes(5).empty());
      ASSERT_TRUE(m_doc.m_history.Undo());
      EXPECT_EQ(Bytes(m_doc.m_pSeq), before);
      // The refused cases that follow expect an empty history, and an undone step would still
      // count in its size.
      m_doc.m_history.Clear();
    }
  }
}

// One bad destination is enough to refuse everything. With an offset of 3, track 250 could go to
// 253 but 254 would need 257; with -251, track 254 could go to 3 but 250 would need -1. A shift of
// one tick to the left fails because the range starts at 0.
TEST_F(DragDropCommandTest, DestinationsPastTheLastTrackOrBeforeTheStartRefuseTheWholeDrop) {
  AddClip(m_doc.m_pSeq, 250, {0});
  AddClip(m_doc.m_pSeq, 254, {0});
  struct Case {
    const char* name;
    LONG dt;
    int dTracks;
  } cases[] = {
      {"the lower track would land on 257", 0, 3},
      {"the first track would land on -1", 0, -251},
      {"the material would start before the song", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select({250, 254}, 0, Measure() - 1);
    const std::string before = Bytes(m_doc.m_pSeq);
    EXPECT_FALSE(Drop(c.dt, c.dTracks, CCmdDragDrop::kNeverAsk));
    EXPECT_EQ(Bytes(m_doc.m_pSeq), before);
    EXPECT_EQ(m_doc.m_history.GetSize(), 0);
  }
}

// A second document is open during the undo and redo, so a hint sent to the wrong one would show
// up there.
TEST_F(DragDropCommandTest, UndoAndRedoTellTheActionsOwnDocumentOfEveryTouchedTrack) {
  CTestDoc other;
  AddClip(m_doc.m_pSeq, 0, {0});
  Select({0}, 0, Measure() - 1);
  ASSERT_TRUE(Drop(0, 2, CCmdDragDrop::kNeverAsk));
  // Undo must come first, since the redo needs the step that it took back.
  for (bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "redo");
    // Hints pile up, so both documents are cleared before each action; the drop's own hints would
    // otherwise satisfy the checks.
    m_doc.ClearHints();
    other.ClearHints();
    ASSERT_TRUE(undo ? m_doc.m_history.Undo() : m_doc.m_history.Redo());
    const std::vector<std::string> h = m_doc.HintTexts();
    // A hint's text is its number, a colon and its argument, so a change of contents on track 0
    // ends in ":0".
    auto has = [&h](const std::string& s) { return std::find(h.begin(), h.end(), s) != h.end(); };
    EXPECT_TRUE(has(std::to_string(HINT_TRACK_CONTENTS) + ":0"));
    // Track 2 is made by the drop: undone it is gone again.
    EXPECT_TRUE(has(std::to_string(undo ? HINT_TRACK_REMOVED : HINT_TRACK_CONTENTS) + ":2"));
    EXPECT_TRUE(has(std::to_string(HINT_SELECTION_RANGE) + ":p"));
    EXPECT_TRUE(other.m_hints.empty());
  }
}

// The untransposed copy comes first and must be linked. That proves the option is in force,
// without which the unlinked transposed copy would show nothing.
TEST_F(DragDropCommandTest, ATransposingCopyNeverLinksWhateverTheOptionSays) {
  CStream* clip = AddClip(m_doc.m_pSeq, 0, {0, 120});
  LoadDragDropOptions();
  DragDropOptions().m_LinkedClipsWhenPossible.m_bValue = TRUE;
  DragDropOptions().m_bKeptLinked = TRUE;
  for (int transpose : {0, 2}) {
    SCOPED_TRACE(transpose);
    m_doc.GetSelection()->SelectNone();
    m_doc.GetSelection()->SelectStream(clip);
    // The first copy lands one measure on and the second three, so the second doesn't land on the
    // first.
    ASSERT_TRUE(Drop(Measure() * (transpose + 1), 0,
                     CCmdDragDrop::kCopy | CCmdDragDrop::kNeverAsk | CCmdDragDrop::kNewClips | CCmdDragDrop::kChromatic,
                     nullptr, transpose));
    CTrack* t = m_doc.m_pSeq->GetTrack(0);
    // The new copy is taken to be the track's last clip, which holds because both copies are
    // placed later than the clips before them.
    CStream* copy = t->GetClip(t->GetClipCount() - 1);
    EXPECT_EQ(copy->IsLinkedTo(clip) != FALSE, transpose == 0);
  }
}

// The sheet counter tells the cases apart: it goes up at the asking drop and at the two explicit
// requests, and stays put at the drop made after asking was turned off.
TEST_F(DragDropCommandTest, WithAskEveryTimeOffNoPageComesAtDropsButTheMenuStillShowsIt) {
  AddClip(m_doc.m_pSeq, 0, {0});
  Select({0}, 0, Measure() - 1);
  // The settings' default asks: Cancel ends the drop with nothing done.
  EXPECT_FALSE(Drop(Measure(), 0, 0));
  EXPECT_EQ(m_nSheets, 1);
  EXPECT_EQ(m_doc.m_history.GetSize(), 0);
  // Written straight to the settings, not to the record, so the drop must honor the stored value.
  CRegKey(kDragDropKey, TRUE, REGHIVE_CURRENT_USER).SetDword("AskEveryTime", 0);
  ASSERT_TRUE(ShowDragDropOptions(&m_doc, kDragDropFromMenu, FALSE) == FALSE);  // cancelled
  EXPECT_EQ(m_nSheets, 2);
  ASSERT_TRUE(Drop(Measure(), 0, 0));
  EXPECT_EQ(m_nSheets, 2) << "no page at the drop";
  // The menu command's hook shows the page all the same.
  CDocCommandHooks saved = CDocCommandHooks::Get();
  // The hooks are one shared table, which is why a copy was saved above and is put back at the
  // end.
  InstallDragDropOptions();
  ASSERT_TRUE(CDocCommandHooks::Get().runDragDropOptions);
  // The call passes no document, and the page must come up even so.
  CDocCommandHooks::Get().runDragDropOptions(nullptr);
  EXPECT_EQ(m_nSheets, 3);
  EXPECT_EQ(AfxLoadResString(ID_DRAGDROP_OPTIONS), "Set Drag and Drop options.") << "the status line's prompt";
  CDocCommandHooks::Get() = saved;
}

// The wish for linked copies is stored as set where a copy could really be linked, and as 0 for a
// move or a transposing drop.
TEST_F(DragDropCommandTest, TheSettingsDefaultsAndTheKeptLinkedChoice) {
  LoadDragDropOptions();
  // The reference stays good across later loads, because they refill the same record.
  CDragDropOptions& o = DragDropOptions();
  EXPECT_EQ(o.m_DropBehavior.GetInt(), 0);
  EXPECT_TRUE(o.m_SplitAudio.m_bValue);
  EXPECT_TRUE(o.m_MeasureAlign.m_bValue) << "the settings' default, not the record's";
  EXPECT_TRUE(o.m_AskEveryTime.m_bValue);
  EXPECT_FALSE(o.m_LinkedClipsWhenPossible.m_bValue);
  struct Case {
    int mode;
    BOOL transposing;
    DWORD saved;
  } cases[] = {
      {kDragDropAskMove, FALSE, 0}, {kDragDropAskCopy, FALSE, 1}, {kDragDropAskCopy, TRUE, 0},
      {kDragDropFromMenu, FALSE, 1}, {kDragDropFromMenu, TRUE, 0},
  };
  for (const Case& c : cases) {
    // Gives each row its own number in a failure message: the mode in the tens, the transposing
    // flag in the units.
    SCOPED_TRACE(c.mode * 10 + c.transposing);
    LoadDragDropOptions();
    o.m_LinkedClipsWhenPossible.m_bValue = TRUE;
    o.m_DropBehavior.m_int.m_nValue = 2;
    SaveDragDropOptions(c.mode, c.transposing);
    CRegKey key(kDragDropKey, FALSE, REGHIVE_CURRENT_USER);
    // The fallback of 9 is a value no row expects, so an entry that was not written can't pass for
    // a stored 0.
    EXPECT_EQ(key.GetDword("LinkedClipsWhenPossible", 9), c.saved);
    EXPECT_EQ(key.GetDword("DropBehavior", 9), 2u);
    // Set back to 0 so that a row expecting 1 depends on its own save and not on the row before.
    CRegKey(kDragDropKey, TRUE, REGHIVE_CURRENT_USER).SetDword("LinkedClipsWhenPossible", 0);
  }
}

// The piano roll and the staff view hand their drops of selected events to
// the document's hook, which the command takes: only the selected events
// go, by the time, track and pitch offsets, and stay selected where they
// land.
TEST_F(DragDropCommandTest, DraggedEventsOfTheNoteViewsMoveThroughTheCommand) {
  CDocCommandHooks saved = CDocCommandHooks::Get();
  InstallDragDropCommand();
  ASSERT_TRUE(CDocCommandHooks::Get().dragDropEvents);
  using H = CDocCommandHooks;
  // dTracks counts positions among the shown tracks, pitch is in semitones, and a null step marks
  // a drop that must be refused.
  struct Case {
    const char* name;
    std::vector<int> shown;  // the view's tracks
    int dTracks, pitch;
    UINT flags;
    const char* step;  // null: refused
    int to;
    std::vector<LONG> onSource, onTarget;
    std::vector<int> targetKeys;
  } cases[] = {
      {"the piano roll: later and two semitones up", {1}, 0, 2, H::kDragChromatic | H::kDragNeverAsk, "Drag Move", 1,
       {0, 360, 600, 720}, {0, 360, 600, 720}, {60, 63, 63, 64}},
      {"with Ctrl a copy", {1}, 0, 0, H::kDragCopy | H::kDragNeverAsk, "Drag Copy", 1,
       {0, 120, 240, 360, 600, 720}, {0, 120, 240, 360, 600, 720}, {60, 61, 62, 63, 61, 62}},
      {"the staff: one staff down counts the shown tracks", {1, 5, 9}, 1, 0, H::kDragNeverAsk, "Drag Move", 5,
       {0, 360}, {600, 720}, {61, 62}},
      {"a staff past the last one shown", {1, 5, 9}, 3, 0, H::kDragNeverAsk, nullptr, 1, {0, 120, 240, 360}, {}, {}},
  };
  // The clip has keys 60 to 63 at 0, 120, 240 and 360, and the middle two are dragged 480 ticks
  // on, to 600 and 720. Moved two semitones up, keys 61 and 62 become 63 and 64, so track 1 reads
  // 60, 63, 63, 64. One staff down from track 1 in 1, 5, 9 is track 5, while three down is past
  // the end.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSeq* song = m_doc.m_pSeq;
    for (int n : {1, 5, 9})
      if (CTrack* t = song->GetTrack(n)) CTrack::Delete(t);
    m_doc.m_history.Clear();
    // Tracks 5 and 9 must exist but stay empty, so that what turns up on track 5 can only have
    // come from the drop.
    for (int n : {5, 9}) CTrack::Create(song, n);
    CStream* clip = AddClip(song, 1, {0, 120, 240, 360});
    CTrkEvtSelection* sel = m_doc.GetSelection();
    sel->SelectNone();
    sel->SelectEvent(clip, 1);
    sel->SelectEvent(clip, 2);
    const std::string before = Bytes(song);
    CSet<int> shown;
    for (int n : c.shown) shown.Add(n);
    const BOOL done = CDocCommandHooks::Get().dragDropEvents(sel, &shown, 480, c.dTracks, c.pitch, c.flags, 0);
    if (!c.step) {
      EXPECT_FALSE(done);
      EXPECT_EQ(Bytes(song), before);
      EXPECT_EQ(m_doc.m_history.GetSize(), 0);
      // A refused drop filed no step, so there is nothing to name, look up or undo.
      continue;
    }
    ASSERT_TRUE(done);
    ASSERT_EQ(m_doc.m_history.GetSize(), 1);
    EXPECT_STREQ(m_doc.m_history.GetAt(0)->GetName(), c.step);
    EXPECT_EQ(TrackTimes(1), c.onSource);
    EXPECT_EQ(TrackTimes(c.to), c.onTarget);
    // The keys of what lies on the target, and what is selected there now:
    // the events that came.
    std::vector<int> keys;
    std::vector<LONG> selected;
    CTrack* t = song->GetTrack(c.to);
    for (int k = 0; t && k < t->GetClipCount(); k++) {
      CStream* s = t->GetClip(k);
      // The selection is held per clip and a clip without selected events may have no entry, hence
      // the null test in the loop below.
      CEvtSel* es = sel->FindEvtSel(s);
      for (int i = 0; i < s->GetEventCount(); i++) {
        keys.push_back(s->GetEventRef(i)->GetKey());
        if (es && es->Contains(i)) selected.push_back(s->GetEventTime(i));
      }
    }
    EXPECT_EQ(keys, c.targetKeys);
    // The same for each row that goes through, since the time offset is the same: 120 + 480 and
    // 240 + 480.
    EXPECT_EQ(selected, (std::vector<LONG>{600, 720}));
    ASSERT_TRUE(m_doc.m_history.Undo());
    EXPECT_EQ(Bytes(song), before) << "undone byte for byte";
  }
  CDocCommandHooks::Get() = saved;
}

// ---- the page

class DragDropPageTest : public DragDropCommandTest {
 protected:
  // Shows the options in a mode; the answer looks at the sheet and its page.
  void Show(int mode, BOOL transposing, std::function<void(CPropertySheet*, CWnd*)> look) {
    // Holding look by reference is sound because the sheet runs modally: the answer is called
    // before ShowDragDropOptions returns.
    m_answer = [&](CPropertySheet* s) { look(s, s->GetActivePage()); };
    ShowDragDropOptions(&m_doc, mode, transposing);
    // Cleared because the captured references end with this call and a later sheet would otherwise
    // use them.
    m_answer = nullptr;
  }
  static BOOL Enabled(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
  static BOOL Checked(CWnd* page, int id) { return static_cast<CButton*>(page->GetDlgItem(id))->GetCheck() != 0; }
  // Imitates a user's click. SetCheck neither notifies the parent nor clears the other radio
  // buttons, so the other two paste choices are cleared by hand and the click message is sent
  // afterwards, when the page can read the new state.
  static void Click(CWnd* page, int id) {
    auto* b = static_cast<CButton*>(page->GetDlgItem(id));
    for (int r : {IDC_PASTE_BLEND, IDC_PASTE_REPLACE, IDC_PASTE_SLIDE})
      if (id != r && (id == IDC_PASTE_BLEND || id == IDC_PASTE_REPLACE || id == IDC_PASTE_SLIDE))
        static_cast<CButton*>(page->GetDlgItem(r))->SetCheck(0);
    b->SetCheck(1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b->m_hWnd);
  }
};

// The setting starts as 1, so a box shown unchecked is the page's doing: where linking is not
// possible the box is both disabled and cleared.
TEST_F(DragDropPageTest, LinkedCopiesCannotBeChosenAtAMoveOrWhenNotesAreTransposed) {
  CRegKey(kDragDropKey, TRUE, REGHIVE_CURRENT_USER).SetDword("LinkedClipsWhenPossible", 1);
  struct Case {
    int mode;
    BOOL transposing;
    BOOL enabled;
  } cases[] = {
      {kDragDropAskMove, FALSE, FALSE}, {kDragDropAskCopy, FALSE, TRUE}, {kDragDropAskCopy, TRUE, FALSE},
      {kDragDropFromMenu, FALSE, TRUE}, {kDragDropFromMenu, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.transposing);
    // The checks live in the answer, which would not run if no sheet came up; the flag keeps such
    // a run from passing.
    bool looked = false;
    Show(c.mode, c.transposing, [&](CPropertySheet* s, CWnd* page) {
      looked = true;
      CString title;
      s->GetWindowText(title);
      EXPECT_STREQ(title.GetString(), "Drag and Drop Options");
      EXPECT_EQ(Enabled(page, IDC_EDIT_LINKED), c.enabled);
      EXPECT_EQ(Checked(page, IDC_EDIT_LINKED), c.enabled);
    });
    EXPECT_TRUE(looked);
  }
}

TEST_F(DragDropPageTest, AlignToMeasuresIsEnabledOnlyForReplaceAndSlide) {
  Show(kDragDropFromMenu, FALSE, [&](CPropertySheet*, CWnd* page) {
    EXPECT_TRUE(Checked(page, IDC_PASTE_BLEND));
    EXPECT_FALSE(Enabled(page, IDC_EDIT_ALIGN));
    // Replace, then Blend, then Slide switches the align box on, off and on again, so each click
    // has to change it and a stale state is caught.
    for (auto [id, on] : {std::pair{IDC_PASTE_REPLACE, TRUE}, std::pair{IDC_PASTE_BLEND, FALSE},
                          std::pair{IDC_PASTE_SLIDE, TRUE}}) {
      Click(page, id);
      EXPECT_EQ(Enabled(page, IDC_EDIT_ALIGN), on) << id;
    }
  });
}

// The lower right corner of the page is placed ten pixels left of and above the pointer: 700, 520
// gives 690, 510. The menu's page is not tied to the pointer.
TEST_F(DragDropPageTest, AskedAtADropThePageSitsAboveAndLeftOfThePointer) {
  // Split Audio is offered only where the selection holds audio, or from
  // the menu.
  SetCursorPos(700, 520);
  for (int mode : {kDragDropAskMove, kDragDropAskCopy, kDragDropFromMenu}) {
    SCOPED_TRACE(mode);
    Show(mode, FALSE, [&](CPropertySheet* s, CWnd* page) {
      CRect r;
      s->GetWindowRect(&r);
      if (mode == kDragDropFromMenu) {
        EXPECT_NE(r.BottomRight(), CPoint(690, 510));
        EXPECT_TRUE(Enabled(page, IDC_EDIT_SPLITAUDIO));
      } else {
        EXPECT_EQ(r.BottomRight(), CPoint(690, 510));
        EXPECT_FALSE(Enabled(page, IDC_EDIT_SPLITAUDIO)) << "no audio in the selection";
      }
    });
  }
  // Near the screen's corner the page stays on it.
  SetCursorPos(20, 20);
  // With the pointer at 20, 20 the corner would go to 10, 10 and push the page off the screen, so
  // it is held at 0, 0.
  Show(kDragDropAskMove, FALSE, [&](CPropertySheet* s, CWnd*) {
    CRect r;
    s->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
  });
}

TEST_F(DragDropPageTest, OkSavesWhatThePageShows) {
  Show(kDragDropFromMenu, FALSE, [&](CPropertySheet* s, CWnd* page) {
    Click(page, IDC_PASTE_SLIDE);
    // No click message follows this change, so OK must read the box itself to store the 0.
    static_cast<CButton*>(page->GetDlgItem(IDC_DRAGDROP_ASK))->SetCheck(0);
    // OK closes the sheet, which keeps the fixture's hook from pressing Cancel afterwards.
    dlgtest::Press(s, IDOK);
  });
  CRegKey key(kDragDropKey, FALSE, REGHIVE_CURRENT_USER);
  EXPECT_EQ(key.GetDword("DropBehavior", 9), 2u);
  EXPECT_EQ(key.GetDword("AskEveryTime", 9), 0u);
}

}  // namespace
