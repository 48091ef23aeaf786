// The Scrub tool's run once more at the JACK server: what the scrub makes
// the engine play reaches the server's ports (recorded by jack_rec), the
// lanes sounding as on the virtual card.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "AudioScrubTestSupport.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"

namespace {

class AudioScrubJack : public audscrubtest::AudioScrubTest {
 protected:
  void BeforeOpen() override { consoleplay::UseTheJackOutputAlone(); }
  int Rate() const override { return 48000; }
  // What reached the server's left port, recorded for whole seconds (under
  // half a second the scrub only goes on, and nothing is kept).
  std::vector<double> Listen(DWORD ms) override {
    if (ms < 500) {
      Pump(ms, [] { return false; });
      return {};
    }
    const std::string wav = m_dir + "/heard.wav", raw = m_dir + "/heard.raw";
    const std::string cmd = "jack_rec -f '" + wav + "' -d " + std::to_string((ms + 999) / 1000) + " -b 16 '" +
                            FmWaveJackPortName(true, 0) + "' > /dev/null 2>&1";
    std::atomic<int> rc{-2};
    std::thread rec([&] { rc = fmtest::RunCommand(cmd, nullptr); });
    Pump(ms + 10000, [&] { return rc != -2; });
    rec.join();
    std::vector<double> out;
    if (rc != 0 || std::system(("sox '" + wav + "' -t raw -e signed -b 16 -c 1 '" + raw + "'").c_str()) != 0)
      return out;
    std::ifstream in(raw, std::ios::binary);
    int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(s);
    // The recorder's first moments are its ports being connected.
    if (out.size() > (size_t)Rate() / 4) out.erase(out.begin(), out.begin() + Rate() / 4);
    return out;
  }
  // Messages and the scrub's timer until the time is up or done says so.
  template <class Done>
  void Pump(DWORD ms, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
      AfxPumpMessages();
      m_audio->m_pTool->OnTimer(CAudioToolScrub::TimerPump);
      std::this_thread::sleep_for(std::chrono::milliseconds(CAudioToolScrub::PumpMs));
    }
  }
  std::string m_dir = fmtest::MakeTempDir("scrubjack");
};

}  // namespace

TEST_F(AudioScrubJack, TheRulerSoundsEveryLaneTheLanesOnlyTheOneUnderThePointer) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a real-time test: run in the optimised build";
#endif
  FM_NEED(FmJackSampleRate() == 48000, "a JACK server at 48 kHz (jackd2; tools/test.sh starts one)");
  FM_NEED(fmtest::HaveProgram("jack_rec"), "jack_rec (package jackd2)");
  FM_NEED(fmtest::HaveProgram("sox"), "sox (package sox)");
  ASSERT_GE(FmWaveFindOutDevice(kFmWaveJackOutName), 0);
  ScrubTheTwoLanes();
}
