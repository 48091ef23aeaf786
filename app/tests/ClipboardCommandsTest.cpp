// Copy, Cut and Delete on real songs: what the clipboard song receives,
// what leaves the song, the hole that closes, the settings the dialogs keep,
// the script forms, and that every edit is undone to the same bytes and
// redone to the edited song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "AfxImageCompare.h"
#include "AfxMsgBox.h"
#include "CClipboardSeq.h"
#include "CCmdCopy.h"
#include "CCmdCut.h"
#include "CCmdDelete.h"
#include "CDialog.h"
#include "DialogTestSupport.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CTarvelinApp.h"
#include "CTempoMap.h"
#include "EditCmdsRes.h"
#include "Ksl.h"
#include "MacroRecord.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// The clipboard song, the modal hook and the remembered choices of the dialogs outlive a test, so
// this fixture puts them into a known state around each one. The helpers below build small songs
// by tick and read the results back as plain vectors that can be compared whole.
class ClipboardCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A clipboard left by an earlier test could make a failed copy look like a good one, and a
    // leftover hook would answer dialogs with that test's code. The remembered choices are reset
    // too, because a command stores what it used there: the first Copy test checks that store.
    g_ClipboardSeq.Clear();
    CDialog::SetModalHook(nullptr);
    CCmdCopyProps::Remembered().CopyFrom(CCmdCopyProps());
    CCmdCutOrDeleteProps::Remembered().CopyFrom(CCmdCutOrDeleteProps());
  }
  void TearDown() override {
    // The hooks are mostly lambdas that capture a test's locals by reference, so none may stay
    // installed after the test body has returned.
    CDialog::SetModalHook(nullptr);
    g_ClipboardSeq.Clear();
  }

  // Runs a command's Do on the document's selection and files it as the
  // menu would.
  static BOOL Run(CTestDoc& doc, CCommand* cmd) {
    // A command that succeeds and can be undone stays alive in the document's history, so a test
    // may go on reading its fields, such as the hole a Delete computed. In the other cases, a
    // failure or a command without undo, it is deleted here and the caller's pointer is dead once
    // Run returns.
    BOOL ok = cmd->Do(doc.GetSelection());
    if (ok && cmd->CanUndo()) {
      doc.m_history.Add(cmd);
      return TRUE;
    }
    delete cmd;
    return ok;
  }
  // Undo gives back the bytes before, redo the bytes after.
  static void ExpectUndoRedo(CTestDoc& doc, const std::string& before) {
    // The bytes after the edit are read here, so the call must come while the edit is still in
    // place, and "before" must have been taken ahead of the command. The song is left redone, that
    // is edited: a test that wants the old song again has to call Undo once more.
    const std::string after = Bytes(doc.m_pSeq);
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(Bytes(doc.m_pSeq), before);
    ASSERT_TRUE(doc.m_history.Redo());
    EXPECT_EQ(Bytes(doc.m_pSeq), after);
  }
  // Both ends of the range belong to it: 480 thru 959 is 480 ticks, one measure of 4/4. The old
  // selection is dropped first, so tracks from an earlier call do not linger. An empty track list
  // leaves only a time range, which still reaches tempos, meters and markers.
  static void SelectRange(CTestDoc& doc, std::vector<int> tracks, LONG from, LONG thru) {
    CTrkEvtSelection* sel = doc.GetSelection();
    sel->SelectNone();
    for (int t : tracks) sel->SelectTrack(t, TRUE);
    sel->SetTimeRange(from, thru);
  }
  // May be null while nothing has been copied, so a test that is not sure of its copy checks this
  // before it looks at tracks.
  static CSeq* Clip() { return g_ClipboardSeq.m_pSeq; }
  // The times come in the order the clip stores its events, unsorted, so a comparison with this
  // list also checks the order.
  static std::vector<LONG> Times(CStream* c) {
    std::vector<LONG> v;
    for (int i = 0; i < c->GetEventCount(); i++) v.push_back(c->GetEventTime(i));
    return v;
  }
  // Pools the events of all the track's clips and sorts them, so the result does not depend on how
  // the material is divided into clips. A missing track gives an empty list just as an empty one
  // does; tests that care about the difference ask GetTrack.
  static std::vector<LONG> TrackTimes(CSeq* s, int n) {
    std::vector<LONG> v;
    CTrack* t = s->GetTrack(n);
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (LONG x : Times(t->GetClip(c))) v.push_back(x);
    std::sort(v.begin(), v.end());
    return v;
  }
  // The entry at tick 0 is included: a song without tempo changes of its own gives the single pair
  // {0, DefaultTempo}.
  static std::vector<std::pair<LONG, DWORD>> Tempos(CSeq* s) {
    std::vector<std::pair<LONG, DWORD>> v;
    for (int i = 0; i < s->GetTempoMap()->GetCount(); i++)
      v.push_back({s->GetTempoMap()->GetEntry(i)->nTick, s->GetTempoMap()->GetEntry(i)->nTempo});
    return v;
  }
  // Meter entries are read by measure number, counted from 1, not by tick. A song without meter
  // changes gives {1, 4}.
  static std::vector<std::pair<LONG, LONG>> Meters(CSeq* s) {
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < s->GetMeterKeyMap()->GetCount(); i++)
      v.push_back({s->GetMeterKeyMap()->GetEntry(i)->nMeasure, s->GetMeterKeyMap()->GetEntry(i)->nBeats});
    return v;
  }
  // Asks the marker list for the tick instead of reading the entry's own time, since a marker can
  // also be kept in samples.
  static std::vector<LONG> MarkerTicks(CSeq* s) {
    std::vector<LONG> v;
    for (int i = 0; i < s->GetMarkers()->GetCount(); i++) v.push_back(s->GetMarkers()->GetTicks(*s->GetMarkers()->GetAt(i)));
    return v;
  }
  // A failing ASSERT in a helper returns only from the helper; the test is marked as failed but
  // its body runs on. The same holds for the two helpers below.
  static void AddTempo(CSeq* s, LONG tick, DWORD tempo) {
    CTempoEntry e{tick, tempo, 0};
    ASSERT_TRUE(s->GetTempoMap()->Insert(e));
  }
  // At 120 ticks to the quarter note a measure of four beats takes 480 ticks and one of three
  // takes 360. A change at measure 3 of a plain song therefore sits at tick 960, and measure 4
  // then starts at 1320.
  static void AddMeter(CSeq* s, LONG measure, LONG beats) {
    CMeterEntry e{measure, beats, 2, 0, 0, 0, 0};
    ASSERT_TRUE(s->GetMeterKeyMap()->Insert(e));
  }
  static void AddMarker(CSeq* s, LONG tick, const char* name) {
    ASSERT_TRUE(s->GetMarkers()->Add(CMarkerEntry{tick, CMarkerEntry::Ticks, name}));
  }
};

// A script line that must be refused with the argument-count error (3).
void ExpectKslError3(CTestDoc& doc, const char* program) {
  // The scoped answer replies to the error box, and the log is emptied first so that a box from an
  // earlier script cannot satisfy the check. Only the last box is looked at.
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  KslRunProgram(&doc, program);
  ASSERT_FALSE(AfxMessageBoxLog().empty()) << program;
  EXPECT_EQ(AfxMessageBoxLog().back().text.find("KSL Error 003"), 0u) << program;
}

// A dialog in a test fails it: these paths show none.
void NoDialog(CDialog* d) {
  // Ending the dialog with Cancel lets the command return, so the test reports its failure instead
  // of waiting for a user.
  ADD_FAILURE() << "a dialog opened: " << d->m_nTemplateId;
  d->EndDialog(IDCANCEL);
}

}  // namespace

// ------------------------------------------------------------------ Copy

TEST_F(ClipboardCommandsTest, CopyOfOnlyTempoChangesNeedsNoDialogAndStartsWithTheTempoInForce) {
  // With the range 480 thru 959, the tempo set at 240 is still in force at From and becomes the
  // clipboard's entry at 0. The change at 600 lands at 600 - 480 = 120, and the one at 2000 lies
  // past Thru and is left out.
  CTestDoc doc;
  AddTempo(doc.m_pSeq, 240, 9000);
  AddTempo(doc.m_pSeq, 600, 15000);
  AddTempo(doc.m_pSeq, 2000, 7000);
  SelectRange(doc, {}, 480, 959);
  // Tempo is the one kind of material in the range, so there is nothing to ask; the hook turns any
  // dialog into a failure.
  CDialog::SetModalHook(NoDialog);
  CCmdCopy* cmd = new CCmdCopy;
  EXPECT_TRUE(doc.DoCommand(cmd));
  ASSERT_NE(Clip(), nullptr);
  EXPECT_EQ(Tempos(Clip()), (std::vector<std::pair<LONG, DWORD>>{{0, 9000}, {120, 15000}}));
  EXPECT_TRUE(g_ClipboardSeq.m_bHasTempos);
  EXPECT_EQ(g_ClipboardSeq.m_nLength, 480);
  EXPECT_EQ(g_ClipboardSeq.m_nMeasures, 0) << "meter/key changes were not chosen";
  EXPECT_EQ(doc.m_history.GetSize(), 0) << "Copy never enters the history";
  // The choice the command made without asking is stored like one made in the dialog: tempos on,
  // the other three kinds off.
  const CCmdCopyProps& r = CCmdCopyProps::Remembered();
  EXPECT_TRUE(r.m_bTempos.m_bValue);
  EXPECT_FALSE(r.m_bEvents.m_bValue || r.m_bMeterKeys.m_bValue || r.m_bMarkers.m_bValue);
}

// The tempo flag is switched off, yet the clipboard still gets a tempo map: 8000, set at 100, is
// in force at 500 and goes to 0, and the change at 550 goes to 50. m_bHasTempos records the choice
// and not whether the map holds entries. Ticks 500 and 700 both lie in measure 2, which runs from
// 480 to 959, so the measure count is 1.
TEST_F(ClipboardCommandsTest, CopyKeepsTheTempoInForceWithFlagZeroAndCountsOneMeasureInOne) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {500, 600});
  AddTempo(doc.m_pSeq, 100, 8000);
  AddTempo(doc.m_pSeq, 550, 9000);
  SelectRange(doc, {0}, 500, 700);
  CCmdCopy* cmd = new CCmdCopy;
  cmd->m_bTempos.m_bValue = FALSE;
  ASSERT_TRUE(Run(doc, cmd));
  EXPECT_EQ(Tempos(Clip()), (std::vector<std::pair<LONG, DWORD>>{{0, 8000}, {50, 9000}}))
      << "the range's tempos come along for the sample times";
  EXPECT_FALSE(g_ClipboardSeq.m_bHasTempos);
  EXPECT_EQ(g_ClipboardSeq.m_nMeasures, 1) << "From and Thru in measure 2";
  EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{0, 100}));
}

