// The script language over a real song document: literals, arithmetic and
// its errors, the reader, the reports, the limits, the Escape key, the
// iteration over selected events as one undo step, and the song rows with
// test commands that carry the table's argument lists.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CClipboardSeq.h"
#include "CCmdKslForEachEvent.h"
#include "CCommandFactory.h"
#include "DocCommandClasses.h"
#include "CDialog.h"
#include "EventFilter.h"
#include "CPropPlain.h"
#include "CRegKey.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CTrackView.h"
#include "CTrackViewFrame.h"
#include "CWnd.h"
#include "Ksl.h"
#include "KslLanguage.h"
#include "KslSong.h"
#include "SeqSysxInput.h"
#include "TransportRes.h"
#include "DocTestSupport.h"
#include "GotoSearch.h"
#include "UndoTestSupport.h"
#include "testsupport/TestEnv.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Module.h"
#include "win32/Win32Ui.h"

using namespace undotest;
using doctest::SongBytes;

namespace {

// Counts tones for the tests that use (beep) as proof that a form was evaluated. A tone of
// frequency 0 is passed over, so only sounding ones add to n.
class CCountingBeeps : public IBeepSink {
 public:
  void Tone(DWORD freq, DWORD) override {
    if (freq) n++;
  }
  int n = 0;
};

// A command that keeps what a script gave its two values (an edit with
// resolution and strength, or a track property with value and track).
class CScriptedCmd : public CCommand {
 public:
  // The four ranges are what a script's arguments are checked against. An argument of 100000 lies
  // outside -32768..32767, so the row ends in error 014 and Body never logs it.
  explicit CScriptedCmd(UINT id, int nProps) : m_nId(id), m_nProps(nProps) {
    m_a.SetRange(-32768, 32767);
    m_b.SetRange(-32768, 32767);
    m_c.SetRange(-32768, 32767);
    m_d.SetRange(-32768, 32767);
  }
  UINT GetCommandId() override { return m_nId; }
  // Hands out the first m_nProps values in a fixed order, and script arguments are matched to them
  // in that order. The caller's array needs room for m_nProps pointers, which is at most 4 with
  // the commands registered here.
  int GetScriptProperties(CProperty** pp, int) override {
    CProperty* all[] = {&m_a, &m_b, &m_c, &m_d};
    for (int i = 0; i < m_nProps; i++) pp[i] = all[i];
    return m_nProps;
  }
  // Leaves the song alone and logs one line of the form id:first,second, with the third and fourth
  // values added only when the command has them. (TrackVolume 100 3) gives "32925:100,3".
  BOOL Body(CTrkEvtSelection*) override {
    s_log.push_back(std::to_string(m_nId) + ":" + std::to_string(m_a.GetInt()) + "," + std::to_string(m_b.GetInt()) +
                    (m_nProps > 2 ? "," + std::to_string(m_c.GetInt()) : "") +
                    (m_nProps > 3 ? "," + std::to_string(m_d.GetInt()) : ""));
    return TRUE;
  }
  UINT m_nId;
  int m_nProps;
  CPropInt m_a, m_b, m_c, m_d;
  // Static because the factory creates the commands and the tests hold no pointer to them. SetUp
  // empties it so that one test does not see another's calls.
  static std::vector<std::string> s_log;
};
std::vector<std::string> CScriptedCmd::s_log;

// Test commands in the program's factory: TrackVolume (value, track),
// EditQuantize40 (its shortest list) and EditCopy40; TrackPan has none
// while a test runs (-1).
const struct {
  UINT id;
  int nProps;
} kTestCommands[] = {{32925, 2}, {32865, 4}, {57634, 4}, {32926, -1}};

// One program with its expected outcome. The reply is compared whole, including the space that
// follows a number, while the box text needs to match only from its start.
struct Case {
  const char* program;
  const char* reply;
  const char* box;  // the report's start, or "" for none
};

class KslTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_oldSink = SetBeepSink(&m_beeps);
    for (const auto& c : kTestCommands) {
      // The old creator and its built flag are read before Register or Unregister below replaces
      // them. TearDown could not put the program's own commands back otherwise.
      m_saved.push_back(CCommandFactory::Get().GetCreator(c.id));
      m_savedBuilt.push_back(CCommandFactory::Get().IsBuilt(c.id));
      UINT id = c.id;
      int n = c.nProps;
      if (n < 0) CCommandFactory::Get().Unregister(id);
      else CCommandFactory::Get().Register(id, [id, n] { return new CScriptedCmd(id, n); });
    }
    CScriptedCmd::s_log.clear();
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    // Puts the factory back row by row. An empty saved creator means that the command was not
    // registered before the test, so it is unregistered again instead of being registered with
    // nothing to call.
    for (size_t i = 0; i < m_saved.size(); i++) {
      if (m_saved[i]) CCommandFactory::Get().Register(kTestCommands[i].id, m_saved[i]);
      else CCommandFactory::Get().Unregister(kTestCommands[i].id);
      // Set after Register, so the saved flag is the one in force at the end whatever registering
      // does to it.
      if (m_saved[i]) CCommandFactory::Get().SetBuilt(kTestCommands[i].id, m_savedBuilt[i]);
    }
    KslSetEvalHook(nullptr);
    AfxSetAsyncKeyState(VK_ESCAPE, false);
    // The read has a purpose although its result is dropped: GetAsyncKeyState also reports a press
    // since the previous call, and reading it uses that up before the next test.
    GetAsyncKeyState(VK_ESCAPE);
    // The sink is a member of this fixture, so it has to be taken out before the fixture is
    // destroyed.
    SetBeepSink(m_oldSink);
    // Stays in scope while the documents are closed, so a question about saving a changed song is
    // answered No instead of stopping the test.
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
    SetSongFrameAndView(nullptr, nullptr);
  }

  // Runs a program; the reply (64 bytes, as the socket's) and the boxes.
  std::string Run(const std::string& text, int* pRet = nullptr) {
    // The answer lasts for this call only, so boxes that the program raises return at once with
    // OK. Clearing the log next makes m_boxes hold just this run's boxes, in the order they
    // appeared.
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    // Filled with a text that no case expects, so a run that leaves the reply untouched shows up
    // as a mismatch.
    char reply[64] = "junk";
    int r = KslRunProgram(m_doc, text.c_str(), reply, sizeof reply);
    if (pRet) *pRet = r;
    m_boxes.clear();
    for (const auto& b : AfxMessageBoxLog()) m_boxes.push_back(b.text);
    return reply;
  }
  std::string LastBox() const { return m_boxes.empty() ? std::string() : m_boxes.back(); }
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(c.reply, Run(c.program)) << c.program;
      if (*c.box) {
        // A position of 0 means the box begins with the expected text. Cases can therefore give
        // only "KSL Error 003:" and leave the rest open.
        EXPECT_EQ(0u, LastBox().find(c.box)) << c.program << " -> " << LastBox();
      } else {
        EXPECT_TRUE(m_boxes.empty()) << c.program << " -> " << LastBox();
      }
    }
  }

  // A clip of notes on track 0, all selected.
  CStream* SelectedNotes(std::vector<LONG> times) {
    CStream* c = AddClip(m_doc->GetSeq(), 0, times);
    // The selection is made after the clip exists, and the range 0..100000 lies well beyond the
    // note times used in these tests. The returned clip belongs to the song, and tests that edit
    // it fetch it again afterwards.
    m_doc->GetSelection()->SelectTrack(0, TRUE);
    m_doc->GetSelection()->SetTimeRange(0, 100000);
    return c;
  }

  CTarvelinDoc* m_doc = nullptr;
  CCountingBeeps m_beeps;
  IBeepSink* m_oldSink = nullptr;
  std::vector<std::string> m_boxes;
  std::vector<CCommandFactory::Creator> m_saved;
  std::vector<BOOL> m_savedBuilt;
};

}  // namespace

