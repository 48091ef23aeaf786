// Detect Pitch's rules, fed the analysed cycles directly: a steady pitch
// becomes its note, a pitch that wavers inside the bend range stays one
// note with pitch-wheel events, a note shorter than the minimum duration is
// not written, silence ends a note; the page's minimum duration box and old
// presets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CCmdAudPitchDetect.h"
#include "CDetectPitchDlg.h"
#include "CEvent.h"
#include "CStream.h"
#include "CTrack.h"
#include "UndoTestSupport.h"
#include "com/Unknwn.h"

namespace {

// A run of the command's cycle rules into a clip, ticks taken as samples.
struct PitchRun {
  explicit PitchRun(int nMinDuration = 15) {
    CCmdAudPitchDetect::Props() = CPitchDetectProps();
    CCmdAudPitchDetect::Props().m_minDuration.m_nValue = nMinDuration;
    clip = CStream::Create(CTrack::Create(doc.m_pSeq, 0), 0, TRUE);
    cmd.TakeValues(44100);
    cmd.m_pDestClip = clip;
    cmd.Reset(0);
  }
  ~PitchRun() { CCmdAudPitchDetect::Props() = CPitchDetectProps(); }
  // n cycles of the frequency at the confidence.
  void Cycles(int n, double fHz, double fConfidence = 0.95) {
    for (int i = 0; i < n; i++) cmd.OnCycle(44100.0 / fHz, fConfidence);
  }
  void End() { cmd.Finish(); }
  std::vector<int> Notes() const {
    std::vector<int> out;
    for (int i = 0; i < clip->GetEventCount(); i++)
      if (clip->GetEventRef(i)->GetType() == CEvent::Note) out.push_back(clip->GetEventRef(i)->GetKey());
    return out;
  }
  int Wheels() const {
    int n = 0;
    for (int i = 0; i < clip->GetEventCount(); i++) n += clip->GetEventRef(i)->GetType() == CEvent::Wheel;
    return n;
  }
  undotest::CTestDoc doc;
  CStream* clip = nullptr;
  CCmdAudPitchDetect cmd;
};

}  // namespace

TEST(AudioPitchDetectRules, ASteadyPitchBecomesItsNote) {
  struct Case {
    double hz;
    int note;
  } cases[] = {{440.0, 69}, {261.63, 60}, {880.0, 81}, {110.0, 45}};
  for (const Case& c : cases) {
    PitchRun run;
    run.Cycles(200, c.hz);
    run.End();
    EXPECT_EQ(run.Notes(), std::vector<int>{c.note}) << c.hz;
    const CEvent* n = run.clip->GetEventRef(run.clip->GetEventCount() - 1);
    EXPECT_EQ(n->GetVelocity(), 64);
  }
}

TEST(AudioPitchDetectRules, AVibratoInsideTheBendRangeStaysOneNoteWithWheelEvents) {
  PitchRun run;
  for (int i = 0; i < 400; i++) {
    const double hz = 440.0 * std::pow(2.0, 0.5 * std::sin(i / 20.0) / 12.0);   // half a semitone either way
    run.cmd.OnCycle(44100.0 / hz, 0.95);
  }
  run.End();
  EXPECT_EQ(run.Notes(), std::vector<int>{69});
  EXPECT_GT(run.Wheels(), 5);
  // A jump of the bend range or more starts a new note.
  PitchRun jump;
  jump.Cycles(200, 440.0);
  jump.Cycles(200, 440.0 * std::pow(2.0, 3 / 12.0));
  jump.End();
  EXPECT_EQ(jump.Notes(), (std::vector<int>{69, 72}));
}

TEST(AudioPitchDetectRules, ANoteShorterThanTheMinimumIsNotWrittenAndSilenceEndsOne) {
  // 40 cycles of 440 Hz are about 4000 samples: under a minimum of 20000.
  PitchRun run(20000);
  run.Cycles(300, 440.0);
  run.Cycles(40, 660.0);
  run.Cycles(300, 440.0);
  run.End();
  EXPECT_EQ(run.Notes(), std::vector<int>{69}) << "the short note's time goes to the next";
  PitchRun quiet(100);
  quiet.Cycles(200, 440.0);
  quiet.Cycles(200, 440.0, 0.2);   // below the threshold
  const std::vector<int> before = quiet.Notes();
  EXPECT_EQ(before, std::vector<int>{69}) << "silence ended the note";
}