// Within 500 thru 800 the clip on track 2 is covered whole and may be linked to the original, as
// the flag says. Of the clip on track 3 only the event at 600 is inside, so that part becomes a
// separate clip in both rounds. Times are relative to From: 600 and 700 become 100 and 200.
TEST_F(ClipboardCommandsTest, CopyTakesWholeClipsAsClipsAndPartsAsNewClips) {
  struct Case {
    BOOL bLinked;
  } cases[] = {{TRUE}, {FALSE}};
  for (const Case& c : cases) {
    // Emptied between the rounds so that the unlinked round cannot pass on the clip that the
    // linked one left.
    g_ClipboardSeq.Clear();
    CTestDoc doc;
    CStream* whole = AddClip(doc.m_pSeq, 2, {600, 700});
    CStream* part = AddClip(doc.m_pSeq, 3, {300, 600, 900});
    CTrack::Create(doc.m_pSeq, 5);  // an empty selected track
    SelectRange(doc, {2, 3, 5}, 500, 800);
    const std::string before = Bytes(doc.m_pSeq);
    CCmdCopy* cmd = new CCmdCopy;
    cmd->m_bLinkedClips.m_bValue = c.bLinked;
    ASSERT_TRUE(Run(doc, cmd));
    EXPECT_EQ(Bytes(doc.m_pSeq), before) << "the song is never touched";
    CTrack* t2 = Clip()->GetTrack(2);
    ASSERT_TRUE(t2 && t2->GetClipCount() == 1);
    EXPECT_EQ(Times(t2->GetClip(0)), (std::vector<LONG>{100, 200}));
    EXPECT_EQ(t2->GetClip(0)->IsLinkedTo(whole), c.bLinked);
    CTrack* t3 = Clip()->GetTrack(3);
    ASSERT_TRUE(t3 && t3->GetClipCount() == 1);
    EXPECT_EQ(Times(t3->GetClip(0)), (std::vector<LONG>{100}));
    EXPECT_FALSE(t3->GetClip(0)->IsLinkedTo(part));
    ASSERT_NE(Clip()->GetTrack(5), nullptr) << "empty selected tracks arrive";
    EXPECT_EQ(Clip()->GetTrack(5)->GetClipCount(), 0);
    // Clipboard tracks keep the numbers they had in the song, so tracks that were not selected
    // leave gaps instead of moving the others down.
    EXPECT_EQ(Clip()->GetTrack(0), nullptr);
  }
}

// From is tick 480, the start of measure 2, which becomes measure 1 of the clipboard. The 4/4 in
// force there is written as its first entry and the change at measure 3 turns into measure 2. The
// marker at 1000 lands at 520; the one at 100 precedes the range and stays behind.
TEST_F(ClipboardCommandsTest, CopyOfMetersAndMarkersMakesThemRelative) {
  CTestDoc doc;
  AddMeter(doc.m_pSeq, 3, 3);
  AddMarker(doc.m_pSeq, 1000, "A");
  AddMarker(doc.m_pSeq, 100, "B");
  SelectRange(doc, {}, 480, 1300);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  EXPECT_EQ(Meters(Clip()), (std::vector<std::pair<LONG, LONG>>{{1, 4}, {2, 3}}));
  EXPECT_TRUE(g_ClipboardSeq.m_bHasMeters);
  EXPECT_EQ(MarkerTicks(Clip()), (std::vector<LONG>{520}));
}

TEST_F(ClipboardCommandsTest, AKindOnceUnavailableStaysUncheckedInTheDialog) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  // The range starts at 5, past the tempo and meter entries that a song holds at tick 0; from 0
  // on, those would count as material.
  SelectRange(doc, {0}, 5, 100);  // no markers, no tempo, no meter in range
  std::vector<UINT> checks;
  // Two values are noted for each of the four kinds, checked and then enabled. On the first call
  // only events are offered. On the second, tempos and markers read 0, 1: they can be chosen
  // again, but the unchecked state stored by the first OK is what the dialog opens with.
  CDialog::SetModalHook([&](CDialog* d) {
    for (int id : {IDC_EDIT_EVENTS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS}) {
      checks.push_back(d->IsDlgButtonChecked(id));
      checks.push_back(d->GetDlgItem(id)->IsWindowEnabled());
    }
    d->EndDialog(IDOK);
  });
  EXPECT_TRUE(doc.DoCommand(new CCmdCopy));
  EXPECT_EQ(checks, (std::vector<UINT>{1, 1, 0, 0, 0, 0, 0, 0}));
  AddMarker(doc.m_pSeq, 50, "M");
  AddTempo(doc.m_pSeq, 40, 5000);
  checks.clear();
  EXPECT_TRUE(doc.DoCommand(new CCmdCopy));
  EXPECT_EQ(checks, (std::vector<UINT>{1, 1, 0, 1, 0, 0, 0, 1})) << "offered again, left unchecked";
  EXPECT_EQ(MarkerTicks(Clip()), (std::vector<LONG>{})) << "markers were not chosen";
}

// Three and seven arguments are refused, while four, five and six are accepted. The first argument
// chooses events, so the form that starts with 0 runs without an error and still brings no track
// to the clipboard.
TEST_F(ClipboardCommandsTest, ScriptFormsTakeFourFiveOrSixArguments) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  SelectRange(doc, {0}, 0, 100);
  struct Case {
    const char* program;
    bool bError;
    bool bCopied;
  } cases[] = {
      {"(EditCopy40 1 1 1)", true, false},
      {"(EditCopy40 1 1 1 1 0 0 0)", true, false},
      {"(EditCopy40 1 0 0 0)", false, true},
      {"(EditCopy40 0 1 0 0 1)", false, false},
      {"(EditCopy40 1 0 0 0 0 1)", false, true},
  };
  for (const Case& c : cases) {
    g_ClipboardSeq.Clear();
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    KslRunProgram(&doc, c.program);
    bool error = false;
    for (const auto& b : AfxMessageBoxLog()) error = error || b.text.find("KSL Error 003") == 0;
    EXPECT_EQ(error, c.bError) << c.program;
    // A clipboard song may exist without any track, as after a copy of tempos alone, so the check
    // is for track 0 and not just for a song.
    EXPECT_EQ(Clip() != nullptr && Clip()->GetTrack(0) != nullptr, c.bCopied) << c.program;
  }
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}

// ----------------------------------------------------------- Cut, Delete

TEST_F(ClipboardCommandsTest, CutAndDeleteKeepTheFirstTempoAndMeterEntries) {
  // The order of the rounds matters: the Cut round fills the clipboard, and the Delete round, on a
  // new document, then checks that both the song pointer and its events are still the ones from
  // that Cut.
  for (BOOL bCut : {TRUE, FALSE}) {
    CTestDoc doc;
    AddClip(doc.m_pSeq, 0, {0, 500});
    AddTempo(doc.m_pSeq, 480, 9000);
    AddMeter(doc.m_pSeq, 2, 3);
    AddMarker(doc.m_pSeq, 0, "first");
    SelectRange(doc, {0}, 0, 959);
    const std::string before = Bytes(doc.m_pSeq);
    CSeq* const clipBefore = Clip();
    CCmdCutOrDelete* cmd = bCut ? (CCmdCutOrDelete*)new CCmdCut : new CCmdDelete;
    ASSERT_TRUE(Run(doc, cmd));
    // Although the range begins at tick 0, the entries there survive, since a song needs a tempo
    // and a meter to start with. The changes at tick 480 and measure 2 go. The clipboard gets both
    // the first entries and the changes.
    EXPECT_EQ(Tempos(doc.m_pSeq), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}}));
    EXPECT_EQ(Meters(doc.m_pSeq), (std::vector<std::pair<LONG, LONG>>{{1, 4}}));
    EXPECT_EQ(MarkerTicks(doc.m_pSeq), (std::vector<LONG>{})) << "markers have no first entry to keep";
    EXPECT_EQ(doc.m_pSeq->GetTrack(0)->GetClipCount(), 0) << "the wholly selected clip goes";
    if (bCut) {
      EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{0, 500}));
      EXPECT_EQ(Tempos(Clip()), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}, {480, 9000}}));
      EXPECT_TRUE(g_ClipboardSeq.m_bHasTempos && g_ClipboardSeq.m_bHasMeters);
      EXPECT_EQ(MarkerTicks(Clip()), (std::vector<LONG>{0}));
    } else {
      EXPECT_EQ(Clip(), clipBefore) << "Delete never touches the clipboard";
      EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{0, 500}));
    }
    ExpectUndoRedo(doc, before);
  }
}

// The selection 500 thru 600 lies inside measure 2, so alignment widens the hole to that whole
// measure, 480 thru 959. What follows closes up by 480: the event and the tempo at 1000 move to
// 520, the marker at 1200 to 720, and the meter change from measure 4 to 3. The event at 100 lies
// ahead of the hole and keeps its place.
TEST_F(ClipboardCommandsTest, DeleteHoleWithAlignInsideOneMeasureClosesOneMeasureEverywhere) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {100, 500, 1000});
  AddTempo(doc.m_pSeq, 1000, 9000);
  AddMeter(doc.m_pSeq, 4, 3);
  AddMarker(doc.m_pSeq, 1200, "M");
  SelectRange(doc, {0}, 500, 600);
  const std::string before = Bytes(doc.m_pSeq);
  CCmdDelete* cmd = new CCmdDelete;
  cmd->m_bDeleteHole.m_bValue = TRUE;
  cmd->m_bAlignToMeasures.m_bValue = TRUE;
  ASSERT_TRUE(Run(doc, cmd));
  // The command can still be read here because Run left it in the history.
  EXPECT_EQ(cmd->m_nHoleFrom, 480);
  EXPECT_EQ(cmd->m_nHoleLength, 480);
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{100, 520}));
  EXPECT_EQ(Tempos(doc.m_pSeq), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}, {520, 9000}}));
  EXPECT_EQ(Meters(doc.m_pSeq), (std::vector<std::pair<LONG, LONG>>{{1, 4}, {3, 3}}));
  EXPECT_EQ(MarkerTicks(doc.m_pSeq), (std::vector<LONG>{720}));
  ExpectUndoRedo(doc, before);
}

TEST_F(ClipboardCommandsTest, AHoleNeverMovesMaterialBeforeTickZeroAndOtherClipsCloseItWhole) {
  CTestDoc doc;
  // The hole aligns to 0..479; track 0's first later event (400) would
  // land before tick 0, so that clip stays; track 1 closes the full hole.
  AddClip(doc.m_pSeq, 0, {250, 400});
  AddClip(doc.m_pSeq, 1, {250, 1000});
  AddClip(doc.m_pSeq, 2, {250, 1100});
  SelectRange(doc, {0, 1, 2}, 200, 300);
  // Alignment widens the hole but not the selection. The event at 400 lies inside 0 thru 479 yet
  // past Thru, 300, so it is not deleted; it would only be moved.
  CCmdDelete* cmd = new CCmdDelete;
  cmd->m_bDeleteHole.m_bValue = TRUE;
  cmd->m_bAlignToMeasures.m_bValue = TRUE;
  ASSERT_TRUE(Run(doc, cmd));
  // Closing 480 ticks would put 400 at -80, so that clip is left where it is. The others move by
  // the full 480, 1000 to 520 and 1100 to 620: the clip that cannot move does not shorten the hole
  // for them.
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{400}));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 1), (std::vector<LONG>{520}));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 2), (std::vector<LONG>{620}));
}

