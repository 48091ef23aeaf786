// Quantize over a song at timebase 120 (4/4, 480 ticks a measure): the
// grid with swing, window, strength and offset, what moves and what stays,
// the script forms, the old presets, and undo giving the song back byte for
// byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CCmdQuantize.h"
#include "CMeterKeyMap.h"
#include "CPropertySheet.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "EditCmdRes.h"
#include "MacroRecord.h"
#include "Ksl.h"
#include "NoteValues.h"
#include "EditCommandTestSupport.h"
#include "UndoTestSupport.h"
#include "com/Unknwn.h"
#include "testsupport/TestEnv.h"
#include "com/VariantArchive.h"

using namespace undotest;

namespace {

// The program's values for one run; the defaults are the program's start.
struct Values {
  int resolution = 30, strength = 100;
  BOOL starts = TRUE, durations = TRUE;
  int swing = 50, window = 100, offset = 0;
  BOOL onlyNotes = TRUE;
};

// Writes straight into the one set of values that each CCmdQuantize reads, so a value set here
// lasts until something else overwrites it. Audio stretching has no field in Values and is forced
// off, so that a setting from an earlier run can't reach the next one.
void SetValues(const Values& v) {
  CQuantizeProps& p = CCmdQuantize::Props();
  p.m_resolution.m_nValue = v.resolution;
  p.m_strength.m_nValue = v.strength;
  p.m_bStartTimes.m_bValue = v.starts;
  p.m_bDurations.m_bValue = v.durations;
  p.m_swing.m_nValue = v.swing;
  p.m_window.m_nValue = v.window;
  p.m_offset.m_nValue = v.offset;
  p.m_bOnlyNotes.m_bValue = v.onlyNotes;
  p.m_bStretchAudio.m_bValue = FALSE;
}

// A start and a length in ticks, compared as a pair. Because it has equality and a stream
// operator, a failed vector comparison prints readable pairs such as {30,60}.
struct TimeDur {
  LONG time;
  LONG dur;
  bool operator==(const TimeDur& o) const { return time == o.time && dur == o.dur; }
};
std::ostream& operator<<(std::ostream& os, const TimeDur& t) { return os << "{" << t.time << "," << t.dur << "}"; }

// Reads the clip back in its stored order, so the expected lists must follow the times after the
// edit and not the order of insertion. Events that are not notes get the length -1, which keeps
// them apart from a note of length 0.
std::vector<TimeDur> Events(CStream* c) {
  std::vector<TimeDur> out;
  for (int i = 0; i < c->GetEventCount(); i++) {
    CEvent e;
    c->GetEvent(e, i);
    out.push_back({(LONG)e.GetTime(), e.GetType() == CEvent::Note ? (LONG)e.GetNoteDuration() : -1});
  }
  return out;
}

class QuantizeTest : public ::testing::Test {
 protected:
  // A clip on track 0 with the events, all selected.
  CStream* Clip(CTestDoc& doc, const std::vector<CEvent>& events) {
    // The command edits what is selected, so both the track and a time range have to be chosen.
    // The wide range reaches notes near the end of the time field as well.
    CTrack* t = CTrack::Create(doc.m_pSeq, 0);
    CStream* c = CStream::Create(t, 0, TRUE);
    for (const CEvent& e : events) AddEvent(c, e);
    doc.GetSelection()->SelectTrack(0, TRUE);
    doc.GetSelection()->SetTimeRange(0, 0xFFFFFF);
    return c;
  }
  // Built before the test body runs and destroyed after it, so it reads the shared values before
  // SetValues changes them and puts them back even when an ASSERT leaves the test early.
  CKeepQuantizeProps m_keep;
};

// Each case runs on a fresh document, so only its own values and notes count. Starts are settled
// first and the end of the note is then looked for on the same grid, which is why the expected
// length depends on where the start came to rest.
TEST_F(QuantizeTest, MovesStartsAndEndsTowardTheGrid) {
  struct Case {
    const char* name;
    Values v;
    std::vector<TimeDur> in;   // notes
    std::vector<TimeDur> out;  // after, in time order
  };
  // At strength 50 a start goes half the way to its grid point and the fraction is dropped. From
  // 45 the way to 60 is 15, half is 7.5, and the note lands on 52; from 37 the way to 30 is -7,
  // half is -3.5, and it lands on 34, so the cut is toward zero in both directions.
  Values strength50;
  strength50.strength = 50;
  // Two steps of 120 make a pair of 240, and 66 percent of that is 158.4, cut to 158. So 150 goes
  // to 158, while 230 and 260 both go to 240, the start of the next pair. The notes in this case
  // have length 0 and keep it, although a short length above 0 would grow to the next point.
  Values swing66;
  swing66.resolution = 120;
  swing66.swing = 66;
  // The window is a share of the grid step: 20 percent of 30 is 6 ticks. The start at 2 is within
  // reach of 0 and moves; the start at 12 is not. The window holds back the start alone here,
  // since the end of the note at 12 still goes to 30 and gives the length 18.
  Values window20;
  window20.window = 20;
  // With starts off, the end is still quantized: 37+50 is 87, which goes to 90, and 90 less the
  // unmoved 37 leaves 53.
  Values lengthsOnly;
  lengthsOnly.starts = FALSE;
  // The offset lies after both notes, so the grid must also run backward from it. With a step of
  // 120, 200 is nearer to 240 than to 120, and 470 goes to 480.
  Values offset600;
  offset600.resolution = 120;
  offset600.offset = 600;
  const Case cases[] = {
      // 37 is nearer 30; 45 halfway goes later; 50 to 60. Lengths: 37+50 to
      // 90 (60 long from 30), 45+10 ends before the next point and gets one
      // step, 50+20 ends at 60 and gets the step from 60 to 90.
      {"strength 100", Values{}, {{37, 50}, {45, 10}, {50, 20}}, {{30, 60}, {60, 30}, {60, 30}}},
      {"strength 50, half way truncated", strength50, {{37, 50}, {45, 20}, {50, 20}}, {{34, 52}, {52, 29}, {55, 27}}},
      {"a short note grows to the next grid point", Values{}, {{0, 20}}, {{0, 30}}},
      // Pairs of 240 with the swing point 158 after the pair's start.
      {"swing 66", swing66, {{150, 0}, {230, 0}, {260, 0}}, {{158, 0}, {240, 0}, {240, 0}}},
      // 12 from 0 is beyond a fifth of 30 (6): it stays; its end 32 is near
      // 30, which is not later than the next point 30, so it becomes 30.
      {"window 20", window20, {{12, 20}, {2, 1}}, {{0, 30}, {12, 18}}},
      {"lengths only, from the unmoved start", lengthsOnly, {{37, 50}}, {{37, 53}}},
      // The grid counted from 600; a note at 200 is before it: measures of
      // 480 counted back from zero give points ..., 360, 480 at the offset.
      {"offset beyond the time", offset600, {{200, 0}, {470, 0}}, {{240, 0}, {480, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetValues(k.v);
    CTestDoc doc;
    std::vector<CEvent> notes;
    for (const TimeDur& n : k.in) notes.push_back(Note(n.time, 60, 100, (WORD)n.dur));
    // Clip must come after SetValues only in the sense that both precede the command: the values
    // are read when DoFiled runs it, and the clip pointer stays usable afterwards because the
    // events are changed in place.
    CStream* c = Clip(doc, notes);
    ASSERT_TRUE(DoFiled(doc, new CCmdQuantize));
    EXPECT_EQ(Events(c), k.out);
  }
}

// Both events are within reach of 30. With the restriction on, only the lyric at 41 moves, so it
// passes the controller at 37 and the clip's order turns around to 30, 37. With it off, both land
// on 30.
TEST_F(QuantizeTest, OnlyNotesLyricsAndAudioLeavesControllersUnlessOff) {
  for (BOOL only : {TRUE, FALSE}) {
    SCOPED_TRACE(only);
    Values v;
    v.onlyNotes = only;
    SetValues(v);
    CTestDoc doc;
    CEvent lyric;
    lyric.InitText(CEvent::Lyric, "la");
    lyric.SetTime(41);
    CStream* c = Clip(doc, {Ctrl(37, 7, 100), lyric});
    ASSERT_TRUE(DoFiled(doc, new CCmdQuantize));
    std::vector<LONG> times;
    for (int i = 0; i < c->GetEventCount(); i++) times.push_back((LONG)c->GetEventAt(i).GetTime());
    EXPECT_EQ(times, only ? (std::vector<LONG>{30, 37}) : (std::vector<LONG>{30, 30}));
  }
}

// With an offset of -5 and a step of 100000 the grid points near the note are -5 and 99995. The
// start at 3 would go to -5 and is held at 0. The end at 60003 goes to 99995, a length that
// doesn't fit in sixteen bits, so it is held at 65535 instead of wrapping to a small number.
TEST_F(QuantizeTest, TimesStayAtOrAfterZeroAndLengthsWithinSixteenBits) {
  Values v;
  v.resolution = 100000;
  v.offset = -5;
  SetValues(v);
  CTestDoc doc;
  CStream* c = Clip(doc, {Note(3, 60, 100, 60000)});
  ASSERT_TRUE(DoFiled(doc, new CCmdQuantize));
  ASSERT_EQ(c->GetEventCount(), 1);
  EXPECT_EQ(c->GetEventAt(0).GetTime(), 0u);
  EXPECT_EQ(c->GetEventAt(0).GetNoteDuration(), 65535);
}

// Time past the end of the field is treated differently from time before zero: it isn't clamped,
// the whole edit is refused. The test wants one message, the same song bytes and no undo step.
TEST_F(QuantizeTest, AMoveOutOfTheTimeFieldFailsAndChangesNothing) {
  // At the field's last tick, halfway between two points: the later one.
  SetValues(Values{});
  CTestDoc doc;
  Clip(doc, {Note(CEvent::MaxTime, 60)});
  const std::string before = Bytes(doc.m_pSeq);
  // The answer has to be in place before the command runs, because the refusal puts up a message
  // box. The log is emptied next, so that the count of 1 below belongs to this command alone.
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_FALSE(DoFiled(doc, new CCmdQuantize));
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  EXPECT_EQ(AfxMessageBoxLog().size(), 1u);
  EXPECT_FALSE(doc.m_history.CanUndo());
}

// The clip mixes notes that move, one of them with an explicit length, and a controller that stays
// at 46, so undo has to restore starts, lengths and order together.
TEST_F(QuantizeTest, UndoGivesTheSongBackByteForByteAndRedoTheEdit) {
  SetValues(Values{});
  CTestDoc doc;
  Clip(doc, {Note(37, 60, 100, 50), Note(45, 62), Ctrl(46, 7, 1), Note(700, 64, 90, 5)});
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(DoFiled(doc, new CCmdQuantize));
  const std::string after = Bytes(doc.m_pSeq);
  // Without this check a command that did nothing would pass the undo and redo comparisons too.
  EXPECT_NE(after, before);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Bytes(doc.m_pSeq), after);
}

TEST_F(QuantizeTest, NoteValueTable) {
  const char* names[] = {"Whole",   "Half",           "Half Triplet",    "Quarter",           "Quarter Triplet", "Eighth",
                         "Eighth Triplet", "Sixteenth", "Sixteenth Triplet", "32nd", "32nd Triplet"};
  // A divisor is the number of such notes in a whole note, so a triplet has one and a half times
  // the divisor of its plain value: Eighth is 8 and Eighth Triplet is 12.
  const int divisors[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48};
  ASSERT_EQ(GetNoteValueCount(), 11);
  for (int i = 0; i < 11; i++) {
    char sz[80];
    EXPECT_EQ(GetNoteValueName(i, sz, sizeof sz), (int)std::strlen(names[i]));
    EXPECT_STREQ(sz, names[i]);
    EXPECT_EQ(GetNoteValueDivisor(i), divisors[i]);
  }
  // The lookup ignores case but wants the whole name; a name cut short by one letter finds nothing
  // and gives 0, which is no valid divisor.
  EXPECT_EQ(FindNoteValueByName("eighth TRIPLET"), 12);
  EXPECT_EQ(FindNoteValueByName("Eighth Triple"), 0);
  // At timebase 120 a whole note has 480 ticks, and 480 divided by 12 is 40.
  EXPECT_EQ(NoteValueTicks(120, 12), 40);
  // Four bytes hold three letters and the terminator, so the result is the length actually written
  // and not the length of the full name. An index one past the table gives 0.
  char small[4];
  EXPECT_EQ(GetNoteValueName(3, small, sizeof small), 3) << "cut to the buffer";
  EXPECT_EQ(GetNoteValueName(11, small, sizeof small), 0);
}

// The old block is an array of nine records of five 32-bit integers, 180 bytes. Conversion has two
// effects checked here: the values are written to the stream as variants, and they are also taken
// over into the shared Quantize values.
TEST_F(QuantizeTest, ConvertOldPresetTakesTheOldBlockAsThePageWouldSaveIt) {
  CCmdQuantize cmd;
  // Control id, kind, value, minimum, maximum per value.
  int32_t block[45] = {};
  const int32_t values[9] = {60, 80, 1, 0, 55, 90, -12, 0, 1};
  for (int i = 0; i < 9; i++) {
    block[i * 5] = 1000 + i;
    block[i * 5 + 1] = i == 0 ? 21 : 1;
    block[i * 5 + 2] = values[i];
  }
  CMemoryStream* shortStream = new CMemoryStream;
  // 179 is one byte short of 9 * 5 * 4. The length is checked before anything is written, so a
  // refused block leaves the stream empty and not half filled.
  EXPECT_FALSE(cmd.ConvertOldPreset(block, 179, shortStream)) << "a block shorter than nine records";
  EXPECT_TRUE(shortStream->Bytes().empty());
  // The streams are reference counted, so they are made with new and given up with Release, never
  // with delete.
  shortStream->Release();
  CMemoryStream* stream = new CMemoryStream;
  ASSERT_TRUE(cmd.ConvertOldPreset(block, 180, stream));
  std::vector<BYTE> want;
  for (int i = 0; i < 9; i++) {
    COleVariant v;
    // Records 2, 3, 7 and 8 are yes or no values. They go through CPropBool so that the expected
    // bytes have the same variant type as a saved page; a plain long would differ in the stream
    // even where the number is the same.
    if (i == 2 || i == 3 || i == 7 || i == 8)
      CPropBool(values[i]).GetValue(v);
    else
      v = (long)values[i];
    WriteVariant(want, v);
  }
  EXPECT_EQ(stream->Bytes(), want);
  stream->Release();
  EXPECT_EQ(CCmdQuantize::Props().m_offset.m_nValue, -12);
  EXPECT_FALSE(CCmdQuantize::Props().m_bOnlyNotes.m_bValue);
}

// ---- the script forms, through the program's own language and factory

class QuantizeScriptTest : public CEditDocTest {
 protected:
  // Scripts assign to the same shared values as the dialog, so this fixture has to restore them as
  // well.
  CKeepQuantizeProps m_keep;
};

// The dialog's values are set to something else first, to show that the four-value form resets
// swing, window, offset and the notes-only switch to their defaults and doesn't inherit them.
// Otherwise the same script would give different songs depending on what the user did last.
TEST_F(QuantizeScriptTest, TheShortFormRunsWithTheDefaultsWhateverTheDialogSet) {
  Values dialog;
  dialog.swing = 80;
  dialog.window = 10;
  dialog.offset = 7;
  dialog.onlyNotes = FALSE;
  SetValues(dialog);
  CStream* c = SelectedNotes({37, 45, 50});
  EXPECT_EQ(RunKsl("(EditQuantize40 30 100 1 1)"), "NIL");
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{30, 60, 60}));
  const CQuantizeProps& p = CCmdQuantize::Props();
  EXPECT_EQ(p.m_swing.m_nValue, 50);
  EXPECT_EQ(p.m_window.m_nValue, 100);
  EXPECT_EQ(p.m_offset.m_nValue, 0);
  EXPECT_TRUE(p.m_bOnlyNotes.m_bValue);
  EXPECT_TRUE(m_doc->GetUndoHistory().CanUndo());
}

// Swing, window and offset come as a group of three, after which the notes-only switch and the
// stretch switch may follow one at a time. A switch that isn't given takes its default: on for
// notes only, off for stretching.
TEST_F(QuantizeScriptTest, LongerFormsAssignTheRest) {
  struct Case {
    const char* program;
    int swing, window, offset;
    BOOL onlyNotes, stretch;
  };
  const Case cases[] = {
      {"(EditQuantize40 30 100 1 1 60 90 3)", 60, 90, 3, TRUE, FALSE},
      {"(EditQuantize40 30 100 1 1 60 90 3 0)", 60, 90, 3, FALSE, FALSE},
      {"(EditQuantize40 30 100 1 1 60 90 3 0 1)", 60, 90, 3, FALSE, TRUE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.program);
    EXPECT_EQ(RunKsl(k.program), "NIL") << m_box;
    const CQuantizeProps& p = CCmdQuantize::Props();
    EXPECT_EQ(p.m_swing.m_nValue, k.swing);
    EXPECT_EQ(p.m_window.m_nValue, k.window);
    EXPECT_EQ(p.m_offset.m_nValue, k.offset);
    EXPECT_EQ(p.m_bOnlyNotes.m_bValue, k.onlyNotes);
    EXPECT_EQ(p.m_bStretchAudio.m_bValue, k.stretch);
  }
}

// Five values fall between the accepted four and seven, and a step of 0 or -30 can't make a grid.
// The arguments are checked before the command starts, so times, song bytes and undo history are
// all untouched.
TEST_F(QuantizeScriptTest, AWrongCountOrAGridBelowOneRaisesErrorThreeAndRunsNothing) {
  CStream* c = SelectedNotes({37, 45});
  const std::string before = Bytes(m_doc->GetSeq());
  for (const char* program : {"(EditQuantize40 30 100 1 1 60)", "(EditQuantize40 0 100 1 1)",
                              "(EditQuantize40 -30 100 1 1)"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(RunKsl(program), "#ERROR#");
    // Finding the text at position 0 means that the message begins with it; the rest of the
    // wording is left open.
    EXPECT_EQ(m_box.find("KSL Error 003:"), 0u) << m_box;
  }
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{37, 45}));
  EXPECT_EQ(Bytes(m_doc->GetSeq()), before);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
}

