// The command life cycle through the document: snapshot, body on copies,
// one swap, undo and redo, and the traces a failure must not leave.
#include <gtest/gtest.h>

#include "CDuperSwapper.h"
#include "CMarkerList.h"
#include "CMeterKeyMap.h"
#include "CEvtSel.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// The fixture installs a menu text lookup before each test and takes it out after, because command
// names come from menu texts and no main window exists here to supply them. The "Transpose"
// expected in the undo menu and from NameFromMenu depends on it, and clearing it in TearDown keeps
// the lookup from reaching tests of other fixtures.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { CCommand::SetMenuTextLookup(TestMenuText); }
  void TearDown() override { CCommand::SetMenuTextLookup(nullptr); }
};

// A command that renames track 0 in the copy.
class CRenameCmd : public CCommand {
 public:
  UINT GetCommandId() override { return 32901; }
  // Body sees a song that holds only what was copied for the command, so track 0 must be in the
  // selection when this runs. Otherwise GetTrack gives null and the command fails.
  BOOL Body(CTrkEvtSelection* pSel) override {
    CTrack* t = pSel->GetSeq()->GetTrack(0);
    if (!t) return FALSE;
    t->SetName("Renamed");
    return TRUE;
  }
};

// Deletes track n: the copy with its clips is forgotten and removed.
class CDeleteTrackCmd : public CCommand {
 public:
  int m_nTrack = 1;
  UINT GetCommandId() override { return 32902; }
  // Prepare still works on the live song, while the same pSel->GetSeq() in Body gives the copies.
  // The track and its clips are copied here explicitly, so the command does not depend on the
  // track being selected. A FALSE from any copy step fails the whole command.
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnap) override {
    CTrack* live = pSel->GetSeq()->GetTrack(m_nTrack);
    if (!live) return FALSE;
    for (int i = 0; i < live->GetClipCount(); i++)
      if (!pSnap->DupeStreamAndLinks(live->GetClip(i), nullptr)) return FALSE;
    return pSnap->DupeTrack(m_nTrack, nullptr);
  }
  BOOL Body(CTrkEvtSelection* pSel) override {
    CTrack* copy = pSel->GetSeq()->GetTrack(m_nTrack);
    if (!copy) return FALSE;
    // The loop reaches the clips through the copied track, so it has to finish before
    // CTrack::Delete takes that track away.
    for (int i = 0; i < copy->GetClipCount(); i++) ForgetStream(copy->GetClip(i));
    ForgetTrack(copy);
    CTrack::Delete(copy);
    return TRUE;
  }
};

// Creates a track in the shadow song under a number the live song holds.
class CCreateTakenTrackCmd : public CCommand {
 public:
  UINT GetCommandId() override { return 32903; }
  BOOL Body(CTrkEvtSelection* pSel) override {
    // This works only because the test selects nothing: track 0 is then not copied, its number is
    // free in the shadow song, and the clash with the live track 0 first shows when the commit
    // tries to move the new track over.
    CTrack* t = CTrack::Create(pSel->GetSeq(), 0);
    if (!t) return FALSE;
    SnapshotTrack(t);
    return TRUE;
  }
};

}  // namespace

TEST_F(CommandTest, ACommitWhoseMoveCannotBeMadeFailsWithTheSongUnchanged) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  const std::string before = Bytes(doc.m_pSeq);
  doc.ClearHints();
  // The body itself succeeds, so the FALSE comes from the commit. Song bytes, hints and history
  // are then each checked, since a commit that got half-way could leave a trace in any one of
  // them.
  EXPECT_FALSE(doc.DoCommand(new CCreateTakenTrackCmd));
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_TRUE(doc.m_hints.empty());
  EXPECT_EQ(doc.m_history.GetSize(), 0);
}

TEST_F(CommandTest, TransposeSendsTheHintsOfWhatWasCopied) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120, 240});
  CStream* b = AddClip(doc.m_pSeq, 3, {0, 480});
  AddClip(doc.m_pSeq, 5, {0});  // not selected: no copy, no hint
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectEvent(a, 1);
  sel->SelectEvent(a, 2);
  sel->SelectEvent(b, 0);
  // The range spans the selected events of both clips: b's event at 0 is the earliest and a's
  // event at 240 the latest. The event at 480 in b is not selected and does not extend it.
  EXPECT_EQ(sel->GetFrom(), 0);
  EXPECT_EQ(sel->GetThru(), 240);
  doc.ClearHints();
  ASSERT_TRUE(doc.DoCommand(new CTransposeCmd));
  // AddClip numbers keys upwards from 60 and the command adds 2 to selected events only: in a, 60
  // stays while 61 and 62 become 63 and 64; in b, 60 becomes 62 and 61 stays.
  EXPECT_EQ(Keys(a), (std::vector<int>{60, 63, 64}));
  EXPECT_EQ(Keys(b), (std::vector<int>{62, 61}));
  // Tracks 0 and 3 were copied (settings) and their clips (contents); the
  // three maps were copied unchanged and say nothing.
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"6:0", "6:3", "14:0", "14:3", "12:p"}));
  for (const Hint& h : doc.m_hints) EXPECT_EQ(h.pSender, nullptr);
  ASSERT_EQ(doc.m_history.GetSize(), 1);
  std::string menu;
  doc.m_history.GetUndoMenuText(menu);
  EXPECT_EQ(menu, "&Undo Transpose\tCtrl+Z");
  doc.m_history.GetRedoMenuText(menu);
  // With nothing to redo the name is empty, but the label keeps its trailing space and its key
  // part.
  EXPECT_EQ(menu, "&Redo \tCtrl+A");
}