// The refused counts are six for the Cut form and four for the Delete form, each next to an
// accepted one. A refusal must also leave the song's bytes alone. Five and seven arguments then
// run, and each of the two edits makes its own history entry.
TEST_F(ClipboardCommandsTest, CutScriptFormTakesFiveOrSevenArguments) {
  for (const char* program : {"(EditCut40 1 0 0 0 0 0)", "(EditDelete40 1 0 0 0)"}) {
    CTestDoc doc;
    AddClip(doc.m_pSeq, 0, {10, 20});
    SelectRange(doc, {0}, 0, 100);
    const std::string before = Bytes(doc.m_pSeq);
    ExpectKslError3(doc, program);
    EXPECT_EQ(Bytes(doc.m_pSeq), before) << program;
  }
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  AddClip(doc.m_pSeq, 1, {10});
  SelectRange(doc, {0}, 0, 100);
  KslRunProgram(&doc, "(EditCut40 1 0 0 0 0)");
  EXPECT_EQ(doc.m_pSeq->GetTrack(0)->GetClipCount(), 0);
  EXPECT_EQ(TrackTimes(Clip(), 0), (std::vector<LONG>{10, 20}));
  // Selected afresh, because a script form works on the document's current selection and track 0
  // has been dealt with.
  SelectRange(doc, {1}, 0, 100);
  KslRunProgram(&doc, "(EditDelete40 1 0 0 0 1 0 1)");
  EXPECT_EQ(doc.m_pSeq->GetTrack(1)->GetClipCount(), 0);
  EXPECT_EQ(doc.m_history.GetSize(), 2);
}

TEST_F(ClipboardCommandsTest, TheCutDialogEnablesByDeleteHole) {
  // The application object makes the screen fonts, which the dialog needs to be laid out as in the
  // program before its picture is compared.
  CTarvelinApp app;
  app.CreateScreenFonts(8, 0, 600);
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10, 20});
  SelectRange(doc, {0}, 5, 100);
  std::vector<BOOL> before, after;
  const int ids[] = {IDC_EDIT_EVENTS, IDC_EDIT_TEMPOS, IDC_EDIT_METERKEYS, IDC_EDIT_MARKERS, IDC_EDIT_SPLITAUDIO,
                     IDC_EDIT_ALIGN};
  std::string caption, picture;
  CDialog::SetModalHook([&](CDialog* d) {
    for (int id : ids) before.push_back(d->GetDlgItem(id)->IsWindowEnabled());
    // Setting the check mark alone does not notify a dialog. The click message sent next is what a
    // user's click would produce, and it lets the dialog enable its controls anew.
    d->CheckDlgButton(IDC_EDIT_DELETEHOLE, BST_CHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_DELETEHOLE, BN_CLICKED), 0);
    for (int id : ids) after.push_back(d->GetDlgItem(id)->IsWindowEnabled());
    // Drawn again before the grab so that the picture shows the controls as they are after the
    // click. The reference is chosen by the screen's pixel ratio, as a doubled screen gives a
    // larger image.
    d->Invalidate(TRUE);
    d->UpdateWindow();
    const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
    picture = AfxCompareWithReference(d->AfxGrab(), std::string(FM_TEST_DATA_DIR) +
                                                        (doubled ? "/delete-hole@2x.png" : "/delete-hole.png"),
                                      16, 60);
    CString s;
    d->GetWindowText(s);
    caption = (LPCSTR)s;
    d->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdDelete));
  // Without the hole only events can be chosen, because the range 5 thru 100 holds nothing else.
  // Once Delete Hole is checked, all six controls are open, since closing a hole also concerns
  // what lies after the range.
  EXPECT_EQ(before, (std::vector<BOOL>{TRUE, FALSE, FALSE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(after, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE, TRUE, TRUE}));
  EXPECT_EQ(caption, "Delete");
  EXPECT_EQ(picture, "");
  EXPECT_EQ(doc.m_history.GetSize(), 0) << "cancelled";
}

// Events 1 and 2, at 100 and 200, are selected one by one instead of by a range. The key's path
// opens no dialog, files itself in the history and records one script line with seven arguments.
// The tempo change at 150, between the deleted events, has to stay, so the map still has two
// entries.
TEST_F(ClipboardCommandsTest, TheDeleteKeyDeletesTheSelectedEventsInOneStep) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 100, 200, 300});
  AddTempo(doc.m_pSeq, 150, 9000);
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectEvent(a, 1);
  sel->SelectEvent(a, 2);
  const std::string before = Bytes(doc.m_pSeq);
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* l) { lines.push_back(l); });
  CDialog::SetModalHook(NoDialog);
  ASSERT_TRUE(CCmdDelete::RunOnSelection(sel));
  // The recorder writes into the local "lines", so it must be taken out before the test ends.
  SetMacroRecorder(nullptr);
  EXPECT_EQ(Times(a), (std::vector<LONG>{0, 300}));
  EXPECT_EQ(Tempos(doc.m_pSeq).size(), 2u) << "only events";
  EXPECT_EQ(doc.m_history.GetSize(), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(EditDelete40 1 0 0 0 0 1 0 )"), std::string::npos) << lines[0];
  ExpectUndoRedo(doc, before);
}

// ----------------------------------------------------------- wave events

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CCmdSlideOrWipe.h"
#include "CRegion.h"
#include "TestEnv.h"

namespace {

// A song whose wave events hold a second of a tone that sox made (44100
// samples, 16-bit mono), placed by tick.
class ClipboardAudioTest : public ClipboardCommandsTest {
 protected:
  // Each step needs the one before: the audio engine is open before the audio document is created,
  // and the tone exists on disk before a region is made from it. When a step stops SetUp early,
  // TearDown still runs, which is why the members below start as null or false.
  void SetUp() override {
    ClipboardCommandsTest::SetUp();
    FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
    // Tells TearDown whether there is an engine to close.
    m_opened = true;
    m_dir = fmtest::MakeTempDir("clipaud");
    m_path = m_dir + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 44100 -b 16 -c 1 " + m_path + " synth 1 sine 441 vol 0.25").c_str()), 0);
    m_aud = CAudDocument::Create();
    ASSERT_NE(m_aud, nullptr);
    ASSERT_TRUE(m_aud->SetDataPath(m_dir.c_str()));
    // A wave file goes with its last region: this one keeps the tone for
    // every song the test makes.
    ASSERT_TRUE(m_keep.Init(m_aud, m_path.c_str()));
    NewDoc();
  }
  void TearDown() override {
    // The order is that of dependence. Clipboard clips and song clips hold regions of the shared
    // audio document, so both go first, then the region that kept the tone, then the document, and
    // the engine last.
    g_ClipboardSeq.Clear();
    DropDoc();
    // Assigning an empty region gives up the tone now. Left to the fixture's destructor, it would
    // be released only after its audio document had been deleted.
    m_keep = CRegion();
    delete m_aud;
    if (m_opened) AudClose();
    ClipboardCommandsTest::TearDown();
  }
  // A fresh document whose song uses the fixture's audio document (the
  // song's own is given back before the song goes).
  void NewDoc() {
    DropDoc();
    m_doc = std::make_unique<CTestDoc>();
    seq = m_doc->m_pSeq;
    // Remembered so that DropDoc can hand it back; the fixture's audio document must outlive the
    // song and serve the next one.
    m_songAud = seq->m_pAudDoc;
    seq->m_pAudDoc = m_aud;
  }
  void DropDoc() {
    // seq is null before the first document and after a drop, so this can be called at any point,
    // also from TearDown when SetUp stopped early.
    if (seq) seq->m_pAudDoc = m_songAud;
    m_doc.reset();
    seq = nullptr;
  }
  // Adds the one-second tone at a tick to the track's first clip, making the track and the clip
  // when they are missing. A second call on the same track therefore extends the same clip.
  CStream* AddWave(int nTrack, LONG tick) {
    CTrack* t = seq->GetTrack(nTrack);
    if (!t) t = CTrack::Create(seq, nTrack);
    CStream* c = t->GetClipCount() ? t->GetClip(0) : CStream::Create(t, 0, TRUE);
    CAudEvent* a = CAudEvent::Create();
    CRegion r;
    EXPECT_TRUE(r.Init(m_aud, m_path.c_str()));
    EXPECT_TRUE(a->GetImp()->PasteRegion(r, 0));
    CEvent e;
    e.InitWave(a);
    e.SetTime((DWORD)tick);
    AddEvent(c, e);
    return c;
  }
  // Every wave event of a track: {sample start, duration}.
  static std::vector<std::pair<LONG, LONG>> Waves(CSeq* s, int nTrack) {
    // A null song or a missing track gives an empty list. Notes are passed over by the type check,
    // so a clip may mix both kinds. Sorting makes the result independent of the order in which
    // parts were added, as when a split appends its tail.
    std::vector<std::pair<LONG, LONG>> v;
    CTrack* t = s ? s->GetTrack(nTrack) : nullptr;
    for (int c = 0; t && c < t->GetClipCount(); c++)
      for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++) {
        LONG a = 0, b = 0;
        if (t->GetClip(c)->GetEventSpan(i, &a, &b)->GetType() == CEvent::Audio) v.push_back({a, b - a});
      }
    std::sort(v.begin(), v.end());
    return v;
  }
  // Converts with the current song's tempo map, so it has to be called while the document it is
  // meant for is in place; NewDoc changes which song it asks.
  LONG S(LONG tick) const { return SeqTicksToSamples(seq, tick); }

  bool m_opened = false;
  std::string m_dir, m_path;
  CAudDocument* m_aud = nullptr;
  // What the current song came with, kept only while the fixture's audio document takes its place.
  CAudDocument* m_songAud = nullptr;
  CRegion m_keep;
  std::unique_ptr<CTestDoc> m_doc;
  // Points into m_doc, which owns the song, and is reset together with it.
  CSeq* seq = nullptr;
};

}  // namespace

// A split needs a sample strictly inside a wave event. Its start, its end, a point before it, and
// the note at index 1 give 0 and change nothing. At start + 1000 the second of audio becomes parts
// of 1000 and 43100 samples, together the 44100 there were.
TEST_F(ClipboardAudioTest, SplittingAtAnEventsEdgeDoesNothingAndInsideMakesTwoParts) {
  CStream* c = AddWave(0, 10);
  undotest::AddEvent(c, Note(20, 60));
  LONG start = 0, end = 0;
  c->GetEventSpan(0, &start, &end);
  ASSERT_EQ(end - start, 44100);
  struct Case {
    int index;
    LONG sample;
    int result;
  } cases[] = {{0, start, 0}, {0, end, 0}, {0, start - 5, 0}, {1, start + 100, 0}, {0, start + 1000, 1}};
  // The case that really splits stands last, so the earlier ones all meet the uncut event and the
  // count of 3 is the note plus two parts.
  for (const Case& k : cases) EXPECT_EQ(SplitAudioEventAt(c, k.index, k.sample), k.result) << k.sample;
  ASSERT_EQ(c->GetEventCount(), 3);
  EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{{start, 1000}, {start + 1000, 43100}}));
  EXPECT_EQ(c->GetEventRef(2)->GetType(), CEvent::Audio) << "the tail is appended";
}