// The type of each literal shows in what arithmetic does with it.
TEST_F(KslTest, LiteralsAndArithmeticHaveTheirTypes) {
  // Words are 16 bits without sign: 5 - 6 wraps to 65535, and 12 + 65535 = 65547 wraps to 11.
  // Dwords wrap at 32 bits, so 0 - 65536 gives 4294901760. Signed division cuts toward zero: -7 /
  // 2 is -3, and the remainder -1 satisfies -3 * 2 - 1 = -7. The lowest long divided by -1 has no
  // 32-bit result and would trap on common processors, so the language has to give a defined
  // answer for it.
  const std::vector<Case> cases = {
      {"(- 5 6)", "65535 ", ""},                       // 5 is a word
      {"(* -5 10000)", "-50000 ", ""},                 // -5 a long
      {"(- -0 1)", "-1 ", ""},                         // -0 an int
      {"(- 0 65536)", "4294901760 ", ""},              // 65536 a dword (the word promotes)
      {"(+ 0xFFFF 1)", "0 ", ""},                      // a word
      {"(+ 0x10000 0)", "65536 ", ""},                 // a dword
      {"(- 'A' 66)", "-1 ", ""},                       // 'A' the int 65
      {"(+ 'A' 0)", "65 ", ""},
      {"(+ 12abc 65535)", "11 ", ""},                  // the word 12
      {"(+ 12345678901234567890 0)", "#ERROR#", "KSL Error 001:\n  Syntax error\n12345678901234567890"},
      {"(- 3 5)", "65534 ", ""},
      {"(- 3 -5)", "8 ", ""},
      {"(+ 65535 1)", "0 ", ""},
      {"(+ 65535 70000)", "135535 ", ""},
      {"(/ -7 2)", "-3 ", ""},
      {"(% -7 2)", "-1 ", ""},
      {"(/ 7 0)", "#ERROR#", "KSL Error 002:\n  Divide by zero"},
      {"(% 7 0)", "#ERROR#", "KSL Error 002:"},
      {"(/ (- -2147483647 1) -1)", "-2147483648 ", ""},
      {"(% (- -2147483647 1) -1)", "0 ", ""},
      {"(+ 4294967295 0)", "2147483647 ", ""},  // decimal text saturates at the long limit,
      {"(do (int i -32768) (/ i (- 0 -1)))", "-32768 ", ""},
      {"(do)", "0 ", ""},
      {"(switch 3 1 (beep) 3 (do))", "0 ", ""},
      {"(&& 0 (exit))", "#ERROR#", "KSL Error 021:\n  Program called (exit)"},
      {"(== \"a\" \"a\")", "#ERROR#", "KSL Error 010:\n  Types do not match"},
      {"(do (int x 5) (int x 5))", "#ERROR#", "KSL Error 011:\n  Variable redefined\nx"},
      {"(do (undef TRUE) (int TRUE 2))", "2 ", ""},
      {"(do (word w 65535) (++ w) w)", "0 ", ""},
      {"(+ 1 2 3)", "#ERROR#", "KSL Error 003:\n  Wrong number of arguments\n+"},
      {"(foo)", "#ERROR#", "KSL Error 004:\n  Unknown procedure\nfoo"},
      {"(= TRUE 0)", "#ERROR#", "KSL Error 006:"},
      {"(random 5 4)", "#ERROR#", "KSL Error 014:"},
      {"(format \"n=\" 5 \" s\")", "n=5  s", ""},
      {"(error \"stop here\")", "#ERROR#", "\"stop here\""},
      {"(error)", "#ERROR#", "KSL Error 017:\n  Program called (error):"},
      {"(undef nothing_here)", "#ERROR#", "KSL Error 020:"},
      {"(\"open)", "#ERROR#", "KSL Error 008:"},
      {"(do (string s \"x\") (+ s 1))", "#ERROR#", "KSL Error 010:"},
  };
  // Two rows are easy to misread. (&& 0 (exit)) ends in error 021 because the second operand is
  // evaluated even after a 0. TRUE refuses an assignment with error 006, yet it can be undefined
  // and declared anew as an int.
  RunCases(cases);
}

TEST_F(KslTest, RandomStaysInItsRangeAndLargeRangesDoNotOverflow) {
  for (int i = 0; i < 50; i++) {
    // std::stol stops at the space after the number, and it throws on "#ERROR#", so a refused
    // program fails the test too.
    long v = std::stol(Run("(random -3 3)"));
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 3);
    // The limits are 4000000000 apart, more than the 2147483647 a signed 32-bit number can hold. A
    // span computed in that type would overflow and give values outside the limits.
    long w = std::stol(Run("(random (- 0 2000000000) 2000000000)"));
    EXPECT_GE(w, -2000000000L);
    EXPECT_LE(w, 2000000000L);
  }
}

TEST_F(KslTest, AConditionCountsOnlyItsLow16Bits) {
  // 65536 is 0x10000, whose low 16 bits are 0, so the condition is false. 65537 is 0x10001 and
  // leaves 1, so it is true and sounds the single beep counted below.
  Run("(if 65536 (beep))");
  Run("(if 0 (beep))");
  EXPECT_EQ(0, m_beeps.n);
  Run("(if 65537 (beep))");
  EXPECT_EQ(1, m_beeps.n);
}

