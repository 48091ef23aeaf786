// Deglitch, Fit Improvisation and Fit to Time over real songs: which notes
// Deglitch removes and what its dialog shows and keeps, a played tap track
// turned into a tempo map, a range fitted to a new end by its tempos or by
// its event times, the Fit to Time dialog's own time format, and undo giving
// every song back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CCmdDeglitch.h"
#include "CCmdFitImprovisation.h"
#include "CCmdFitToTime.h"
#include "CDeglitchDlg.h"
#include "CDialog.h"
#include "CFitToTimeDlg.h"
#include "CMeterKeyMap.h"
#include "CProperty.h"
#include "CRegKey.h"
#include "DialogTestSupport.h"
#include "EditCmdsRes.h"
#include "Ksl.h"
#include "MacroRecord.h"
#include "RetimeTestSupport.h"
#include "testsupport/TestEnv.h"
#include "EditCommandTestSupport.h"

using namespace undotest;
using namespace retimetest;

namespace {

// Compared with the whole text of a message box, so a change of wording in the program shows up
// here.
const char kTempoRange[] = "Required tempo exceeds available range.";
const char kInvalid[] = "Invalid value.";

// The commands and dialogs keep state for the whole process: the modal hook, the settings, the
// message box log, the remembered unit and two time format flags. The fixture brings these to a
// known start and undoes a test's changes, so that the tests do not depend on their order.
class RetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDialog::SetModalHook(nullptr);
    fmtest::ClearSettingsDir();
    AfxClearMessageBoxLog();
    CDeglitchDlg::SetRememberedUnit(CDeglitchDlg::UnitMsecs);
    m_nFitFormat = CFitToTimeDlg::GetOwnTimeFormat();
    m_nTimes = g_bTimesAsSmpte;
  }
  // The modal hook and the macro recorder hold lambdas that refer to a test's local variables, so
  // both must be gone before the next test, also when an assertion ended this one early.
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    SetMacroRecorder(nullptr);
    CDeglitchDlg::SetRememberedUnit(CDeglitchDlg::UnitMsecs);
    CFitToTimeDlg::SetOwnTimeFormat(m_nFitFormat);
    g_bTimesAsSmpte = m_nTimes;
    fmtest::ClearSettingsDir();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : AfxMessageBoxLog()) out.push_back(b.text);
    return out;
  }
  int m_nFitFormat = 1;
  int m_nTimes = 0;
};

// Gives the keys of the notes in stream order and skips other events, so that one list shows both
// which notes are left and their order.
std::vector<int> NoteKeys(CStream* c) {
  std::vector<int> k;
  for (int i = 0; i < c->GetEventCount(); i++)
    if (c->GetEventRef(i)->GetType() == CEvent::Note) k.push_back(c->GetEventRef(i)->GetKey());
  return k;
}

std::string Text(CWnd* d, int id) {
  CString s;
  d->GetDlgItem(id)->GetWindowText(s);
  return s.GetString();
}

std::string KeyName(int key) {
  CString s;
  CPropPitch(key).ToString(s, nullptr);
  return s.GetString();
}

// Gives 0xDEAD when the value is missing, so a test can tell a setting that was not written from
// one written as 0.
DWORD Setting(const char* name) {
  CRegKey key("", FALSE, REGHIVE_CURRENT_USER);
  return key.GetDword(name, 0xDEAD);
}

// An event that has a duration but is not a note, for checking that durations are scaled by field
// and not just for notes.
CEvent Hairpin(LONG t, WORD dur) {
  CEvent e;
  e.Init(CEvent::Hairpin, (DWORD)t);
  e.SetNoteDuration(dur);
  return e;
}

}  // namespace

// ---- Deglitch