TEST_F(ClipboardAudioTest, CopyDropsOrTrimsAWaveEventThatStartsBeforeFrom) {
  AddWave(0, 0);    // starts before From, sounds through the range
  AddWave(1, 60);   // starts inside, ends after Thru
  SelectRange(*m_doc, {0, 1}, 50, 100);
  // The sample for Thru is asked of the selection, whose end tick is itself part of the range,
  // instead of being taken as S(100).
  const LONG from = S(50), thru = m_doc->GetSelection()->GetThruSample();
  // Unsplit, a wave event goes by its start alone: the one at 0 starts ahead of From and is
  // dropped although it sounds in the range, and the one at 60 comes with its full 44100 samples,
  // even past Thru. Split, both are trimmed to the range, so the first fills it from 0 and the
  // second ends at Thru.
  for (BOOL split : {FALSE, TRUE}) {
    CCmdCopy* cmd = new CCmdCopy;
    cmd->m_bSplitAudio.m_bValue = split;
    ASSERT_TRUE(Run(*m_doc, cmd));
    if (!split) {
      EXPECT_EQ(Waves(Clip(), 0), (std::vector<std::pair<LONG, LONG>>{}));
      EXPECT_EQ(Waves(Clip(), 1), (std::vector<std::pair<LONG, LONG>>{{S(60) - from, 44100}}));
    } else {
      EXPECT_EQ(Waves(Clip(), 0), (std::vector<std::pair<LONG, LONG>>{{0, thru - from}}));
      EXPECT_EQ(Waves(Clip(), 1), (std::vector<std::pair<LONG, LONG>>{{S(60) - from, thru - S(60)}}));
    }
  }
  // The trimming has to happen on the clipboard's side: Copy with split audio must not leave cuts
  // in the song.
  EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{{0, 44100}})) << "the song keeps its audio";
}

TEST_F(ClipboardAudioTest, DeleteRemovesAnUnsplitWaveEventThatStartsBeforeFromAndCutLeavesIt) {
  // The tone starts at 0 and sounds through 50 thru 100, and audio is not split. Cut leaves in the
  // song what it did not put on the clipboard, so nothing is lost. Delete takes the whole event
  // out, including the part ahead of the range.
  for (BOOL bCut : {TRUE, FALSE}) {
    NewDoc();
    AddWave(0, 0);
    SelectRange(*m_doc, {0}, 50, 100);
    const std::string before = Bytes(seq);
    CCmdCutOrDelete* cmd = bCut ? (CCmdCutOrDelete*)new CCmdCut : new CCmdDelete;
    ASSERT_TRUE(Run(*m_doc, cmd));
    if (bCut) {
      EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{{0, 44100}}));
      EXPECT_EQ(Waves(Clip(), 0), (std::vector<std::pair<LONG, LONG>>{}));
    } else {
      EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{}));
    }
    // In the Cut round the wave event is where it was, yet the command was filed all the same:
    // Undo has to find a step and return true.
    ExpectUndoRedo(*m_doc, before);
  }
}

// The key's path splits audio without being asked to. Removing the middle leaves a head of "from"
// samples and a tail that starts at "thru" and holds the remaining 44100 - thru. Cut with split
// audio must leave the same song and put the missing middle, thru - from samples long, at 0 on the
// clipboard.
TEST_F(ClipboardAudioTest, TheDeleteKeySplitsAudioAndCutTakesTheMiddle) {
  AddWave(0, 0);
  SelectRange(*m_doc, {0}, 50, 100);
  const LONG from = m_doc->GetSelection()->GetFromSample(), thru = m_doc->GetSelection()->GetThruSample();
  const std::string before = Bytes(seq);
  ASSERT_TRUE(CCmdDelete::RunOnSelection(m_doc->GetSelection()));
  EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{{0, from}, {thru, 44100 - thru}}));
  EXPECT_EQ(m_doc->m_history.GetSize(), 1);
  ExpectUndoRedo(*m_doc, before);
  // ExpectUndoRedo ended with a redo, so this undo brings back the uncut tone for the Cut that
  // follows. The range is then selected again, so the test does not rely on what undo does to the
  // selection.
  ASSERT_TRUE(m_doc->m_history.Undo());
  SelectRange(*m_doc, {0}, 50, 100);
  CCmdCut* cut = new CCmdCut;
  cut->m_bSplitAudio.m_bValue = TRUE;
  ASSERT_TRUE(Run(*m_doc, cut));
  EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{{0, from}, {thru, 44100 - thru}}));
  EXPECT_EQ(Waves(Clip(), 0), (std::vector<std::pair<LONG, LONG>>{{0, thru - from}}));
}

TEST_F(ClipboardAudioTest, AWipeWithSplitAudioLeavesHeadAndTailAndASlideMovesOnlyThePartAfterFrom) {
  struct Case {
    BOOL bSplit;
    LONG slideTicks;  // 0: wipe
  } cases[] = {{TRUE, 0}, {TRUE, 40}, {FALSE, 40}, {FALSE, 0}};
  for (const Case& k : cases) {
    NewDoc();
    AddWave(0, 0);
    AddClip(seq, 0, {70});
    SelectRange(*m_doc, {0}, 50, 100);
    const LONG from = m_doc->GetSelection()->GetFromSample(), thru = m_doc->GetSelection()->GetThruSample();
    // The command takes the distance both in samples and in ticks, so the same 40 ticks are passed
    // in both units. Zero asks for a wipe.
    const LONG slide = k.slideTicks ? S(k.slideTicks) : 0;
    const std::string before = Bytes(seq);
    ASSERT_TRUE(Run(*m_doc, new CCmdSlideOrWipe(k.bSplit, nullptr, slide, k.slideTicks)));
    // With split audio, a wipe leaves the head and what follows Thru, while a slide cuts once at
    // From and moves the whole rest, 44100 - from samples, later. Without it, the tone started
    // ahead of the range and is not touched by either.
    std::vector<std::pair<LONG, LONG>> want;
    if (!k.bSplit) want = {{0, 44100}};  // it starts outside the range: it stays
    else if (!k.slideTicks) want = {{0, from}, {thru, 44100 - thru}};
    else want = {{0, from}, {from + slide, 44100 - from}};
    EXPECT_EQ(Waves(seq, 0), want) << k.bSplit << " " << k.slideTicks;
    std::vector<LONG> notes;
    // TrackTimes also returns the times of the wave parts, so just the note's old and new places
    // are picked out. A slide by 40 must give 110 alone, and a wipe must give neither.
    for (LONG t : TrackTimes(seq, 0))
      if (t == 70 || t == 70 + k.slideTicks) notes.push_back(t);
    EXPECT_EQ(notes, k.slideTicks ? std::vector<LONG>{110} : std::vector<LONG>{});
    ExpectUndoRedo(*m_doc, before);
  }
}

// ----------------------------------------------------------------- Paste

#include "CCmdPaste.h"
#include "CEditPasteDlg.h"
#include "CTarvelinDocTemplate.h"
#include "win32/Win32Registry.h"

namespace {

// A paste of the clipboard without its dialog, by the menu's values with
// these changes.
CCmdPaste* NewPaste(LONG time, int track, int existing = CCmdPaste::Blend, int reps = 1, LONG interval = 0) {
  // Without an interval the clipboard's present length is used, so a paste has to be made after
  // the copy it belongs to, and after any rescaling of the clipboard. Existing material is blended
  // with unless another mode is passed.
  CCmdPaste* p = new CCmdPaste(CCmdPaste::kMenuDefaults);
  p->m_bShowDialog = FALSE;
  p->m_Time = time;
  p->m_nTrack = track;
  p->m_Existing = existing;
  p->m_nRepetitions = reps;
  p->m_Interval = interval ? interval : g_ClipboardSeq.m_nLength;
  return p;
}

}  // namespace

// The source counts 480 ticks to the quarter note and the target 120, so the clipboard shrinks by
// four: its length goes from 960 to 240 and the events from 0 and 480 to 0 and 120. The second
// paste finds it converted already; dividing again would put the events at 480 and 510 instead of
// 480 and 600.
TEST_F(ClipboardCommandsTest, APasteFromAFinerTimebaseRescalesTheClipboardOnce) {
  CTestDoc a, b;
  ASSERT_TRUE(a.m_pSeq->SetTimebase(480));
  AddClip(a.m_pSeq, 0, {480, 960});
  SelectRange(a, {0}, 480, 1439);
  ASSERT_TRUE(Run(a, new CCmdCopy));
  EXPECT_EQ(g_ClipboardSeq.m_nLength, 960);
  ASSERT_EQ(b.m_pSeq->m_nTimebase, 120);
  const std::string before = Bytes(b.m_pSeq);
  // The interval is given outright because the clipboard's length is still 960 here, in the finer
  // ticks. The next paste can leave it out.
  ASSERT_TRUE(b.DoCommand(NewPaste(0, 2, CCmdPaste::Blend, 1, 240)));
  const std::string once = Bytes(b.m_pSeq);
  EXPECT_EQ(TrackTimes(b.m_pSeq, 2), (std::vector<LONG>{0, 120}));
  EXPECT_EQ(Clip()->m_nTimebase, 120);
  EXPECT_EQ(g_ClipboardSeq.m_nLength, 240);
  ASSERT_TRUE(b.DoCommand(NewPaste(480, 2)));
  EXPECT_EQ(TrackTimes(b.m_pSeq, 2), (std::vector<LONG>{0, 120, 480, 600})) << "found converted";
  ExpectUndoRedo(b, once);
  ASSERT_TRUE(b.m_history.Undo());
  ASSERT_TRUE(b.m_history.Undo());
  EXPECT_EQ(Bytes(b.m_pSeq), before);
}

// The lowest clipboard track, 3, goes to the track asked for and the other keeps its distance of
// 4, so 3 and 7 arrive on 10 and 14. Both pastes link to the clipboard's clip, which makes their
// clips links of one another too.
TEST_F(ClipboardCommandsTest, ClipboardTracksKeepTheirSpacingAndTwoPastesShareOneStore) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 3, {10});
  AddClip(doc.m_pSeq, 7, {20});
  SelectRange(doc, {3, 7}, 0, 479);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  ASSERT_TRUE(doc.DoCommand(NewPaste(960, 10)));
  ASSERT_TRUE(doc.DoCommand(NewPaste(1920, 10)));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 10), (std::vector<LONG>{970, 1930}));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 14), (std::vector<LONG>{980, 1940}));
  CTrack* t = doc.m_pSeq->GetTrack(10);
  ASSERT_EQ(t->GetClipCount(), 2);
  EXPECT_TRUE(t->GetClip(0)->IsLinkedTo(t->GetClip(1))) << "the first repetition links to the clipboard clip";
  EXPECT_TRUE(t->GetClip(0)->IsLinkedTo(Clip()->GetTrack(3)->GetClip(0)));
}

TEST_F(ClipboardCommandsTest, ATrackMapSkipsWhatItLacksAndATrackPast256FailsThePaste) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 3, {10});
  AddClip(doc.m_pSeq, 7, {20});
  SelectRange(doc, {3, 7}, 0, 479);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  // Once a map is given it decides the targets: 7 goes to 20 and the track number passed to
  // NewPaste plays no part. The command holds just a pointer, so the map has to live through the
  // paste.
  CDict<int, int> map;
  map.Add(7, 20);
  CCmdPaste* p = NewPaste(960, 0);
  p->m_pTrackMap = &map;
  ASSERT_TRUE(doc.DoCommand(p));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 20), (std::vector<LONG>{980}));
  EXPECT_EQ(doc.m_pSeq->GetTrack(0), nullptr) << "track 3 is not in the map: it goes nowhere";
  const std::string before = Bytes(doc.m_pSeq);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  // The first clipboard track would fit on 252, but the second is 4 further on, and 255 is the
  // last valid track. The paste fails as a whole, with one message and no half of it left in the
  // song.
  EXPECT_FALSE(doc.DoCommand(NewPaste(960, 252)));  // 7 lands on 256
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  AfxClearMessageBoxLog();
  // The clipboard's event lies 10 ticks in, so it would land at MaxTime + 5.
  EXPECT_FALSE(doc.DoCommand(NewPaste(CEvent::MaxTime - 5, 3))) << "past the clip time field";
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_EQ(doc.m_history.GetSize(), 1);
}

