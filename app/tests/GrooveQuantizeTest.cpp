// Groove Quantize over songs at timebase 120 (4/4, 480 ticks a measure):
// the groove's points and how they repeat, the window and what happens
// outside it, durations and velocities, the kinds that move, the groove made
// from the clipboard, the script forms with grooves from a groove folder,
// the old presets, and undo giving the song back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "CAppShell.h"
#include "CCmdGrooveQuantize.h"
#include "CClipboardSeq.h"
#include "CMeterKeyMap.h"
#include "EditCommandTestSupport.h"
#include "GrooveLibrary.h"
#include "UndoTestSupport.h"
#include "com/HGlobalStream.h"
#include "com/VariantArchive.h"
#include "testsupport/TestEnv.h"

using namespace undotest;

namespace {

// One groove step as the tables write it. len is the distance from the point before, so the first
// step is usually 0 and the last one closes the period without being a point of its own.
struct StepSpec {
  LONG len, dur;
  int vel;
};

// The flags say which parts of the steps count; GROOVE_MARK alone leaves points in time. A groove
// handed to SetCurrentGroove is not freed by the test afterwards, while one used directly goes to
// FreeGroove.
GrooveData* Groove(LONG beats, const std::vector<StepSpec>& steps, DWORD flags = GROOVE_MARK | GROOVE_DURATIONS |
                                                                               GROOVE_VELOCITIES) {
  GrooveData* g = NewGroove(120, beats, 4, (int)steps.size(), "g", nullptr);
  // The cast keeps a negative velocity as a signed byte: -50 is stored as 206 and read back as -50
  // by a relative groove.
  for (size_t i = 0; i < steps.size(); i++) g->steps[i] = {steps[i].len, steps[i].dur, (BYTE)steps[i].vel};
  g->dwFlags = flags;
  return g;
}

// Points on the quarters, no durations, no velocities.
GrooveData* Quarters() {
  return Groove(4, {{0, 0, 0}, {120, 0, 0}, {120, 0, 0}, {120, 0, 0}, {120, 0, 0}}, GROOVE_MARK);
}

// The program's values for a run.
struct Values {
  // The defaults quantize fully: resolution 120 at sensitivity 100 reaches 60 ticks to either side
  // of a point, and events outside are left alone.
  int resolution = 120, sensitivity = 100, time = 100, dur = 100, vel = 100, outside = 0;
  BOOL onlyNotes = TRUE;
};

// Writes into the values that all commands share, so it has to come before the command runs. Audio
// stretching is always off here.
void SetValues(const Values& v) {
  CGrooveQuantizeProps& p = CCmdGrooveQuantize::Props();
  p.m_resolution.m_nValue = v.resolution;
  p.m_sensitivity.m_nValue = v.sensitivity;
  p.m_timeStrength.m_nValue = v.time;
  p.m_durStrength.m_nValue = v.dur;
  p.m_velStrength.m_nValue = v.vel;
  p.m_outside.m_nValue = v.outside;
  p.m_bOnlyNotes.m_bValue = v.onlyNotes;
  p.m_bStretchAudio.m_bValue = FALSE;
}

// The part of an event that the command may change. A controller has neither duration nor
// velocity, so it is marked with -1 and compared by its time.
struct Ev {
  LONG time;
  LONG dur;  // -1: a controller
  int vel;
  bool operator==(const Ev& o) const { return time == o.time && dur == o.dur && vel == o.vel; }
};
// Lets GoogleTest print the events of a failed comparison instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
  return os << "{" << e.time << "," << e.dur << "," << e.vel << "}";
}

// Copies the events in clip order, so the result outlives the document and an expected list has to
// be in time order.
std::vector<Ev> Events(CStream* c) {
  std::vector<Ev> out;
  for (int i = 0; i < c->GetEventCount(); i++) {
    CEvent e;
    c->GetEvent(e, i);
    if (e.GetType() == CEvent::Note)
      out.push_back({(LONG)e.GetTime(), (LONG)e.GetNoteDuration(), e.GetVelocity()});
    else
      out.push_back({(LONG)e.GetTime(), -1, 0});
  }
  return out;
}