TEST_F(KslTest, TheReaderJoinsLinesAndReadsAtMostThreeForms) {
  int r = 0;
  // An empty program still returns 1 with an empty reply. The problem shows only in the box, so a
  // caller cannot tell it from the return value.
  EXPECT_EQ("", Run("", &r));
  EXPECT_EQ(1, r);
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_EQ("Unexpected end of file", m_boxes[0]);
  Run("; only a comment\n\n");
  EXPECT_EQ("Unexpected end of file", LastBox());

  // Lines are joined with nothing put between them, and an opening parenthesis does not end a
  // word. A line that starts in the first column therefore glues onto the last one as "do(beep)",
  // while the tab in the next program keeps the two apart.
  EXPECT_EQ("#ERROR#", Run("(do\n(beep))"));
  EXPECT_EQ("KSL Error 004:\n  Unknown procedure\ndo(beep)", LastBox());
  EXPECT_EQ("NIL", Run("(do\n\t(beep))"));
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(1, m_beeps.n);
  // A blank line separates, and a ';' inside a string is no comment.
  EXPECT_EQ("x;y", Run("(do\n\n\"x;y\")"));
  // Two forms on one line are one form: a called with b.
  EXPECT_EQ("#ERROR#", Run("(a) (b)"));
  EXPECT_EQ("KSL Error 004:\n  Unknown procedure\na", LastBox());
  Run("(do (");
  EXPECT_EQ("missing one or more closing parentheses", LastBox());
  // The second form is the body; nothing after the third is read.
  EXPECT_EQ("1 3 ", Run("(do 1)\n(do 2)\n(do 3)\n(exit)\n"));
  // The reply carries the values of the first and third forms and leaves out the body's. Had the
  // fourth form been read, (exit) would have ended the run with error 021 and a box.
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(KslTest, ReportsAndTheReplyAfterAnError) {
  EXPECT_EQ("#ERROR#", Run("(= foo 1)"));
  ASSERT_EQ(1u, m_boxes.size());
  EXPECT_EQ("KSL Error 005:\n  Unknown variable\nfoo", m_boxes[0]);
  // m_boxes keeps the texts only, so the icon is read from the log itself, which still holds the
  // last run's boxes.
  EXPECT_EQ(MB_ICONEXCLAMATION, (int)(AfxMessageBoxLog()[0].type & MB_ICONMASK));
  // A long carried text keeps the report within 127 characters.
  std::string name(300, 'q');
  Run("(= " + name + " 1)");
  EXPECT_EQ(127u, LastBox().size());
}

TEST_F(KslTest, LimitsOfNestingAndTokens) {
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; i++) s += "(do ";
    s += "7";
    for (int i = 0; i < depth; i++) s += ")";
    return s;
  };
  EXPECT_EQ("7 ", Run(nested(KslGetSettings().nMaxEvalStack)));
  // The limit is inclusive: exactly nMaxEvalStack nested forms pass, and the 7 in the middle takes
  // no level of its own. One more form overflows.
  EXPECT_EQ("#ERROR#", Run(nested(KslGetSettings().nMaxEvalStack + 1)));
  EXPECT_EQ(0u, LastBox().find("KSL Error 012:\n  Evaluation stack overflow"));

  std::string many = "(do";
  // The word do and 254 ones make 255 tokens, the most that one form may have, and the parentheses
  // are not counted. The last program adds one more and is refused.
  for (int i = 0; i < 254; i++) many += " 1";
  EXPECT_EQ("1 ", Run(many + ")"));  // 255 tokens
  EXPECT_EQ("#ERROR#", Run(many + " 1)"));
  EXPECT_EQ(0u, LastBox().find("KSL Error 009:\n  Expression too complex"));
}

namespace {
// Starts at -1, which differs from the 0 of a refused run, so the test can tell a refusal from a
// hook that was never called.
int g_nInnerRun = -1;
int g_nHookCalls = 0;
CTarvelinDoc* g_pHookDoc = nullptr;
void RunInsideRun() {
  // The counter goes up before the inner run starts. If that run were accepted and called the hook
  // again, the counter would already be 1 and no third run would start.
  if (g_nHookCalls++ == 0) g_nInnerRun = KslRunProgram(g_pHookDoc, "(beep)");
}
void PressEscapeLater() {
  // The press comes at the 1000th evaluation, when the loop is well under way. A press made before
  // the run would be forgotten at its start and the loop would not end.
  if (++g_nHookCalls == 1000) AfxSetAsyncKeyState(VK_ESCAPE, true);
}
}  // namespace

TEST_F(KslTest, ARunDuringARunIsRefused) {
  g_pHookDoc = m_doc;
  g_nHookCalls = 0;
  KslSetEvalHook(RunInsideRun);
  Run("(do 1)");
  // The inner run returns 0 and its (beep) is not evaluated. The last check shows that the refusal
  // does not leave the running state set once the outer run is over.
  EXPECT_EQ(0, g_nInnerRun);
  EXPECT_EQ(0, m_beeps.n);
  EXPECT_FALSE(IsKslRunning());
}

TEST_F(KslTest, EscapeEndsAnEndlessLoop) {
  g_nHookCalls = 0;
  KslSetEvalHook(PressEscapeLater);
  EXPECT_EQ("#ERROR#", Run("(while 1 (do))"));
  ASSERT_EQ(2u, m_boxes.size());
  EXPECT_EQ("", m_boxes[0]);  // the question, answered either way
  EXPECT_EQ("KSL Error 022:\n  User pressed Cancel", m_boxes[1]);
  // A press from before a run is forgotten when the next starts.
  KslSetEvalHook(nullptr);
  AfxSetAsyncKeyState(VK_ESCAPE, false);
  EXPECT_EQ("1 ", Run("(do 1)"));
}

TEST_F(KslTest, ResultVariableAndSongNames) {
  CMessageBoxAnswer ok(IDOK);
  int value = 5;
  char reply[64];
  EXPECT_EQ(1, KslRunProgram(m_doc, "(= r (+ r 70000))", reply, sizeof reply, "r", &value));
  // The caller's variable goes in as well as out: r starts at 5 and becomes 70005, which is cut to
  // a signed 16-bit int. 70005 - 65536 = 4469 is what the caller gets back.
  EXPECT_EQ((int)(short)(70005 & 0xFFFF), value);

  EXPECT_EQ("100 100 ", Run("(= From 100)\n(do)\n(do Thru)"));  // Thru was 0: 100..100
  EXPECT_EQ(100, m_doc->GetSelection()->GetFrom());
  EXPECT_EQ("#ERROR#", Run("(= End 5)"));
  // Measures and beats count from 1 and ticks from 0, so time 0 lies in measure 1, and measure 1,
  // beat 1, tick 0 turns back into time 0.
  EXPECT_EQ("1 ", Run("(meas 0)"));
  EXPECT_EQ("0 ", Run("(makeTime 1 1 0)"));
  EXPECT_EQ("60 ", Run("VERSION"));
}

TEST_F(KslTest, IncludeRunsEveryFormOfTheFile) {
  std::string dir = fmtest::MakeTempDir("ksl");
  std::string path = dir + "/five.ksl";
  // Five forms are more than the three a program's own text may have, so the beep count shows that
  // an included file has no such limit. The temporary stream closes at the end of the statement,
  // so the text is on disk before the run.
  std::ofstream(path) << "(beep)\n(beep)\n(beep)\n(beep)\n(beep)\n";
  EXPECT_EQ("NIL", Run("(include \"" + path + "\")"));
  EXPECT_EQ(5, m_beeps.n);
  EXPECT_EQ("#ERROR#", Run("(include \"" + dir + "/missing.ksl\")"));
  EXPECT_EQ(0u, LastBox().find("KSL Error 023:"));
  // A file that includes itself ends at the stack's depth, not in a crash.
  std::string self = dir + "/self.ksl";
  std::ofstream(self) << "(include \"" + self + "\")\n";
  EXPECT_EQ("#ERROR#", Run("(include \"" + self + "\")"));
  EXPECT_EQ(0u, LastBox().find("KSL Error 012:"));
}

// ---- forEachEvent

TEST_F(KslTest, TheThreeFormProgramCountsTheSelectedNotes) {
  SelectedNotes({0, 120, 240, 360});
  // A controller among the four notes gives the body's condition something to turn down. The count
  // is 4, not 5.
  AddEvent(m_doc->GetSeq()->GetTrack(0)->GetClip(0), Ctrl(60, 7, 100));
  m_doc->GetSelection()->SetTimeRange(0, 100000);
  EXPECT_EQ("0 4 ", Run("(do (int n 0))\n(if (== Event.Kind NOTE) (++ n))\n(do n)"));
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
}