TEST_F(ClipboardCommandsTest, ReplaceWipesExactlyTheSpanAndSlideMovesWhatFollows) {
  struct Case {
    int existing;
    std::vector<LONG> want;
  } cases[] = {
      {CCmdPaste::Blend, {0, 1000, 1005, 1099, 1100, 1500}},
      {CCmdPaste::Replace, {0, 1005, 1100, 1500}},
      {CCmdPaste::Slide, {0, 1005, 1100, 1199, 1200, 1600}},
  };
  // The copied event sits at 10 in a range from 5 to 104, so the clipboard is 100 long with its
  // event at 5, and a paste at 1000 puts it at 1005. Replace clears 1000 thru 1099, so the events
  // at both ends of that span go and 1100 stays. Slide moves everything from 1000 on by 100: 1000
  // to 1100, 1099 to 1199, 1100 to 1200 and 1500 to 1600.
  for (const Case& c : cases) {
    g_ClipboardSeq.Clear();
    CTestDoc doc;
    AddClip(doc.m_pSeq, 1, {0, 1000, 1099, 1100, 1500});
    AddClip(doc.m_pSeq, 5, {10});
    SelectRange(doc, {5}, 5, 104);
    ASSERT_TRUE(Run(doc, new CCmdCopy));
    ASSERT_EQ(g_ClipboardSeq.m_nLength, 100);
    AddTempo(doc.m_pSeq, 1100, 9000);
    CTrkEvtSelection* sel = doc.GetSelection();
    sel->SelectNone();
    const std::string before = Bytes(doc.m_pSeq);
    CCmdPaste* p = NewPaste(1000, 1, c.existing);
    ASSERT_TRUE(doc.DoCommand(p)) << c.existing;
    EXPECT_EQ(TrackTimes(doc.m_pSeq, 1), c.want) << c.existing;
    // The tempo change after the span moves with a slide, which opens the
    // gap with the tempo in force at the paste time.
    CTempoMap* tm = doc.m_pSeq->GetTempoMap();
    // A slide leaves three tempo entries: the one at 0, one for the gap at 1000, and the change
    // moved from 1100 to 1200. The other modes keep the original two.
    EXPECT_EQ(tm->GetEntry(tm->GetCount() - 1)->nTick, c.existing == CCmdPaste::Slide ? 1200 : 1100);
    EXPECT_EQ(tm->GetCount(), c.existing == CCmdPaste::Slide ? 3 : 2);
    ExpectUndoRedo(doc, before);
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(Bytes(doc.m_pSeq), before) << "the paste and its wipe or slide are one step";
  }
}

TEST_F(ClipboardCommandsTest, TranspositionMovesByScaleStepsOrSemitonesAndKeepsKeysInRange) {
  // Diatonic amounts count scale steps, so 2 from C reaches E, four semitones up. Chromatic
  // results outside 0 to 127 are moved back by octaves: 125 + 5 = 130 becomes 118, and 2 - 5 = -3
  // becomes 9.
  struct Case {
    BOOL chromatic;
    int amount;
    int key, want;
  } cases[] = {
      {FALSE, 2, 60, 64},   // C to E in C major
      {FALSE, 1, 64, 65},   // E to F
      {FALSE, -1, 60, 59},  // C to B
      {TRUE, 5, 125, 118},  // above 127: the top octave, same pitch class
      {TRUE, -5, 2, 9},     // below 0: up by octaves
      {TRUE, 0, 61, 61},
  };
  CSeq* song = CSeq::Create();
  for (const Case& c : cases) {
    CCmdPaste p(CCmdPaste::kMenuDefaults);
    p.m_bChromatic = c.chromatic;
    p.m_nTranspose = c.amount;
    CEvent e = Note(0, c.key);
    p.TransposeNote(e, song);
    EXPECT_EQ(e.GetKey(), c.want) << c.key << " by " << c.amount;
    // The added 120 keeps the left operand of the remainder positive: (2 - 5 + 120) % 12 is 9,
    // where -3 % 12 would be -3 in C++. Only the chromatic cases are held to a pitch class.
    EXPECT_EQ(e.GetKey() % 12, c.chromatic ? (c.key + c.amount + 120) % 12 : e.GetKey() % 12);
  }
  CSeq::Destroy(song);
}

TEST_F(ClipboardCommandsTest, TenScriptArgumentsBlendWithoutSplitAlignOrLink) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 200});
  SelectRange(doc, {0}, 0, 99);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  CEditPasteDlg& d = CEditPasteDlg::Remembered();
  // The remembered dialog settings are set to the opposite of what the short form implies, so the
  // test shows that the script line replaces them instead of inheriting them.
  d.m_bSplit.m_bValue = d.m_bAlign.m_bValue = d.m_bLink.m_bValue = TRUE;
  d.m_existing.m_int.m_nValue = CCmdPaste::Slide;
  KslRunProgram(&doc, "(EditPaste40 150 0 0 2 100 0 1 1 1 1)");
  // The copied event at 0 is pasted at 150 and, one interval of 100 later, at 250. The song's own
  // event at 200 falls between them and is neither wiped nor moved.
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{0, 150, 200, 250})) << "blended, two repetitions";
  EXPECT_FALSE(d.m_bSplit.m_bValue || d.m_bAlign.m_bValue || d.m_bLink.m_bValue);
  EXPECT_EQ(d.m_existing.GetInt(), CCmdPaste::Blend);
  CTrack* t = doc.m_pSeq->GetTrack(0);
  ASSERT_EQ(t->GetClipCount(), 3);
  EXPECT_FALSE(t->GetClip(1)->IsLinkedTo(t->GetClip(2))) << "the second repetition is a copy";
  // Eleven arguments, one more than the accepted ten, are refused.
  ExpectKslError3(doc, "(EditPaste40 150 0 0 2 100 0 1 1 1 1 0)");
}

TEST_F(ClipboardCommandsTest, TheDialogRoundsTheIntervalToMeasuresAtThePasteTime) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 400});
  SelectRange(doc, {0}, 0, 499);
  // The clipboard is 500 ticks long, a little over a measure. With Align checked, the interval
  // offered is rounded by the meter at the paste time to 480, so the second repetition starts at
  // 1440 and not at 1460. Its event at 400 comes to 1840.
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  CEditPasteDlg& d = CEditPasteDlg::Remembered();
  d.m_bAlign.m_bValue = TRUE;
  d.m_repetitions.m_nValue = 2;
  d.m_existing.m_int.m_nValue = CCmdPaste::Blend;
  // The paste time is taken from the song's current time.
  doc.m_pSeq->SetNow(960);
  CDialog::SetModalHook([](CDialog* dlg) { dlg->EndDialog(IDOK); });
  CCmdPaste* p = new CCmdPaste(CCmdPaste::kMenuDefaults);
  ASSERT_TRUE(doc.DoCommand(p));
  EXPECT_EQ(p->m_Interval, 480) << "500 ticks at 960 round to one measure";
  EXPECT_EQ(p->m_Time, 960);
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{0, 400, 960, 1360, 1440, 1840}));
  // The remembered paste settings are shared by the tests and the fixture does not reset them, so
  // the ones changed here are put back.
  d.m_bAlign.m_bValue = FALSE;
  d.m_repetitions.m_nValue = 1;
}

TEST_F(ClipboardCommandsTest, ThePasteDialogKeepsItsFormAndLaysOutBoth) {
  // The program's screen fonts, by which the value fields place their spin
  // buttons, as it makes them at start-up.
  CTarvelinApp app;
  app.CreateScreenFonts(8, 0, 600);
  // A form stored by an earlier run would decide how the dialog opens. With the settings cleared
  // and m_nAdvanced at -1 below, it starts compact.
  fmtest::ClearSettingsDir();
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 400});
  SelectRange(doc, {0}, 0, 499);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  CEditPasteDlg& d = CEditPasteDlg::Remembered();
  {
    // The settings a program starts with.
    CEditPasteDlg fresh;
    for (auto [to, from] : {std::pair{&d.m_bOneTrack, &fresh.m_bOneTrack}, {&d.m_bAlign, &fresh.m_bAlign},
                            {&d.m_bLink, &fresh.m_bLink}, {&d.m_bSplit, &fresh.m_bSplit}, {&d.m_bEvents, &fresh.m_bEvents},
                            {&d.m_bTempos, &fresh.m_bTempos}, {&d.m_bMeterKeys, &fresh.m_bMeterKeys},
                            {&d.m_bMarkers, &fresh.m_bMarkers}})
      *to = *from;
    d.m_repetitions = fresh.m_repetitions;
    d.m_existing = fresh.m_existing;
    d.m_method = fresh.m_method;
  }
  d.m_nAdvanced = -1;
  // Takes two strings for each form, the caption of the Advanced button and then the result of the
  // picture comparison, which is why the expected list alternates.
  std::vector<std::string> failures;
  std::vector<BOOL> shown;
  std::vector<int> widths;
  // The first round looks at the dialog as it opened and then clicks Advanced; the second looks at
  // the grown form. One dialog thus gives both states, and the second must show the "into clips"
  // control and be wider.
  CDialog::SetModalHook([&](CDialog* dlg) {
    for (int form = 0; form < 2; form++) {
      shown.push_back(dlg->GetDlgItem(IDC_PASTE_INTOCLIPS)->IsWindowVisible());
      CRect r;
      dlg->GetWindowRect(&r);
      widths.push_back(r.Width());
      CString label;
      dlg->GetDlgItem(IDC_PASTE_ADVANCED)->GetWindowText(label);
      failures.push_back(std::string((LPCSTR)label));
      dlg->Invalidate(TRUE);
      dlg->UpdateWindow();
      const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
      const std::string name = std::string(FM_TEST_DATA_DIR) + (form ? "/paste-advanced" : "/paste-compact") +
                               (doubled ? "@2x.png" : ".png");
      failures.push_back(AfxCompareWithReference(dlg->AfxGrab(), name, 16, 60));
      if (form == 0)
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASTE_ADVANCED, BN_CLICKED),
                         (LPARAM)dlg->GetDlgItem(IDC_PASTE_ADVANCED)->m_hWnd);
    }
    dlg->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdPaste(CCmdPaste::kMenuDefaults)));
  EXPECT_EQ(failures, (std::vector<std::string>{"Advanced >>", "", "Advanced <<", ""}));
  EXPECT_EQ(shown, (std::vector<BOOL>{FALSE, TRUE}));
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GT(widths[1], widths[0]);
  HKEY key = nullptr;
  // The dialog was cancelled, so a stored value of 1 can only come from the click itself and not
  // from OK.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kTarvelinRootKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, type = 0, cb = sizeof value;
  EXPECT_EQ(RegQueryValueEx(key, "PasteAdvanced", nullptr, &type, (LPBYTE)&value, &cb), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(value, 1u) << "stored at the toggle";
  // The next test that opens this dialog must not inherit the advanced form, neither from memory
  // nor from the settings.
  d.m_nAdvanced = -1;
  fmtest::ClearSettingsDir();
}