TEST_F(QuantizeScriptTest, TheRecordedLineOfADialogRunReplaysToTheSameSong) {
  CStream* c = SelectedNotes({37, 45, 50, 200});
  std::vector<std::string> lines;
  // The recorder keeps a reference to the local vector and the sheet hook outlives the call too,
  // so both are cleared right after DoCommand and before the first ASSERT, which could otherwise
  // return with them still set.
  SetMacroRecorder([&](const char* line) { lines.push_back(line); });
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    s->GetActivePage()->SetDlgItemText(IDC_QUANT_RESOLUTION, "Eighth");
    s->GetActivePage()->SetDlgItemText(IDC_QUANT_STRENGTH, "50");
    s->GetActivePage()->SetDlgItemText(IDC_QUANT_SWING, "60");
    s->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)s->GetDlgItem(IDOK)->m_hWnd);
  });
  const BOOL done = m_doc->DoCommand(new CCmdQuantize);
  CPropertySheet::SetModalHook(nullptr);
  SetMacroRecorder(nullptr);
  ASSERT_TRUE(done);
  ASSERT_EQ(lines.size(), 1u);
  // Eighth becomes 480 / 8 = 60 ticks, followed by the strength of 50, the two switches and the
  // swing of 60. Only the start of the line is compared, so more values may follow.
  EXPECT_EQ(lines[0].find("(EditQuantize40 60 50 1 1 60 100 0 1 0"), 0u) << lines[0];
  const std::string edited = Bytes(m_doc->GetSeq());
  EXPECT_NE(EventTimes(c), (std::vector<LONG>{37, 45, 50, 200}));
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  // Puts other values in place of the dialog's before the replay. The same bytes can then come
  // only from what the recorded line itself carries.
  SetValues(Values{});
  EXPECT_EQ(RunKsl(lines[0]), "NIL") << m_box;
  EXPECT_EQ(Bytes(m_doc->GetSeq()), edited);
}