// Keeps the program's values, its groove choice and the clipboard song
// across a test.
class CKeepGrooveState {
 public:
  // Saves on construction and restores on destruction, so a fixture needs just a member of this
  // class, and a test that stops at a failed ASSERT is cleaned up too.
  CKeepGrooveState() : m_file(g_strGrooveFileName), m_pattern(g_strGroovePatternName) {
    for (int i = 0; i < CGrooveQuantizeProps::Count; i++) {
      COleVariant v;
      CCmdGrooveQuantize::Props().At(i)->GetValue(v);
      m_values.push_back(v);
    }
  }
  ~CKeepGrooveState() {
    for (int i = 0; i < CGrooveQuantizeProps::Count; i++) CCmdGrooveQuantize::Props().At(i)->SetValue(m_values[(size_t)i]);
    g_strGrooveFileName = m_file;
    g_strGroovePatternName = m_pattern;
    // The groove and the clipboard song are dropped rather than put back: the next test starts
    // with neither.
    CCmdGrooveQuantize::SetCurrentGroove(nullptr);
    g_ClipboardSeq.Clear();
  }

 private:
  std::vector<COleVariant> m_values;
  CString m_file, m_pattern;
};

class GrooveQuantizeTest : public ::testing::Test {
 protected:
  // Builds one clip on track 0 and selects the track from 0 to thru. The default thru takes in the
  // whole song.
  CStream* Clip(CTestDoc& doc, const std::vector<CEvent>& events, LONG thru = CEvent::MaxTime) {
    CTrack* t = CTrack::Create(doc.m_pSeq, 0);
    CStream* c = CStream::Create(t, 0, TRUE);
    for (const CEvent& e : events) AddEvent(c, e);
    doc.GetSelection()->SelectTrack(0, TRUE);
    doc.GetSelection()->SetTimeRange(0, thru);
    return c;
  }
  // Runs the command on notes (or the events given) with the groove.
  std::vector<Ev> Run(GrooveData* g, const Values& v, const std::vector<CEvent>& events, LONG thru = CEvent::MaxTime) {
    // Values and groove are in place before the command is made. The document lives for this call
    // alone, which is why the events are returned as copies.
    SetValues(v);
    CCmdGrooveQuantize::SetCurrentGroove(g);
    CTestDoc doc;
    CStream* c = Clip(doc, events, thru);
    // The command has to succeed even where nothing moves, as with strengths of 0 or a grid of 0.
    EXPECT_TRUE(DoFiled(doc, new CCmdGrooveQuantize));
    return Events(c);
  }
  CKeepGrooveState m_keep;
};

}  // namespace