// --------------------------- Create Clips, Length, Series, Insert Time

#include "CCmdCreateClips.h"
#include "CCmdInsertControllers.h"
#include "CCmdInsertTime.h"
#include "CCmdLength.h"
#include "CLengthDlg.h"
#include "CSeriesOfControllersDlg.h"

// The range 50 thru 800 covers all of the first clip and two events of the second. These four move
// into one new clip. The first clip is left empty and is removed, the second keeps its event at
// 2000, and so the track has two clips before and after.
TEST_F(ClipboardCommandsTest, CreateClipsMakesOneClipOfTwoAndTheEmptiedOnesGo) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 2, {100, 200});
  AddClip(doc.m_pSeq, 2, {600, 700, 2000});
  SelectRange(doc, {2}, 50, 800);
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(Run(doc, new CCmdCreateClips));
  CTrack* t = doc.m_pSeq->GetTrack(2);
  ASSERT_EQ(t->GetClipCount(), 2) << "the first clip emptied and went";
  std::vector<std::vector<LONG>> clips;
  for (int i = 0; i < t->GetClipCount(); i++) clips.push_back(Times(t->GetClip(i)));
  // The order of the clips on the track is not what is tested, so they are sorted before the
  // comparison.
  std::sort(clips.begin(), clips.end());
  EXPECT_EQ(clips, (std::vector<std::vector<LONG>>{{100, 200, 600, 700}, {2000}}));
  ExpectUndoRedo(doc, before);
}

TEST_F(ClipboardAudioTest, CreateClipsCutsAWaveEventHalfInside) {
  AddWave(0, 0);
  SelectRange(*m_doc, {0}, 50, 100);
  const LONG from = m_doc->GetSelection()->GetFromSample(), thru = m_doc->GetSelection()->GetThruSample();
  const std::string before = Bytes(seq);
  // The old clip keeps the head and the tail, so it is not removed and this pointer can be used
  // afterwards to tell the new clip from it.
  CStream* old = seq->GetTrack(0)->GetClip(0);
  ASSERT_TRUE(Run(*m_doc, new CCmdCreateClips));
  CTrack* t = seq->GetTrack(0);
  ASSERT_EQ(t->GetClipCount(), 2);
  CStream* made = t->GetClip(0) == old ? t->GetClip(1) : t->GetClip(0);
  LONG a = 0, b = 0;
  ASSERT_EQ(made->GetEventCount(), 1);
  made->GetEventSpan(0, &a, &b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(from, thru)) << "the middle";
  std::vector<std::pair<LONG, LONG>> kept;
  for (int i = 0; i < old->GetEventCount(); i++) {
    old->GetEventSpan(i, &a, &b);
    kept.push_back({a, b});
  }
  // Not sorted: the head stays in its slot and the tail is added after it. Together with the new
  // clip's middle they cover the 44100 samples without a gap.
  EXPECT_EQ(kept, (std::vector<std::pair<LONG, LONG>>{{0, from}, {thru, 44100}})) << "head and tail";
  ExpectUndoRedo(*m_doc, before);
}

// From is 0, so times scale directly: at 200 percent 480 becomes 960, 3 becomes 6 and the note
// length of 60 becomes 120. At 50 percent the event at 3 would fall on 1.5 and goes to 1, so
// fractions are cut off.
TEST_F(ClipboardCommandsTest, LengthScalesStartsAndDurationsAroundFrom) {
  struct Case {
    int percent;
    std::vector<LONG> times;
    WORD duration;
  } cases[] = {{200, {0, 960, 6}, 120}, {50, {0, 240, 1}, 30}, {100, {0, 480, 3}, 60}};
  for (const Case& c : cases) {
    CTestDoc doc;
    CStream* s = AddClip(doc.m_pSeq, 0, {0, 480});
    undotest::AddEvent(s, Note(3, 70));
    SelectRange(doc, {0}, 0, 600);
    CCmdLength* cmd = new CCmdLength;
    cmd->m_nPercent.m_nValue = c.percent;
    ASSERT_TRUE(Run(doc, cmd));
    std::vector<LONG> want = c.times;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Times(s), want) << c.percent;
    // Scaling keeps the order, so the last event is the one that began at 480.
    EXPECT_EQ(s->GetEventRef(s->GetEventCount() - 1)->GetNoteDuration(), c.duration) << c.percent;
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(Times(s), (std::vector<LONG>{0, 3, 480}));
    ASSERT_TRUE(doc.m_history.Redo());
    EXPECT_EQ(Times(s), want);
  }
  // The script form: percent, start times, durations (and stretch audio).
  CTestDoc doc;
  CStream* s = AddClip(doc.m_pSeq, 0, {0, 480});
  SelectRange(doc, {0}, 0, 600);
  const std::string before = Bytes(doc.m_pSeq);
  // Start times are scaled and durations are not: 480 x 150 / 100 = 720, while the note stays 60
  // long.
  KslRunProgram(&doc, "(EditLength40 150 1 0)");
  EXPECT_EQ(Times(s), (std::vector<LONG>{0, 720}));
  EXPECT_EQ(s->GetEventRef(1)->GetNoteDuration(), 60) << "durations were left";
  ExpectUndoRedo(doc, before);
  ExpectKslError3(doc, "(EditLength40 150 1)");
}

TEST_F(ClipboardCommandsTest, LengthComputesIn64BitsAndFailsPastTheClipTimeField) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 5000000});
  SelectRange(doc, {0}, 0, 5000001);
  const std::string before = Bytes(doc.m_pSeq);
  CCmdLength* cmd = new CCmdLength;
  cmd->m_nPercent.m_nValue = 1000;  // 5,000,000 x 1000 overflows 32 bits
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  // The true result, 50,000,000, does not fit a clip time and must be refused. A product wrapped
  // to 32 bits would be 705,032,704 and give the time 7,050,327, below the 15,000,000 that is
  // accepted further down, so the command would then wrongly succeed. Run has deleted the failed
  // command, hence the new one for 300 percent.
  EXPECT_FALSE(Run(doc, cmd));
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  CCmdLength* three = new CCmdLength;
  three->m_nPercent.m_nValue = 300;
  EXPECT_TRUE(Run(doc, three));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{0, 15000000}));
}

// At 200 percent around 0 the note at 480 moves to 960, while the wave event keeps both its start
// and its 44100 samples, because stretching audio has to be asked for.
TEST_F(ClipboardAudioTest, LengthWithTheDefaultsLeavesAudioAlone) {
  AddWave(0, 480);
  AddClip(seq, 1, {480});
  SelectRange(*m_doc, {0, 1}, 0, 1000);
  CCmdLength* cmd = new CCmdLength;
  cmd->m_nPercent.m_nValue = 200;
  ASSERT_TRUE(Run(*m_doc, cmd));
  EXPECT_EQ(Waves(seq, 0), (std::vector<std::pair<LONG, LONG>>{{S(480), 44100}}));
  EXPECT_EQ(TrackTimes(seq, 1), (std::vector<LONG>{960}));
}

TEST_F(ClipboardCommandsTest, TheLengthDialogRefusesZeroAndFiveThousandOneAndOffersTheLastValue) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 100});
  SelectRange(doc, {0}, 0, 200);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  std::vector<std::string> shown;
  CDialog::SetModalHook([&](CDialog* d) {
    CString s;
    d->GetDlgItem(IDC_LENGTH_PERCENT)->GetWindowText(s);
    shown.push_back((LPCSTR)s);
    EXPECT_FALSE(d->GetDlgItem(IDC_LENGTH_STRETCH)->IsWindowVisible());
    // A refused value brings up a message and leaves the dialog open, so the loop can type the
    // next one into the same field. 150 is accepted and closes it, and the event at 100 moves to
    // 150.
    for (const char* v : {"0", "5001", "150"}) {
      d->GetDlgItem(IDC_LENGTH_PERCENT)->SetWindowText(v);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
    }
  });
  EXPECT_TRUE(doc.DoCommand(new CCmdLength));
  EXPECT_EQ(AfxMessageBoxLog().size(), 2u) << "0 and 5001 were refused";
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 0), (std::vector<LONG>{0, 150}));
  CDialog::SetModalHook([&](CDialog* d) {
    CString s;
    d->GetDlgItem(IDC_LENGTH_PERCENT)->GetWindowText(s);
    shown.push_back((LPCSTR)s);
    d->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdLength));
  // The first dialog offered the default, and the second the value last accepted, not the refused
  // 5001.
  EXPECT_EQ(shown, (std::vector<std::string>{"100", "150"}));
  // The dialog object keeps its percentage between tests, so the default is put back.
  CLengthDlg::Get().m_percent.m_nValue = 100;
}

namespace {
void SetSeries(LONG from, LONG thru, int kind, int number, int begin, int end) {
  // The command reads its values from this shared block, so filling it takes the place of the
  // dialog.
  CCmdInsertControllers::Values& v = CCmdInsertControllers::Block();
  v.from.m_nValue = from;
  v.thru.m_nValue = thru;
  v.kind.m_int.m_nValue = kind;
  v.number.m_nValue = number;
  v.channel.m_nValue = 1;
  // The ranges are widened to hold wheel and controller values alike before the values are set,
  // since the dialog narrows them to the kind chosen last.
  v.begin.SetRange(-8192, 16383);
  v.end.SetRange(-8192, 16383);
  v.begin.m_nValue = begin;
  v.end.m_nValue = end;
}
// Lists everything but notes, with no regard to the controller number. Wheel events give their
// stored 14-bit value, which runs from 0, so a wheel position of -8192 reads as 0.
std::vector<std::pair<LONG, int>> Series(CSeq* s, int nTrack) {
  std::vector<std::pair<LONG, int>> v;
  CTrack* t = s->GetTrack(nTrack);
  for (int c = 0; t && c < t->GetClipCount(); c++)
    for (int i = 0; i < t->GetClip(c)->GetEventCount(); i++) {
      const CEvent* e = t->GetClip(c)->GetEventRef(i);
      if (e->GetType() == CEvent::Wheel) v.push_back({t->GetClip(c)->GetEventTime(i), e->GetValue14()});
      else if (e->GetType() != CEvent::Note) v.push_back({t->GetClip(c)->GetEventTime(i), e->GetCtrlValue()});
    }
  return v;
}
}  // namespace

TEST_F(ClipboardCommandsTest, ASeriesStepsByOneAndKeepsBothEnds) {
  struct Case {
    LONG from, thru;
    int begin, end;
    size_t count;
    std::pair<LONG, int> last;
  } cases[] = {{0, 127, 0, 127, 128, {127, 127}},
               {0, 10, 0, 127, 11, {10, 127}},
               {100, 100, 5, 90, 1, {100, 90}},
               {100, 400, 64, 64, 1, {100, 64}},
               {0, 20, 127, 120, 8, {20, 120}},
               {0, 10, -40, 300, 11, {10, 127}}};  // held to 0..127
  for (const Case& c : cases) {
    CTestDoc doc;
    AddClip(doc.m_pSeq, 0, {0});
    undotest::AddEvent(doc.m_pSeq->GetTrack(0)->GetClip(0), Ctrl(c.from, 7, 33));  // replaced
    undotest::AddEvent(doc.m_pSeq->GetTrack(0)->GetClip(0), Ctrl(c.from, 8, 33));  // another number: kept
    SelectRange(doc, {0}, 0, 1000);
    SetSeries(c.from, c.thru, CCmdInsertControllers::Controller, 7, c.begin, c.end);
    ASSERT_TRUE(Run(doc, new CCmdInsertControllers));
    std::vector<std::pair<LONG, int>> got = Series(doc.m_pSeq, 0);
    // None of the series has 33 at From, so this pair can only be controller 8. It is taken out
    // before counting; had the old controller 7 event survived as well, the count would be one too
    // high.
    auto kept = std::find(got.begin(), got.end(), std::make_pair(c.from, 33));
    ASSERT_NE(kept, got.end()) << "controller 8 stays";
    got.erase(kept);
    EXPECT_EQ(got.size(), c.count) << c.from << ".." << c.thru;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), c.last) << c.from << ".." << c.thru;
    EXPECT_EQ(got.front().first, c.from);
  }
}

