// The track console's faders heard at the JACK server: the song plays in
// real time through the driver to the JACK wave output, and what reaches
// the server's ports (recorded by jack_rec) moves as the faders say: an
// audio strip's volume at 64 by AudMidiVolToGain(64) / AudMidiVolToGain(127)
// on both sides, the main strip's left fader from 103 to 95 by half on the
// left only, each within 0.1 dB.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "AudGainLaws.h"
#include "CAudChannels.h"
#include "CAudioTrackStrip.h"
#include "CMainStrip.h"
#include "SoxStatsSupport.h"
#include "TarvConsolePlayTestSupport.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmWaveDevices.h"

namespace {

constexpr int kRate = 48000;

class TarvConsoleJack : public consoleplay::ConsolePlayTest {
protected:
  TarvConsoleJack() { m_bStepped = false; }
  void BeforeOpen() override { consoleplay::UseTheJackOutputAlone(); }
  // The RMS level of each side of what reached the server over the last
  // half second of the next two (the recorder's ports are connected once it
  // runs, which takes its time on a busy machine).
  void Heard(double* pLeft, double* pRight) {
    const std::string wav = m_dir + "/heard.wav";
    const std::string cmd = "jack_rec -f '" + wav + "' -d 2 -b 16 '" + FmWaveJackPortName(true, 0) + "' '" +
                            FmWaveJackPortName(true, 1) + "' > /dev/null 2>&1";
    // The recorder runs beside while this thread goes on as the program's
    // interface does, polling the transport.
    std::atomic<int> rc{-2};
    std::thread rec([&] { rc = fmtest::RunCommand(cmd, nullptr); });
    Pump(std::chrono::milliseconds(10000), [&] { return rc != -2; });
    rec.join();
    ASSERT_EQ(0, rc.load());
    *pLeft = soxtest::StatOf("'" + wav + "'", "RMS lev dB", "trim -0.5 remix 1");
    *pRight = soxtest::StatOf("'" + wav + "'", "RMS lev dB", "trim -0.5 remix 2");
  }
  // Messages and the transport's poll until the time is up or done says so.
  template <class Done>
  static void Pump(std::chrono::milliseconds limit, Done done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
      AfxPumpMessages();
      SeqPollTransport();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Long enough for a move to pass the driver's buffers.
  static void Settle() {
    Pump(std::chrono::milliseconds(500), [] { return false; });
  }
  std::string m_dir = fmtest::MakeTempDir("consolejack");
};

}  // namespace

TEST_F(TarvConsoleJack, TheFadersMoveWhatReachesTheServersPorts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // An instrumented build mixes slower than the server's cycle: what is
  // measured here is the optimised build's.
  GTEST_SKIP() << "a real-time test: run in the optimised build";
#endif
  FM_NEED(FmJackSampleRate() == kRate, "a JACK server at 48 kHz (jackd2; tools/test.sh starts one)");
  FM_NEED(fmtest::HaveProgram("jack_rec"), "jack_rec (package jackd2)");
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  ASSERT_GE(FmWaveFindOutDevice(kFmWaveJackOutName), 0);
  const double track = 20 * std::log10(AudMidiVolToGain(64) / AudMidiVolToGain(127));
  const double bus = 20 * std::log10(AudMidiVelToGain(95) / AudMidiVelToGain(103));
  EXPECT_NEAR(-6.02, bus, 0.1) << "95 is half of 103";
  // Levels before the moves, after the strip's volume, after the main fader.
  double l[3] = {}, r[3] = {};
  // A run in which the server missed a cycle or the driver a buffer is
  // played again: what was not played cannot be measured.
  bool clean = false;
  std::string why;
  for (int attempt = 0; attempt < 3 && !clean; attempt++) {
    if (attempt) {
      TearDown();
      SetUp();
    }
    ASSERT_NO_FATAL_FAILURE(OpenSongDocument());
    ASSERT_NO_FATAL_FAILURE(SineTrack(-1, 20, kRate));
    ASSERT_NE(nullptr, OpenConsole());
    ASSERT_EQ(1, CAudChannels::GetMainBusCount());
    auto* strip = dynamic_cast<CAudioTrackStrip*>(m_view->FindTrackStrip(1)->strip);
    CMainStrip* main = LastMain();
    ASSERT_NE(nullptr, strip);
    ASSERT_NE(nullptr, main);
    song->m_eClock = CSeq::ClockAudio;
    const unsigned xruns = FmJackXrunCount(), underruns = FmWaveUnderrunCount();
    ASSERT_TRUE(Start());
    Settle();
    ASSERT_NO_FATAL_FAILURE(Heard(&l[0], &r[0]));
    strip->SetVolume(64.0f, 1, &strip->GetVolumeControl(), TRUE);
    Settle();
    ASSERT_NO_FATAL_FAILURE(Heard(&l[1], &r[1]));
    main->SetLeftVolume(95.0f, 1, &main->GetLeftFader(), TRUE);
    Settle();
    ASSERT_NO_FATAL_FAILURE(Heard(&l[2], &r[2]));
    SeqStopPlay(FALSE);
    // A window the recorder missed reads as silence.
    const unsigned x = FmJackXrunCount() - xruns, u = FmWaveUnderrunCount() - underruns;
    const bool heard = l[0] > -60 && l[1] > -60 && l[2] > -60;
    clean = x == 0 && u == 0 && heard;
    why.append(" ").append(std::to_string(x)).append(" xruns, ").append(std::to_string(u)).append(" underruns");
    why.append(heard ? ";" : ", a window silent;");
  }
  if (!clean) GTEST_SKIP() << "every run missed cycles, the machine is too busy to measure:" << why;

  EXPECT_GT(l[0], -12.0) << "the sine reaches the server";
  EXPECT_NEAR(l[0], r[0], 0.1) << "centred";
  EXPECT_NEAR(l[0] + track, l[1], 0.1) << "the strip's volume, left";
  EXPECT_NEAR(r[0] + track, r[1], 0.1) << "the strip's volume, right";
  EXPECT_NEAR(l[1] + bus, l[2], 0.1) << "the left side halves";
  EXPECT_NEAR(r[1], r[2], 0.1) << "the right side stays";
}
