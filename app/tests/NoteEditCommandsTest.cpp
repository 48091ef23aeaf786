// Retrograde, Scale Velocity and Transpose over a song at timebase 120:
// what each does to the selected events, their script forms and dialogs,
// and undo giving the song back byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AudLibrary.h"
#include "CAudAdviseScope.h"
#include "CAudEvent.h"
#include "CNestedAudAdvise.h"
#include "CSingleAudAdvise.h"
#include "CCmdQuantize.h"
#include "CCmdRetrograde.h"
#include "CCmdSlide.h"
#include "CCmdTranspose.h"
#include "CCmdVelocityScale.h"
#include "CMeterKeyMap.h"
#include "CScaleVelocityDlg.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTransposeDlg.h"
#include "DialogTestSupport.h"
#include "EditCmdRes.h"
#include "Ksl.h"
#include "MacroRecord.h"
#include "EditCommandTestSupport.h"
#include "UndoTestSupport.h"

using namespace undotest;

namespace {

// A clip on track 0 with the events; the track selected over the range.
CStream* Clip(CTestDoc& doc, const std::vector<CEvent>& events, LONG from = 0, LONG thru = 100000) {
  // Track 0 is created when the document has none yet and reused otherwise, so the helper works on
  // a fresh document and adds a further clip when called again.
  CTrack* t = doc.m_pSeq->GetTrack(0) ? doc.m_pSeq->GetTrack(0) : CTrack::Create(doc.m_pSeq, 0);
  CStream* c = CStream::Create(t, 0, TRUE);
  for (const CEvent& e : events) AddEvent(c, e);
  doc.GetSelection()->SelectTrack(0, TRUE);
  // The range counts as much as the events: Retrograde mirrors about its two ends and Scale
  // Velocity draws its line between them. The default 0..100000 is simply wide enough to take in
  // the events of the tests that leave it out.
  doc.GetSelection()->SetTimeRange(from, thru);
  return c;
}

// The key goes in as the first data value and the pressure as the second. The pressure is read
// back further down as the low seven bits of byte 5.
CEvent KeyAft(LONG t, int key, int value) {
  CEvent e;
  e.InitChannel(CEvent::KeyAft, key, value);
  e.SetTime((DWORD)t);
  return e;
}

// ---- Retrograde

TEST(RetrogradeTest, EachEndLandsWhereItsStartIsMirrored) {
  CTestDoc doc;
  CStream* c = Clip(doc, {Note(0, 60, 100, 10), Note(100, 62, 100, 20)}, 0, 199);
  // An event's new start is From + Thru minus its old end. The note at 0 lasting 10 ends at 10 and
  // goes to 199 - 10 = 189; the one at 100 lasting 20 ends at 120 and goes to 79. Mirroring the
  // starts instead would give 199 and 99.
  ASSERT_TRUE(DoFiled(doc, new CCmdRetrograde));
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{79, 189}));
  EXPECT_EQ(Keys(c), (std::vector<int>{62, 60}));
}

TEST(RetrogradeTest, NothingGoesBeforeZero) {
  CTestDoc doc;
  // The first note ends at 510, past Thru, so its mirrored start would be 100 - 510 = -410 and is
  // held at 0. The second ends at 55 and lands at 45 as usual.
  CStream* c = Clip(doc, {Note(10, 60, 100, 500), Note(50, 62, 100, 5)}, 0, 100);
  ASSERT_TRUE(DoFiled(doc, new CCmdRetrograde));
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{0, 45}));
}

// ---- Scale Velocity