TEST_F(KslTest, ABodyIsOneUndoStepAndUndoRestoresTheBytes) {
  CStream* c = SelectedNotes({0, 120, 240});
  const std::string before = SongBytes(m_doc->GetSeq());
  Run("(forEachEvent (+= Event.Time 480))");
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  CUndoHistory& h = m_doc->GetUndoHistory();
  ASSERT_EQ(1, h.GetSize());
  EXPECT_STREQ("KSL (forEachEvent)", h.GetAt(0)->GetName());
  // The clip is fetched again because the edit may have replaced the object that SelectedNotes
  // returned. The times move by 480: 0 becomes 480 and 240 becomes 720.
  c = m_doc->GetSeq()->GetTrack(0)->GetClip(0);
  EXPECT_EQ(480, c->GetEventTime(0));
  EXPECT_EQ(720, c->GetEventTime(2));
  ASSERT_TRUE(h.Undo());
  EXPECT_EQ(before, SongBytes(m_doc->GetSeq()));
}

TEST_F(KslTest, AFailingBodyLeavesSongAndHistoryUntouched) {
  SelectedNotes({0, 120, 240});
  const std::string before = SongBytes(m_doc->GetSeq());
  // The failure has to come after some work is done. In the first row event 0 already has its new
  // key, and event 1 too, when velocity 128 is refused. The other limits are one past the end:
  // channels are 0..15, and 16777216 is 2 to the power of 24.
  const std::vector<Case> cases = {
      {"(forEachEvent (do (= Note.Key 1) (if (== (index) 1) (= Note.Vel 128))))", "#ERROR#",
       "KSL Error 014:\n  Value out of range\nNote.Vel"},
      {"(forEachEvent (= Event.Chan 16))", "#ERROR#", "KSL Error 014:\n  Value out of range\nEvent.Chan"},
      {"(forEachEvent (= Event.Time 16777216))", "#ERROR#", "KSL Error 014:\n  Value out of range\nEvent.Time"},
      {"(forEachEvent (do (delete) (exit)))", "#ERROR#", "KSL Error 021:"},
      {"(forEachEvent (do (insert 0 0 NOTE 60 100 10) (undef x)))", "#ERROR#", "KSL Error 020:"},
      {"(forEachEvent (EditQuantize40 1 2 3 4))", "#ERROR#", "KSL Error 016:"},
      {"(index)", "#ERROR#", "KSL Error 015:\n  Valid only in (forEachEvent), or, body expression\n(index)"},
      {"(delete)", "#ERROR#", "KSL Error 015:"},
  };
  RunCases(cases);
  // One comparison after all the rows is enough, since a change or an undo step left by a single
  // one of them would still be there.
  EXPECT_EQ(before, SongBytes(m_doc->GetSeq()));
  EXPECT_EQ(0, m_doc->GetUndoHistory().GetSize());
}

TEST_F(KslTest, ANegativeTimeBecomesZeroAndKindsMapBothWays) {
  SelectedNotes({120});
  Run("(forEachEvent (do (= Event.Time -5) (= Event.Kind CONTROL) (= Control.Num 7) (= Control.Val 99)))");
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  CStream* c = m_doc->GetSeq()->GetTrack(0)->GetClip(0);
  CEvent e;
  c->GetEvent(e, 0);
  EXPECT_EQ(0u, e.GetTime());
  EXPECT_EQ(CEvent::Control, e.GetType());
  EXPECT_EQ(7, e.GetCtrlNum());
  EXPECT_EQ(99, e.GetCtrlValue());
  // Scripts use their own codes for event kinds, apart from the record types in the song. Code 3
  // and Audio map to each other, while SysxBank has no code of its own and comes out as 0.
  EXPECT_STREQ("MCI", KslEventKindName(4));
  EXPECT_STREQ("Unknown!", KslEventKindName(145));
  EXPECT_EQ(CEvent::Audio, KslKindToRecord(3));
  EXPECT_EQ(3, KslKindFromRecord(CEvent::Audio));
  EXPECT_EQ(0, KslKindFromRecord(CEvent::SysxBank));
}

TEST_F(KslTest, InsertInABodyIsNotVisitedAndOutsideIsItsOwnStep) {
  SelectedNotes({0, 120});
  // The body runs for the two selected notes and adds one note each time, which makes four events.
  // If the inserted notes were visited too, n would go past 2.
  EXPECT_EQ("0 2 ", Run("(do (int n 0))\n(do (++ n) (insert 10 0 NOTE 70 90 30))\n(do n)"));
  CStream* c = m_doc->GetSeq()->GetTrack(0)->GetClip(0);
  EXPECT_EQ(4, c->GetEventCount());
  EXPECT_EQ(1, m_doc->GetUndoHistory().GetSize());
  Run("(insert 0 0 PATCH 5)");
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  EXPECT_EQ(2, m_doc->GetUndoHistory().GetSize());
  CEvent e;
  c = m_doc->GetSeq()->GetTrack(0)->GetClip(0);
  // The patch is at time 0 like the first note and still comes out as event 0, so an insert goes
  // before events of the same time. Leaving out the bank stores 0xFFFF.
  c->GetEvent(e, 0);
  EXPECT_EQ(CEvent::Patch, e.GetType());
  EXPECT_EQ((WORD)0xFFFF, e.GetBank());
  EXPECT_EQ("#ERROR#", Run("(insert 0 0 PATCH 5 1 2)"));
  EXPECT_EQ(0u, LastBox().find("KSL Error 003:"));
}

// Outside a body the current track takes the event: a track that is
// missing, or has no clip, is made with an empty clip first.
TEST_F(KslTest, InsertOutsideABodyMakesTheCurrentTracksClip) {
  CSeq* seq = m_doc->GetSeq();
  const int n = m_doc->GetCurrentTrack();
  for (bool bTrackFirst : {false, true}) {
    SCOPED_TRACE(bTrackFirst ? "a track without clips" : "no track");
    // The second round removes the track that the first round's insert made, then creates one
    // without clips, so both starting states are reached in the same document.
    if (CTrack* old = seq->GetTrack(n)) CTrack::Delete(old);
    if (bTrackFirst) {
      ASSERT_NE(nullptr, CTrack::Create(seq, n));
    }
    // Counted after the track is prepared, so the difference checked below comes from the insert
    // alone.
    const int undo = m_doc->GetUndoHistory().GetSize();
    EXPECT_EQ("NIL", Run("(insert 30 2 NOTE 64 90 10)"));
    EXPECT_TRUE(m_boxes.empty()) << LastBox();
    CTrack* t = seq->GetTrack(n);
    ASSERT_NE(nullptr, t);
    ASSERT_EQ(1, t->GetClipCount());
    ASSERT_EQ(1, t->GetClip(0)->GetEventCount());
    CEvent e;
    t->GetClip(0)->GetEvent(e, 0);
    EXPECT_EQ(CEvent::Note, e.GetType());
    EXPECT_EQ(30u, e.GetTime());
    EXPECT_EQ(64, e.GetKey());
    EXPECT_EQ(2, e.GetChannel());
    EXPECT_EQ(undo + 1, m_doc->GetUndoHistory().GetSize()) << "the insert is one undo step";
    // A second insert goes into the same clip.
    Run("(insert 10 2 NOTE 60 90 10)");
    EXPECT_EQ(1, t->GetClipCount());
    EXPECT_EQ(2, t->GetClip(0)->GetEventCount());
  }
}

