// The track console's faders heard while the engine plays under the stepped
// clock: an audio strip's volume through the audio engine's mixing graph to
// the virtual wave card, and a MIDI strip's volume on the software
// synthesizer rendering to a file, beside fluidsynth's render of the same
// notes with the controller in the song.
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudGainLaws.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudioTrackStrip.h"
#include "CAudChannels.h"
#include "CMainStrip.h"
#include "CMidiTrackStrip.h"
#include "CRegion.h"
#include "CTarvConsoleView.h"
#include "CTarvConsoleViewFactory.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "MidiFile.h"
#include "SeqPorts.h"
#include "SoxStatsSupport.h"
#include "PlayTestSupport.h"
#include "TarvConsolePlayTestSupport.h"
#include "SynthWave.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "TransportTestSupport.h"
#include "mme/MmDevices.h"
#include "mme/MmWaveDevices.h"

using consoleplay::ConsolePlayTest;
using consoleplay::UseTheVirtualCardsAlone;

namespace {

class TarvConsoleAudioPlay : public ConsolePlayTest {
protected:
  void BeforeOpen() override { UseTheVirtualCardsAlone(); }
  // Plays the clock on, keeping what the cards played (16-bit stereo).
  void Play(DWORD ms) {
    PlayOnTheTwoCards(ms, &m_played);
  }
  // The peak of a channel over the last frames played.
  int Peak(int channel, size_t frames) const { return consoleplay::PeakOf(consoleplay::ChannelOf(m_played, channel, frames)); }

  // The left channel of the last frames played.
  std::vector<int16_t> Left(size_t frames) const { return consoleplay::ChannelOf(m_played, 0, frames); }

  std::vector<BYTE> m_played;
  std::string m_dir = fmtest::MakeTempDir("consolelevels");
};

}  // namespace

TEST_F(TarvConsoleAudioPlay, TheAudioStripsVolumeScalesWhatTheCardPlays) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_NE(nullptr, song->m_pAudDoc);
  ASSERT_NO_FATAL_FAILURE(SineTrack(-1));
  ASSERT_NE(nullptr, OpenConsole());
  auto* strip = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(1)->strip);
  ASSERT_NE(nullptr, strip);

  song->m_eClock = CSeq::ClockAudio;
  ASSERT_TRUE(Start());
  Play(1500);
  const int full = Peak(0, 22050);
  ASSERT_GT(full, 4000) << "the sine is heard";
  EXPECT_NEAR(full, Peak(1, 22050), 2) << "centred";
  const double fullRms = soxtest::Stat(Left(22050), m_dir, "RMS lev dB");
  // Each fader value scales both sides by the engine's gain law, read by
  // sox as well: the level drops by the law's decibels.
  for (int value : {103, 64}) {
    SCOPED_TRACE(value);
    strip->SetVolume((float)value, 1, &strip->GetVolumeControl(), TRUE);
    Play(1500);
    const double want = AudMidiVolToGain(value) / AudMidiVolToGain(127);
    EXPECT_NEAR(full * want, Peak(0, 22050), 1.5) << full;
    EXPECT_NEAR(full * want, Peak(1, 22050), 1.5);
    EXPECT_NEAR(20.0 * std::log10(want), soxtest::Stat(Left(22050), m_dir, "RMS lev dB") - fullRms, 0.05);
  }
}

namespace {

class TarvConsoleSynthPlay : public ConsolePlayTest {
public:
  TarvConsoleSynthPlay() { m_strOut = kMmSynthName; }

protected:
  void SetUp() override {
    FM_NEED(fmtest::HaveFile(synthwave::kTestSoundFont),
            synthwave::kTestSoundFont << " (package " << synthwave::kTestSoundFontPackage << ")");
    FM_NEED(fmtest::HaveProgram("/usr/bin/fluidsynth"), "fluidsynth (package fluidsynth)");
    m_dir = fmtest::MakeTempDir("consolesynth");
    ConsolePlayTest::SetUp();
  }
  void BeforeOpen() override {
    enginetest::SetIni("Synth", "Audio", "file");
    enginetest::SetIni("Synth", "SoundFont", synthwave::kTestSoundFont);
    enginetest::SetIni("Synth", "File", (m_dir + "/engine.wav").c_str());
  }
  std::string m_dir;
};

}  // namespace