TEST_F(CommandTest, UndoAndRedoGiveBackTheSameBytesAndRange) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120, 240, 360}, 480);
  AddClip(doc.m_pSeq, 2, {10, 20});
  doc.m_pSeq->GetMarkers()->Add(CMarkerEntry{100, CMarkerEntry::Ticks, "A1"});
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectEvent(a, 1);
  sel->SelectEvent(a, 3);
  const LONG from = sel->GetFrom(), thru = sel->GetThru();
  const LONG fromS = sel->GetFromSample(), thruS = sel->GetThruSample();
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(doc.DoCommand(new CTransposeCmd));
  const std::string after = Bytes(doc.m_pSeq);
  ASSERT_NE(before, after);
  // The range after the commit is recorded separately, because redo has to bring back this one and
  // not the range from before the command.
  const LONG afterFrom = sel->GetFrom(), afterThru = sel->GetThru();

  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_EQ(Keys(a), (std::vector<int>{60, 61, 62, 63}));
  EXPECT_EQ(sel->GetFrom(), from);
  EXPECT_EQ(sel->GetThru(), thru);
  EXPECT_EQ(sel->GetFromSample(), fromS);
  EXPECT_EQ(sel->GetThruSample(), thruS);
  // The same events are selected again.
  EXPECT_TRUE(sel->FindEvtSel(a)->Contains(1));
  EXPECT_TRUE(sel->FindEvtSel(a)->Contains(3));
  // Event 2 lies between the two selected ones, so a selection rebuilt from the time range alone
  // would wrongly include it.
  EXPECT_FALSE(sel->FindEvtSel(a)->Contains(2));

  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Bytes(doc.m_pSeq), after);
  EXPECT_EQ(sel->GetFrom(), afterFrom);
  EXPECT_EQ(sel->GetThru(), afterThru);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
}

TEST_F(CommandTest, UndoTwiceAndUndoOfNothingAreRefused) {
  CTestDoc doc;
  // On an empty history both calls return FALSE and the position stays at 0 instead of running
  // below it.
  EXPECT_FALSE(doc.m_history.Undo());
  EXPECT_FALSE(doc.m_history.Redo());
  EXPECT_EQ(doc.m_history.GetPos(), 0);
  CStream* a = AddClip(doc.m_pSeq, 0, {0});
  doc.GetSelection()->SelectEvent(a, 0);
  CTransposeCmd* cmd = new CTransposeCmd;
  ASSERT_TRUE(doc.DoCommand(cmd));
  // These calls go to the command directly, past the history, whose position does not move. They
  // must end with a Redo so that the command is in the done state the history expects when its own
  // Undo follows.
  EXPECT_TRUE(cmd->Undo());
  EXPECT_FALSE(cmd->Undo());
  EXPECT_FALSE(cmd->CanUndo());
  EXPECT_TRUE(cmd->CanRedo());
  EXPECT_TRUE(cmd->Redo());
  EXPECT_FALSE(cmd->Redo());
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_FALSE(doc.m_history.Undo());
  EXPECT_EQ(doc.m_history.GetPos(), 0);
}

TEST_F(CommandTest, ALinkedClipOnThreeTracksIsEditedOnce) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120});
  CStream* b = a->Clone(CTrack::Create(doc.m_pSeq, 4), CStream::CloneLinked);
  CStream* c = a->Clone(CTrack::Create(doc.m_pSeq, 7), CStream::CloneLinked);
  b->SetStartTime(960);
  c->SetStartTime(1920);
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectStream(a);
  sel->SelectStream(b);
  sel->SelectStream(c);
  doc.ClearHints();
  CTransposeCmd* cmd = new CTransposeCmd;
  ASSERT_TRUE(doc.DoCommand(cmd));
  // Three clips share two events, so the command is offered 2 and not 6. Were each clip edited in
  // turn, the first key would go from 60 to 66 instead of 62.
  EXPECT_EQ(cmd->m_nOffered, 2);  // each shared event once
  EXPECT_EQ(Keys(a), (std::vector<int>{62, 63}));
  EXPECT_EQ(Keys(b), (std::vector<int>{62, 63}));
  EXPECT_TRUE(a->IsLinkedTo(b) && a->IsLinkedTo(c));
  // Although the events are edited once, each of the three tracks gets its settings and contents
  // hints, since each one shows the changed clip.
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"6:0", "6:4", "6:7", "14:0", "14:4", "14:7", "12:p"}));
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Keys(c), (std::vector<int>{60, 61}));
  EXPECT_TRUE(a->IsLinkedTo(b) && a->IsLinkedTo(c));
}