TEST_F(KslTest, ABodyThatDeletesEveryEventDestroysTheClip) {
  SelectedNotes({0, 120, 240});
  Run("(forEachEvent (delete))");
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  EXPECT_EQ(0, m_doc->GetSeq()->GetTrack(0)->GetClipCount());
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(3, m_doc->GetSeq()->GetTrack(0)->GetClip(0)->GetEventCount());
}

// ---- song rows and commands

TEST_F(KslTest, CommandRowsTakeTheTablesArgumentLists) {
  const std::vector<Case> cases = {
      {"(TrackVolume 100 3)", "NIL", ""},
      {"(EditQuantize40 120 50 1 0)", "NIL", ""},
      {"(EditQuantize40 1 2)", "#ERROR#", "KSL Error 003:\n  Wrong number of arguments\nEditQuantize40"},
      {"(TrackVolume 100000 3)", "#ERROR#", "KSL Error 014:\n  Value out of range\n100000"},
      // The older form: from thru filter, then the command's own list.
      {"(EditQuantize 10 20 0 120 50 1 0)", "NIL", ""},
      // The older copy drops its fourth argument.
      {"(EditCopy 0 100 0 9 1 0 0)", "NIL", ""},
      {"(EditCopy 0 100 0 9 1 0)", "#ERROR#", "KSL Error 003:\n  Wrong number of arguments"},
      {"(TrackPan 1 2)", "#ERROR#", "KSL Error 018:\n  Miscellaneous error\nTrackPan"},
      {"(FileSave 1)", "#ERROR#", "KSL Error 003:"},
  };
  RunCases(cases);
  // Only the four accepted rows leave a line, and a refused row must not reach Body. The older
  // EditQuantize logs the same values as EditQuantize40 because its first three arguments go to
  // the selection. The 9 given to EditCopy appears nowhere.
  const std::vector<std::string> want = {"32925:100,3", "32865:120,50,1,0", "32865:120,50,1,0", "57634:0,1,0,0"};
  EXPECT_EQ(want, CScriptedCmd::s_log);
  // The end time 100 was set by the older EditCopy, after EditQuantize had given 20. The refused
  // rows that follow do not move it.
  EXPECT_EQ(100, m_doc->GetSelection()->GetThru());
  EXPECT_FALSE(m_doc->GetSelection()->IsFilterActive());
}

TEST_F(KslTest, RecordEnableSetsClearsAndToggles) {
  CSeq* s = m_doc->GetSeq();
  CTrack::Create(s, 2);
  // The first argument reads the other way round from a flag: 0 turns the track's state on, 1
  // turns it off and -1 toggles it. TrackSolo also takes 0 for on.
  Run("(TrackRecordEnable 0 2)");
  EXPECT_TRUE(s->GetTrack(2)->m_bArmed);
  Run("(TrackRecordEnable 1 2)");
  EXPECT_FALSE(s->GetTrack(2)->m_bArmed);
  Run("(TrackRecordEnable -1 2)");
  EXPECT_TRUE(s->GetTrack(2)->m_bArmed);
  Run("(TrackRecordEnable -1 2)");
  EXPECT_FALSE(s->GetTrack(2)->m_bArmed);
  Run("(TrackSolo 0 2)");
  EXPECT_TRUE(s->GetTrack(2)->m_bSolo);
  // Here 1 selects, the opposite of the two rows above. In the next call the second -1 takes the
  // place of a track number, and track 2 is affected by it too.
  Run("(TrackSelect 1 2)");
  EXPECT_TRUE(m_doc->GetSelection()->IsTrackSelected(2));
  Run("(TrackSelect -1 -1)");
  EXPECT_FALSE(m_doc->GetSelection()->IsTrackSelected(2));
}


TEST_F(KslTest, DllCallsALibraryOfTheKslFolderInOrderAndWidths) {
  // Held here, the library keeps its record of the last call between runs.
  HMODULE h = LoadLibraryIn(KSL_LIBRARY_FOLDER, "KslTestLib");
  ASSERT_NE(nullptr, h);
  EXPECT_EQ("7 ", Run("(DLL \"KslTestLib\" \"KslNoArgs\")"));
  // The arguments cover an int, a word, a long, a dword and a string. The reply 4294967294 is -2
  // read as an unsigned 32-bit number, so the library's result comes back as a dword.
  EXPECT_EQ("4294967294 ", Run("(DLL \"KslTestLib\" \"KslWidths\" -0 65535 -70000 70000 \"text\")"));
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  auto last = reinterpret_cast<const char* (*)()>(GetProcAddress(h, "KslLastCall"));
  ASSERT_NE(nullptr, last);
  // 65535 arrives as itself and not as -1, so the word was not widened with a sign. The text is
  // read before FreeLibrary, because it belongs to the library.
  EXPECT_STREQ("0 65535 -70000 70000 text", last());
  FreeLibrary(h);
  // The library has to be named as one in the KSL folder. A path is refused even when it leads
  // back there, and so is an absolute one. The report carries the library's name or the
  // procedure's, according to which was not found, and NIL has no type that can be passed.
  const std::vector<Case> cases = {
      {"(DLL \"../ksl/KslTestLib\" \"KslNoArgs\")", "#ERROR#", "KSL Error 018:\n  Miscellaneous error\n\"../ksl/KslTestLib\""},
      {"(DLL \"/usr/lib/x86_64-linux-gnu/libc.so.6\" \"getpid\")", "#ERROR#", "KSL Error 018:"},
      {"(DLL \"NoSuchLib\" \"x\")", "#ERROR#", "KSL Error 018:\n  Miscellaneous error\n\"NoSuchLib\""},
      {"(DLL \"KslTestLib\" \"NoSuchProc\")", "#ERROR#", "KSL Error 018:\n  Miscellaneous error\n\"NoSuchProc\""},
      {"(DLL \"KslTestLib\" \"KslNoArgs\" NIL)", "#ERROR#", "KSL Error 010:\n  Types do not match\nDLL"},
      {"(DLL \"KslTestLib\")", "#ERROR#", "KSL Error 003:"},
  };
  RunCases(cases);
}

TEST_F(KslTest, TextFromOutsideCannotLoadLibrariesOrSave) {
  CMessageBoxAnswer ok(IDOK);
  char reply[64];
  for (const char* program : {"(DLL \"KslTestLib\" \"KslNoArgs\")", "(FileSave)", "(FileSaveAs \"/tmp/x.wrk\")"}) {
    AfxClearMessageBoxLog();
    // The last argument marks the text as coming from outside. The same DLL call succeeds without
    // it in the test above. The return value 1 says that the program was run, and only the reply
    // and the box tell that it failed.
    EXPECT_EQ(1, KslRunProgram(m_doc, program, reply, sizeof reply, nullptr, nullptr, TRUE));
    EXPECT_STREQ("#ERROR#", reply) << program;
    ASSERT_FALSE(AfxMessageBoxLog().empty());
    EXPECT_EQ(0u, AfxMessageBoxLog().back().text.find("KSL Error 018:")) << program;
  }
}