// Runs of cycles and what becomes of them: a note or a break shorter than
// the minimum duration is not written and its time goes to what follows it,
// so a short break or blip inside a note leaves it one note and the note
// after a short break starts where the break began.
TEST(AudioPitchDetectRules, WhatIsShorterThanTheMinimumGoesToWhatFollows) {
  struct Seg {
    int cycles;
    double hz, confidence;
  };
  struct Note {
    int key;
    LONG start;   // samples, within five cycles
  };
  const double A = 440, C = 523.25, E = 659.26;
  struct Case {
    const char* what;
    std::vector<Seg> segs;
    std::vector<Note> notes;
  } cases[] = {
      {"a first note", {{100, A, 0.95}}, {{69, 0}}},
      {"a blip between two notes", {{100, A, 0.95}, {8, E, 0.95}, {100, C, 0.95}}, {{69, 0}, {72, 10023}}},
      {"a blip inside a note", {{100, A, 0.95}, {8, E, 0.95}, {100, A, 0.95}}, {{69, 0}}},
      {"a short break inside a note", {{100, A, 0.95}, {8, A, 0.2}, {100, A, 0.95}}, {{69, 0}}},
      {"a short break between two notes", {{100, A, 0.95}, {8, A, 0.2}, {100, C, 0.95}}, {{69, 0}, {72, 10023}}},
      {"a break that lasts", {{100, A, 0.95}, {40, A, 0.2}, {100, A, 0.95}}, {{69, 0}, {69, 14032}}},
  };
  for (const Case& c : cases) {
    PitchRun run(2000);
    for (const Seg& g : c.segs) run.Cycles(g.cycles, g.hz, g.confidence);
    run.End();
    std::vector<int> keys, want;
    for (const Note& n : c.notes) want.push_back(n.key);
    EXPECT_EQ(run.Notes(), want) << c.what;
    for (size_t i = 0, k = 0; i < (size_t)run.clip->GetEventCount() && k < c.notes.size(); i++) {
      const CEvent* e = run.clip->GetEventRef((int)i);
      if (e->GetType() != CEvent::Note) continue;
      EXPECT_NEAR((double)e->GetTime(), (double)c.notes[k].start, 5 * 44100 / A) << c.what << ", note " << k;
      k++;
    }
  }
}

// A tone a little flat of G4 whose cycles are a few samples longer or
// shorter in turn (as a chorus makes them): G4, with no cycle read as F#4.
TEST(AudioPitchDetectRules, ATonesKeyIsNotOneCyclesLength) {
  const double periods[] = {116, 112, 114, 113};   // G4 is 112.5
  for (int first = 0; first < 4; first++) {
    PitchRun run;
    for (int i = 0; i < 400; i++) run.cmd.OnCycle(periods[(first + i) % 4], i % 4 == 0 ? 0.97 : 0.95);
    run.End();
    EXPECT_EQ(run.Notes(), std::vector<int>{67}) << "from cycle " << first;
  }
}

TEST(AudioPitchDetectRules, TheMinimumDurationBoxTakesNoteNamesAndNumbers) {
  struct Case {
    const char* text;
    int timebase, ticks;
  } cases[] = {{"Quarter", 120, 120}, {"0", 120, 1}, {"1", 480, 1}, {"Eighth", 480, 240}, {"37", 120, 37}};
  for (const Case& c : cases) EXPECT_EQ(CDetectPitchDlg::DurationFromText(c.text, c.timebase), c.ticks) << c.text;
  EXPECT_STREQ(CDetectPitchDlg::DurationText(120, 120).GetString(), "Quarter");
  EXPECT_STREQ(CDetectPitchDlg::DurationText(37, 120).GetString(), "37");
}

TEST(AudioPitchDetectRules, TheDestinationIsTheFirstTrackWithoutEvents) {
  undotest::CTestDoc doc;
  undotest::AddClip(doc.m_pSeq, 0, {0});
  undotest::AddClip(doc.m_pSeq, 1, {0});
  CTrack::Create(doc.m_pSeq, 2);   // a track without events counts as free
  EXPECT_EQ(CCmdAudPitchDetect::ProposeDestination(doc.m_pSeq), 3);
}

TEST(AudioPitchDetectRules, OldPresetsBecomeTheTypedValues) {
  const CAudPresetRecord recs[7] = {{1325, 5, 40, 0, 127}, {1326, 5, 80, 0, 127}, {1211, 1, 70, 0, 100},
                                    {1327, 21, 60, 0, 32767}, {1328, 1, 5, 1, 24}, {1329, 1, 9, 1, 32767},
                                    {1021, 1, 4, 1, 256}};
  CCmdAudPitchDetect cmd;
  CMemoryStream* s = new CMemoryStream;
  ASSERT_TRUE(cmd.ConvertOldPreset(recs, (int)sizeof recs, s));
  s->Release();
  const CPitchDetectProps& p = CCmdAudPitchDetect::Props();
  EXPECT_EQ(p.m_low.m_nValue, 40);
  EXPECT_EQ(p.m_high.m_nValue, 80);
  EXPECT_EQ(p.m_threshold.m_nValue, 70);
  EXPECT_EQ(p.m_minDuration.m_nValue, 60);
  EXPECT_EQ(p.m_bendRange.m_nValue, 5);
  EXPECT_EQ(p.m_bendSpacing.m_nValue, 9);
  EXPECT_EQ(p.m_destination.m_nValue, 4);
  CCmdAudPitchDetect::Props() = CPitchDetectProps();
}