// Notes every 250 ms (120 BPM, 120 ticks a quarter: 30 ticks) for four
// seconds; the MIDI strip's volume moved to 64 at bar 2 (two seconds in).
TEST_F(TarvConsoleSynthPlay, TheMidiStripsVolumeSoundsAsTheControllerInTheSongWould) {
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_TRUE(song->SetTimebase(120));
  CTrack* t = Track(1, 0);
  CStream* c = Clip(t);
  // fluidsynth's song: the same notes with controller 7 at 64 at two seconds.
  std::vector<synthwave::Timed> ref;
  for (LONG ms = 125; ms < 4000; ms += 250) {
    playtest::Add(c, playtest::Note(ms * 240 / 1000, 0, 60, 100, 48));
    if (ms == 2125) ref.push_back({2000, 0x4007B0u});
    ref.push_back({(uint32_t)ms, 0x643C90u});
    ref.push_back({(uint32_t)(ms + 200), 0x003C90u});
  }
  ASSERT_NE(nullptr, OpenConsole());
  auto* strip = dynamic_cast<CMidiTrackStrip*>(m_view->FindTrackStrip(1)->strip);
  ASSERT_NE(nullptr, strip);
  m_clock.AdvanceMs(100);
  ASSERT_TRUE(Start());
  // To bar 2, the fader to 64, then the rest.
  for (int i = 0; i < 5000 && song->GetNow() < 480; ++i) Run(1);
  ASSERT_GE(song->GetNow(), 480);
  strip->SetVolume(64.0f, 1, &strip->GetVolumeControl(), TRUE);
  EXPECT_EQ(-1, t->m_nVolume) << "the song is left as it was";
  Run(2500);
  m_clock.AdvanceMs(1000);
  Sleep(20);
  enginetest::SetIni("Synth", "File", (m_dir + "/after.wav").c_str());
  SeqLoadMidiOutPorts();

  const std::string smf = m_dir + "/ref.mid", theirs = m_dir + "/ref.wav";
  std::stable_sort(ref.begin(), ref.end(), [](const synthwave::Timed& x, const synthwave::Timed& y) { return x.ms < y.ms; });
  ASSERT_TRUE(synthwave::WriteSmf(ref, smf));
  ASSERT_TRUE(synthwave::RenderWithFluidsynth(smf, theirs));
  synthwave::Wave a = synthwave::ReadWave(m_dir + "/engine.wav"), b = synthwave::ReadWave(theirs);
  ASSERT_GT(a.rate, 0);
  ASSERT_GT(b.rate, 0);
  const std::vector<double> oa = synthwave::Onsets(a), ob = synthwave::Onsets(b);
  ASSERT_FALSE(oa.empty());
  ASSERT_FALSE(ob.empty());
  const std::vector<double> ra = synthwave::RmsPerSecond(a, oa[0]), rb = synthwave::RmsPerSecond(b, ob[0]);
  ASSERT_GE(std::min(ra.size(), rb.size()), 3u);
  for (size_t i = 0; i < 3; i++) EXPECT_NEAR(ra[i], rb[i], 0.5) << "second " << i;
  EXPECT_LT(ra[2], ra[0] - 3.0) << "quieter after the move";
}