TEST_F(GrooveQuantizeTest, EventsMoveToTheNearestPoint) {
  Values full;
  Values narrow;  // half window 60
  Values none;
  // With all strengths at 0 the points are found but nothing is pulled towards them.
  none.time = none.dur = none.vel = 0;
  Values half;
  // Half way from 37 to 0 is 18.5, which rounds to 19; from 100 to 120 it is 110.
  half.time = 50;
  Values grid;  // a grid of 30, half window 15
  grid.resolution = 30;
  grid.outside = CGrooveQuantizeProps::QuantizeOutside;
  Values gridless = grid;
  // Resolution 0 leaves no window and no grid to fall back on, so the event must stay, and nothing
  // may divide by the resolution.
  gridless.resolution = 0;
  Values nearest = narrow;
  nearest.outside = CGrooveQuantizeProps::NearestOutside;
  Values wide;  // half window 240
  wide.resolution = 480;
  Values scale = narrow;
  scale.outside = CGrooveQuantizeProps::ScaleOutside;
  // Points on the half notes: 0 and 240 of each measure.
  auto halves = [] { return Groove(4, {{0, 0, 0}, {240, 0, 0}, {240, 0, 0}}, GROOVE_MARK); };
  // Two rows traced. With a grid of 30, 61 lies outside the half window of 15, so it goes to the
  // nearest multiple of 30, which is 60, and 100 goes to 90. With points at 0 and 100 of a
  // measure, 570 is 90 into measure 2 and goes to 480 + 100 = 580.
  struct Case {
    const char* name;
    GrooveData* groove;
    Values v;
    std::vector<LONG> in;  // notes of duration 0 (lengths stay)
    std::vector<LONG> out;
  } cases[] = {
      {"strengths 0/0/0 change nothing", Quarters(), none, {37, 100}, {37, 100}},
      {"the nearer point", Quarters(), full, {37, 100, 470}, {0, 120, 480}},
      {"halfway goes to the later point", Quarters(), full, {60, 180}, {120, 240}},
      {"time strength 50 moves half way", Quarters(), half, {37, 100}, {19, 110}},
      {"60 away is inside the window", halves(), narrow, {60, 300}, {0, 240}},
      {"61 away stays: Do Not Change", halves(), narrow, {61, 301}, {61, 301}},
      {"Move to Nearest takes the point", halves(), nearest, {61}, {0}},
      {"Scale Time moves as Move to Nearest", halves(), scale, {61}, {0}},
      {"Quantize to Resolution goes to the grid", halves(), grid, {61, 100}, {60, 90}},
      {"Quantize to Resolution without a grid changes nothing", halves(), gridless, {61}, {61}},
      {"one measure repeats every measure", Groove(4, {{0, 0, 0}, {100, 0, 0}, {380, 0, 0}}, GROOVE_MARK), full,
       {90, 570, 1050}, {100, 580, 1060}},
      // Points at 0 and 600 of every two measures: 590 in measure 2 and
      // 1550 in measure 4 belong to periods starting at 0 and 960.
      {"two measures restart at measures 1, 3, 5", Groove(8, {{0, 0, 0}, {600, 0, 0}, {360, 0, 0}}, GROOVE_MARK), full,
       {590, 1550, 2510}, {600, 1560, 2520}},
      // Before the first point of a period: the last point of the one
      // before, 80 ticks before the period (and no time below 0).
      {"before the first point", Groove(4, {{400, 0, 0}, {80, 0, 0}}, GROOVE_MARK), wide, {20, 500}, {0, 400}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<CEvent> notes;
    for (LONG t : k.in) notes.push_back(Note(t, 60, 100, 0));
    std::vector<Ev> want;
    // Duration 0 and velocity 100 are expected back in all rows: these grooves carry points alone,
    // so just the time may change.
    for (LONG t : k.out) want.push_back({t, 0, 100});
    // The clip returns its notes in time order, so the expected list is sorted the same way,
    // whatever order a row uses.
    std::sort(want.begin(), want.end(), [](const Ev& a, const Ev& b) { return a.time < b.time; });
    EXPECT_EQ(Run(k.groove, k.v, notes), want);
  }
}

TEST_F(GrooveQuantizeTest, DurationsComeFromTheGrooveOrItsPoints) {
  Values v;
  // Keeps velocities out of it, as some of these grooves carry the velocity flag.
  v.vel = 0;
  // The first row traced: the start 10 goes to 0, and the old end 210 to the nearest point 240, so
  // the length is 240. In the second the end 30 also goes to 0, which leaves no length, so the
  // step of 120 is taken. In the third the start goes up to 120, and the length is 120 - 1 = 119.
  struct Case {
    const char* name;
    GrooveData* groove;
    Ev in, out;
  } cases[] = {
      // No durations: to the point nearest the old end (10 + 200 near 240).
      {"to the point nearest the end", Quarters(), {10, 200, 100}, {0, 240, 100}},
      // The end's point is not later than the start: the length the point
      // gives, the distance to the next point from the one before, or the
      // following step less 1 from the one after.
      {"a short note from the point before", Quarters(), {10, 20, 100}, {0, 120, 100}},
      {"a short note from the point after", Quarters(), {110, 5, 100}, {120, 119, 100}},
      {"the groove's durations", Groove(4, {{0, 50, 0}, {240, 70, 0}, {240, 0, 0}}), {230, 30, 100}, {240, 70, 100}},
      // A point without a duration before an event: the distance to the next point.
      {"a point without duration", Groove(4, {{0, 0, 0}, {240, 70, 0}, {240, 0, 0}}), {20, 30, 100}, {0, 240, 100}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // One note per run, so no neighbouring note can influence the length.
    EXPECT_EQ(Run(k.groove, v, {Note(k.in.time, 60, k.in.vel, (WORD)k.in.dur)}), (std::vector<Ev>{k.out}));
  }
}

TEST_F(GrooveQuantizeTest, VelocitiesComeFromThePoints) {
  Values v;
  // Durations stay at 10, so a changed length would show up as a failure.
  v.dur = 0;
  Values half = v;
  // Half way from 100 to the point's 90 is 95.
  half.vel = 50;
  // Point 0 carries step 1's velocity (90), point 1 step 2's (0).
  auto groove = [](DWORD extra) { return Groove(4, {{0, 0, 0}, {240, 0, 90}, {240, 0, 0}}, GROOVE_MARK | extra); };
  // A point's velocity is stored in the step after it, since the first step is the start of the
  // period. A stored 0 means no velocity, so the note at 230 moves but keeps its 100. The relative
  // rows clamp: 120 + 20 gives 127, not 140, and 30 - 50 gives 1, not -20.
  struct Case {
    const char* name;
    GrooveData* groove;
    Values v;
    std::vector<Ev> in, out;
  } cases[] = {
      {"the point's velocity", groove(0), v, {{0, 10, 100}, {230, 10, 100}}, {{0, 10, 90}, {240, 10, 100}}},
      {"velocity strength 50", groove(0), half, {{0, 10, 100}}, {{0, 10, 95}}},
      {"a note of velocity 0 keeps it", groove(0), v, {{0, 10, 0}}, {{0, 10, 0}}},
      // Relative velocities are signed bytes, added and kept in 1..127.
      {"relative velocities are added",
       Groove(4, {{0, 0, 0}, {240, 0, 20}, {240, 0, 20}}, GROOVE_MARK | GROOVE_RELATIVE_VEL), v,
       {{0, 10, 100}, {240, 10, 120}}, {{0, 10, 120}, {240, 10, 127}}},
      {"relative velocities never wrap below 1",
       Groove(4, {{0, 0, 0}, {240, 0, (BYTE)-50}, {240, 0, 0}}, GROOVE_MARK | GROOVE_RELATIVE_VEL), v,
       {{0, 10, 30}}, {{0, 10, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<CEvent> notes;
    for (const Ev& e : k.in) notes.push_back(Note(e.time, 60, e.vel, (WORD)e.dur));
    EXPECT_EQ(Run(k.groove, k.v, notes), k.out);
  }
}

TEST_F(GrooveQuantizeTest, OnlyNotesLyricsAndAudioLeavesOtherKindsWhenTicked) {
  for (BOOL only : {TRUE, FALSE}) {
    SCOPED_TRACE(only);
    Values v;
    v.onlyNotes = only;
    // The controller at 37 is as near to point 0 as a note would be, so the tick box alone decides
    // whether it moves. The note moves to 120 either way.
    const std::vector<Ev> got = Run(Quarters(), v, {Ctrl(37, 7, 100), Note(100, 60, 100, 0)});
    EXPECT_EQ(got, only ? (std::vector<Ev>{{37, -1, 0}, {120, 0, 100}})
                        : (std::vector<Ev>{{0, -1, 0}, {120, 0, 100}}));
  }
}

TEST_F(GrooveQuantizeTest, EventsAfterThruStay) {
  // Without the limit the note at 250 would go to 240. The range ends at 200, so it is left out
  // although a point is near.
  const std::vector<Ev> got = Run(Quarters(), Values{}, {Note(10, 60, 100, 0), Note(250, 61, 100, 0)}, 200);
  EXPECT_EQ(got, (std::vector<Ev>{{0, 0, 100}, {250, 0, 100}}));
}

TEST_F(GrooveQuantizeTest, UndoGivesTheSongBackByteForByte) {
  SetValues(Values{});
  // The groove has durations and velocities as well as points, so undo has to restore all three.
  CCmdGrooveQuantize::SetCurrentGroove(Groove(4, {{0, 50, 0}, {240, 70, 90}, {240, 0, 60}}));
  CTestDoc doc;
  // The controller lies among the notes and stays where it is with the default values, so the song
  // holds both moved and unmoved events.
  Clip(doc, {Note(37, 60, 100, 50), Note(250, 62), Ctrl(46, 7, 1), Note(700, 64, 90, 5)});
  const std::string before = Bytes(doc.m_pSeq);
  ASSERT_TRUE(DoFiled(doc, new CCmdGrooveQuantize));
  const std::string after = Bytes(doc.m_pSeq);
  // Without a real change the comparison after the undo would prove nothing.
  EXPECT_NE(after, before);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(Bytes(doc.m_pSeq), before);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(Bytes(doc.m_pSeq), after);
}

TEST_F(GrooveQuantizeTest, GroovesThatCannotBeWalkedAreRefused) {
  SetValues(Values{});
  // One groove has a single step and so no point before its closing one; the other has steps that
  // add up to 0 ticks, so repeating it would never get past the first measure. The command has to
  // return FALSE instead of looping.
  for (GrooveData* g : {Groove(4, {{480, 0, 0}}), Groove(4, {{0, 0, 0}, {0, 0, 0}})}) {
    CCmdGrooveQuantize::SetCurrentGroove(g);
    CTestDoc doc;
    Clip(doc, {Note(37, 60)});
    EXPECT_FALSE(DoFiled(doc, new CCmdGrooveQuantize));
  }
}

TEST_F(GrooveQuantizeTest, TheClipboardGrooveTakesTheClipsTimes) {
  CTestDoc doc;
  ASSERT_TRUE(g_ClipboardSeq.Create(doc.m_pSeq));
  CSeq* clip = g_ClipboardSeq.m_pSeq;
  // The clipboard song takes its timebase from the document, and the tick numbers below rest on
  // it.
  ASSERT_EQ(clip->m_nTimebase, 120);
  // A clipboard song that exists but has no notes does not count as a groove.
  EXPECT_FALSE(ClipboardHasNote());
  CTrack* t = CTrack::Create(clip, 0);
  CStream* c = CStream::Create(t, 0, TRUE);
  // The last note ends at 479: the clip spans 480 ticks.
  AddEvent(c, Note(0, 60, 80, 100));
  AddEvent(c, Note(120, 61, 90, 0));
  // Two notes at 120 make one point. It gets the duration 40 of this note and the velocity 90 of
  // the one before.
  AddEvent(c, Note(120, 62, 99, 40));
  AddEvent(c, Note(250, 63, 70, 60));
  AddEvent(c, Note(360, 64, 60, 119));
  ASSERT_TRUE(ClipboardHasNote());
  GrooveData* g = MakeClipboardGroove(120, "clip");
  ASSERT_NE(g, nullptr);
  // 480 ticks at a resolution of 120 are 4 beats.
  EXPECT_EQ(g->nBeats, 4);
  EXPECT_EQ(g->nBeatUnit, 4);
  EXPECT_EQ(g->nTimebase, 120);
  EXPECT_EQ(g->strName, "clip");
  // The times 0, 120, 250, 360 and the end 480 become the distances 0, 120, 130, 110, 120.
  // Durations stand in their own step, velocities one step later: the first note's 80 is in the
  // second step and the last note's 60 in the closing one.
  const std::vector<GrooveStep> want = {
      {0, 100, 0}, {120, 40, 80}, {130, 60, 90}, {110, 119, 70}, {120, 0, 60}};
  EXPECT_EQ(g->steps, want);
  FreeGroove(g);
  // Rounded up to the resolution: 480 at 100 is 500, five beats of 100.
  g = MakeClipboardGroove(100, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nBeats, 5);
  // Whole number division: 480 / 100 gives 4, not 4.8.
  EXPECT_EQ(g->nBeatUnit, 4 * 120 / 100);
  // The last point stays at 360 and the closing step takes up the rounding: 500 - 360 = 140.
  EXPECT_EQ(g->steps.back().nLength, 140);
  FreeGroove(g);
}

TEST_F(GrooveQuantizeTest, OldPresetsTakeTenRecordsAndTwoNames) {
  // Builds the old layout: ten records of 20 bytes, then two names, each after its 4 byte length.
  // The file name's length is passed apart from the name, so that a row can state a wrong one.
  auto block = [](int fileLen, const std::string& file, const std::string& pattern) {
    std::string b(200, '\0');
    for (int i = 0; i < 10; i++) {
      const int32_t value = 10 + i;
      // Each value sits 8 bytes into its record, the last at 9 * 20 + 8 = 188, inside the 200. The
      // values 10 to 19 all differ, so a record read into the wrong property is noticed.
      std::memcpy(&b[(size_t)i * 20 + 8], &value, 4);
    }
    const int32_t pl = (int32_t)pattern.size();
    b.append(reinterpret_cast<const char*>(&fileLen), 4);
    b += file;
    b.append(reinterpret_cast<const char*>(&pl), 4);
    b += pattern;
    return b;
  };
  // A length of 50 runs past the 13 bytes that follow it. The name of 260 is there in full, so
  // just the limit of 259 can refuse it. The cut at 207 leaves 3 of the 5 bytes of the name.
  struct Case {
    const char* name;
    std::string bytes;
    BOOL ok;
  } cases[] = {
      {"both names", block(5, "a.grv", "Funk"), TRUE},
      {"a name longer than the block", block(50, "a.grv", "Funk"), FALSE},
      {"a name over 259", block(260, std::string(260, 'x'), "Funk"), FALSE},
      {"cut in the names", block(5, "a.grv", "").substr(0, 207), FALSE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    IStream* s = nullptr;
    // TRUE ties the memory to the stream, so the Release at the end of the round frees both.
    ASSERT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &s)));
    CCmdGrooveQuantize cmd;
    EXPECT_EQ(cmd.ConvertOldPreset(k.bytes.data(), (int)k.bytes.size(), s), k.ok);
    if (k.ok) {
      const CGrooveQuantizeProps& p = CCmdGrooveQuantize::Props();
      // The values are checked in the command's shared properties: record 0 is the resolution and
      // record 4 the velocity strength.
      EXPECT_EQ(p.m_resolution.m_nValue, 10);
      EXPECT_EQ(p.m_velStrength.m_nValue, 14);
      EXPECT_STREQ(p.m_fileName.m_strText.GetString(), "a.grv");
      EXPECT_STREQ(p.m_patternName.m_strText.GetString(), "Funk");
    }
    s->Release();
  }
}

namespace {

// The script forms run in the program's song document with a groove folder.
class GrooveScriptTest : public CEditDocTest {
 protected:
  void SetUp() override {
    // The base class goes first, since it sets up the document that the scripts run in.
    CEditDocTest::SetUp();
    m_dir = fmtest::MakeTempDir("grooves");
    m_shell.m_pathGrooves.SetCurrent(m_dir.c_str());
    GrooveData* g = Groove(4, {{0, 0, 0}, {240, 0, 0}, {240, 0, 0}}, GROOVE_MARK);
    g->strName = "Halves";
    ASSERT_TRUE(SaveGrooveToFile(m_dir + "/lib.grv", *g, TRUE));
    // The scripts load the pattern from the file, so the groove in memory is no longer needed.
    FreeGroove(g);
  }
  CAppShell m_shell{"GrooveTest"};
  CKeepGrooveState m_keep;
  std::string m_dir;
};

}  // namespace

TEST_F(GrooveScriptTest, TheFormsAssignTheirValuesAndNameFileAndPattern) {
  // The rows build on each other, so their order matters. The last gives neither a file nor a tick
  // box value, and expects lib.grv and TRUE to remain from the row before. The first shows that a
  // file name without its extension is found too.
  struct Case {
    const char* program;
    int sensitivity;
    BOOL onlyNotes, stretch;
    const char* file;  // the program's choice afterwards
    const char* pattern;
  } cases[] = {
      {"(EditGrooveQuantize40 120 90 100 100 100 0 \"lib\" \"Halves\" 0)", 90, FALSE, FALSE, "lib", "Halves"},
      {"(EditGrooveQuantize40 120 80 100 100 100 0 \"lib.grv\" \"Halves\" 1 0)", 80, TRUE, FALSE, "lib.grv", "Halves"},
      // Eight: the pattern only, in the file's place; the file stays.
      {"(EditGrooveQuantize40 120 70 100 100 100 0 \"Halves\")", 70, TRUE, FALSE, "lib.grv", "Halves"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.program);
    // Both notes are 30 ticks past a point, near enough to move even at the lowest sensitivity in
    // the table, 70.
    CStream* c = SelectedNotes({30, 270});
    EXPECT_EQ(RunKsl(k.program), "NIL") << m_box;
    const CGrooveQuantizeProps& p = CCmdGrooveQuantize::Props();
    EXPECT_EQ(p.m_sensitivity.m_nValue, k.sensitivity);
    EXPECT_EQ(p.m_bOnlyNotes.m_bValue, k.onlyNotes);
    EXPECT_EQ(p.m_bStretchAudio.m_bValue, k.stretch);
    EXPECT_STREQ(g_strGrooveFileName.GetString(), k.file);
    EXPECT_STREQ(g_strGroovePatternName.GetString(), k.pattern);
    EXPECT_EQ(EventTimes(c), (std::vector<LONG>{0, 240}));
    m_doc->GetUndoHistory().Undo();
  }
}

TEST_F(GrooveScriptTest, AnotherCountRaisesErrorThreeAndAMissingPatternRunsNothing) {
  SelectedNotes({50, 300});
  const std::string before = Bytes(m_doc->GetSeq());
  // The forms above take 7, 9 or 10 values. These have 5 and 8, which match none of them, so the
  // call must fail before anything runs.
  for (const char* program : {"(EditGrooveQuantize40 120 90 100 100 100)",
                              "(EditGrooveQuantize40 120 90 100 100 100 0 \"lib\" \"Halves\")"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(RunKsl(program), "#ERROR#");
    // Position 0 means that the message begins with this text.
    EXPECT_EQ(m_box.find("KSL Error 003:"), 0u) << m_box;
  }
  // A pattern that is not in the file is no script error: the call returns NIL as a good run does.
  // That nothing ran shows in the unchanged bytes and the empty undo history.
  EXPECT_EQ(RunKsl("(EditGrooveQuantize40 120 90 100 100 100 0 \"lib\" \"Nowhere\" 1)"), "NIL");
  EXPECT_EQ(Bytes(m_doc->GetSeq()), before);
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
}

TEST_F(GrooveScriptTest, TheOldFormTakesFromThruAndTrackFirst) {
  CStream* c = SelectedNotes({30, 270});
  // The first three values are from 0, thru 1000 and track 0. The nine after them stand in the
  // order of the newer form, from the resolution to the tick box.
  EXPECT_EQ(RunKsl("(EditGrooveQuantize 0 1000 0 120 100 100 100 100 0 \"lib\" \"Halves\" 1)"), "NIL") << m_box;
  EXPECT_EQ(EventTimes(c), (std::vector<LONG>{0, 240}));
}
