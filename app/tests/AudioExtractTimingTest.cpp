// Edit > Audio > Extract Timing over clicks sox made: a 120 bpm click with
// quarter-note pulses sets the tempo to 120 and puts one note per beat on
// the Clipboard; undo gives the tempo map back and tells the tempo views;
// a tempo out of range or a lone pulse says so and leaves the map. The
// rules (tempo steps, velocities, the steady-beat search, old presets) as
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "AfxMsgBox.h"
#include "CCmdAudExtractTiming.h"
#include "CClipboardSeq.h"
#include "CExtractTimingPropPage.h"
#include "CPropertySheet.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CUndoHistory.h"
#include "DialogTestSupport.h"
#include "DocAudioTestSupport.h"
#include "DocHints.h"
#include "ExtractTimingRes.h"
#include "SongCmdRes.h"
#include "com/COleVariant.h"
#include "com/Unknwn.h"
#include "com/VariantArchive.h"

using docaudtest::DocAudioTest;
using CPulse = CCmdAudExtractTiming::CPulse;

namespace {

struct TimingValues {
  TimingValues() { Reset(); }
  ~TimingValues() {
    Reset();
    CPropertySheet::SetModalHook(nullptr);
    // The Clipboard sequence is global as well, so notes left by one test would otherwise be seen
    // by the next.
    g_ClipboardSeq.Clear();
  }
  // The flag belongs to the shared state just as the values do: a test that sets it to TRUE would
  // otherwise change how the command starts in the next one.
  static void Reset() {
    CCmdAudExtractTiming::Props() = CExtractTimingProps();
    CCmdAudExtractTiming::s_bStockTaken = FALSE;
  }
};

// A view of the song that keeps every hint.
struct HintView : CView {
  std::vector<LPARAM> hints;
  void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
};

class AudioExtractTimingTest : public DocAudioTest {
 protected:
  TimingValues m_values;
  // Track 5 from tick 0: n clicks of 20 ms, one every fSeconds.
  CStream* AddClicks(int n, double fSeconds) {
    // Each click is padded to a full period, and sox counts repeats after the first pass, hence n
    // - 1. For 8 clicks at 0.5 s that is 0.02 s of tone, 0.48 s of silence and 7 repeats: 4
    // seconds.
    const std::string synth = "0.02 sine 1000 vol 0.5 pad 0 " + std::to_string(fSeconds - 0.02) + " repeat " +
                              std::to_string(n - 1);
    CStream* c = AddTone(5, 0, synth.c_str(), "clicks.wav");
    CTrkEvtSelection* sel = m_doc->GetSelection();
    sel->SelectNone();
    sel->SelectTrack(5, TRUE);
    // The end is converted with the tempo map as it stands before the command, so it covers the
    // whole clip: 8 clicks at 0.5 s and 44100 Hz end at sample 176400.
    sel->SetTimeRange(0, SeqSamplesToTicks(seq, (LONG)(n * fSeconds * seq->GetSampleRate())));
    return c;
  }
  // Runs the command through its menu item, its sheet answered with OK.
  void RunWithOk() {
    // The hook is removed right after the run, so a sheet opened later in the same test is not
    // answered by accident.
    CPropertySheet::SetModalHook([](CPropertySheet* s) { dlgtest::Press(s, IDOK); });
    Exec(ID_AUDIO_EXTRACTTIMING);
    CPropertySheet::SetModalHook(nullptr);
  }
  // Tempos are in hundredths of a beat per minute: 10000 is 100.00.
  std::vector<std::pair<LONG, DWORD>> Tempos() const {
    std::vector<std::pair<LONG, DWORD>> out;
    const CTempoMap* m = seq->GetTempoMap();
    for (int i = 0; i < m->GetCount(); i++) out.push_back({m->GetEntry(i)->nTick, m->GetEntry(i)->nTempo});
    return out;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : AfxMessageBoxLog()) out.push_back(b.text);
    return out;
  }
};

}  // namespace