namespace {

// Ten virtual cards, each a stereo main bus of its own, so that the last bus
// is addressed by the second bank of controllers (bus 9: CC41, channels 2
// and 3). What each card plays is kept apart.
class TarvConsoleMainBusPlay : public ConsolePlayTest {
protected:
  static constexpr int kCards = 10;
  void BeforeOpen() override {
    std::vector<FmWaveVirtualCard> cards(kCards);
    for (int i = 0; i < kCards; i++) cards[(size_t)i].name = "Fretmora Bus Wave " + std::to_string(i + 1);
    ASSERT_TRUE(FmWaveSetVirtualCards(cards));
    for (UINT i = 0; i < waveOutGetNumDevs(); i++) {
      bool virtualOut = false;
      for (size_t c = 0; c < (size_t)kCards; c++) virtualOut = virtualOut || (int)i == FmWaveVirtualOutId(c);
      WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(), virtualOut ? "1" : "0",
                                "Sonadrive.INI");
    }
    WritePrivateProfileString("Wave", "Fs", "2", "Sonadrive.INI");
  }
  void TearDown() override {
    ConsolePlayTest::TearDown();
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  }
  CMainStrip* Main(int bus) {
    for (int i = 0; i < m_view->GetStripCount(); ++i)
      if (m_view->GetStripAt(i)->GetKind() == 4 && m_view->GetStripAt(i)->GetStripNumber() == bus)
        return static_cast<CMainStrip*>(m_view->GetStripAt(i));
    return nullptr;
  }
  void Play(DWORD ms) {
    for (DWORD i = 1; i <= ms; i++) {
      m_clock.AdvanceMs(1);
      if (!SeqPumpTimerManager()) SeqGetPlayThreadRecord()->bEndOfPlay = TRUE;
      if (i % 10 == 0) SeqPollTransport();
      for (size_t card = 0; card < (size_t)kCards; card++) {
        std::vector<BYTE> b = FmWaveTakeOutput(card);
        m_played[card].insert(m_played[card].end(), b.begin(), b.end());
      }
    }
  }
  // One channel of the last half second a card played (16-bit stereo).
  std::vector<int16_t> Last(int card, int channel) const {
    const std::vector<BYTE>& p = m_played[(size_t)card];
    const size_t n = p.size() / 4, frames = 22050;
    std::vector<int16_t> v;
    for (size_t f = n > frames ? n - frames : 0; f < n; f++)
      v.push_back((int16_t)(p[4 * f + 2 * channel] | p[4 * f + 2 * channel + 1] << 8));
    return v;
  }
  static int Peak(const std::vector<int16_t>& v) {
    int peak = 0;
    for (int16_t s : v) peak = std::max(peak, std::abs((int)s));
    return peak;
  }
  double Rms(int card, int channel) { return soxtest::Stat(Last(card, channel), m_dir, "RMS lev dB"); }

  std::string m_dir = fmtest::MakeTempDir("consolebus");
  std::vector<BYTE> m_played[kCards];
};

}  // namespace

// A main strip's fader moved while the song plays is heard on its own bus and
// side only: the engine's bus control takes AudMidiVelToGain of the value,
// 103 being unity and 95 half. Port -1 is the last output (bus 9), the first
// output is port -10.
TEST_F(TarvConsoleMainBusPlay, AMainFaderScalesItsOwnBusAndSideInWhatTheCardPlays) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  struct Case {
    int port, bus;     // the sine's output, the strip moved
    BOOL right;
    int value;
    int card;               // where the sine is heard
    double heard[2];        // left and right against before the move; -1: the gain of the value
  } cases[] = {
      {-1, 9, FALSE, 95, 9, {0.5, 1.0}},
      {-1, 9, TRUE, 95, 9, {1.0, 0.5}},
      {-10, 0, FALSE, 95, 0, {0.5, 1.0}},
      {-10, 0, TRUE, 64, 0, {1.0, -1}},
      {-10, 9, FALSE, 95, 0, {1.0, 1.0}},
      {-1, 0, TRUE, 95, 9, {1.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "port " << c.port << " bus " << c.bus << (c.right ? " right " : " left ")
                                    << c.value);
    for (auto& p : m_played) p.clear();
    ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
    ASSERT_EQ(kCards, CAudChannels::GetMainBusCount());
    ASSERT_NO_FATAL_FAILURE(SineTrack(c.port));
    ASSERT_NE(nullptr, OpenConsole());
    CMainStrip* m = Main(c.bus);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(40 + c.bus / 8, CMainStrip::BusController(c.bus));
    song->m_eClock = CSeq::ClockAudio;
    ASSERT_TRUE(Start());
    Play(1500);
    const int before[2] = {Peak(Last(c.card, 0)), Peak(Last(c.card, 1))};
    const double rmsBefore[2] = {Rms(c.card, 0), Rms(c.card, 1)};
    ASSERT_GT(before[0], 4000) << "the sine is heard";
    EXPECT_NEAR(before[0], before[1], 2) << "centred";
    if (c.right) m->SetRightVolume((float)c.value, 1, &m->GetRightFader(), TRUE);
    else m->SetLeftVolume((float)c.value, 1, &m->GetLeftFader(), TRUE);
    Play(1500);
    const double gain = AudMidiVelToGain(c.value) / AudMidiVelToGain(103);
    const double want[2] = {c.heard[0] < 0 ? gain : c.heard[0], c.heard[1] < 0 ? gain : c.heard[1]};
    for (int ch = 0; ch < 2; ch++) {
      EXPECT_NEAR(before[ch] * want[ch], Peak(Last(c.card, ch)), 1.0) << "channel " << ch;
      EXPECT_NEAR(rmsBefore[ch] + 20 * std::log10(want[ch]), Rms(c.card, ch), 0.05) << "channel " << ch;
    }
    TearDown();
    SetUp();
  }
}