TEST(ScaleVelocityTest, VelocitiesFollowTheLineClampedToMidi) {
  struct Case {
    const char* name;
    int begin, end;
    BOOL percent;
    LONG from, thru;
    int velocity;  // of the note at 480 before
    int want;
  };
  // The value at a note's time is begin + (end - begin) x (time - From) / (Thru - From), so 40 +
  // 80 x 480 / 960 = 80. With From equal to Thru there is no span to divide by, and the expected
  // 80 is halfway between 40 and 120. As a percentage the value multiplies the old velocity: 127 x
  // 50 / 100 = 63.5, cut to 63. The clamp to 0..127 comes after that.
  const Case cases[] = {
      {"40 to 120 over 0..960", 40, 120, FALSE, 0, 960, 100, 80},
      {"Thru equal to From", 40, 120, FALSE, 480, 480, 100, 80},
      {"percentages halve, truncated", 50, 50, TRUE, 0, 960, 127, 63},
      {"an absolute 200 is 127", 200, 200, FALSE, 0, 960, 10, 127},
      {"an absolute -5 is 0", -5, -5, FALSE, 0, 960, 10, 0},
      // (480 - 0) x 2147483647 does not fit 32 bits: 64-bit arithmetic gives
      // about a thousand million, which is 127, not a wrapped negative.
      {"a huge end does not overflow", 0, 2147483647, FALSE, 0, 960, 10, 127},
      {"a huge percentage does not overflow", 0, 2147483647, TRUE, 0, 960, 10, 127},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    // The controller shares the note's time, so it lies on the same point of the line and can be
    // spared by its type alone, not by its place in the range.
    CStream* c = Clip(doc, {Note(480, 60, k.velocity), Ctrl(480, 7, 33)}, k.from, k.thru);
    auto* cmd = new CCmdVelocityScale;
    cmd->m_begin.m_nValue = k.begin;
    cmd->m_end.m_nValue = k.end;
    cmd->m_bPercent.m_bValue = k.percent;
    ASSERT_TRUE(DoFiled(doc, cmd));
    // Events are told apart by type rather than by index, because the two share a time and the
    // test does not depend on which comes first.
    for (int i = 0; i < c->GetEventCount(); i++) {
      const CEvent e = c->GetEventAt(i);
      if (e.GetType() == CEvent::Note) EXPECT_EQ(e.GetVelocity(), k.want);
      else EXPECT_EQ(e.GetCtrlValue(), 33) << "a controller stays";
    }
  }
}

// ---- Transpose