TEST_F(RetimeTest, DeglitchRemovesOnlyTheNotesPastAThreshold) {
  // The thresholds themselves are kept: a note goes when it is shorter than the duration, higher
  // than the pitch or softer than the velocity. The off values follow from that, since nothing is
  // shorter or softer than 0 or higher than 127. With velocity 20 the notes at 10 and 19 go and
  // the one at 20 stays.
  struct Case {
    const char* name;
    int duration, pitch, velocity;  // as the command holds them (off: 0, 127, 0)
    std::vector<int> kept;
  };
  // Keys 60.. in order: velocity 10, 19, 20, 100, 100, 100; durations 60,
  // 60, 60, 11, 12, 60; the last note is key 73 (the others 60..64).
  const Case cases[] = {
      {"only velocity 20", 0, 127, 20, {62, 63, 64, 73}},
      {"no box", 0, 127, 0, {60, 61, 62, 63, 64, 73}},
      {"50 ms at 120.00 BPM and 120 tpq is 12 ticks", 50, 127, 0, {60, 61, 62, 64, 73}},
      {"higher than 72", 0, 72, 0, {60, 61, 62, 63, 64}},
      {"all three", 50, 72, 20, {62, 64}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    ASSERT_TRUE(doc.m_pSeq->SetTimebase(120));
    SetTempos(doc.m_pSeq, {{0, 12000}});
    // Both controllers lie inside the selection, and the first ends in a 1, below the velocity
    // limit of 20; a filter that did not look at the event type first could take it for a soft
    // note.
    CStream* c = ClipOf(doc.m_pSeq, 0,
                        {Note(0, 60, 10), Note(100, 61, 19), Note(200, 62, 20), Note(300, 63, 100, 11),
                         Note(400, 64, 100, 12), Note(500, 73, 100), Ctrl(50, 7, 1), Ctrl(60, 7, 127)});
    SelectRange(doc, {0}, 0, 1000);
    const std::string before = Bytes(doc.m_pSeq);
    auto* cmd = new CCmdDeglitch;
    cmd->m_nMinDuration.m_nValue = k.duration;
    cmd->m_MaxPitch.m_nValue = k.pitch;
    cmd->m_nMinVelocity.m_nValue = k.velocity;
    // Qualified, because inside a test body plain Run would name the member of ::testing::Test.
    ASSERT_TRUE(retimetest::Run(doc, cmd));
    EXPECT_EQ(k.kept, NoteKeys(c));
    // Eight events less six notes leaves the two controllers, plus the notes the case keeps. In
    // the last case that is 2 + 2 = 4.
    EXPECT_EQ(8 - 6 + (int)k.kept.size(), c->GetEventCount()) << "the controllers stay";
    ExpectUndoRedo(doc, before);
  }
}

TEST_F(RetimeTest, DeglitchConvertsTheDurationWithTheTempoAtEachNote) {
  // 50 ms is 12 ticks at 120.00 BPM and 6 at 60.00 (timebase 120).
  CTestDoc doc;
  ASSERT_TRUE(doc.m_pSeq->SetTimebase(120));
  SetTempos(doc.m_pSeq, {{0, 12000}, {480, 6000}});
  // The note at 0 has 8 ticks where 12 are needed and goes. The one at 600 has the same 8 ticks,
  // but the slower tempo asks for 6, so it stays. The one at 700 has 5 and goes. One conversion
  // for the whole range would get one of the first two wrong.
  CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60, 100, 8), Note(600, 61, 100, 8), Note(700, 62, 100, 5)});
  SelectRange(doc, {0}, 0, 1000);
  auto* cmd = new CCmdDeglitch;
  cmd->m_nMinDuration.m_nValue = 50;
  cmd->m_nMinVelocity.m_nValue = 0;
  ASSERT_TRUE(retimetest::Run(doc, cmd));
  EXPECT_EQ((std::vector<int>{61}), NoteKeys(c));
}

// Tempos are in hundredths of a BPM, so ticks are ms x tempo x tpq / 6000000, rounded to the
// nearest: 50 x 12000 x 120 / 6000000 = 12. The last case gives 68264.6, which becomes 68265, and
// must come back as 500 ms.
TEST_F(RetimeTest, DeglitchMillisecondsAndTicksConvertInSixtyFourBits) {
  struct Case {
    LONGLONG ms, tempo, tpq;
    LONG ticks;
  } cases[] = {
      {50, 12000, 120, 12},
      {1, 12000, 120, 0},              // 0.24 rounds down
      {3, 12000, 120, 1},              // 0.72 rounds up
      {500, 25000, 0x7FFF, 68265},     // 500 x 25000 x 32767 needs more than 32 bits
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.ticks, CCmdDeglitch::MsecsToTicks(k.ms, k.tempo, k.tpq)) << k.ms << " ms";
  }
  EXPECT_EQ(50, CCmdDeglitch::TicksToMsecs(12, 12000, 120));
  EXPECT_EQ(500, CCmdDeglitch::TicksToMsecs(68265, 25000, 0x7FFF));
}