// A move while the song is stopped (its song the engine's, as the active
// song is) is heard from the start of the next play.
TEST_F(TarvConsoleMainBusPlay, AMainFaderMovedWhileStoppedIsHeardWhenPlayStarts) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  ASSERT_NO_FATAL_FAILURE(SineTrack(-1));
  ASSERT_NE(nullptr, OpenConsole());
  CMainStrip* m = Main(9);
  ASSERT_NE(nullptr, m);
  ASSERT_TRUE(SeqSetPlaySong(song));
  m->SetLeftVolume(95.0f, 1, &m->GetLeftFader(), TRUE);
  song->m_eClock = CSeq::ClockAudio;
  ASSERT_TRUE(Start());
  Play(1500);
  const int left = Peak(Last(9, 0)), right = Peak(Last(9, 1));
  ASSERT_GT(right, 4000) << "the sine is heard";
  EXPECT_NEAR(right * AudMidiVelToGain(95) / AudMidiVelToGain(103), left, 1.0);
  // The value stays with the engine over a stop and a new start.
  SeqStopPlay(FALSE);
  ASSERT_TRUE(Start());
  Play(1500);
  EXPECT_NEAR(left, Peak(Last(9, 0)), 1.0);
  EXPECT_NEAR(right, Peak(Last(9, 1)), 1.0);
}

// The console's meters through the real driver: each tick of the meter
// schedule reads the engine's levels and hands them to the user interface,
// which shows the main buses' output while playing and the armed inputs
// while monitoring.
namespace {

class TarvConsoleMeters : public TarvConsoleAudioPlay {
protected:
  void SetUp() override {
    TarvConsoleAudioPlay::SetUp();
    if (!CAppShell::Get()) m_shell = std::make_unique<CAppShell>("TarvConsoleMeters");
  }
  void TearDown() override {
    SetTransport(FALSE);
    TarvConsoleAudioPlay::TearDown();
    // What the inputs were fed and did not record goes with the cards.
    FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
    m_shell.reset();
  }
  static void SetTransport(BOOL playing) {
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = playing;
  }
  // One tick of the schedule, its levels delivered.
  void Tick() {
    m_view->OnSchedule(0);
    AfxPumpMessages();
  }
  // The dB of the peak the card played over its last 100 ms.
  double PlayedDb(int channel) const { return 20 * std::log10(std::max(1, Peak(channel, 4410)) / 32768.0); }
  // Tracks 1 and 2 on audio, recording the first and second inputs, with
  // their strips on the console.
  void TwoAudioTracksOnTheirInputs(CAudioTrackStrip** pFirst, CAudioTrackStrip** pSecond) {
    for (int n : {1, 2}) AudioTrackOnInput(n, n - 1);
    ASSERT_NE(nullptr, OpenConsole());
    *pFirst = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(1)->strip);
    *pSecond = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(2)->strip);
    ASSERT_NE(nullptr, *pFirst);
    ASSERT_NE(nullptr, *pSecond);
  }
  std::unique_ptr<CAppShell> m_shell;
};

}  // namespace

TEST_F(TarvConsoleMeters, TheMainMeterShowsWhatPlaysWithinATickAndFallsToTheFloorAfterTheStop) {
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  struct Case {
    BOOL playbackMeters;
  } cases[] = {{TRUE}, {FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playbackMeters);
    m_played.clear();
    ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
    ASSERT_NO_FATAL_FAILURE(SineTrack(-1));
    ASSERT_NE(nullptr, OpenConsole());
    m_view->m_bOutputMeters = c.playbackMeters;
    m_view->ApplyStripOptions();
    CMainStrip* m = LastMain();
    ASSERT_NE(nullptr, m);
    const float floor = m->GetMeter().GetFloor();
    song->m_eClock = CSeq::ClockAudio;
    CBaseConsoleView::NotifyPlayStart(m_doc);
    ASSERT_TRUE(Start());
    SetTransport(TRUE);
    Play(200);
    Tick();
    if (c.playbackMeters) {
      ASSERT_GT(Peak(0, 4410), 4000) << "the sine is heard";
      EXPECT_NEAR(PlayedDb(0), m->GetMeter().GetLevel(0), 1.0);
      EXPECT_NEAR(PlayedDb(1), m->GetMeter().GetLevel(1), 1.0);
      EXPECT_NEAR(-6.0, m->GetMeter().GetLevel(0), 1.0) << "the sine's own level";
    } else {
      EXPECT_EQ(floor, m->GetMeter().GetLevel(0)) << "the mains do not meter";
    }
    CBaseConsoleView::NotifyStop(m_doc);
    SeqStopPlay(FALSE);
    SetTransport(FALSE);
    Tick();
    Tick();
    EXPECT_EQ(floor, m->GetMeter().GetLevel(0));
    EXPECT_EQ(floor, m->GetMeter().GetLevel(1));
    TearDown();
    SetUp();
  }
}