TEST_F(KslTest, FileNewSwitchesTheProgramToTheNewSong) {
  m_doc->SetModifiedFlag(TRUE);  // an untouched untitled song would give way to the new one
  const size_t before = GetDocTemplate()->GetDocuments().size();
  EXPECT_EQ("1 960 ", Run("(FileNew \"Normal\")\n(do)\n(= Now 960)"));
  ASSERT_EQ(before + 1, GetDocTemplate()->GetDocuments().size());
  // The new song is taken from the end of the document list. Now moves to 960 there and stays 0 in
  // m_doc, so the forms after FileNew work on the new song.
  auto* song = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->GetDocuments().back());
  ASSERT_NE(nullptr, song);
  EXPECT_EQ(960, song->GetSeq()->GetNow());
  EXPECT_EQ(0, m_doc->GetSeq()->GetNow());
  EXPECT_EQ("#ERROR#", Run("(FileNew 1 2)"));
  EXPECT_EQ(0u, LastBox().find("KSL Error 003:"));
}

TEST_F(KslTest, SettingsRowsOfTheSongsOwnValues) {
  CSeq* s = m_doc->GetSeq();
  Run("(SettingsMidiIn 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 1)");
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  // The sixteen flags stand for channels 1 to 16, with channel 1 in the lowest bit. Flags 1, 3 and
  // 16 are on: 0x1 + 0x4 + 0x8000 = 0x8005.
  EXPECT_EQ(0x8005u, s->m_InputFilter.dwChannelMask);
  // Channel 1 and 2 to track 3, the rest to track 4: track 3 keeps only 2.
  Run("(SettingsChannelTable 1 3 3 4 4 4 4 4 4 4 4 4 4 4 4 4 4)");
  ASSERT_NE(nullptr, s->GetTrack(3));
  // A later channel replaces an earlier one on the same track instead of adding to it. Track 3
  // ends with channel 2, which is bit value 2, and track 4 with channel 16, which is 0x8000.
  EXPECT_EQ(2u, s->GetTrack(3)->m_nRecInputMask);
  EXPECT_EQ(0x8000u, s->GetTrack(4)->m_nRecInputMask);
  Run("(SettingsChannelTable 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1)");
  EXPECT_EQ(nullptr, s->GetTrack(1));  // off: no track changes
}

// The option pages' rows: each value checked against its page's limits
// before anything changes, then applied to the song, the echo, the engine
// and the program's default record filter.
TEST_F(KslTest, SettingsRowsOfTheOptionPages) {
  CSeq* s = m_doc->GetSeq();
  EXPECT_EQ("1 ", Run("(SettingsMetronome 1 0 1 2 3 10 37 90 60 0 1 76 120)"));
  const CMetronome& m = s->m_Metronome;
  // The script's order differs from the order of the fields. Port 3 and channel 10 count from 1
  // and are stored as 2 and 9. Then come key 37, velocity 90 and length 60 for the other beats,
  // and key 76 and velocity 120 for the first beat stand at the end.
  EXPECT_EQ((std::vector<LONG>{1, 0, 1, 2, 0, 1, 2, 9, 76, 37, 120, 90, 60}),
            (std::vector<LONG>{m.bPlayback, m.bRecording, m.bAccent, m.nCountIn, m.bSpeaker, m.bMidiNote, m.nPort,
                               m.nChannel, m.nFirstKey, m.nOtherKey, m.nFirstVelocity, m.nOtherVelocity, m.nNoteLength}));
  EXPECT_EQ("1 ", Run("(SettingsMidiThru 1 2 0 -12 5 1)"));
  const CMidiEcho& e = s->m_Echo;
  // Port 2 is stored as 1, and channel 0 becomes -1. The offsets -12 and 5 are kept as given. The
  // sixth argument is not a field of the song's echo: it gives the local-on port, 1 becoming 0.
  EXPECT_EQ((std::vector<LONG>{1, 1, -1, -12, 5}),
            (std::vector<LONG>{e.m_nMode, e.m_nPort, e.m_nChannel, e.m_nKeyOffset, e.m_nVelocityOffset}));
  EXPECT_EQ(0, CMidiEcho::GetLocalOnPort());
  EXPECT_EQ("1 ", Run("(SettingsMidiOut 1 0 1 250 1 0 1 17 3)"));
  const SeqMidiOutOptions& o = s->m_MidiOut;
  EXPECT_EQ((std::vector<LONG>{0, 1, 1, 1, 0, 2, 250, 1, 17}),
            (std::vector<LONG>{o.bChase, o.bZeroControllers, o.bSendSongPosition, o.bSendClock, o.bStartNeverContinue,
                               o.nSyncPort, o.nLocateDelay, o.bSendMmc, o.nMmcUnit}));
  const DWORD channels = s->m_InputFilter.dwChannelMask;
  EXPECT_EQ("1 ", Run("(SettingsRecordFilter 1 0 1 0 0 1 1 64)"));
  EXPECT_EQ(3u + 8u + 64u, s->m_InputFilter.dwKindMask);
  EXPECT_EQ(channels, s->m_InputFilter.dwChannelMask) << "the channels stay";
  EXPECT_EQ(3u + 8u + 64u, CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetDword("RxEventMask", 0));
  EXPECT_TRUE(SeqGetSysxRecordEnabled());
  EXPECT_EQ(64, SeqGetSysxRecordBuffers());
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  // A value outside its page's limits, or a wrong count, changes nothing.
  const CMetronome before = m;
  const std::vector<Case> refused = {
      {"(SettingsMetronome 1 1 1 0 1 17 60 100 60 0 1 60 127)", "#ERROR#", "KSL Error 014:"},
      {"(SettingsMetronome 1 1 1 0 1 10 60 100 60 0 1 60 0)", "#ERROR#", "KSL Error 014:"},
      {"(SettingsMetronome 1 1 1 0 1 10 60 100 60 0 1 60)", "#ERROR#", "KSL Error 003:"},
      {"(SettingsMidiThru 3 1 0 0 0 0)", "#ERROR#", "KSL Error 014:"},
      {"(SettingsMidiThru 1 1 0 128 0 0)", "#ERROR#", "KSL Error 014:"},
      {"(SettingsMidiOut 1 0 1 250 1 0 1 128 3)", "#ERROR#", "KSL Error 014:"},
      {"(SettingsRecordFilter 1 1 1 1 1 1 1 1)", "#ERROR#", "KSL Error 014:"},
      // More buffers per port than the engine gives: the script's error,
      // never a queue of that size.
      {"(SettingsRecordFilter 1 1 1 1 1 1 1 2147483647)", "#ERROR#", "KSL Error 014:"},
      {"(SettingsRecordFilter 1 1 1 1 1 1 1 4097)", "#ERROR#", "KSL Error 014:"},
  };
  RunCases(refused);
  EXPECT_EQ(0, std::memcmp(&before, &m, sizeof m));
  EXPECT_EQ(-12, e.m_nKeyOffset);
  EXPECT_EQ(17, o.nMmcUnit);
  EXPECT_EQ(64, SeqGetSysxRecordBuffers());
  EXPECT_EQ(3u + 8u + 64u, s->m_InputFilter.dwKindMask);
  EXPECT_EQ(3u + 8u + 64u, CRegKey("", FALSE, REGHIVE_CURRENT_USER).GetDword("RxEventMask", 0));
  // 4096 is the largest count accepted, against the 4097 refused above.
  EXPECT_EQ("1 ", Run("(SettingsRecordFilter 1 0 1 0 0 1 1 4096)"));
  EXPECT_EQ(SEQ_SYSX_MAX_BUFFERS, SeqGetSysxRecordBuffers());
  // The default filter in the registry and the buffer count are not part of the song, so closing
  // the document would not reset them for later tests.
  Run("(SettingsRecordFilter 1 0 1 1 0 1 1 128)");  // the defaults again
}