TEST_F(CommandTest, AClipSharedWithAnotherSongIsUnsharedFirst) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120});
  CSeq* other = CSeq::Create();
  // The linked clone makes both songs share the same events. An edit made in place would therefore
  // change a song that this document's history knows nothing about.
  CStream* o = a->Clone(CTrack::Create(other, 0), CStream::CloneLinked);
  const std::string otherBefore = Bytes(other);
  doc.GetSelection()->SelectStream(a);
  ASSERT_TRUE(doc.DoCommand(new CTransposeCmd));
  EXPECT_EQ(Keys(a), (std::vector<int>{62, 63}));
  EXPECT_EQ(Keys(o), (std::vector<int>{60, 61}));
  EXPECT_EQ(Bytes(other), otherBefore);
  ASSERT_TRUE(doc.m_history.Undo());
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Bytes(other), otherBefore);
  // Clearing the history drops the events that the command kept for undo and redo. The other song
  // must not lose or change its own events through that.
  doc.m_history.Clear();
  EXPECT_EQ(Bytes(other), otherBefore);
  CSeq::Destroy(other);
}

TEST_F(CommandTest, AFailedCommandLeavesNoTrace) {
  struct Case {
    const char* name;
    bool failBody, failPrepare, removeSelectedTrack;
  };
  // Each row stops the command at a different stage: in Body, in Prepare, or while the selected
  // tracks are being copied. The expectations after it are the same for all three.
  const Case cases[] = {
      {"body", true, false, false},
      {"prepare", false, true, false},
      {"snapshot: a selected track is gone", false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    CStream* a = AddClip(doc.m_pSeq, 0, {0, 120});
    AddClip(doc.m_pSeq, 1, {0});
    CTrkEvtSelection* sel = doc.GetSelection();
    sel->SelectStream(a);
    ASSERT_TRUE(doc.DoCommand(new CRenameCmd));  // one entry to keep
    // Track 9 does not exist, so the copy of the selected tracks fails. It is added after the
    // rename, which needs a selection that can be copied.
    if (k.removeSelectedTrack) sel->m_tracks.Add(9);
    const std::string before = Bytes(doc.m_pSeq);
    const LONG from = sel->GetFrom(), thru = sel->GetThru();
    doc.ClearHints();
    CTransposeCmd* cmd = new CTransposeCmd;
    cmd->m_bFailBody = k.failBody;
    cmd->m_bFailPrepare = k.failPrepare;
    if (k.removeSelectedTrack) {
      // Do is called without the document so that the command outlives its failure and m_pSwapper
      // can be read. The test then owns the command and deletes it, whereas DoCommand deletes a
      // failed one itself.
      EXPECT_FALSE(cmd->Do(sel));
      EXPECT_EQ(cmd->m_pSwapper, nullptr);
      delete cmd;
    } else {
      EXPECT_FALSE(doc.DoCommand(cmd));  // deleted by the document
    }
    EXPECT_EQ(Bytes(doc.m_pSeq), before);
    EXPECT_TRUE(doc.m_hints.empty());
    EXPECT_EQ(doc.m_history.GetSize(), 1);
    EXPECT_EQ(doc.m_history.GetPos(), 1);
    EXPECT_EQ(sel->GetFrom(), from);
    EXPECT_EQ(sel->GetThru(), thru);
    // The rename committed earlier must still be undoable, which shows that the failure harmed
    // neither the entry nor the history's position.
    EXPECT_TRUE(doc.m_history.Undo());
  }
}

TEST_F(CommandTest, ANameChangeSendsOnlyTheTrackSettingsAndTheRange) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0, 120});
  doc.GetSelection()->SelectTrack(0, TRUE);
  doc.GetSelection()->SelectNone();
  // After SelectNone only the track number is put back, with no events selected. The track's
  // settings are then copied but not its clip, which is why no contents hint "14:0" is expected.
  doc.GetSelection()->m_tracks.Add(0);
  doc.ClearHints();
  ASSERT_TRUE(doc.DoCommand(new CRenameCmd));
  EXPECT_EQ(doc.m_pSeq->GetTrack(0)->m_strName, "Renamed");
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"6:0", "12:p"}));
  doc.ClearHints();
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(doc.m_pSeq->GetTrack(0)->m_strName, "");
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"6:0", "12:p"}));
}