TEST_F(ClipboardCommandsTest, ASeriesPastTheClipTimeFieldFailsWithAMessage) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  SelectRange(doc, {0}, 0, 100);
  // From itself still fits a clip time, but the series would run beyond it. The events that would
  // fit must not be inserted either.
  SetSeries(CEvent::MaxTime - 5, CEvent::MaxTime + 100, CCmdInsertControllers::Controller, 7, 0, 127);
  const std::string before = Bytes(doc.m_pSeq);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(Run(doc, new CCmdInsertControllers));
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
}

TEST_F(ClipboardCommandsTest, AWheelSeriesGivesEveryTrackTheStoredValues) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  AddClip(doc.m_pSeq, 3, {0});
  SelectRange(doc, {0, 3}, 0, 100);
  // As many ticks as values, 16384 of each, so the stored value equals the tick all the way. With
  // two tracks selected, each must get the complete series.
  SetSeries(0, 16383, CCmdInsertControllers::PitchWheel, 0, -8192, 8191);
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(Run(doc, new CCmdInsertControllers));
  for (int t : {0, 3}) {
    std::vector<std::pair<LONG, int>> got = Series(doc.m_pSeq, t);
    ASSERT_EQ(got.size(), 16384u) << t;
    EXPECT_EQ(got.front(), std::make_pair(LONG(0), 0));
    EXPECT_EQ(got.back(), std::make_pair(LONG(16383), 16383));
  }
  ExpectUndoRedo(doc, before);
}

TEST_F(ClipboardCommandsTest, SeriesScriptFormTakesSixOrSevenValues) {
  CTestDoc doc;
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectNone();
  sel->SetTimeRange(0, 0);
  // The pitch wheel is set beforehand to show that the six-value form brings the kind back to a
  // controller.
  SetSeries(0, 0, CCmdInsertControllers::PitchWheel, 0, 0, 0);
  // No track selected: the current track (0) gets one, made for it.
  KslRunProgram(&doc, "(EditControlFill 0 10 10 2 0 10)");
  std::vector<std::pair<LONG, int>> got = Series(doc.m_pSeq, 0);
  ASSERT_EQ(got.size(), 11u);
  // The script counts channels from 1 and the event from 0, so 2 is stored as 1. SetSeries left
  // channel 1, so the value really comes from the script line.
  EXPECT_EQ(doc.m_pSeq->GetTrack(0)->GetClip(0)->GetEventRef(0)->GetChannel(), 1);
  EXPECT_EQ(CCmdInsertControllers::Block().kind.GetInt(), CCmdInsertControllers::Controller);
  ExpectKslError3(doc, "(EditControlFill 0 10 10 2 0)");
}

TEST_F(ClipboardCommandsTest, TheSeriesDialogResetsTheValuesByKind) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  SelectRange(doc, {0}, 0, 100);
  CCmdInsertControllers::Values& v = CCmdInsertControllers::Block();
  v.kind.m_int.m_nValue = CCmdInsertControllers::Controller;
  std::vector<int> ranges;
  std::vector<BOOL> numberEnabled;
  dlgtest::BeepCount beeps;
  CDialog::SetModalHook([&](CDialog* d) {
    for (int id : {1193, 1194}) {
      // CheckDlgButton does not clear the other buttons of a group, so all four are set by hand
      // before the click is sent.
      for (int k : {1193, 1153, 1194, 1195}) d->CheckDlgButton(k, k == id ? BST_CHECKED : BST_UNCHECKED);
      d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
      numberEnabled.push_back(d->GetDlgItem(1196)->IsWindowEnabled());
      // The lower limit of one field and the upper limit of the other are noted, so the expected
      // list holds one min and max pair for each kind tried.
      ranges.push_back(v.begin.m_nMin);
      ranges.push_back(v.end.m_nMax);
    }
    for (int k : {1193, 1153, 1194, 1195}) d->CheckDlgButton(k, k == 1153 ? BST_CHECKED : BST_UNCHECKED);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(1153, BN_CLICKED), (LPARAM)d->GetDlgItem(1153)->m_hWnd);
    // 200 is too large for the number field, so OK beeps and the dialog stays open. That it is
    // still visible goes into the same list as a third value.
    d->GetDlgItem(1196)->SetWindowText("200");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)d->GetDlgItem(IDOK)->m_hWnd);
    numberEnabled.push_back(d->IsWindowVisible());
    d->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdInsertControllers));
  EXPECT_EQ(ranges, (std::vector<int>{-8192, 8191, 0, 16383}));
  EXPECT_EQ(numberEnabled, (std::vector<BOOL>{FALSE, TRUE, TRUE})) << "the wheel has no number; 200 keeps it open";
  EXPECT_EQ(beeps.tones, 1);
}

TEST_F(ClipboardCommandsTest, InsertTimeProposesMeasuresOrTicksFromTheSelection) {
  CTestDoc doc;
  struct Case {
    LONG from, thru;
    LONG time;
    int amount, units;
  } cases[] = {{480, 959, 480, 1, CCmdInsertTime::Measures},
               {480, 1439, 480, 2, CCmdInsertTime::Measures},
               {480, 700, 480, 221, CCmdInsertTime::Ticks}};
  for (const Case& c : cases) {
    SelectRange(doc, {}, c.from, c.thru);
    LONG t = 0;
    int amount = 0, units = 0;
    CCmdInsertTime::Propose(doc.GetSelection(), &t, &amount, &units);
    EXPECT_EQ(t, c.time);
    EXPECT_EQ(amount, c.amount) << c.thru;
    EXPECT_EQ(units, c.units) << c.thru;
  }
}

TEST_F(ClipboardCommandsTest, InsertingMeasuresKeepsTheMeterThereAndCutsASpanningClip) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {100, 500, 900});
  AddMeter(doc.m_pSeq, 3, 3);
  AddTempo(doc.m_pSeq, 700, 9000);
  AddMarker(doc.m_pSeq, 600, "M");
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectNone();
  sel->SetTimeRange(0, 0);
  const std::string before = Bytes(doc.m_pSeq);
  CCmdInsertTime* cmd = new CCmdInsertTime;
  cmd->m_at.m_nValue = 480;
  cmd->m_amount.m_nValue = 2;
  cmd->m_bMarkers.m_bValue = cmd->m_bMeterKeys.m_bValue = cmd->m_bTempos.m_bValue = TRUE;
  ASSERT_TRUE(Run(doc, cmd));
  // Measure 2 has 480 ticks and measure 3, in 3/4, has 360. The events, the tempo change and the
  // marker after the time all move by their sum: 500 to 1340, 900 to 1740, 700 to 1540 and 600 to
  // 1440. The event at 100 stays and forms its own clip.
  EXPECT_EQ(cmd->m_lGap, 840) << "measures 2 (4/4) and 3 (3/4) from the time";
  CTrack* t = doc.m_pSeq->GetTrack(0);
  ASSERT_EQ(t->GetClipCount(), 2) << "the clip spanning the time became two";
  std::vector<std::vector<LONG>> clips;
  for (int i = 0; i < 2; i++) clips.push_back(Times(t->GetClip(i)));
  std::sort(clips.begin(), clips.end());
  EXPECT_EQ(clips, (std::vector<std::vector<LONG>>{{100}, {1340, 1740}}));
  EXPECT_EQ(Meters(doc.m_pSeq), (std::vector<std::pair<LONG, LONG>>{{1, 4}, {2, 4}, {5, 3}}))
      << "the opened measures take the meter in force there";
  // Four measures of 480 ticks now lie ahead of measure 5, where the 3/4 begins.
  EXPECT_EQ(doc.m_pSeq->GetMeterKeyMap()->GetEntry(2)->nTick, 1920);
  EXPECT_EQ(Tempos(doc.m_pSeq), (std::vector<std::pair<LONG, DWORD>>{{0, CTempoMap::DefaultTempo}, {480, CTempoMap::DefaultTempo}, {1540, 9000}}));
  EXPECT_EQ(MarkerTicks(doc.m_pSeq), (std::vector<LONG>{1440}));
  ExpectUndoRedo(doc, before);
}

TEST_F(ClipboardCommandsTest, InsertTimeRefusesANegativeAmountOfTicksAndAsksAboutLockedMarkers) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {100, 500});
  const std::string before = Bytes(doc.m_pSeq);
  // Ticks, seconds and frames each refuse an amount below zero with a message of their own, before
  // the song is touched. The scoped answer ends with each round, so it does not compete with the
  // Cancel used further down.
  for (int units : {CCmdInsertTime::Ticks, CCmdInsertTime::Seconds, CCmdInsertTime::Frames}) {
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    CCmdInsertTime* cmd = new CCmdInsertTime;
    cmd->m_at.m_nValue = 200;
    cmd->m_amount.m_nValue = -10;
    cmd->m_units.m_int.m_nValue = units;
    EXPECT_FALSE(Run(doc, cmd)) << units;
    ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
    EXPECT_EQ(AfxMessageBoxLog()[0].text, "Invalid value.");
    EXPECT_EQ(Bytes(doc.m_pSeq), before);
  }
  // A locked marker is kept in samples, tied to sound and not to the bar. At tick 300 it follows
  // the insertion time of 200 that the selection proposes, so the command has to ask whether it
  // should slide.
  CMarkerEntry locked{0, CMarkerEntry::Samples, "L"};
  doc.m_pSeq->GetMarkers()->SetTime(locked, 300);
  ASSERT_TRUE(doc.m_pSeq->GetMarkers()->Add(locked));
  SelectRange(doc, {0}, 200, 400);
  CDialog::SetModalHook([](CDialog* d) { d->EndDialog(IDOK); });
  // The dialog is accepted and then the question is cancelled, which must call off the whole
  // command.
  CMessageBoxAnswer cancel(IDCANCEL);
  AfxClearMessageBoxLog();
  CCmdInsertTime* cmd = new CCmdInsertTime;
  cmd->m_bMarkers.m_bValue = TRUE;
  EXPECT_FALSE(doc.DoCommand(cmd));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text, "Slide locked markers too?");
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}

// ------------------------------------------------------ drag and drop