TEST_F(AudioExtractTimingTest, AClickAt120GivesThatTempoAndOneNotePerBeat) {
  AddClicks(8, 0.5);
  CExtractTimingProps& p = CCmdAudExtractTiming::Props();
  p.m_pulseValue.m_nValue = 3;   // Quarter
  p.m_bTempos.m_bValue = TRUE;
  const auto before = Tempos();
  ASSERT_EQ(before, (std::vector<std::pair<LONG, DWORD>>{{0, 10000}}));
  HintView view;
  // The view lives on the stack, so it is taken off the document again at the end of the test;
  // otherwise the document would keep a pointer to a dead view.
  m_doc->AddView(&view);
  ASSERT_TRUE(Enabled(ID_AUDIO_EXTRACTTIMING));
  RunWithOk();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The events were placed on the Clipboard. Next, you can choose Edit | "
                                              "Groove Quantize or Edit | Paste to make use of them."});
  // A quarter note each half second is 60 / 0.5 = 120 bpm. The entry at tick 0 is replaced, so the
  // map still has one entry.
  EXPECT_EQ(Tempos(), (std::vector<std::pair<LONG, DWORD>>{{0, 12000}}));
  EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), HINT_TEMPO), view.hints.end());
  // One note per beat, on the beat (the pulse finder marks a click within
  // its first 10 ms).
  ASSERT_TRUE(g_ClipboardSeq.m_pSeq);
  CTrack* t = g_ClipboardSeq.m_pSeq->GetTrack(0);
  ASSERT_TRUE(t && t->GetClipCount() == 1);
  CStream* clip = t->GetClip(0);
  ASSERT_EQ(clip->GetEventCount(), 8);
  const LONG tb = seq->m_nTimebase;
  for (int i = 0; i < 8; i++) {
    const CEvent* e = clip->GetEventRef(i);
    EXPECT_EQ(e->GetType(), CEvent::Note);
    EXPECT_EQ(e->GetKey(), 42);
    // At 120 bpm a beat lasts 500 ms, so a fortieth of the timebase is 12.5 ms, slightly more than
    // the 10 ms within which a click is marked.
    EXPECT_NEAR((double)e->GetTime(), (double)i * tb, tb / 40.0) << i;
    EXPECT_GE(e->GetVelocity(), 1);
    // The last note has no following pulse to end at, so its length is left unchecked.
    if (i < 7) {
      EXPECT_NEAR(e->GetNoteDuration(), tb - 1, 2) << "up to the next pulse";
    }
  }
  // Emptied so that the hint found below can only come from the undo.
  view.hints.clear();
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  EXPECT_EQ(Tempos(), before);
  EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), HINT_TEMPO), view.hints.end()) << "undo tells them too";
  m_doc->RemoveView(&view);
}

TEST_F(AudioExtractTimingTest, ALonePulseSaysNoneWereFoundAndChangesNothing) {
  AddClicks(1, 1.0);
  CCmdAudExtractTiming::Props().m_bTempos.m_bValue = TRUE;
  // The pointer is remembered to show that the Clipboard still holds the same sequence, not merely
  // an equal one.
  const CSeq* clipboard = g_ClipboardSeq.m_pSeq;
  RunWithOk();
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"No pulses were found in the selected audio.  The Clipboard has not been changed."});
  EXPECT_EQ(Tempos(), (std::vector<std::pair<LONG, DWORD>>{{0, 10000}}));
  EXPECT_EQ(g_ClipboardSeq.m_pSeq, clipboard);
}

TEST_F(AudioExtractTimingTest, ATempoOutOfRangeSaysSoAndLeavesTheMap) {
  AddClicks(4, 0.5);
  CExtractTimingProps& p = CCmdAudExtractTiming::Props();
  p.m_pulseValue.m_nValue = 0;   // a whole note each half second: 480 bpm
  p.m_bTempos.m_bValue = TRUE;
  const CSeq* clipboard = g_ClipboardSeq.m_pSeq;
  RunWithOk();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Required tempo exceeds available range."});
  EXPECT_EQ(Tempos(), (std::vector<std::pair<LONG, DWORD>>{{0, 10000}}));
  // A refused run leaves no undo step behind, so the user cannot undo something that never
  // happened.
  EXPECT_FALSE(m_doc->GetUndoHistory().CanUndo());
  EXPECT_EQ(g_ClipboardSeq.m_pSeq, clipboard) << "the Clipboard keeps what it had";
}