TEST_F(RetimeTest, TheDeglitchDialogShowsTheScanAndKeepsOnlyCheckedAmounts) {
  CTestDoc doc;
  ASSERT_TRUE(doc.m_pSeq->SetTimebase(120));
  SetTempos(doc.m_pSeq, {{0, 12000}});
  // Each extreme sits on a different property: key 70 is the highest, 33 the lowest velocity and
  // 24 ticks the shortest. The dialog has to show these three before it removes anything.
  ClipOf(doc.m_pSeq, 0, {Note(0, 64, 90, 30), Note(100, 70, 33, 24), Note(200, 52, 100, 60)});
  SelectRange(doc, {0}, 0, 1000);
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  std::vector<std::string> shown;
  // Called in place of the modal loop while DoCommand runs. It reads the fields first, as the
  // dialog filled them, and then acts as the user.
  CDialog::SetModalHook([&](CDialog* d) {
    shown = {Text(d, IDC_DEGLITCH_HIGHEST), Text(d, IDC_DEGLITCH_LOWEST), Text(d, IDC_DEGLITCH_SHORTEST),
             Text(d, IDC_DEGLITCH_GUITAR), Text(d, IDC_DEGLITCH_DURATION)};
    // Only velocity, at 40: the duration typed goes nowhere.
    d->CheckDlgButton(IDC_DEGLITCH_USE_VELOCITY, BST_CHECKED);
    d->SetDlgItemText(IDC_DEGLITCH_VELOCITY, "40");
    d->SetDlgItemText(IDC_DEGLITCH_DURATION, "77");
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(doc.DoCommand(new CCmdDeglitch));
  // 24 ticks at 120.00 BPM and 120 tpq are 100 ms.
  EXPECT_EQ((std::vector<std::string>{KeyName(70), "33", "100 msec",
                                      "[Guitar Range is " + KeyName(40) + " to " + KeyName(85) + "]", "10"}),
            shown);
  // Amounts without a check mark are recorded as their off values, 0 and 127, so replaying the
  // line does the same as the dialog did, and the 77 typed leaves no trace.
  EXPECT_EQ((std::vector<std::string>{"(EditDeglitch 0 127 40 )"}), lines);
  // Key 70 with velocity 33 lies under 40 and goes; the other two have 90 and 100.
  EXPECT_EQ(NoteKeys(doc.m_pSeq->GetTrack(0)->GetClip(0)), (std::vector<int>{64, 52}));
  EXPECT_EQ(0xDEADu, Setting("DeglitchAmt")) << "not checked: not written";
  EXPECT_EQ(0xDEADu, Setting("DeglitchPitch"));
  EXPECT_EQ(40u, Setting("DeglitchVelocity"));
  EXPECT_EQ(0u, Setting("DeglitchUseDuration"));
  EXPECT_EQ(0u, Setting("DeglitchUsePitch"));
  EXPECT_EQ(1u, Setting("DeglitchUseVelocity"));

  // The next dialog starts from the settings; in ticks, the duration and the
  // shortest note show as ticks, and OK gives milliseconds back.
  CDialog::SetModalHook([&](CDialog* d) {
    // The check mark and the amount come from the settings written by the first OK. The command
    // now works on the two notes that are left, of 30 and 60 ticks.
    EXPECT_EQ(BST_CHECKED, d->IsDlgButtonChecked(IDC_DEGLITCH_USE_VELOCITY));
    EXPECT_EQ("40", Text(d, IDC_DEGLITCH_VELOCITY));
    dlgtest::Press(d, IDC_DEGLITCH_TICKS);
    d->CheckRadioButton(IDC_DEGLITCH_TICKS, IDC_DEGLITCH_MSECS, IDC_DEGLITCH_TICKS);
    shown = {Text(d, IDC_DEGLITCH_SHORTEST), Text(d, IDC_DEGLITCH_DURATION)};
    d->CheckDlgButton(IDC_DEGLITCH_USE_DURATION, BST_CHECKED);
    d->SetDlgItemText(IDC_DEGLITCH_DURATION, "48");  // 200 ms
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(doc.DoCommand(new CCmdDeglitch));
  EXPECT_EQ((std::vector<std::string>{"30 Ticks", "2"}), shown) << "10 ms are 2.4 ticks";
  // The command and its setting hold milliseconds whatever unit the dialog shows: 48 x 6000000 /
  // (12000 x 120) = 200. The velocity of 40 is still checked and goes along.
  EXPECT_EQ("(EditDeglitch 200 127 40 )", lines.back());
  EXPECT_EQ(200u, Setting("DeglitchAmt"));
  EXPECT_EQ(CDeglitchDlg::UnitTicks, CDeglitchDlg::GetRememberedUnit());
  EXPECT_EQ(NoteKeys(doc.m_pSeq->GetTrack(0)->GetClip(0)), (std::vector<int>{52})) << "30 ticks are shorter than 48";
}

TEST_F(RetimeTest, TheDeglitchDialogSaysNoneForAnEmptySelectionAndCancelChangesNothing) {
  CTestDoc doc;
  // The selection is not empty of events, just of notes: a controller must not count for the
  // highest, lowest or shortest.
  ClipOf(doc.m_pSeq, 0, {Ctrl(0, 7, 1)});
  SelectRange(doc, {0}, 0, 1000);
  const std::string before = Bytes(doc.m_pSeq);
  std::vector<std::string> shown;
  CDialog::SetModalHook([&](CDialog* d) {
    shown = {Text(d, IDC_DEGLITCH_HIGHEST), Text(d, IDC_DEGLITCH_LOWEST), Text(d, IDC_DEGLITCH_SHORTEST)};
    d->CheckDlgButton(IDC_DEGLITCH_USE_VELOCITY, BST_CHECKED);
    dlgtest::Press(d, IDCANCEL);
  });
  // A cancelled dialog makes the command return FALSE, and no entry goes into the undo history.
  EXPECT_FALSE(doc.DoCommand(new CCmdDeglitch));
  EXPECT_EQ((std::vector<std::string>{"None", "None", "None"}), shown);
  EXPECT_EQ(before, Bytes(doc.m_pSeq));
  EXPECT_EQ(0xDEADu, Setting("DeglitchUseVelocity")) << "Cancel writes no setting";
  EXPECT_EQ(0, doc.m_history.GetCount());
}

TEST_F(RetimeTest, DeglitchFromAScriptTakesExactlyThreeValues) {
  CTestDoc doc;
  CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60, 10), Note(100, 61, 100)});
  SelectRange(doc, {0}, 0, 1000);
  // With its values given, the command must run without a dialog. Should one open, the hook
  // reports it and closes it, so that the test fails instead of waiting.
  CDialog::SetModalHook([](CDialog* d) {
    ADD_FAILURE() << "a dialog opened";
    d->EndDialog(IDCANCEL);
  });
  CMessageBoxAnswer ok(IDOK);
  KslRunProgram(&doc, "(EditDeglitch 0 127 20)");
  EXPECT_EQ((std::vector<int>{61}), NoteKeys(c));
  // One value too few and one too many. The log is emptied before each run, so the box that is
  // found belongs to that script; a find result of 0 means that the text starts with the error
  // number.
  for (const char* wrong : {"(EditDeglitch 0 127)", "(EditDeglitch 0 127 20 1)"}) {
    AfxClearMessageBoxLog();
    KslRunProgram(&doc, wrong);
    ASSERT_FALSE(AfxMessageBoxLog().empty()) << wrong;
    EXPECT_EQ(0u, AfxMessageBoxLog().back().text.find("KSL Error 003")) << wrong;
  }
}

// ---- Fit Improvisation

TEST_F(RetimeTest, FitImprovisationTurnsTapsIntoTemposAndMovesTheRest) {
  // The taps are taken as beats. At a timebase of 480 the tempo of a gap is the old tempo x 480 /
  // gap, so a gap of 240 gives 12000 x 480 / 240 = 24000 and a gap of 960 gives 6000. Times and
  // durations of the played notes are stretched by the same ratio, which keeps them sounding as
  // they did.
  struct Case {
    const char* name;
    std::vector<LONG> taps;
    Tempos tempos;                 // after
    std::vector<LONG> played;     // the other clip's notes after (before: 100, 960, 1200, 1440, 2000, 3000)
    std::vector<WORD> durations;  // of the same notes, in their new order (before: 60 each)
  };
  // In the second case the first tap at 960 becomes 0 and the tap at 1440 becomes 960. Past the
  // last tap its gap's ratio goes on: the note at 2000 lands on 960 + 560 x 2 = 2080. In the third
  // the ratio is a half from the tap at 1440, now 480: 480 + 560 / 2 = 760.
  const Case cases[] = {
      {"taps 480 apart keep the tempo and put the first tap on 1:1:0", {960, 1440, 1920, 2400}, {{0, 12000}},
       {0, 100, 240, 480, 1040, 2040}, {60, 60, 60, 60, 60, 60}},
      {"taps 240 apart double the tempo", {960, 1200, 1440}, {{0, 24000}}, {0, 100, 480, 960, 2080, 4080},
       {120, 60, 120, 120, 120, 120}},
      {"a slower second beat", {960, 1440, 2400}, {{0, 12000}, {480, 6000}}, {0, 100, 240, 480, 760, 1260},
       {60, 60, 60, 30, 30, 30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
    SetTempos(doc.m_pSeq, {{0, 12000}});
    std::vector<CEvent> taps;
    for (LONG t : k.taps) taps.push_back(Note(t, 37));
    CStream* ref = ClipOf(doc.m_pSeq, 0, taps);
    CStream* played = ClipOf(doc.m_pSeq, 1,
                             {Note(100, 60), Note(960, 60), Note(1200, 62), Note(1440, 64), Note(2000, 65),
                              Note(3000, 67)});
    // The tap track alone is selected. It serves as the reference, while the notes that move are
    // on the track that is not selected.
    SelectRange(doc, {0}, 0, 10000);
    const std::string before = Bytes(doc.m_pSeq);
    ASSERT_TRUE(retimetest::Run(doc, new CCmdFitImprovisation));
    EXPECT_EQ(k.tempos, TempoList(doc.m_pSeq));
    // The note at 100 lies before the first tap: it stays.
    EXPECT_EQ(k.played, EventTimes(played));
    // In the order after the move: the note from 960 now stands at 0, ahead of the one at 100,
    // which keeps its 60 ticks in each case.
    std::vector<WORD> durs;
    for (int i = 0; i < played->GetEventCount(); i++) durs.push_back(played->GetEventAt(i).GetNoteDuration());
    EXPECT_EQ(k.durations, durs);
    EXPECT_EQ(k.taps, EventTimes(ref)) << "the reference stays";
    ExpectUndoRedo(doc, before);
  }
}

TEST_F(RetimeTest, FitImprovisationRefusesTapsOnOneTickAndTemposPastTheLimits) {
  struct Case {
    const char* name;
    std::vector<LONG> taps;
    std::vector<std::string> boxes;
  };
  // The song starts at 100.00 BPM here. A gap of 40 would need 10000 x 480 / 40 = 120000, which is
  // 1200.00 BPM, and a gap of 8000 would need 600, which is 6.00 BPM. These two show a message;
  // taps without a usable gap are refused without one.
  const Case cases[] = {
      {"two taps on one tick", {960, 960}, {}},
      {"one tap", {960}, {}},
      {"a gap needing more than 250.00 BPM", {960, 1000}, {kTempoRange}},
      {"a gap needing less than 8.00 BPM", {0, 8000}, {kTempoRange}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
    std::vector<CEvent> taps;
    for (LONG t : k.taps) taps.push_back(Note(t, 37));
    ClipOf(doc.m_pSeq, 0, taps);
    ClipOf(doc.m_pSeq, 1, {Note(1500, 60)});
    SelectRange(doc, {0}, 0, 10000);
    const std::string before = Bytes(doc.m_pSeq);
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    EXPECT_FALSE(retimetest::Run(doc, new CCmdFitImprovisation));
    EXPECT_EQ(k.boxes, Boxes());
    // The refusal has to come before the first change: the song stays the same to the byte and the
    // history stays empty.
    EXPECT_EQ(before, Bytes(doc.m_pSeq));
    EXPECT_EQ(0, doc.m_history.GetCount());
  }
}

// Without values the script sends the menu command; with any it is refused.
TEST_F(RetimeTest, FitImprovisationFromAScriptRefusesValues) {
  CTestDoc doc;
  ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
  // Two taps 240 apart would double the tempo if the command ran, so the unchanged song below does
  // prove that the script was refused.
  ClipOf(doc.m_pSeq, 0, {Note(960, 37), Note(1200, 37)});
  ClipOf(doc.m_pSeq, 1, {Note(1200, 60)});
  SelectRange(doc, {0}, 0, 10000);
  const std::string before = Bytes(doc.m_pSeq);
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  KslRunProgram(&doc, "(EditFitImprov40 1)");
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(0u, AfxMessageBoxLog().back().text.find("KSL Error 003"));
  EXPECT_EQ(before, Bytes(doc.m_pSeq));
  EXPECT_EQ(0, doc.m_history.GetCount());
}

// ---- Fit to Time

TEST_F(RetimeTest, FitToTimeByTheTempoMapScalesTheRangesTempos) {
  // A tempo in the range becomes tempo x old span / new span, both spans measured from the start
  // of the range. For 480 to 960 fitted to 720 that is 12000 x 480 / 240 = 24000.
  struct Case {
    const char* name;
    Tempos tempos;
    LONG from, thru, newThru;
    BOOL ok;
    Tempos after;
    std::vector<std::string> boxes;
  };
  // The old tempo is put back one tick after Thru, at 1001 for a range up to 1000, unless the map
  // already has an entry there. One tempo out of range fails the whole command: 1000 halved is
  // 5.00 BPM, so the 12000 before it stays as well. The long range gives 23809.5, which is cut to
  // 23809.
  const Case cases[] = {
      {"twice as long halves every tempo", {{0, 12000}, {500, 9000}}, 0, 1000, 2000, TRUE,
       {{0, 6000}, {500, 4500}, {1001, 9000}}, {}},
      {"a range inside the song keeps the tempos around it", {{0, 12000}, {1500, 10000}}, 480, 960, 720, TRUE,
       {{0, 12000}, {480, 24000}, {961, 12000}, {1500, 10000}}, {}},
      {"the entry after the range stays", {{0, 12000}, {1001, 7000}}, 0, 1000, 2000, TRUE,
       {{0, 6000}, {1001, 7000}}, {}},
      {"10.00 BPM in the range fails", {{0, 12000}, {500, 1000}}, 0, 1000, 2000, FALSE, {}, {kTempoRange}},
      {"New Thru at Thru changes nothing", {{0, 12000}}, 0, 1000, 1000, TRUE, {{0, 12000}}, {}},
      {"a span below 1", {{0, 12000}}, 500, 500, 900, FALSE, {}, {kInvalid}},
      {"a new span below 1", {{0, 12000}}, 500, 900, 500, FALSE, {}, {kInvalid}},
      // 25000 x 2000000000 does not fit 32 bits.
      {"a long range scales in 64 bits", {{0, 25000}}, 0, 2000000000, 2100000000, TRUE,
       {{0, 23809}, {2000000001, 25000}}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
    SetTempos(doc.m_pSeq, k.tempos);
    CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60), Note(600, 62)});
    SelectRange(doc, {0}, k.from, k.thru);
    const std::string before = Bytes(doc.m_pSeq);
    auto* cmd = new CCmdFitToTime;
    cmd->m_NewThru.m_nValue = k.newThru;
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    EXPECT_EQ(k.ok, retimetest::Run(doc, cmd));
    EXPECT_EQ(k.boxes, Boxes());
    EXPECT_EQ(k.ok ? k.after : k.tempos, TempoList(doc.m_pSeq));
    // This way of fitting changes how long the ticks last and not where the events stand, which
    // sets it apart from the way by event times.
    EXPECT_EQ((std::vector<LONG>{0, 600}), EventTimes(c)) << "events keep their ticks";
    // Undo is checked where the song did change. The case with New Thru equal to Thru succeeds
    // without changing a tempo, so it is left out here.
    if (k.ok && k.after != k.tempos) {
      ExpectUndoRedo(doc, before);
    } else if (!k.ok) {
      EXPECT_EQ(before, Bytes(doc.m_pSeq));
    }
  }
}

TEST_F(RetimeTest, FitToTimeByEventTimesMovesTimesAndScalesDurations) {
  // A time in the range becomes From + (time - From) x new span / old span, and durations take the
  // same ratio. For 400 to 800 fitted to 600, the note at 600 moves to 400 + 200 / 2 = 500 and its
  // 30 ticks become 15.
  struct Case {
    const char* name;
    LONG from, thru, newThru;
    BOOL ok;
    std::vector<LONG> times;
    std::vector<WORD> durations;  // note, hairpin, note
  };
  // In the second case the hairpin at 200 reaches no further than 300 and lies before the range,
  // so its time and its 100 ticks stay. In the last the ratio is 100000: the note at 600 would
  // land on 60000000, far above 16777215, and nothing at all is moved.
  const Case cases[] = {
      {"a doubled range doubles notes and hairpins", 0, 1000, 2000, TRUE, {0, 400, 1200}, {120, 200, 60}},
      {"halved from 400: what lies before stays", 400, 800, 600, TRUE, {0, 200, 500}, {60, 100, 15}},
      // 0xFFFFFF is the latest time a clip holds.
      {"a time past the clip's field fails", 0, 1000, 100000000, FALSE, {0, 200, 600}, {60, 100, 30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60, 100, 60), Hairpin(200, 100), Note(600, 62, 100, 30)});
    SelectRange(doc, {0}, k.from, k.thru);
    const std::string before = Bytes(doc.m_pSeq);
    auto* cmd = new CCmdFitToTime;
    cmd->m_NewThru.m_nValue = k.newThru;
    cmd->m_bEventTimes.m_bValue = TRUE;
    AfxClearMessageBoxLog();
    CMessageBoxAnswer ok(IDOK);
    EXPECT_EQ(k.ok, retimetest::Run(doc, cmd));
    EXPECT_EQ(k.times, EventTimes(c));
    std::vector<WORD> durs;
    for (int i = 0; i < c->GetEventCount(); i++) durs.push_back(c->GetEventAt(i).GetNoteDuration());
    EXPECT_EQ(k.durations, durs);
    // A failure shows exactly one message box, however many of the events would have gone too far.
    EXPECT_EQ(k.ok ? 0u : 1u, AfxMessageBoxLog().size());
    if (k.ok) {
      ExpectUndoRedo(doc, before);
    } else {
      EXPECT_EQ(before, Bytes(doc.m_pSeq));
    }
  }
}

TEST_F(RetimeTest, TheFitToTimeDialogKeepsAFormatOfItsOwn) {
  CTestDoc doc;
  ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
  ClipOf(doc.m_pSeq, 0, {Note(0, 60), Note(1920, 62)});
  SelectRange(doc, {0}, 480, 1920);
  // The dialog's own format is set to 1, SMPTE, and the program's flag to 0, so the two differ and
  // a mix-up between them is seen.
  CFitToTimeDlg::SetOwnTimeFormat(1);  // as at start-up
  g_bTimesAsSmpte = 0;
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  struct Seen {
    int format;
    std::string from, thru, newThru;
    int fit;
  };
  std::vector<Seen> seen;
  // Takes a picture of the dialog while it is open. The program's flag is recorded with the texts,
  // because the dialog puts its own format into it for as long as it is open.
  auto look = [&](CDialog* d) {
    seen.push_back({g_bTimesAsSmpte, Text(d, IDC_FIT_FROM_TEXT), Text(d, IDC_FIT_THRU_TEXT), Text(d, IDC_FIT_NEW_THRU),
                    d->IsDlgButtonChecked(IDC_FIT_EVENT_TIMES) == BST_CHECKED ? 1 : 0});
  };
  CDialog::SetModalHook([&](CDialog* d) {
    EXPECT_FALSE(d->GetDlgItem(IDC_FIT_STRETCH)->IsWindowVisible());
    look(d);
    d->CheckRadioButton(IDC_FIT_TEMPO_MAP, IDC_FIT_EVENT_TIMES, IDC_FIT_TEMPO_MAP);
    // The Format button switches between the two formats. Three presses go from 1 to 0, 1 and 0,
    // so a look after the second can show that the texts come back unchanged.
    dlgtest::Press(d, IDC_FIT_FORMAT);
    look(d);
    dlgtest::Press(d, IDC_FIT_FORMAT);
    look(d);
    dlgtest::Press(d, IDC_FIT_FORMAT);  // closed in measure:beat:tick
    // Typed after the last switch, since the text is read in the format that is then in force.
    d->SetDlgItemText(IDC_FIT_NEW_THRU, "5:1:0");
    dlgtest::Press(d, IDOK);
  });
  ASSERT_TRUE(doc.DoCommand(new CCmdFitToTime));
  EXPECT_EQ(0, g_bTimesAsSmpte) << "the program's format is back";
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(1, seen[0].format) << "the first dialog shows SMPTE";
  EXPECT_EQ(0, seen[1].format);
  EXPECT_EQ("1:2:000", seen[1].from);
  EXPECT_EQ("2:1:000", seen[1].thru);
  EXPECT_EQ("2:01:000", seen[1].newThru);
  EXPECT_EQ(seen[0].from, seen[2].from) << "twice is where it started";
  EXPECT_EQ(seen[0].newThru, seen[2].newThru);
  EXPECT_NE(seen[0].from, seen[1].from);
  EXPECT_EQ(1, seen[0].fit) << "event times at first";
  EXPECT_EQ(0, seen[1].fit) << "Format leaves the choice as it was set";
  EXPECT_EQ(0, seen[2].fit);
  // By the tempo map: New Thru 5:1:0 is 7680, the range 1440 ticks long
  // becomes 7200 long, so tempos in it become a fifth.
  EXPECT_EQ((std::vector<std::string>{"(EditFitToTime40 7680 0 0 )"}), lines);
  // 10000 x 1440 / 7200 = 2000 from the start of the range at 480, and the old tempo again from
  // 1921, one tick after Thru.
  EXPECT_EQ((Tempos{{0, 10000}, {480, 2000}, {1921, 10000}}), TempoList(doc.m_pSeq));

  // Closed in measure:beat:tick: the next one opens so; Cancel changes nothing.
  const std::string before = Bytes(doc.m_pSeq);
  // The program's flag is now the opposite of the format the dialog was closed with, so the 0 seen
  // below can only be the dialog's own, and the 1 after Cancel shows the flag was put back.
  g_bTimesAsSmpte = 1;
  CDialog::SetModalHook([&](CDialog* d) {
    look(d);
    dlgtest::Press(d, IDCANCEL);
  });
  EXPECT_FALSE(doc.DoCommand(new CCmdFitToTime));
  EXPECT_EQ(0, seen.back().format);
  EXPECT_EQ(1, g_bTimesAsSmpte);
  EXPECT_EQ(before, Bytes(doc.m_pSeq));
}

// SMPTE rounds to frames: a New Thru left as the dialog showed it is the
// selection's Thru itself, and changes nothing.
TEST_F(RetimeTest, FitToTimeWithNewThruLeftAsShownChangesNothing) {
  CTestDoc doc;
  ASSERT_TRUE(doc.m_pSeq->SetTimebase(480));
  ClipOf(doc.m_pSeq, 0, {Note(0, 60), Note(900, 62)});
  SelectRange(doc, {0}, 0, 1000);  // 37.5 frames at 100.00 BPM and 30 fps
  CFitToTimeDlg::SetOwnTimeFormat(1);
  const std::string before = Bytes(doc.m_pSeq);
  std::vector<std::string> lines;
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  // Both ways of fitting are tried. Reading the shown text back as whole frames would give about
  // 987 or 1013 ticks instead of 1000, and either way of fitting would then alter the song.
  for (BOOL eventTimes : {FALSE, TRUE}) {
    CDialog::SetModalHook([&](CDialog* d) {
      d->CheckRadioButton(IDC_FIT_TEMPO_MAP, IDC_FIT_EVENT_TIMES, eventTimes ? IDC_FIT_EVENT_TIMES : IDC_FIT_TEMPO_MAP);
      dlgtest::Press(d, IDOK);
    });
    doc.DoCommand(new CCmdFitToTime);
    EXPECT_EQ(before, Bytes(doc.m_pSeq)) << eventTimes;
  }
  // The exact 1000 is recorded, not a time rounded to a frame. The second value is the choice of
  // event times, 0 and then 1.
  EXPECT_EQ((std::vector<std::string>{"(EditFitToTime40 1000 0 0 )", "(EditFitToTime40 1000 1 0 )"}), lines);
}

TEST_F(RetimeTest, FitToTimeFromAScriptTakesTwoOrThreeValues) {
  CTestDoc doc;
  CStream* c = ClipOf(doc.m_pSeq, 0, {Note(0, 60), Note(500, 62)});
  SelectRange(doc, {0}, 0, 1000);
  CMessageBoxAnswer ok(IDOK);
  // The third value is left out. The 1 chooses event times, so the range of 1000 ticks doubles and
  // the note at 500 moves to 1000.
  KslRunProgram(&doc, "(EditFitToTime40 2000 1)");
  EXPECT_EQ((std::vector<LONG>{0, 1000}), EventTimes(c));
  AfxClearMessageBoxLog();
  // A single value is too few: the script stops with an error box.
  KslRunProgram(&doc, "(EditFitToTime40 2000)");
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ(0u, AfxMessageBoxLog().back().text.find("KSL Error 003"));
}
