// The Track menu's property commands, Kill and Wipe on a song document: what
// each sets in the track, what it records, the values a script may give,
// the track it creates, and that one Undo takes each back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "CCmdSetTrackProperty.h"
#include "CCmdTrackBank.h"
#include "CCmdTrackChan.h"
#include "CCmdTrackKeyPlus.h"
#include "CCmdTrackKill.h"
#include "CCmdTrackMute.h"
#include "CCmdTrackName.h"
#include "CCmdTrackPan.h"
#include "CCmdTrackPatch.h"
#include "CCmdTrackVelPlus.h"
#include "CCmdTrackVolume.h"
#include "CCmdTrackWipe.h"
#include "CDialog.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackCommands.h"
#include "DialogTestSupport.h"
#include "EditCommandTestSupport.h"
#include "TrackCommandTestSupport.h"
#include "MacroRecord.h"
#include "TransportRes.h"

using namespace undotest;

namespace {

// Drives the track property commands along two paths and checks the song after each. Scripts go
// through RunKsl, which gives a reply and leaves an error text in m_box; menu commands go through
// RunMenu, which answers the dialog and then files or deletes the command. The lines a command
// records gather in m_lines, and Bytes(Seq()) is compared before and after to show that a song is
// unchanged. Several loops rely on Undo to give the next case a clean start, so the order of steps
// in them matters.
class TrackPropertyTest : public CTrackDocTest {
 protected:
  // Runs the menu form with the dialog answered by typing text and OK
  // (null: Cancel); files the command as the document does.
  BOOL RunMenu(CCommand* cmd, const char* pszTyped) {
    // With no text any dialog is cancelled. Kill and Wipe are run that way and still have to
    // succeed, so they cannot depend on an answer.
    CDialog::SetModalHook([&](CDialog* d) {
      if (pszTyped) d->SetDlgItemText(IDC_SINGLE_VALUE, pszTyped);
      dlgtest::Press(d, pszTyped ? IDOK : IDCANCEL);
    });
    const BOOL ok = cmd->Execute(m_doc->GetSelection());
    CDialog::SetModalHook(nullptr);
    // RunMenu takes over the command: the history gets it if it succeeded and can be undone,
    // otherwise it is deleted here. Callers therefore pass a new object each time and keep no
    // pointer to it.
    if (ok && cmd->CanUndo())
      m_doc->GetUndoHistory().Add(cmd);
    else
      delete cmd;
    return ok;
  }
};

// A port that exists is kept. One beyond the MIDI ports wraps round, 20 % 16 = 4. A negative one
// wraps over the audio outputs by its index -port - 1: for -3 that is 2, 2 % 2 = 0, which is port
// -1 again. Where there are no ports of the kind asked for, the answer is 0.
TEST(TrackScriptPort, FoldsOntoThePortsThereAre) {
  struct Case {
    int port, midi, audio, want;
  } cases[] = {
      {20, 16, 2, 4}, {15, 16, 2, 15}, {0, 16, 2, 0},  {-3, 16, 2, -1}, {-1, 16, 2, -1},
      {-2, 16, 2, -2}, {7, 0, 2, 0},   {-5, 16, 0, 0},
      {INT_MAX, 16, 2, INT_MAX % 16}, {INT_MIN, 16, 3, -(INT_MAX % 3) - 1},
  };
  // INT_MIN has no positive counterpart in an int, but its index -(port + 1) is INT_MAX and fits.
  // Over 3 outputs, INT_MAX % 3 = 1 gives port -2.
  for (const Case& c : cases)
    EXPECT_EQ(c.want, FoldScriptPort(c.port, c.midi, c.audio)) << c.port << " over " << c.midi << "/" << c.audio;
}

// Each script form sets its property on the track it names, creating it;
// a value outside the dialog's range is script error 14 and the song is
// left as it was (no track made, nothing in the undo history).
TEST_F(TrackPropertyTest, ScriptValuesWithinTheDialogRangesSetTheTrackAndOthersFailWithError14) {
  struct Case {
    const char* name;
    int value;
    bool ok;
    std::function<int(CTrack*)> get;
  };
  // The getters read the stored fields directly. A script gives the stored value without any
  // shift, so channel 15 must be found as 15.
  auto chan = [](CTrack* t) { return t->m_nChannel; };
  auto key = [](CTrack* t) { return t->m_nKeyPlus; };
  auto vel = [](CTrack* t) { return t->m_nVelPlus; };
  auto bank = [](CTrack* t) { return t->m_nBank; };
  auto patch = [](CTrack* t) { return t->m_nPatch; };
  auto vol = [](CTrack* t) { return t->m_nVolume; };
  auto pan = [](CTrack* t) { return t->m_nPan; };
  auto time = [](CTrack* t) { return t->m_nTimePlus; };
  // Several rows set a limit against the value just past it: channel 15 and 16, Key+ -127 and
  // -128, bank 16383 and 16384, patch 127 and 128. Channel also takes -1 but not -2. The two large
  // Time+ values both pass.
  const Case cases[] = {
      {"TrackChannel", 15, true, chan},   {"TrackChannel", -1, true, chan},   {"TrackChannel", 16, false, chan},
      {"TrackChannel", -2, false, chan},  {"TrackKey+", -127, true, key},     {"TrackKey+", 128, false, key},
      {"TrackKey+", -128, false, key},    {"TrackVel+", 127, true, vel},      {"TrackVel+", -128, false, vel},
      {"TrackBank", 16383, true, bank},   {"TrackBank", 16384, false, bank},  {"TrackBank", -2, false, bank},
      {"TrackPatch", 127, true, patch},   {"TrackPatch", 128, false, patch},  {"TrackVolume", 0, true, vol},
      {"TrackVolume", 128, false, vol},   {"TrackPan", 64, true, pan},        {"TrackPan", -2, false, pan},
      {"TrackTime+", -100000, true, time}, {"TrackTime+", 2000000000, true, time},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + " " + std::to_string(c.value);
    // Track 9 does not exist at this point in any round: a good value is undone below, and a
    // refused one makes no track.
    const std::string before = Bytes(Seq());
    const std::string reply = RunKsl("(" + what + " 9)");
    if (c.ok) {
      EXPECT_EQ("NIL", reply) << what << ": " << m_box;
      // Stops the test here if the track is missing, because the getter below dereferences it.
      ASSERT_NE(nullptr, Track(9)) << what;
      EXPECT_EQ(c.value, c.get(Track(9))) << what;
      ASSERT_TRUE(m_doc->GetUndoHistory().Undo()) << what;
      EXPECT_EQ(nullptr, Track(9)) << what << ": Undo removes the track it made";
    } else {
      EXPECT_EQ("#ERROR#", reply) << what;
      // Position 0 means that the message begins with this text; what follows it is left open.
      EXPECT_EQ(0u, m_box.find("KSL Error 014:")) << what << ": " << m_box;
      EXPECT_EQ(nullptr, Track(9)) << what;
      EXPECT_EQ(before, Bytes(Seq())) << what;
    }
  }
}

// The script value says whether the track is active, so 0 mutes and 1 unmutes. With -1 and no
// track number the selected tracks are toggled, each from its own state. The menu toggle differs:
// it brings all its tracks to one common state.
TEST_F(TrackPropertyTest, TrackActiveMutesUnmutesTogglesEachTrackFromItsOwnStateAndRefusesOtherValues) {
  MakeTrack(3);
  EXPECT_EQ("NIL", RunKsl("(TrackActive 0 3)")) << m_box;
  EXPECT_TRUE(Track(3)->m_bMute);
  EXPECT_EQ("NIL", RunKsl("(TrackActive 1 3)")) << m_box;
  EXPECT_FALSE(Track(3)->m_bMute);
  // Toggled one by one: the muted one comes back, the other goes quiet.
  MakeTrack(4)->SetMute(TRUE);
  m_doc->GetSelection()->SelectTrack(3, TRUE);
  m_doc->GetSelection()->SelectTrack(4, TRUE);
  EXPECT_EQ("NIL", RunKsl("(TrackActive -1)")) << m_box;
  EXPECT_TRUE(Track(3)->m_bMute);
  EXPECT_FALSE(Track(4)->m_bMute);
  // Taken after the toggles, so the comparison covers only the refused call.
  const std::string before = Bytes(Seq());
  RunKsl("(TrackActive 5 3)");
  EXPECT_EQ(before, Bytes(Seq())) << "5 is neither on, off nor toggle";
  EXPECT_TRUE(Track(3)->m_bMute);
  // Archive follows the same rule over the selection.
  EXPECT_EQ("NIL", RunKsl("(TrackArchive 0)")) << m_box;
  EXPECT_TRUE(Track(3)->m_bArchive && Track(4)->m_bArchive);
  EXPECT_EQ("NIL", RunKsl("(TrackArchive 1)")) << m_box;
  EXPECT_FALSE(Track(3)->m_bArchive || Track(4)->m_bArchive);
}

TEST_F(TrackPropertyTest, AScriptCallWithAWrongArgumentCountIsError3) {
  // The refused script asks for channel 1, so the 4 would be lost if the call took effect in spite
  // of its extra argument.
  MakeTrack(0)->SetChannel(4);
  EXPECT_EQ("#ERROR#", RunKsl("(TrackChannel 1 0 0)"));
  EXPECT_EQ(0u, m_box.find("KSL Error 003:")) << m_box;
  EXPECT_EQ(4, Track(0)->m_nChannel);
}

// Typing 1 stores 0, and typing 0 stores -1. The recorded line carries the stored value, so it can
// be run as a script without being converted.
TEST_F(TrackPropertyTest, TheChannelDialogShowsOneMoreThanItStoresAndRecordsTheStoredValue) {
  MakeTrack(0);
  m_doc->SetCurrentTrack(0);
  ASSERT_TRUE(RunMenu(new CCmdTrackChan, "1"));
  EXPECT_EQ(0, Track(0)->m_nChannel);
  ASSERT_EQ(1u, m_lines.size());
  EXPECT_NE(std::string::npos, m_lines[0].find("(TrackChannel 0 -1)")) << m_lines[0];
  ASSERT_TRUE(RunMenu(new CCmdTrackChan, "0"));
  EXPECT_EQ(-1, Track(0)->m_nChannel);
  EXPECT_FALSE(RunMenu(new CCmdTrackChan, nullptr));
  EXPECT_EQ(2u, m_lines.size()) << "Cancel records nothing";
  // The cancelled command never reached the history, so this Undo takes back the second change,
  // from -1 to 0.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(0, Track(0)->m_nChannel);
}

TEST_F(TrackPropertyTest, NameChangesTheSelectedTracksOrElseOnlyTheCurrentOne) {
  for (int n : {1, 2, 3}) MakeTrack(n)->SetName("old");
  m_doc->SetCurrentTrack(3);
  // Nothing is selected yet, so the name goes to the current track 3 alone.
  ASSERT_TRUE(RunMenu(new CCmdTrackName, "Lead"));
  EXPECT_EQ("Lead", Track(3)->m_strName);
  EXPECT_EQ("old", Track(1)->m_strName);
  ASSERT_FALSE(m_lines.empty());
  EXPECT_NE(std::string::npos, m_lines.back().find("(TrackName \"Lead\" -1)")) << m_lines.back();
  m_doc->GetSelection()->SelectTrack(1, TRUE);
  m_doc->GetSelection()->SelectTrack(2, TRUE);
  MakeTrack(4)->SetName("kept");
  // The flag keeps the track out of the rename although it is selected, while the other selected
  // tracks still change and the command succeeds.
  Track(4)->m_bConsoleAutomation = TRUE;
  m_doc->GetSelection()->SelectTrack(4, TRUE);
  ASSERT_TRUE(RunMenu(new CCmdTrackName, "Pad"));
  EXPECT_EQ("Pad", Track(1)->m_strName);
  EXPECT_EQ("Pad", Track(2)->m_strName);
  EXPECT_EQ("Lead", Track(3)->m_strName) << "the current track is not selected";
  EXPECT_EQ("kept", Track(4)->m_strName) << "a track the console's automation drives keeps its name";
  // One Undo covers both renamed tracks. Track 3 got its name from the earlier command, which
  // stays in the history.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ("old", Track(1)->m_strName);
  EXPECT_EQ("old", Track(2)->m_strName);
}

TEST_F(TrackPropertyTest, MenuValuesAreRecordedAndTheMissingCurrentTrackIsCreated) {
  struct Case {
    std::function<CCommand*()> make;
    const char* typed;
    // The value followed by -1, which the menu form writes in place of a track number.
    const char* line;
    std::function<int(CTrack*)> get;
    int want;
  };
  const Case cases[] = {
      {[] { return new CCmdTrackKeyPlus; }, "-12", "(TrackKey+ -12 -1)", [](CTrack* t) { return t->m_nKeyPlus; }, -12},
      {[] { return new CCmdTrackVelPlus; }, "20", "(TrackVel+ 20 -1)", [](CTrack* t) { return t->m_nVelPlus; }, 20},
      {[] { return new CCmdTrackBank; }, "200", "(TrackBank 200 -1)", [](CTrack* t) { return t->m_nBank; }, 200},
      {[] { return new CCmdTrackPatch; }, "5", "(TrackPatch 5 -1)", [](CTrack* t) { return t->m_nPatch; }, 5},
      {[] { return new CCmdTrackVolume; }, "90", "(TrackVolume 90 -1)", [](CTrack* t) { return t->m_nVolume; }, 90},
      {[] { return new CCmdTrackPan; }, "0", "(TrackPan 0 -1)", [](CTrack* t) { return t->m_nPan; }, 0},
  };
  // Track 12 is only a number so far. Each command has to create the track, and the Undo at the
  // end of the round removes it for the next case.
  m_doc->SetCurrentTrack(12);
  for (const Case& c : cases) {
    ASSERT_EQ(nullptr, Track(12));
    m_lines.clear();
    ASSERT_TRUE(RunMenu(c.make(), c.typed)) << c.line;
    ASSERT_NE(nullptr, Track(12)) << c.line;
    EXPECT_EQ(c.want, c.get(Track(12))) << c.line;
    ASSERT_EQ(1u, m_lines.size()) << c.line;
    EXPECT_NE(std::string::npos, m_lines[0].find(c.line)) << m_lines[0];
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
    EXPECT_EQ(nullptr, Track(12)) << c.line;
  }
}

TEST_F(TrackPropertyTest, KillRemovesTheTracksAndWipeTheirClipsEachUndoneByOneUndo) {
  AddClip(Seq(), 1, {0, 120});
  AddClip(Seq(), 2, {0});
  MakeTrack(3)->SetName("empty");
  MakeTrack(5)->SetName("kept");
  // A setting that has nothing to do with clips, used below to show that Wipe leaves it alone.
  Track(2)->SetPatch(33);
  m_doc->GetSelection()->SelectTrack(1, TRUE);
  m_doc->GetSelection()->SelectTrack(2, TRUE);
  m_doc->SetCurrentTrack(3);
  // One snapshot serves both commands, because the Undo of Wipe has to bring the song back to it
  // before Kill runs.
  const std::string before = Bytes(Seq());

  ASSERT_TRUE(RunMenu(new CCmdTrackWipe, nullptr));
  ASSERT_NE(nullptr, Track(1));
  ASSERT_NE(nullptr, Track(2));
  EXPECT_EQ(0, Track(1)->GetClipCount());
  EXPECT_EQ(0, Track(2)->GetClipCount());
  EXPECT_EQ(33, Track(2)->m_nPatch) << "the settings stay";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Bytes(Seq()));