TEST_F(KslTest, OnlyTheNameDotIsTheStartUpProgram) {
  // Without the program's folders the KSL folder is the current one.
  std::string dir = fmtest::MakeTempDir("kslauto");
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof here));
  ASSERT_EQ(0, chdir(dir.c_str()));
  CMessageBoxAnswer ok(IDOK);
  AfxClearMessageBoxLog();
  EXPECT_EQ(0, KslRunFile(m_doc, "."));  // none there: silent
  EXPECT_TRUE(AfxMessageBoxLog().empty());
  fmtest::WriteFile(dir + "/AUTOEXEC.KSL", "(= Now 240)\n");
  fmtest::WriteFile(dir + "/x.ksl", "(= Now 480)\n");
  EXPECT_EQ(1, KslRunFile(m_doc, "."));
  EXPECT_EQ(240, m_doc->GetSeq()->GetNow());
  // The path begins with a dot as well but names a file, so it is run as written. Now at 480 and
  // not 240 tells that x.ksl ran and not the start-up program.
  EXPECT_EQ(1, KslRunFile(m_doc, "./x.ksl"));
  EXPECT_EQ(480, m_doc->GetSeq()->GetNow());
  // A missing file that was asked for by name is reported, unlike the missing start-up program,
  // which returns 0 without a box.
  EXPECT_EQ(0, KslRunFile(m_doc, "./missing.ksl"));
  ASSERT_FALSE(AfxMessageBoxLog().empty());
  EXPECT_EQ("File not found", AfxMessageBoxLog().back().text);
  ASSERT_EQ(0, chdir(here));
}

TEST_F(KslTest, FileOpenReadsOnlyFiles) {
  // The device /dev/zero opens like a file but never reaches an end, so reading it as a song would
  // not finish. Both refusals are a plain 0 that a script can test, not an error.
  EXPECT_EQ("0 ", Run("(FileOpen \"/dev/zero\")"));
  EXPECT_EQ("0 ", Run("(FileOpen \"/no/such/song.wrk\")"));
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
}