TEST(TransposeTest, KeysMoveByStepsOrSemitonesAndFoldIntoTheKeyboard) {
  struct Case {
    const char* name;
    int amount;
    BOOL diatonic;
    int keySig;
    std::vector<int> in, out;
  };
  // A diatonic amount counts scale steps in the key in force: in C major +2 takes C (60) to E (64)
  // and E to G (67), three or four semitones as the scale has it. A chromatic result outside
  // 0..127 comes back by octaves instead of being clamped: 120 + 12 = 132 folds to 120, and 5 - 12
  // = -7 folds to 5. Clamping would merge different keys into one.
  const Case cases[] = {
      {"diatonic +2 in C major", 2, TRUE, 0, {60, 64}, {64, 67}},
      {"diatonic -1 in G major: C to B", -1, TRUE, 1, {60}, {59}},
      {"diatonic +1 in G major: E to F sharp", 1, TRUE, 1, {64}, {66}},
      {"chromatic +12 past the top folds", 12, FALSE, 0, {120, 127}, {120, 127}},
      {"chromatic -12 below the bottom folds", -12, FALSE, 0, {5, 0}, {5, 0}},
      {"chromatic +3", 3, FALSE, 0, {60}, {63}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTestDoc doc;
    // The entry is copied, given the new key and put back, so the rest of it stays as the document
    // had it. One sharp, value 1, is G major.
    CMeterEntry m = *doc.m_pSeq->GetMeterKeyMap()->GetEntry(0);
    m.nKey = k.keySig;
    ASSERT_TRUE(doc.m_pSeq->GetMeterKeyMap()->SetEntry(0, m, TRUE));
    std::vector<CEvent> notes;
    LONG t = 0;
    // Each note gets its own time, 10 apart, so the order of the keys read back is the order of
    // the input list.
    for (int key : k.in) notes.push_back(Note(t += 10, key));
    CStream* c = Clip(doc, notes);
    auto* cmd = new CCmdTranspose;
    cmd->m_amount.m_nValue = k.amount;
    cmd->m_bDiatonic.m_bValue = k.diatonic;
    ASSERT_TRUE(DoFiled(doc, cmd));
    EXPECT_EQ(Keys(c), k.out);
  }
}

TEST(TransposeTest, KeyAftertouchFollowsControllersStayAndTheSpellingGoes) {
  CTestDoc doc;
  CEvent spelled = Note(0, 61);
  spelled.SetEnharmonic(3);
  // The number 61 is used as a note's key, an aftertouch's key, and both a controller's number and
  // value. A command that shifted the byte without looking at the event type would therefore show
  // up in the controller.
  CStream* c = Clip(doc, {spelled, KeyAft(10, 61, 40), Ctrl(20, 61, 61)});
  auto* cmd = new CCmdTranspose;
  // The diatonic flag is left untouched, and 61 + 2 = 63 shows that the move is in semitones. Two
  // steps of C major would take C sharp to 65.
  cmd->m_amount.m_nValue = 2;
  ASSERT_TRUE(DoFiled(doc, cmd));
  const CEvent n = c->GetEventAt(0), a = c->GetEventAt(1), k = c->GetEventAt(2);
  EXPECT_EQ(n.GetKey(), 63);
  EXPECT_EQ(n.GetVelocity(), 100);
  EXPECT_EQ(n.GetByte(5) & 0x80, 0) << "the spelling bit is cleared";
  EXPECT_EQ(a.GetKey(), 63);
  EXPECT_EQ(a.GetByte(5) & 0x7F, 40) << "its pressure stays";
  EXPECT_EQ(k.GetCtrlNum(), 61);
  EXPECT_EQ(k.GetCtrlValue(), 61);
}

// ---- names and prompts

TEST(EditCommandNamesTest, IdsScriptNamesAndPrompts) {
  // The table keeps a maker instead of a command, so a command exists just for the loop pass that
  // checks it.
  struct Case {
    std::function<CCommand*()> make;
    UINT id;
    const char* ksl;
    const char* prompt;
  };
  const Case cases[] = {
      {[] { return new CCmdQuantize; }, 32865, "EditQuantize40",
       "Round off the starting times and/or durations of Note events\nQuantize"},
      {[] { return new CCmdRetrograde; }, 32869, "EditRetrograde40", "Reverse the order of events\nRetrograde"},
      {[] { return new CCmdTranspose; }, 32870, "EditTranspose40",
       "Change the pitches of Note, KeyAft, and Audio events\nTranspose"},
      {[] { return new CCmdVelocityScale; }, 32871, "EditVelocityScale40",
       "Scale note velocities from one value to another over time\nScale Velocity"},
      {[] { return new CCmdSlide; }, 32835, "EditSlide40", "Slide events and markers earlier or later in time"},
  };
  for (const Case& k : cases) {
    // These commands are neither executed nor handed to a document, so the test owns them and
    // frees them itself.
    std::unique_ptr<CCommand> cmd(k.make());
    SCOPED_TRACE(k.ksl);
    EXPECT_EQ(cmd->GetCommandId(), k.id);
    EXPECT_STREQ(cmd->GetKslName(), k.ksl);
    CString prompt;
    // The prompt is the string resource with the command's own id. By the MFC convention the text
    // before the newline is the status bar prompt and the text after it the tooltip; Slide's
    // string has no second part.
    prompt.LoadString(k.id);
    EXPECT_STREQ(prompt, k.prompt);
  }
}

// ---- the audio scope of the edit commands

TEST(AudAdviseScopeTest, CountsSelectedWaveEventsAndNestsItsProgressOnlyForThem) {
  // The progress sink is one global setting, so the test keeps the current one, starts from the
  // single sink, and puts the old one back at the end for the tests that follow.
  CAudProgressAdvise* const saved = AudGetProgressAdvise();
  AudSetProgressAdvise(GetSingleAudAdvise());
  CTestDoc doc;
  CStream* c = Clip(doc, {Note(0, 60)});
  {
    // The scope works through its lifetime: constructing it counts the wave events and may switch
    // the sink, and the closing brace switches back. That is why each case stands in a block of
    // its own.
    CAudAdviseScope none(doc.GetSelection(), TRUE);
    EXPECT_EQ(none.GetAudioCount(), 0);
    EXPECT_EQ(AudGetProgressAdvise(), GetSingleAudAdvise()) << "no wave event: nothing nested";
  }
  for (int i = 0; i < 2; i++) {
    CEvent wave;
    wave.InitWave(CAudEvent::Create());
    wave.SetTime((DWORD)(10 + i));
    AddEvent(c, wave);
  }
  doc.GetSelection()->SetTimeRange(0, 1000);
  {
    // Two wave events are selected by now, yet FALSE gives a count of 0 and leaves the sink alone,
    // so a count of 0 does not by itself mean that no audio is selected.
    CAudAdviseScope off(doc.GetSelection(), FALSE);
    EXPECT_EQ(off.GetAudioCount(), 0) << "audio progress not asked for";
    EXPECT_EQ(AudGetProgressAdvise(), GetSingleAudAdvise());
  }
  {
    CAudAdviseScope scope(doc.GetSelection(), TRUE);
    EXPECT_EQ(scope.GetAudioCount(), 2);
    ASSERT_EQ(AudGetProgressAdvise(), GetNestedAudAdvise()) << "one step per wave event";
    EXPECT_EQ(GetNestedAudAdvise()->GetStepCount(), 2);
    EXPECT_EQ(GetNestedAudAdvise()->GetCurrentStep(), 0);
  }
  EXPECT_EQ(AudGetProgressAdvise(), GetSingleAudAdvise()) << "the single sink again when the scope ends";
  AudSetProgressAdvise(saved);
  EXPECT_TRUE(AcceptAnyEvent(c, 1, doc.GetSelection(), 2.0, 3.0));
}

// ---- undo of each

TEST(NoteEditUndoTest, UndoGivesTheSongBackByteForByteAndRedoTheEdit) {
  // The parameters have to alter the song, or the comparison of before and after proves nothing.
  // For Scale Velocity the note at 0 goes from 90 to 10, and the one at 200 from 70 to 10 + 110 x
  // 200 / 479, which is 55.
  const std::vector<std::pair<const char*, std::function<CCommand*()>>> commands = {
      {"Retrograde", [] { return new CCmdRetrograde; }},
      {"Scale Velocity",
       [] {
         auto* c = new CCmdVelocityScale;
         c->m_begin.m_nValue = 10;
         c->m_end.m_nValue = 120;
         return c;
       }},
      {"Transpose",
       [] {
         auto* c = new CCmdTranspose;
         c->m_amount.m_nValue = 5;
         c->m_bDiatonic.m_bValue = TRUE;
         return c;
       }},
  };
  for (const auto& [name, make] : commands) {
    SCOPED_TRACE(name);
    CTestDoc doc;
    // The clip mixes notes, aftertouch and a controller, so undo is checked on the kinds a command
    // leaves alone as well as on those it changes.
    Clip(doc, {Note(0, 60, 90, 30), Note(200, 64, 70, 10), KeyAft(210, 64, 5), Ctrl(300, 7, 9)}, 0, 479);
    const std::string before = Bytes(doc.m_pSeq);
    ASSERT_TRUE(DoFiled(doc, make()));
    const std::string after = Bytes(doc.m_pSeq);
    EXPECT_NE(after, before);
    ASSERT_TRUE(doc.m_history.Undo());
    EXPECT_EQ(Bytes(doc.m_pSeq), before);
    ASSERT_TRUE(doc.m_history.Redo());
    EXPECT_EQ(Bytes(doc.m_pSeq), after);
  }
}

// ---- dialogs and script forms, through the program's document

class NoteEditDocTest : public CEditDocTest {
 protected:
  void SetUp() override {
    CEditDocTest::SetUp();
    // The dialogs' last values are static, and both scripts and dialogs write to them. They are
    // copied here and put back in TearDown so that one test's answers do not become the next one's
    // defaults.
    m_transpose = std::make_unique<CTransposeDlg::CValues>(CTransposeDlg::Values());
    m_velocity = std::make_unique<CScaleVelocityDlg::CValues>(CScaleVelocityDlg::Values());
    SetMacroRecorder([this](const char* line) { m_lines.push_back(line); });
  }
  void TearDown() override {
    // The recorder captures this fixture and the modal hooks capture locals of a test, so both are
    // cleared here, even when an assertion ended the test early.
    SetMacroRecorder(nullptr);
    CDialog::SetModalHook(nullptr);
    CTransposeDlg::Values() = *m_transpose;
    CScaleVelocityDlg::Values() = *m_velocity;
    CEditDocTest::TearDown();
  }
  std::unique_ptr<CTransposeDlg::CValues> m_transpose;
  std::unique_ptr<CScaleVelocityDlg::CValues> m_velocity;
  std::vector<std::string> m_lines;
};

TEST_F(NoteEditDocTest, ATransposeScriptSetsTheDialogsNextValues) {
  CStream* c = SelectedNotes({0, 10});
  // Set to TRUE beforehand so that the FALSE expected below can only come from the script that
  // leaves the argument out.
  CTransposeDlg::Values().m_bTransposeAudio.m_bValue = TRUE;
  EXPECT_EQ(RunKsl("(EditTranspose40 2 1)"), "NIL") << m_box;
  EXPECT_EQ(Keys(c), (std::vector<int>{64, 65})) << "C and C sharp up two steps of C major";
  CString amount;
  int diatonic = -1, audioVisible = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    d->GetDlgItemText(IDC_TRANSPOSE_AMOUNT, amount);
    diatonic = (int)d->IsDlgButtonChecked(IDC_TRANSPOSE_DIATONIC);
    audioVisible = d->GetDlgItem(IDC_TRANSPOSE_AUDIO)->IsWindowVisible();
    dlgtest::Press(d, IDCANCEL);
  });
  // Executed directly rather than through the document: the hook reads the controls and cancels,
  // Execute returns FALSE, and the notes keep their keys for the next check.
  CCmdTranspose cmd;
  EXPECT_FALSE(cmd.Execute(m_doc->GetSelection()));
  EXPECT_STREQ(amount, "2");
  EXPECT_EQ(diatonic, 1);
  EXPECT_EQ(audioVisible, 0);
  EXPECT_FALSE(CTransposeDlg::Values().m_bTransposeAudio.m_bValue) << "two arguments set it off";
  EXPECT_EQ(RunKsl("(EditTranspose40 2)"), "#ERROR#");
  EXPECT_EQ(m_box.find("KSL Error 003:"), 0u) << m_box;
  // The older form moves by -1 semitone, 64 to 63 and 65 to 64. A step down the C major scale
  // would have taken E to D, which is 62.
  EXPECT_EQ(RunKsl("(EditTranspose 0 1000 0 -1 0)"), "NIL") << "the older form";
  EXPECT_EQ(Keys(c), (std::vector<int>{63, 64}));
}