TEST(AudioExtractTimingRules, ATempoIsInsertedOnlyWhenItsTenthsDiffer) {
  // At 44100 Hz with quarter pulses a pulse of d samples is 264600000 / d
  // hundredths: 22033 gives 120.09, 22050 120.00, 22031 120.10.
  const std::vector<CPulse> pulses = {{0, 1}, {22033, 1}, {44083, 1}, {66114, 1}, {66200, 1}, {88231, 1}};
  CTempoMap* map = CTempoMap::Create(nullptr);
  ASSERT_TRUE(map);
  UINT msg = 0;
  // The first pulse falls on tick 480 and each later one 120 ticks on. The tempos are cut to
  // tenths before comparing: 120.09 and 120.00 both give 120.0, so tick 600 gets no entry, while
  // 120.10 is entered at 720. Rounding would have told the first two apart.
  ASSERT_TRUE(CCmdAudExtractTiming::InsertTempos(map, pulses, 44100, 1000, 480, 120, 4, &msg));
  std::vector<std::pair<LONG, DWORD>> got;
  for (int i = 0; i < map->GetCount(); i++) got.push_back({map->GetEntry(i)->nTick, map->GetEntry(i)->nTempo});
  // 120.00 after 120.09 is skipped; 120.10 is inserted; the pulse 86
  // samples on gives no tempo but takes its tick; the last is 120.10 again.
  EXPECT_EQ(got, (std::vector<std::pair<LONG, DWORD>>{{0, 10000}, {480, 12009}, {720, 12010}}));
  struct Case {
    LONG d;
    int divisor;
    LONG tempo;
  } cases[] = {{22050, 4, 12000}, {22050, 8, 6000}, {11025, 8, 12000}, {44100, 4, 6000}, {22050, 1, 48000}};
  // The result is rate * 6000 * 4 / (d * divisor), where the divisor is the part of a whole note
  // that one pulse lasts. 22050 samples give 12000 as a quarter, 6000 as an eighth and 48000 as a
  // whole note.
  for (const Case& c : cases) EXPECT_EQ(CCmdAudExtractTiming::PulseTempo(44100, c.d, c.divisor), c.tempo) << c.d;
  msg = 0;
  // With divisor 1 the same half second means 480 bpm, which is refused with a message id instead
  // of being limited.
  EXPECT_FALSE(CCmdAudExtractTiming::InsertTempos(map, {{0, 1}, {22050, 1}}, 44100, 1000, 0, 480, 1, &msg));
  EXPECT_EQ(msg, (UINT)16395);
  // The map was made by Create and no document owns it, so the test has to destroy it.
  CTempoMap::Destroy(map);
}

TEST(AudioExtractTimingRules, VelocitiesFollowThePulseLevelAndAreNeverZero) {
  struct Case {
    LONG level, largest;
    int velocity;
  } cases[] = {{100, 100, 127}, {50, 100, 63}, {0, 100, 1}, {1, 32767, 1}, {0, 0, 127}, {32767, 32767, 127}};
  for (const Case& c : cases)
    EXPECT_EQ(CCmdAudExtractTiming::PulseVelocity(c.level, c.largest), c.velocity) << c.level << "/" << c.largest;
}

