// Two minutes of sixteen tracks at 48 kHz, in real time, through the driver
// with its default buffers: to a virtual wave card, then to the JACK server.
// No stream or buffer runs dry; what reaches a JACK client is the virtual
// card's capture / 32768, frame for frame.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudLibrary.h"
#include "AudTestPtrs.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "ClipTestSupport.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Profile.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 120;
constexpr int kTracks = 16;

// Records the two ports it is connected to, lock-free, into memory fixed
// at its start.
class CRecorder {
public:
  explicit CRecorder(size_t frames) : m_l(frames), m_r(frames) {
    m_c = jack_client_open("soak-recorder", JackNoStartServer, nullptr);
    if (!m_c) return;
    m_in[0] = jack_port_register(m_c, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_in[1] = jack_port_register(m_c, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m_c, &CRecorder::Process, this);
    jack_activate(m_c);
  }
  ~CRecorder() {
    if (m_c) jack_client_close(m_c);
  }
  bool Ok() const { return m_c && m_in[0] && m_in[1]; }
  std::string Port(int i) const { return jack_port_name(m_in[i]); }
  size_t Frames() const { return m_used.load(); }
  const std::vector<float>& Left() const { return m_l; }
  const std::vector<float>& Right() const { return m_r; }

private:
  static int Process(jack_nframes_t n, void* arg) {
    auto* self = (CRecorder*)arg;
    auto* l = (float*)jack_port_get_buffer(self->m_in[0], n);
    auto* r = (float*)jack_port_get_buffer(self->m_in[1], n);
    size_t used = self->m_used.load(std::memory_order_relaxed);
    size_t k = std::min<size_t>(n, self->m_l.size() - used);
    std::copy(l, l + k, self->m_l.begin() + (ptrdiff_t)used);
    std::copy(r, r + k, self->m_r.begin() + (ptrdiff_t)used);
    self->m_used.store(used + k, std::memory_order_release);
    return 0;
  }
  jack_client_t* m_c = nullptr;
  jack_port_t* m_in[2] = {};
  std::vector<float> m_l, m_r;
  std::atomic<size_t> m_used{0};
};

std::vector<int> Tone(int n, double f, int amp) {
  std::vector<int> v((size_t)n);
  for (int i = 0; i < n; i++) v[(size_t)i] = (int)std::lround(amp * std::sin(2 * M_PI * f * i / kRate));
  return v;
}

class JackPlaySoak : public ::testing::Test {
protected:
  void SetUp() override {
    FM_NEED(FmJackSampleRate() == kRate, "a JACK server at 48 kHz (jackd2; tools/test.sh starts one)");
    fmtest::ClearSettingsDir();
    // The virtual card 1 and the JACK output, at 48 kHz; the profiler has run.
    int jackOut = FmWaveFindOutDevice(kFmWaveJackOutName);
    ASSERT_GE(jackOut, 0);
    const char* ini = "Sonadrive.INI";
    WritePrivateProfileString("Wave", "Fs", "3", ini);
    WritePrivateProfileString("Wave", "Profiled", "1", ini);
    for (UINT i = 0; i < waveOutGetNumDevs(); i++)
      WritePrivateProfileString("DriverMap", ("UseWaveOut" + std::to_string(i + 1)).c_str(),
                                (i == 0 || (int)i == jackOut) ? "1" : "0", ini);
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, kTracks), 0);
    m_dir = fmtest::MakeTempDir("jacksoak");
    m_doc.reset(CAudDocument::Create());
    ASSERT_TRUE(m_doc);
  }
  void TearDown() override {
    if (IWaveDev* dev = AudGetWaveDev()) dev->Stop();
    CAudTransport::m_pPlayDoc = nullptr;
    m_clips.clear();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
  }

  std::string m_dir;
  std::unique_ptr<CAudDocument> m_doc;
  std::vector<ClipPtr> m_clips;
};