TEST_F(NoteEditDocTest, WithAWaveEventSelectedDiatonicMathIsOffAndDisabled) {
  CStream* c = SelectedNotes({0});
  CAudEvent* aud = CAudEvent::Create();
  CEvent wave;
  wave.InitWave(aud);
  wave.SetTime(5);
  AddEvent(c, wave);
  m_doc->GetSelection()->SetTimeRange(0, 100000);
  // The remembered value is TRUE, so the unchecked box shows that the wave event overrides it. The
  // key confirms it: 60 + 3 = 63, where three steps of C major would give F, 65.
  CTransposeDlg::Values().m_bDiatonic.m_bValue = TRUE;
  int checked = -1, enabled = -1;
  CDialog::SetModalHook([&](CDialog* d) {
    checked = (int)d->IsDlgButtonChecked(IDC_TRANSPOSE_DIATONIC);
    enabled = d->GetDlgItem(IDC_TRANSPOSE_DIATONIC)->IsWindowEnabled();
    d->SetDlgItemText(IDC_TRANSPOSE_AMOUNT, "3");
    dlgtest::Press(d, IDOK);
  });
  // The command's field is read after DoCommand, so this relies on the command outliving the call.
  auto* cmd = new CCmdTranspose;
  ASSERT_TRUE(m_doc->DoCommand(cmd));
  EXPECT_EQ(checked, 0);
  EXPECT_EQ(enabled, 0);
  EXPECT_FALSE(cmd->m_bDiatonic.m_bValue);
  EXPECT_EQ(c->GetEventAt(0).GetKey(), 63) << "chromatic";
  ASSERT_FALSE(m_lines.empty());
  // Only the start of the recorded line is compared; find returning 0 means it begins with this
  // text, and what follows the third argument is left open.
  EXPECT_EQ(m_lines.back().find("(EditTranspose40 3 0 0"), 0u) << m_lines.back();
}