TEST_F(CommandTest, DeletingATrackSendsTrackRemovedAndItsUndoTrackContents) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  CStream* victim = AddClip(doc.m_pSeq, 1, {0, 120});
  CTrack* live = doc.m_pSeq->GetTrack(1);
  const std::string before = Bytes(doc.m_pSeq);
  doc.GetSelection()->SelectStream(victim);
  doc.ClearHints();
  ASSERT_TRUE(doc.DoCommand(new CDeleteTrackCmd));
  EXPECT_EQ(doc.m_pSeq->GetTrack(1), nullptr);
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"17:1", "12:p"}));
  // The live selection must not keep an entry for a clip that has left the song.
  EXPECT_EQ(doc.GetSelection()->FindEvtSel(victim), nullptr);
  doc.ClearHints();
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(doc.m_pSeq->GetTrack(1), live);  // the same object comes back
  EXPECT_EQ(live->GetClip(0), victim);
  // Undo brings a whole track back, so it is announced as track contents (14) and not as the
  // reverse of the removal hint (17).
  EXPECT_EQ(doc.HintTexts(), (std::vector<std::string>{"14:1", "12:p"}));
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(doc.m_pSeq->GetTrack(1), nullptr);
}

TEST_F(CommandTest, ASwapWhoseMoveCannotBeMadeExchangesNothing) {
  CTestDoc doc;
  AddClip(doc.m_pSeq, 0, {0});
  AddClip(doc.m_pSeq, 1, {0, 120});
  ASSERT_TRUE(doc.DoCommand(new CDeleteTrackCmd));
  // Something outside the history puts a track 1 back: undo cannot move the
  // deleted track home.
  CTrack* squatter = CTrack::Create(doc.m_pSeq, 1);
  squatter->SetName("Squatter");
  const std::string before = Bytes(doc.m_pSeq);
  doc.ClearHints();
  EXPECT_FALSE(doc.m_history.Undo());
  // A refused undo leaves the position at 1, so the same step can be tried again. It succeeds
  // below once the number 1 is free.
  EXPECT_EQ(doc.m_history.GetPos(), 1);
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_TRUE(doc.m_hints.empty());
  CTrack::Delete(squatter);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_NE(doc.m_pSeq->GetTrack(1), nullptr);
}

TEST_F(CommandTest, ASelectionDestroyedUnderASnapshotLeavesUndoWorking) {
  CTestDoc doc;
  CStream* a = AddClip(doc.m_pSeq, 0, {0, 120});
  doc.GetSelection()->SelectStream(a);
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(doc.DoCommand(new CTransposeCmd));
  const std::string after = Bytes(doc.m_pSeq);
  // Reset replaces the selection the command was run with, so undo and redo must not rely on that
  // object still existing. Only the song's bytes are compared from here on.
  doc.m_holder.Reset(doc.m_pSeq);  // the document's contents were re-made
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Bytes(doc.m_pSeq), after);
}

TEST_F(CommandTest, StripMenuAccel) {
  struct Case {
    const char* in;
    BOOL japanese;
    const char* out;
  };
  // A tab or a backspace ends the name, so "Sl&ide\bRight" gives "Slide". Without the Japanese
  // flag every ampersand goes, even a doubled one: "R&&B" gives "RB". With it, only a complete
  // "(&X)" group is cut: "A(&B)C(&D" loses "(&B)" but keeps the unclosed "(&D", and the lone
  // ampersand in "Tom & Jerry" stays.
  const Case cases[] = {
      {"&Transpose...\tCtrl+T", FALSE, "Transpose"},
      {"&Quantize\tCtrl+0", FALSE, "Quantize"},
      {"Fit to &Time...", FALSE, "Fit to Time"},
      {"Sl&ide\bRight", FALSE, "Slide"},
      {"R&&B", FALSE, "RB"},
      {"Transpose(&T)...\tCtrl+T", TRUE, "Transpose"},
      {"A(&B)C(&D", TRUE, "AC(&D"},
      {"Tom & Jerry(&J)", TRUE, "Tom & Jerry"},
      {"", FALSE, ""},
  };
  for (const Case& k : cases) {
    std::string s = k.in;
    CCommand::StripMenuAccel(s, k.japanese);
    EXPECT_EQ(s, k.out) << k.in;
  }
  EXPECT_STREQ(CCommand::NameFromMenu(CTransposeCmd::Id), "Transpose");
  // An id the lookup does not know gives an empty string, not a null pointer, so callers can use
  // the result as text.
  EXPECT_STREQ(CCommand::NameFromMenu(1), "");
}