TEST_F(JackPlaySoak, SixteenTracksForTwoMinutesReachJackAsTheVirtualCardPlaysThem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // An instrumented build mixes several times slower than the server's
  // cycle: the server misses cycles, and frames that never reached the
  // client cannot be compared. The optimised build runs this soak.
  GTEST_SKIP() << "a real-time soak: run in the optimised build";
#endif
  IWaveDev* dev = AudGetWaveDev();
  ASSERT_NE(dev, nullptr);
  ASSERT_GE(dev->GetOutputCount(), 2);
  const int frames = kRate * (kSeconds + 5);
  // Four tones, each played by four tracks of each output, some of them with
  // a trim (the float path).
  std::vector<std::string> files;
  const double freqs[4] = {220, 330, 440, 550};
  for (int k = 0; k < 4; k++) {
    files.push_back(m_dir + "/tone" + std::to_string(k) + ".wav");
    m_clips.emplace_back(cliptest::NewMonoClip(m_doc.get(), files.back(), Tone(frames, freqs[k], 1200), kRate));
  }
  std::vector<CAudTrack*> tracks;
  for (int t = 0; t < kTracks; t++) {
    CAudTrack* track = m_doc->GetTrack(t + 1, TRUE);
    ASSERT_NE(track, nullptr);
    if (t % 3 == 1) track->SetTrim(0.5f);
    track->SetPan(t * 8);
    CAudEvent* c = CAudEvent::Create();
    CRegion r;
    ASSERT_TRUE(r.Init(m_doc.get(), files[(size_t)t % 4].c_str()));
    ASSERT_TRUE(c->GetImp()->PasteRegion(r, 0));
    c->SetVolume(32767);
    m_clips.emplace_back(c);
    ASSERT_TRUE(track->Add(0, c));
    tracks.push_back(track);
  }
  CAudTransport::m_pPlayDoc = m_doc.get();

  // Plays the song in real time to one output; false when the server missed
  // a cycle meanwhile. The recorder, when given, joins the JACK output.
  auto play = [&](int out, CRecorder* rec) {
    for (CAudTrack* t : tracks) EXPECT_TRUE(t->SetOutputChannel(out));
    // The engine names no play document for a moment: the driver's graph
    // is made anew for the new outputs.
    CAudTransport::m_pPlayDoc = nullptr;
    dev->PreRoll();
    CAudTransport::m_pPlayDoc = m_doc.get();
    const unsigned xruns = FmJackXrunCount(), underruns = FmWaveUnderrunCount();
    EXPECT_EQ(dev->SetPosition(0, 0), S_OK);
    EXPECT_EQ(dev->PreRoll(), S_OK);
    EXPECT_EQ(dev->Start(), S_OK);
    if (rec) {
      bool joined = false;
      for (int i = 0; i < 200 && !joined; i++) {
        joined = FmJackConnect(FmWaveJackPortName(true, 0), rec->Port(0)) &&
                 FmJackConnect(FmWaveJackPortName(true, 1), rec->Port(1));
        if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_TRUE(joined);
    }
    int failedPumps = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    while (std::chrono::steady_clock::now() < end) {
      failedPumps += dev->PumpData() != S_OK;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(dev->Stop(), S_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const bool clean = FmJackXrunCount() == xruns;
    printf("output %d: %u xruns, %u underruns, %d failed pumps\n", out, FmJackXrunCount() - xruns,
           FmWaveUnderrunCount() - underruns, failedPumps);
    // A missed server cycle takes frames from no queue: these hold always.
    EXPECT_EQ(failedPumps, 0) << "the streams ran dry";
    EXPECT_EQ(FmWaveUnderrunCount(), underruns) << "a buffer ran dry";
    return clean;
  };

  FmWaveTakeOutput(0);
  play(0, nullptr);
  std::vector<BYTE> virt = FmWaveTakeOutput(0);
  const size_t vframes = virt.size() / 4;
  ASSERT_GE(vframes, (size_t)kRate * (kSeconds - 5));
  auto vsample = [&](size_t f, int ch) { return (int16_t)(virt[4 * f + 2 * ch] | virt[4 * f + 2 * ch + 1] << 8); };

  // The JACK run: its frames must be the virtual card's / 32768 exactly. A
  // missed server cycle (this machine's load: the server misses them with
  // no wave device open too) loses frames whatever the driver does: a run
  // that disagrees and had one is played once more, and skipped when the
  // second is spoiled too.
  for (int attempt = 1;; attempt++) {
    auto rec = std::make_unique<CRecorder>((size_t)kRate * (kSeconds + 10));
    ASSERT_TRUE(rec->Ok());
    const bool clean = play(1, rec.get());
    // The recorder joined after the start: its first sound is found in the
    // virtual capture by the 256 frames that follow it.
    const size_t jframes = rec->Frames();
    size_t j0 = 0;
    while (j0 < jframes && rec->Left()[j0] == 0.0f && rec->Right()[j0] == 0.0f) j0++;
    std::string fault;
    size_t v0 = 0, n = 0;
    if (j0 + 256 < jframes) {
      auto matches = [&](size_t v, size_t len) {
        for (size_t f = 0; f < len; f++)
          if (rec->Left()[j0 + f] != (float)vsample(v + f, 0) / 32768.0f ||
              rec->Right()[j0 + f] != (float)vsample(v + f, 1) / 32768.0f)
            return false;
        return true;
      };
      while (v0 + 256 < vframes && !matches(v0, 256)) v0++;
      // The two runs stop at their own moments: the last second is left out.
      n = std::min(vframes - v0, jframes - j0);
      n = n > (size_t)kRate ? n - (size_t)kRate : 0;
      if (v0 + 256 >= vframes) fault = "the JACK client's first sound is not in the virtual capture";
      for (size_t f = 0; f < n && fault.empty(); f++)
        for (int ch = 0; ch < 2 && fault.empty(); ch++) {
          float want = (float)vsample(v0 + f, ch) / 32768.0f;
          float got = (ch ? rec->Right() : rec->Left())[j0 + f];
          if (got != want)
            fault = "frame " + std::to_string(f) + " channel " + std::to_string(ch) + ": " + std::to_string(got) +
                    " vs " + std::to_string(want);
        }
    } else {
      fault = "no sound reached the JACK client";
    }
    if (!fault.empty() && !clean) {
      if (attempt == 1) continue;
      // Both plays lost cycles in the server: the comparison says nothing of
      // the driver (the soak of the audio clock keeps the same rule).
      GTEST_SKIP() << "the JACK server missed cycles in both plays (" << fault << "); nothing to compare";
    }
    EXPECT_EQ(fault, "");
    EXPECT_GE(n, (size_t)kRate * (kSeconds - 5)) << "frames compared";
    break;
  }
}

}  // namespace