namespace {
// The search as a plain walk over every pulse, to hold the quick one to.
bool SteadyByWalking(std::vector<CPulse>& pulses) {
  // Tries pairs of pulses as the first beat and its period, earliest first, and follows each to
  // the end of the list. The pulses must be sorted. They are changed only on success; on failure
  // the caller's list stays as it was.
  const size_t n = pulses.size();
  if (n < 3) return false;
  std::vector<LONGLONG> p;
  for (const CPulse& x : pulses) p.push_back(x.first);
  const LONGLONG half = (p[n - 1] - p[0]) / 2;
  LONGLONG g = -1;
  for (size_t i = 1; i < n; i++) g = g < 0 ? p[i] - p[i - 1] : std::min(g, p[i] - p[i - 1]);
  // The tolerance is half the smallest gap, so the window around an expected beat can hold at most
  // one pulse. Two pulses on the same sample make it 0; the window is then empty and no beat is
  // found.
  const LONGLONG t = g / 2;
  for (size_t i = 0; i < n && p[i] <= p[0] + half; i++)
    for (size_t j = i + 1; j < n && p[j] - p[i] <= half; j++) {
      // q is the period and e the next expected beat. For 0, 1000, 1500, 2000, 3000, 4000 the
      // tolerance is 250 and the first pair gives q 1000 and e 2000: 1500 lies before the window
      // and is passed over, 2000 matches and e moves to 3000.
      LONGLONG q = p[j] - p[i], e = p[j] + q;
      int matches = 0;
      bool failed = false;
      for (size_t k = j + 1; k < n; k++) {
        // A pulse beyond the window means that the expected beat is missing, which rules this pair
        // out.
        if (p[k] > e + t) {
          failed = true;
          break;
        }
        if (p[k] > e - t) {
          // The period takes up each deviation, so a wavering beat is followed: in 0, 990, 2010,
          // 3000 it goes from 990 to 1020 and back to 990.
          q += p[k] - e;
          e = p[k] + q;
          matches++;
        }
      }
      // Without a third pulse on the beat any two pulses would count as steady.
      if (failed || !matches) continue;
      std::vector<CPulse> kept;
      LONGLONG expected = p[i];
      // The second pass uses the period reached at the end of the first and measures from the last
      // pulse kept. Pulses before i are dropped along with those off the beat.
      for (size_t m = i; m < n; m++)
        if (m == i || std::llabs(p[m] - expected) < t) {
          kept.push_back(pulses[m]);
          expected = p[m] + q;
        }
      pulses = kept;
      return true;
    }
  return false;
}
}  // namespace

TEST(AudioExtractTimingRules, TheSteadyBeatSearchKeepsThePulsesOnTheBeat) {
  struct Case {
    std::vector<LONG> in;
    bool found;
    std::vector<LONG> out;
  } cases[] = {
      {{0, 1000, 1500, 2000, 3000, 4000}, true, {0, 1000, 2000, 3000, 4000}},  // an off-beat pulse goes
      {{0, 700, 1000}, false, {0, 700, 1000}},                                  // no period fits
      {{0, 1000}, false, {0, 1000}},                                            // too few to search
      {{0, 990, 2010, 3000, 3990}, true, {0, 990, 2010, 3000, 3990}},           // a beat that wavers
  };
  for (const Case& c : cases) {
    std::vector<CPulse> pulses;
    for (LONG x : c.in) pulses.push_back({x, 1});
    // The search works on the list itself, so the comparison below also checks that a failed
    // search leaves it unchanged.
    EXPECT_EQ((bool)CCmdAudExtractTiming::FindSteadyBeat(pulses), c.found) << c.in.size();
    std::vector<LONG> out;
    for (const CPulse& q : pulses) out.push_back(q.first);
    EXPECT_EQ(out, c.out);
  }
  // Beats with noise between them: the quick search finds what the walk does.
  std::mt19937 rng(7);
  // The fixed seed makes the 40 lists the same on each run, so a failing run number can be
  // repeated.
  for (int run = 0; run < 40; run++) {
    std::vector<CPulse> pulses;
    const LONG period = 5000 + (LONG)(rng() % 20000);
    for (int k = 0; k < 30; k++) pulses.push_back({k * period + (LONG)(rng() % 200), 1});
    for (int k = 0; k < 10; k++) pulses.push_back({(LONG)(rng() % (30 * period)), 1});
    // The noise was appended after the beats, and both searches rely on ascending positions.
    CCmdAudExtractTiming::SortPulses(pulses);
    std::vector<CPulse> walked = pulses;
    const bool a = CCmdAudExtractTiming::FindSteadyBeat(pulses), b = SteadyByWalking(walked);
    ASSERT_EQ(a, b) << run;
    ASSERT_EQ(pulses, walked) << run;
  }
}