TEST_F(QuantizeScriptTest, AStretchGroupIsEndedAlsoWhenThePassFails) {
  // The group's shared file is made through the audio engine's file system,
  // in the song's audio folder.
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 0x7FFFFFFF), 0);
  // Declared after AudOpen has succeeded, so the engine is closed on each way out of the test from
  // here on, including a failed ASSERT, and isn't closed if it never opened.
  struct Closer {
    ~Closer() { AudClose(); }
  } closer;
  ASSERT_NE(m_doc->GetSeq()->m_pAudDoc, nullptr);
  ASSERT_TRUE(m_doc->GetSeq()->m_pAudDoc->SetDataPath(fmtest::MakeTempDir("aud").c_str()));
  CStream* c = SelectedNotes({37});
  CEvent wave;
  wave.InitWave(CAudEvent::Create());
  wave.SetTime(45);
  AddEvent(c, wave);
  // The range is widened to the last tick for the events added by hand; it is set again below,
  // after the note at the last tick goes in.
  m_doc->GetSelection()->SetTimeRange(0, CEvent::MaxTime);
  const char* program = "(EditQuantize40 30 100 1 1 50 100 0 1 1)";
  EXPECT_EQ(RunKsl(program), "NIL") << m_box;
  EXPECT_TRUE(m_doc->GetUndoHistory().CanUndo()) << "the group was begun and ended";
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), nullptr);
  // A note at the last tick moves past it: the pass fails after the group began.
  AddEvent(c, Note(CEvent::MaxTime, 60));
  m_doc->GetSelection()->SetTimeRange(0, CEvent::MaxTime);
  const int before = m_doc->GetUndoHistory().GetSize();
  // The script form gives NIL even when the edit is refused, so the result can't tell success from
  // failure. The message text, the unchanged history size and the closed stretch file do.
  EXPECT_EQ(RunKsl(program), "NIL");
  EXPECT_EQ(m_box, "The edit would move an event past the latest time a song can hold. Nothing was changed.");
  EXPECT_EQ(m_doc->GetUndoHistory().GetSize(), before);
  EXPECT_EQ(CAudEvent::GetPolyStretchFile(), nullptr) << "no group is left open for the next command";
}

// The older name puts three values in front, here 0, 1000 and 0, and then takes the same four as
// the short form. The same notes therefore end up on the same times.
TEST_F(QuantizeScriptTest, TheOldFormTakesFromThruAndFilterFirst) {
  CStream* c = SelectedNotes({37, 45, 50});
  EXPECT_EQ(RunKsl("(EditQuantize 0 1000 0 30 100 1 1)"), "NIL") << m_box;
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{30, 60, 60}));
}

}  // namespace