// getInt, getWord and getTime ask in the one-field dialog: caption "KSL",
// the prompt as its label, the variable's value in the field; the field
// keeps to its limits; OK assigns, Cancel is error 22.
TEST_F(KslTest, GetIntWordAndTimeAskInTheOneFieldDialog) {
  struct Ask {
    const char* program;
    std::vector<const char*> typed;  // each typed, then OK; "" presses Cancel
    const char* label;
    const char* shown;
    const char* reply;
  };
  // In the second row 11 and -3 are refused and 10 is taken, which gives two boxes. In the third,
  // 65535 + 1 wraps to 0, so the answer is stored as a word. In the fourth, a measure has 480
  // ticks: 480 shows as 2:01:000, and 3:1:0 gives 2 * 480 = 960.
  const Ask asks[] = {
      {"(do (int n 7) (getInt n \"Count:\" 1 10) n)", {"9"}, "Count:", "7", "9 "},
      {"(do (int n 7) (getInt n \"Count:\" 1 10))", {"11", "-3", "10"}, "Count:", "7", "10 "},
      {"(do (word w 2) (getWord w \"Count:\" 0 65535) (+ w 1))", {"65535"}, "Count:", "2", "0 "},
      {"(do (dword t 480) (getTime t \"When:\") t)", {"3:1:0"}, "When:", "2:01:000", "960 "},
      {"(do (int n 7) (getInt n \"Count:\" 1 10) n)", {""}, "Count:", "7", "#ERROR#"},
  };
  for (const Ask& a : asks) {
    std::string caption, label, shown;
    // The hook works the dialog while Run is still waiting for it. It reads the caption, label and
    // first value before typing, because typing overwrites the field.
    CDialog::SetModalHook([&](CDialog* d) {
      CString t;
      d->GetWindowText(t);
      caption = (LPCSTR)t;
      d->GetDlgItemText(IDC_SINGLE_LABEL, t);
      label = (LPCSTR)t;
      d->GetDlgItemText(IDC_SINGLE_VALUE, t);
      shown = (LPCSTR)t;
      for (const char* typed : a.typed) {
        if (!d->IsWindowVisible()) break;
        if (!*typed) {
          d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          break;
        }
        d->SetDlgItemText(IDC_SINGLE_VALUE, typed);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      // If the dialog has refused all that was typed, it is still open here and would keep Run
      // from returning. Cancelling it turns that into an ordinary mismatch of the reply.
      if (d->IsWindowVisible()) d->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(a.reply, Run(a.program)) << a.program;
    // The hook refers to local variables of this round, so it must be gone before they are.
    CDialog::SetModalHook(nullptr);
    EXPECT_EQ("KSL", caption);
    EXPECT_EQ(a.label, label) << a.program;
    EXPECT_EQ(a.shown, shown) << a.program;
    if (a.typed.size() > 1) {
      ASSERT_EQ(2u, m_boxes.size()) << "one refusal for each value out of range";
      EXPECT_EQ("Please enter a value from 1 through 10", m_boxes[0]);
    }
    if (!*a.typed[0]) {
      EXPECT_EQ(0u, LastBox().find("KSL Error 022:")) << LastBox();
    }
  }
}

// The event filters from a program: a reset sets the kinds and opens every
// range; one kind by its script code (others change nothing); one range,
// included or left out; the active selection filter follows; a wrong
// argument count is the script's error.
TEST_F(KslTest, TheFilterRowsSetTheEventFilters) {
  auto kinds = [](int n) {
    std::vector<int> on;
    for (int k = 0; k < EVENT_FILTER_KINDS; k++)
      if (GetEventFilter(n)->kinds[k]) on.push_back(k);
    return on;
  };
  Run("(ResetFilter -1 0)");
  for (int n = 0; n < EVENT_FILTER_COUNT; n++) EXPECT_TRUE(kinds(n).empty()) << n;
  Run("(SetFilterKind 1 NOTE 1)");
  Run("(SetFilterKind 1 PATCH 1)");
  // No kind has the code 99, so this call must change nothing and raise no error. The next one
  // sets another filter, which must leave filter 1 alone as well.
  Run("(SetFilterKind 1 99 1)");
  Run("(SetFilterKind 3 NOTE 1)");
  EXPECT_EQ((std::vector<int>{EFK_NOTE, EFK_PATCH}), kinds(1));
  EXPECT_TRUE(kinds(0).empty());
  Run("(SetFilterRange 1 0 1 60 72)");  // keys 60..72
  Run("(SetFilterRange 1 1 0 0 63)");   // velocities 0..63 left out
  Run("(ResetFilter 2 -1)");
  EXPECT_EQ(EVENT_FILTER_KINDS, (int)kinds(2).size()) << "the flag is a boolean: -1 includes";
  EXPECT_EQ((std::vector<int>{EFK_NOTE, EFK_PATCH}), kinds(1)) << "another filter's reset leaves this one";
  // Both ranges have to agree. Key 64 passes with velocity 100 but not with 40, which lies in the
  // excluded 0..63. Key 73 is just above 72. Key 60 with velocity 64 sits on the edge of each
  // range and passes.
  const struct {
    CEvent e;
    BOOL pass;
  } events[] = {
      {Note(0, 64, 100), TRUE}, {Note(0, 64, 40), FALSE}, {Note(0, 73, 100), FALSE}, {Note(0, 60, 64), TRUE},
  };
  for (const auto& c : events)
    EXPECT_EQ(c.pass, EventMatchesFilter(1, c.e, m_doc->GetSeq())) << c.e.GetKey() << "/" << c.e.GetVelocity();
  Run("(ResetFilter 1 1)");
  EXPECT_EQ(EVENT_FILTER_KINDS, (int)kinds(1).size());
  EXPECT_TRUE(EventMatchesFilter(1, Note(0, 80, 10), m_doc->GetSeq())) << "every range open again";
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
  // With the selection's filter on, leaving notes out deselects them; a
  // range does so too.
  Run("(ResetFilter 0 1)");
  SelectedNotes({0, 120});
  SetEventFilterActive(TRUE);
  Run("(SetFilterKind 0 NOTE 0)");
  EXPECT_TRUE(m_doc->GetSelection()->IsEventSelectionEmpty());
  Run("(ResetFilter 0 1)");
  SelectedNotes({0, 120});
  Run("(SetFilterRange 0 0 1 100 127)");
  EXPECT_TRUE(m_doc->GetSelection()->IsEventSelectionEmpty()) << "keys 60 and 61 are outside 100..127";
  // The filters and this switch are not part of the document, so the test puts them back itself,
  // here and with the final ResetFilter.
  SetEventFilterActive(FALSE);
  // The built-ins take exactly their arguments.
  for (const char* wrong : {"(ResetFilter 1)", "(SetFilterKind 1 NOTE)", "(SetFilterRange 1 0 1 60)"}) {
    m_boxes.clear();
    EXPECT_EQ("#ERROR#", Run(wrong)) << wrong;
    EXPECT_EQ(0u, LastBox().find("KSL Error 003:")) << wrong << " -> " << LastBox();
  }
  m_boxes.clear();
  Run("(ResetFilter -1 1)");
}

// GotoSearch and GotoSearchNext with an argument are the Go menu's search
// without its dialog: Now moves to the search filter's next event in the
// current and selected tracks (Next past a match at Now); none keeps Now.
TEST_F(KslTest, GotoSearchMovesNowToTheSearchFiltersNextEvent) {
  // The search takes its tracks from the song's track view.
  AfxEnsureApplication();
  CTarvelinApp app;
  app.CreateScreenFonts(8, 0, 600);
  {
    // The block keeps the No answer to the closing of the song that SetUp opened. That song has no
    // view, so it is closed and a new one is opened after the frame and view classes are set.
    CMessageBoxAnswer no(IDNO);
    DestroyDocTemplate();
  }
  SetSongFrameAndView(RUNTIME_CLASS(CTrackViewFrame), RUNTIME_CLASS(CTrackView));
  m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, m_doc);
  CSeq* s = m_doc->GetSeq();
  AddClip(s, 0, {100, 400, 900});
  AddClip(s, 1, {250, 400});
  m_doc->GetSelection()->SelectTrack(1, TRUE);
  // The search remembers its last match between calls, and a match left by an earlier search could
  // change where the first step lands.
  ForgetLastSearchMatch();
  Run("(ResetFilter 1 1)");
  // Ticks 0..99 within the beat: of the events at 100, 250, 400 and 900
  // (120 ticks a beat) only the first one's tick 100 is outside.
  ASSERT_EQ(120, s->m_nTimebase);
  Run("(SetFilterRange 1 12 1 0 99)");
  s->SetNow(0);
  // The ticks within the beat are 100, 10, 40 and 60 for the events at 100, 250, 400 and 900. From
  // 0 the search passes 100 and stops at 250, in the selected track 1. Repeating GotoSearch stays
  // there, since a match at Now counts. Tick 400 is in both tracks but is one stop, and after 900
  // the reply is 0.
  const struct {
    const char* program;
    const char* reply;
    LONG now;
  } steps[] = {
      {"(GotoSearch 1)", "1 ", 250},     {"(GotoSearch 1)", "1 ", 250},     {"(GotoSearchNext 1)", "1 ", 400},
      {"(GotoSearchNext 1)", "1 ", 900}, {"(GotoSearchNext 1)", "0 ", 900},
  };
  for (const auto& c : steps) {
    EXPECT_EQ(c.reply, Run(c.program)) << c.program;
    EXPECT_EQ(c.now, s->GetNow()) << c.program;
  }
  // The last search offered to start again from the beginning (not taken).
  EXPECT_EQ("No event found matching your search criteria.  Try from the beginning?", LastBox());
  Run("(ResetFilter 1 1)");
}

// FileMerge runs the document's merge with the path (none: its Open
// dialog); a path that is no file merges nothing.
TEST_F(KslTest, FileMergeRunsTheDocumentsMerge) {
  const std::string dir = fmtest::MakeTempDir("kslmerge");
  const std::string song = dir + "/other.wrk";
  AddClip(m_doc->GetSeq(), 0, {0, 480});
  ASSERT_TRUE(m_doc->DoSave(song.c_str()));
  // The merged song arrives on the clipboard, so it is emptied before each successful merge.
  // Otherwise HasSeq could answer for the one before.
  g_ClipboardSeq.Clear();
  EXPECT_EQ("1 ", Run("(FileMerge \"" + song + "\")"));
  EXPECT_TRUE(g_ClipboardSeq.HasSeq());
  g_ClipboardSeq.Clear();
  doctest::AnswerFileDialog(song);
  EXPECT_EQ("1 ", Run("(FileMerge)"));
  EXPECT_TRUE(g_ClipboardSeq.HasSeq());
  g_ClipboardSeq.Clear();
  doctest::AnswerFileDialog("");
  EXPECT_EQ("0 ", Run("(FileMerge)"));
  EXPECT_EQ("0 ", Run("(FileMerge \"/dev/zero\")"));
  EXPECT_EQ("0 ", Run("(FileMerge \"" + dir + "/missing.wrk\")"));
  // The clipboard was last emptied before the three merges that reply 0, so this one check covers
  // them all.
  EXPECT_FALSE(g_ClipboardSeq.HasSeq());
  EXPECT_TRUE(m_boxes.empty()) << LastBox();
}