  ASSERT_TRUE(RunMenu(new CCmdTrackKill, nullptr));
  EXPECT_EQ(nullptr, Track(1));
  EXPECT_EQ(nullptr, Track(2));
  EXPECT_NE(nullptr, Track(3)) << "the current track is not selected";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(before, Bytes(Seq()));
  // The tracks stay killed from here on, so the last part of the test works on tracks 3 and 5
  // only.
  ASSERT_TRUE(m_doc->GetUndoHistory().Redo());
  EXPECT_EQ(nullptr, Track(1));

  // Without a selection the current track goes, and a missing one fails.
  m_doc->GetSelection()->SelectNone();
  ASSERT_TRUE(RunMenu(new CCmdTrackKill, nullptr));
  EXPECT_EQ(nullptr, Track(3));
  EXPECT_NE(nullptr, Track(5));
  // The current number is still 3, but its track is gone. The command must fail and not turn to
  // another track, so track 5 is checked again.
  EXPECT_FALSE(RunMenu(new CCmdTrackKill, nullptr));
  EXPECT_NE(nullptr, Track(5));
}

// Each toggle sets or clears its flag on every selected track and the
// current one, and records the value it set per track: the recorded lines,
// replayed over any other state, give the same tracks.
TEST_F(TrackPropertyTest, TogglesRecordTheValueTheySetSoAReplayGivesTheSameState) {
  struct Case {
    CTrackCommands::Flag flag;
    const char* name;
    std::function<BOOL(CTrack*)> get;
    std::function<void(CTrack*, BOOL)> set;
  };
  const Case cases[] = {
      {CTrackCommands::Muted, "TrackActive", [](CTrack* t) { return t->m_bMute; },
       [](CTrack* t, BOOL b) { t->SetMute(b); }},
      {CTrackCommands::Archived, "TrackArchive", [](CTrack* t) { return t->m_bArchive; },
       [](CTrack* t, BOOL b) { t->SetArchive(b); }},
      {CTrackCommands::Soloed, "TrackSolo", [](CTrack* t) { return t->m_bSolo; },
       [](CTrack* t, BOOL b) { t->SetSolo(b); }},
      {CTrackCommands::Armed, "TrackRecordEnable", [](CTrack* t) { return t->m_bArmed; },
       [](CTrack* t, BOOL b) { t->SetRecordArm(b); }},
  };
  MakeTrack(1);
  MakeTrack(2);
  MakeTrack(6);
  m_doc->GetSelection()->SelectTrack(1, TRUE);
  m_doc->GetSelection()->SelectTrack(2, TRUE);
  // Track 2 is both selected and current. It must be handled once only: a second toggle would undo
  // the first, and the count of two lines below would be wrong.
  m_doc->SetCurrentTrack(2);
  for (const Case& c : cases) {
    // Track 1 is off and track 2 on. If one of the tracks is off, all go on; only when all are on
    // do they go off. Track 6 is neither selected nor current and shows that others are left
    // alone.
    c.set(Track(1), FALSE);
    c.set(Track(2), TRUE);
    c.set(Track(6), FALSE);
    m_lines.clear();
    CTrackCommands::ToggleFlag(m_doc, c.flag);
    EXPECT_TRUE(c.get(Track(1)) && c.get(Track(2))) << c.name << ": one was off, so both go on";
    EXPECT_FALSE(c.get(Track(6))) << c.name;
    ASSERT_EQ(2u, m_lines.size()) << c.name;
    // The value 0 turns the flag on for all four commands. The line names its track by number, so
    // it does not depend on what is selected when it is run.
    EXPECT_NE(std::string::npos, m_lines[0].find(std::string("(") + c.name + " 0 1)")) << m_lines[0];
    EXPECT_NE(std::string::npos, m_lines[1].find(std::string("(") + c.name + " 0 2)")) << m_lines[1];
    // Replayed over the other state, the lines set the flags again.
    const std::vector<std::string> on = m_lines;
    c.set(Track(1), FALSE);
    c.set(Track(2), TRUE);
    // Without a selection the replay can only find its tracks by the numbers in the lines.
    m_doc->GetSelection()->SelectNone();
    for (const std::string& line : on) EXPECT_EQ("NIL", RunKsl(line)) << line << ": " << m_box;
    EXPECT_TRUE(c.get(Track(1)) && c.get(Track(2))) << c.name << " replayed";
    // The second toggle needs the selection again. Both flags are on from the replay, so this time
    // they go off and value 1 is recorded.
    m_doc->GetSelection()->SelectTrack(1, TRUE);
    m_doc->GetSelection()->SelectTrack(2, TRUE);
    m_lines.clear();
    CTrackCommands::ToggleFlag(m_doc, c.flag);
    EXPECT_FALSE(c.get(Track(1)) || c.get(Track(2))) << c.name << ": both on, so both go off";
    ASSERT_EQ(2u, m_lines.size()) << c.name;
    EXPECT_NE(std::string::npos, m_lines[1].find(std::string("(") + c.name + " 1 2)")) << m_lines[1];
  }
}

}  // namespace