TEST_F(TarvConsoleMeters, AnArmedInputIsMonitoredWhileStoppedAndDisarmingStopsTheMonitor) {
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  CAudioTrackStrip* first = nullptr;
  CAudioTrackStrip* second = nullptr;
  ASSERT_NO_FATAL_FAILURE(TwoAudioTracksOnTheirInputs(&first, &second));
  FmWaveFeedInput(0, transporttest::SineFrames(-12.0, 13230));
  first->SetRecordArm(1, 3, TRUE);
  EXPECT_EQ(1, m_view->GetMonitorRequests());
  EXPECT_TRUE(m_view->m_bMonitorOption);
  EXPECT_TRUE(m_view->m_bMonitoring);
  EXPECT_NE(0u, m_view->m_nMeterTimer) << "the meters run while monitoring";
  ASSERT_NE(nullptr, first->GetMeter());
  for (int i = 0; i < 5; ++i) {
    m_clock.AdvanceMs(40);
    Tick();
  }
  EXPECT_NEAR(-12.0, first->GetMeter()->GetLevel(0), 1.0);
  second->SetRecordArm(1, 3, TRUE);
  EXPECT_EQ(2, m_view->GetMonitorRequests());
  EXPECT_TRUE(m_view->m_bMonitoring);
  first->SetRecordArm(0, 3, TRUE);
  second->SetRecordArm(0, 3, TRUE);
  EXPECT_EQ(0, m_view->GetMonitorRequests());
  EXPECT_FALSE(m_view->m_bMonitorOption);
  EXPECT_FALSE(m_view->m_bMonitoring);
  EXPECT_EQ(0u, m_view->m_nMeterTimer);
}

// The engine's own monitor: a second armed input switches it off and on
// exactly once, so that both inputs are monitored; disarming the one of two
// switches it off and on again, the last one leaves it off.
TEST_F(TarvConsoleMeters, EachArmAndDisarmSwitchesTheEnginesMonitorOnceAndTheLastDisarmLeavesItOff) {
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  CAudioTrackStrip* first = nullptr;
  CAudioTrackStrip* second = nullptr;
  ASSERT_NO_FATAL_FAILURE(TwoAudioTracksOnTheirInputs(&first, &second));
  struct Case {
    const char* name;
    CAudioTrackStrip* strip;
    int arm;
    int on, off;    // switches of the engine's monitor the step makes
    BOOL monitorOn;
  } steps[] = {
      {"the first arm", first, 1, 1, 0, TRUE},
      {"the second arm", second, 1, 1, 1, TRUE},
      {"one of two disarmed", first, 0, 1, 1, TRUE},
      {"the last disarmed", second, 0, 0, 1, FALSE},
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(c.name);
    int on0 = 0, off0 = 0;
    CAudChannels::GetInputMonitorSwitches(&on0, &off0);
    c.strip->SetRecordArm(c.arm, 3, TRUE);
    int on1 = 0, off1 = 0;
    CAudChannels::GetInputMonitorSwitches(&on1, &off1);
    EXPECT_EQ(c.on, on1 - on0);
    EXPECT_EQ(c.off, off1 - off0);
    EXPECT_EQ(c.monitorOn, CAudChannels::IsInputMonitorOn());
  }
  EXPECT_FALSE(m_view->m_bMonitoring);
}

TEST_F(TarvConsoleMeters, AConsoleOpenedDuringPlaybackStartsItsMetersASecondLater) {
  ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
  SetTransport(TRUE);
  ASSERT_NE(nullptr, OpenConsole());
  EXPECT_EQ(0u, m_view->m_nMeterTimer);
  m_view->SendMessage(WM_TIMER, 1, 0);
  EXPECT_NE(0u, m_view->m_nMeterTimer);
  m_view->StopMeterTimer();
}