TEST_F(ClipboardCommandsTest, DragEntriesCollectWholeClipsAndKeepTheViewsOutOfTheSwap) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 1, {100, 200});
  AddClip(doc.m_pSeq, 2, {100});
  AddClip(doc.m_pSeq, 3, {150});
  SelectRange(doc, {1, 2, 3}, 0, 479);
  // The keys name the tracks that take part. Track 2 is selected but not listed, so it must be
  // neither cut nor copied.
  CDict<int, int> only;
  only.Add(1, 1);
  only.Add(3, 3);
  // Building the song produced hints of its own, which must not be counted for the cut.
  doc.ClearHints();
  CCmdCut* cut = new CCmdCut;
  ASSERT_TRUE(cut->DoForDrag(doc.GetSelection(), &only, FALSE));
  // DoForDrag is called directly and not through DoCommand or Run, so the test files the command
  // itself.
  doc.m_history.Add(cut);
  EXPECT_EQ(g_DragClips.GetCount(), 2) << "the whole clips of tracks 1 and 3";
  EXPECT_EQ(Clip()->GetTrack(2), nullptr) << "track 2 is not in the drag's tracks";
  EXPECT_EQ(doc.m_pSeq->GetTrack(2)->GetClipCount(), 1);
  for (const std::string& h : doc.HintTexts()) {
    // rfind with position 0 can match only at the start of the text, so this asks whether the hint
    // begins with that number and a colon.
    EXPECT_NE(h.rfind(std::to_string(HINT_CLIP_REMOVED) + ":", 0), 0u) << h;
    EXPECT_NE(h.rfind(std::to_string(HINT_TRACK_REMOVED) + ":", 0), 0u) << h;
  }
  EXPECT_FALSE(doc.m_hints.empty()) << "the other hints still come";

  doc.ClearHints();
  // Tracks 1 and 3 are dropped on 5 and 7, keeping their distance of 2, and their events at 100,
  // 200 and 150 land 960 later.
  CCmdPaste* p = NewPaste(960, 5);
  ASSERT_TRUE(p->PasteForDrag(doc.GetSelection(), FALSE));
  doc.m_history.Add(p);
  EXPECT_TRUE(doc.m_hints.empty()) << "the views heard nothing of the drop";
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 5), (std::vector<LONG>{1060, 1160}));
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 7), (std::vector<LONG>{1110}));
  CTrack* t = doc.m_pSeq->GetTrack(5);
  ASSERT_EQ(t->GetClipCount(), 1);
  EXPECT_TRUE(doc.GetSelection()->IsStreamWhollySelected(t->GetClip(0), FALSE)) << "what was dropped is selected";
}

TEST_F(ClipboardAudioTest, AudioOfAnotherRateIsNotPasted) {
  AddWave(0, 0);
  SelectRange(*m_doc, {0}, 0, 300);
  ASSERT_TRUE(Run(*m_doc, new CCmdCopy));
  ASSERT_EQ(Clip()->GetSampleRate(), 44100);
  CTestDoc other;  // a song of the default project format
  CSeq* song = other.m_pSeq;
  // The target song is given an audio document at 48000 to differ from the clipboard's 44100. The
  // song's own is remembered and must be put back before this one is deleted.
  CAudDocument* aud = CAudDocument::Create();
  CAudDocument* own = song->m_pAudDoc;
  song->m_pAudDoc = aud;
  aud->SetSampleRate(48000, FALSE);
  const std::string before = Bytes(song);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  CCmdPaste* p = NewPaste(0, 0);
  // The dialog is asked for on purpose: the mismatch has to be reported before it opens, and the
  // hook fails the test if it does.
  p->m_bShowDialog = TRUE;
  CDialog::SetModalHook(NoDialog);
  EXPECT_FALSE(other.DoCommand(p));
  ASSERT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_EQ(AfxMessageBoxLog()[0].text,
            "The clipboard Audio format does not match the current Project format (Sample Rate or Bit Depth).");
  EXPECT_EQ(Bytes(song), before);
  song->m_pAudDoc = own;
  delete aud;
}

TEST_F(ClipboardCommandsTest, ThePasteDialogEnablesByWhatTheClipboardHoldsAndWhatIsChosen) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {10});
  AddClip(doc.m_pSeq, 4, {20});
  SelectRange(doc, {0, 4}, 5, 100);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  CEditPasteDlg& d = CEditPasteDlg::Remembered();
  d.m_existing.m_int.m_nValue = CCmdPaste::Blend;
  d.m_repetitions.m_nValue = 1;
  d.m_bAlign.m_bValue = FALSE;
  std::vector<BOOL> seen;
  const int ids[] = {IDC_PASTE_ONETRACK, IDC_EDIT_SPLITAUDIO, IDC_PASTE_INTERVAL, IDC_EDIT_ALIGN, IDC_EDIT_LINKED,
                     IDC_EDIT_TEMPOS, IDC_EDIT_MARKERS};
  // Called once as the dialog opens and once after Slide and three repetitions were chosen, so the
  // list holds two runs of seven values in the order of ids.
  auto look = [&](CDialog* dlg) {
    for (int id : ids) seen.push_back(dlg->GetDlgItem(id)->IsWindowEnabled());
  };
  CDialog::SetModalHook([&](CDialog* dlg) {
    look(dlg);
    // The choice is moved by setting both buttons, and the click message then lets the dialog work
    // out its controls again.
    dlg->CheckDlgButton(IDC_PASTE_BLEND, BST_UNCHECKED);
    dlg->CheckDlgButton(IDC_PASTE_SLIDE, BST_CHECKED);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASTE_SLIDE, BN_CLICKED), (LPARAM)dlg->GetDlgItem(IDC_PASTE_SLIDE)->m_hWnd);
    dlg->GetDlgItem(IDC_PASTE_REPETITIONS)->SetWindowText("3");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASTE_REPETITIONS, EN_CHANGE),
                     (LPARAM)dlg->GetDlgItem(IDC_PASTE_REPETITIONS)->m_hWnd);
    look(dlg);
    dlg->EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdPaste(CCmdPaste::kMenuDefaults)));
  // Two clipboard tracks: one track is offered; blend and one repetition:
  // no split, interval, align or link; the clipboard has no tempo change or
  // marker in its range, so those wait for Slide.
  EXPECT_EQ(seen, (std::vector<BOOL>{TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE,  // blend, 1
                                     TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE}));      // slide, 3
}

// ------------------------------------------------ in the track view

#include "TrackViewTestSupport.h"

namespace {
class ClipboardTrackViewTest : public trackviewtest::TrackViewTest {};
}  // namespace

// Paste offers the grid's current track while the track view is the active
// view; the clipboard's first track otherwise.
TEST_F(ClipboardTrackViewTest, PasteStartsAtTheCurrentTrackOfTheActiveTrackView) {
  trackviewtest::AddClip(CTrack::Create(Seq(), 3), 0, 240);
  m_doc->GetSelection()->SelectTrack(3, TRUE);
  m_doc->GetSelection()->SetTimeRange(0, 479);
  // Do is called directly, so the command can live on the stack and no history is involved.
  CCmdCopy copy;
  ASSERT_TRUE(copy.Do(m_doc->GetSelection()));
  m_doc->SetCurrentTrack(6);
  // Static, so that the finder below can read it without capturing anything.
  static CView* s_active = nullptr;
  SetActiveViewFinder([] { return s_active; });
  std::vector<std::string> tracks;
  CDialog::SetModalHook([&](CDialog* d) {
    CString s;
    d->GetDlgItem(1021)->GetWindowText(s);
    tracks.push_back((LPCSTR)s);
    d->EndDialog(IDCANCEL);
  });
  // Track numbers count from 0 in the song and from 1 in the dialog. With no active view the
  // clipboard's first track, 3, is offered as 4; with the grid active the current track, 6, is
  // offered as 7.
  for (CView* active : {(CView*)nullptr, (CView*)Grid()}) {
    s_active = active;
    EXPECT_FALSE(m_doc->DoCommand(new CCmdPaste(CCmdPaste::kMenuDefaults)));
  }
  // This class does not derive from ClipboardCommandsTest, so that fixture's TearDown does not run
  // for it. The hook refers to the local list of tracks and the finder to this test's view, so
  // both are taken out here.
  CDialog::SetModalHook(nullptr);
  SetActiveViewFinder(nullptr);
  g_ClipboardSeq.Clear();
  EXPECT_EQ(tracks, (std::vector<std::string>{"4", "7"}));
}

TEST_F(ClipboardCommandsTest, PasteIntoExistingClipsAndIntoOneTrack) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 3, {10});
  AddClip(doc.m_pSeq, 7, {20});
  SelectRange(doc, {3, 7}, 5, 104);
  ASSERT_TRUE(Run(doc, new CCmdCopy));
  // Added after the copy, so it is not part of the clipboard. The two repetitions must end up
  // inside this very clip.
  CStream* there = AddClip(doc.m_pSeq, 1, {0, 2000});
  const std::string before = Bytes(doc.m_pSeq);
  // Into the clip that is there; track 7's material lands on track 5, which
  // has no clip, and gets one.
  CCmdPaste* into = NewPaste(1000, 1, CCmdPaste::Blend, 2, 100);
  into->m_Method = CCmdPaste::IntoExistingClips;
  ASSERT_TRUE(doc.DoCommand(into));
  ASSERT_EQ(doc.m_pSeq->GetTrack(1)->GetClipCount(), 1);
  // The range began at 5, so the events sit at 5 and 15 on the clipboard. Pasted at 1000 and again
  // 100 later, they come to 1005 and 1105 here, and to 1015 and 1115 on track 5.
  EXPECT_EQ(Times(there), (std::vector<LONG>{0, 1005, 1105, 2000}));
  ASSERT_EQ(doc.m_pSeq->GetTrack(5)->GetClipCount(), 1);
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 5), (std::vector<LONG>{1015, 1115}));
  ExpectUndoRedo(doc, before);
  // ExpectUndoRedo left the paste in place; it is undone so that the next paste starts from the
  // earlier song.
  ASSERT_TRUE(doc.m_history.Undo());
  // Both clipboard tracks into one new clip of track 9.
  CCmdPaste* one = NewPaste(3000, 9);
  one->m_bOneTrack = TRUE;
  ASSERT_TRUE(doc.DoCommand(one));
  ASSERT_EQ(doc.m_pSeq->GetTrack(9)->GetClipCount(), 1);
  EXPECT_EQ(TrackTimes(doc.m_pSeq, 9), (std::vector<LONG>{3005, 3015}));
  // Track 13 is where the second clipboard track would go if the tracks kept their distance of 4.
  // With one track chosen, it must not come into being.
  EXPECT_EQ(doc.m_pSeq->GetTrack(13), nullptr);
}

TEST_F(ClipboardAudioTest, ADragCollectsWholeAudioClipsPlacedAtTheirStartLessFrom) {
  AddWave(2, 100);
  SelectRange(*m_doc, {2}, 40, 400);
  const LONG from = m_doc->GetSelection()->GetFromSample();
  // The clip's place relative to From is expressed in samples or in ticks, as the flag asks:
  // S(100) - from in one round, 100 - 40 = 60 in the other. The count of 1 in the second round
  // also shows that the collection starts anew with each drag.
  for (BOOL bySamples : {FALSE, TRUE}) {
    CCmdCopy copy;
    ASSERT_TRUE(copy.DoForDrag(m_doc->GetSelection(), nullptr, bySamples));
    ASSERT_EQ(g_DragClips.GetCount(), 1);
    CStream* c = g_DragClips.GetAt(0);
    LONG a = 0;
    c->GetEventSpan(0, &a, nullptr);
    if (bySamples)
      EXPECT_EQ(a, S(100) - from);
    else
      EXPECT_EQ(c->GetStartTime(), 60);
  }
}