TEST(AudioExtractTimingRules, OldPresetsBecomeTheTypedValues) {
  TimingValues values;
  const CAudPresetRecord recs[9] = {{1211, 1, 50, 0, 100}, {1212, 1, 80, 0, 32767}, {1213, 17, 1, 0, 0},
                                    {1216, 21, 5, 0, 10},  {1217, 17, 0, 0, 0},     {1218, 5, 200, 0, 127},
                                    {1214, 17, 1, 0, 0},   {1219, 18, 1, 0, 1},     {1221, 1, 90, 1, 127}};
  CCmdAudExtractTiming cmd;
  CMemoryStream* s = new CMemoryStream;
  ASSERT_TRUE(cmd.ConvertOldPreset(recs, (int)sizeof recs, s));
  // The stream can go at once because the checks read the typed values that the conversion has
  // also filled in.
  s->Release();
  const CExtractTimingProps& p = CCmdAudExtractTiming::Props();
  // A percentage becomes decibels: 20 * log10(0.5) is -6.02, stored as -6.
  EXPECT_EQ(p.m_trigger.m_nValue, -6) << "50 % of full scale";
  EXPECT_EQ(p.m_minLength.m_nValue, 80);
  EXPECT_TRUE(p.m_bSteady.m_bValue);
  EXPECT_EQ(p.m_pulseValue.m_nValue, 5);
  EXPECT_FALSE(p.m_bToNotes.m_bValue);
  EXPECT_EQ(p.m_note.m_nValue, 127) << "the note is limited to 0..127";
  EXPECT_TRUE(p.m_bTempos.m_bValue);
  EXPECT_EQ(p.m_velMode.m_nValue, 1);
  EXPECT_EQ(p.m_velocity.m_nValue, 90);
}

TEST_F(AudioExtractTimingTest, ThePageEnablesWhatTheChecksAsk) {
  AddClicks(2, 0.5);
  CExtractTimingProps& p = CCmdAudExtractTiming::Props();
  p.m_trigger.m_nValue = 25;   // an old percentage, after the stock values were taken
  // Marks the stock values as already taken, so the 25 set above is what the page finds. It shows
  // as -12, because 20 * log10(0.25) is -12.04.
  CCmdAudExtractTiming::s_bStockTaken = TRUE;
  CPropertySheet::SetModalHook([](CPropertySheet* s) {
    CPropertyPage* page = s->GetPage(0);
    auto on = [page](int id) { return (bool)page->GetDlgItem(id)->IsWindowEnabled(); };
    CString trigger;
    page->GetDlgItemText(IDC_ET_TRIGGER, trigger);
    EXPECT_EQ(std::string(trigger.GetString()), "-12");
    CWnd* audition = s->GetDlgItem(1452);
    // Either form is accepted, no button at all or a disabled one.
    EXPECT_TRUE(!audition || !audition->IsWindowEnabled()) << "no view shows the pulses";
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(IDC_ET_PULSE));
    EXPECT_EQ(combo->GetCount(), 11);
    EXPECT_EQ(combo->GetCurSel(), 2) << "Half Triplet";
    EXPECT_FALSE(on(IDC_ET_PULSE)) << "no tempo changes";
    EXPECT_TRUE(on(IDC_ET_NOTE) && on(IDC_ET_VARY) && on(IDC_ET_SAME));
    EXPECT_FALSE(on(IDC_ET_VELOCITY)) << "Vary With Pulse Level";
    page->CheckRadioButton(IDC_ET_VARY, IDC_ET_SAME, IDC_ET_SAME);
    dlgtest::Press(page, IDC_ET_SAME);
    EXPECT_TRUE(on(IDC_ET_VELOCITY));
    page->CheckDlgButton(IDC_ET_TO_NOTES, BST_UNCHECKED);
    dlgtest::Press(page, IDC_ET_TO_NOTES);
    // Turning the notes off outranks the choice below it: the velocity field goes grey although
    // Same is still selected.
    EXPECT_FALSE(on(IDC_ET_NOTE) || on(IDC_ET_VARY) || on(IDC_ET_SAME) || on(IDC_ET_VELOCITY));
    page->CheckDlgButton(IDC_ET_TEMPOS, BST_CHECKED);
    dlgtest::Press(page, IDC_ET_TEMPOS);
    EXPECT_TRUE(on(IDC_ET_PULSE) && on(IDC_ET_PULSE_LABEL));
    combo->SetCurSel(7);
    dlgtest::Press(s, IDCANCEL);
  });
  Exec(ID_AUDIO_EXTRACTTIMING);
  // The page also leaves the decibel limits on the value, and they remain after Cancel.
  EXPECT_EQ(p.m_trigger.m_nMin, -96);
  EXPECT_EQ(p.m_trigger.m_nMax, 0);
}