TEST_F(NoteEditDocTest, ScaleVelocityShowsItsPreviousValuesAndRecordsItsLine) {
  CStream* c = SelectedNotes({0});
  auto answer = [&](const char* begin, const char* end, CString* pShownBegin) {
    // The hook runs after this lambda has returned, so it copies the pointers; captured by
    // reference, the parameters would be gone. The shown text is read before the new one
    // overwrites it.
    CDialog::SetModalHook([=](CDialog* d) {
      if (pShownBegin) d->GetDlgItemText(IDC_VELSCALE_BEGIN, *pShownBegin);
      d->SetDlgItemText(IDC_VELSCALE_BEGIN, begin);
      d->SetDlgItemText(IDC_VELSCALE_END, end);
      dlgtest::Press(d, IDOK);
    });
  };
  answer("55", "55", nullptr);
  ASSERT_TRUE(m_doc->DoCommand(new CCmdVelocityScale));
  EXPECT_EQ(c->GetEventAt(0).GetVelocity(), 55);
  CString shown;
  answer("60", "60", &shown);
  ASSERT_TRUE(m_doc->DoCommand(new CCmdVelocityScale));
  EXPECT_STREQ(shown, "55");
  ASSERT_FALSE(m_lines.empty());
  EXPECT_EQ(m_lines.back().find("(EditVelocityScale40 60 60 0"), 0u) << m_lines.back();
  // The recorded line replays to the same song.
  const std::string edited = Bytes(m_doc->GetSeq());
  // Undo takes the song back to velocity 55, so the recorded line starts from the same state as
  // the dialog did and must give the same bytes.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(RunKsl(m_lines.back()), "NIL") << m_box;
  EXPECT_EQ(Bytes(m_doc->GetSeq()), edited);
  EXPECT_EQ(RunKsl("(EditVelocityScale40 60 60)"), "#ERROR#");
  EXPECT_EQ(m_box.find("KSL Error 003:"), 0u) << m_box;
}

TEST_F(NoteEditDocTest, RetrogradeRecordsItsNameAndIgnoresScriptArguments) {
  CStream* c = SelectedNotes({0, 100});
  m_doc->GetSelection()->SetTimeRange(0, 199);
  ASSERT_TRUE(m_doc->DoCommand(new CCmdRetrograde));
  ASSERT_FALSE(m_lines.empty());
  EXPECT_EQ(m_lines.back().find("(EditRetrograde40)"), 0u) << m_lines.back();
  // Reversing twice over the same range restores the starts whatever the length d: 199 - (t + d)
  // first, then 199 - (199 - t - d + d) = t. Arguments taken as a range would break this.
  EXPECT_EQ(RunKsl("(EditRetrograde40 1 2 3)"), "NIL") << m_box;
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{0, 100})) << "twice reversed";
}

}  // namespace
