// The JACK wave devices against a test client of their own on the server
// that tools/services.sh starts (skipped without one). A run the server
// reports an xrun in is not clean: it is tried once more.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "mme/MmWave.h"
#include "WaveTestFormat.h"
#include "mme/MmWaveDevices.h"
#include "win32/Win32Sync.h"

namespace {

// A JACK client with one input and one output port: records what reaches
// its input, plays k / 32768 for k = 1, 2, 3 ... (wrapping at 30000) on its
// output, and can stall its process callback once.
class CTestClient {
public:
  static constexpr size_t kRecord = 48000 * 30;

  CTestClient() : m_rec(kRecord) {
    m_c = jack_client_open("wave-test", JackNoStartServer, nullptr);
    if (!m_c) return;
    m_in = jack_port_register(m_c, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    m_out = jack_port_register(m_c, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(m_c, &CTestClient::Process, this);
    jack_activate(m_c);
  }
  ~CTestClient() {
    if (m_c) jack_client_close(m_c);
  }
  bool Ok() const { return m_c && m_in && m_out; }
  std::string In() const { return jack_port_name(m_in); }
  std::string Out() const { return jack_port_name(m_out); }
  jack_client_t* Client() const { return m_c; }
  bool Connect(const std::string& from, const std::string& to) { return jack_connect(m_c, from.c_str(), to.c_str()) == 0; }
  void Record(bool on) { m_recording.store(on); }
  void StallOnce(int ms) { m_stallMs.store(ms); }
  // The most server frames between a cycle's first frame and our callback's
  // start, since the last call: a server that runs its cycles late does not
  // keep time.
  jack_nframes_t TakeLateness() { return m_late.exchange(0); }
  std::vector<float> Recorded() const {
    return std::vector<float>(m_rec.begin(), m_rec.begin() + (ptrdiff_t)m_used.load());
  }

private:
  static int Process(jack_nframes_t n, void* arg) {
    auto* self = (CTestClient*)arg;
    // The server's estimate of now may fall a frame before the cycle's start.
    const int32_t late = (int32_t)(jack_frame_time(self->m_c) - jack_last_frame_time(self->m_c));
    if (late > 0 && (jack_nframes_t)late > self->m_late.load()) self->m_late.store((jack_nframes_t)late);
    auto* in = (float*)jack_port_get_buffer(self->m_in, n);
    auto* out = (float*)jack_port_get_buffer(self->m_out, n);
    for (jack_nframes_t i = 0; i < n; ++i) {
      out[i] = (float)(self->m_next + 1) / 32768.0f;
      self->m_next = (self->m_next + 1) % 30000;
    }
    if (self->m_recording.load()) {
      size_t used = self->m_used.load();
      size_t k = std::min<size_t>(n, kRecord - used);
      std::copy(in, in + k, self->m_rec.begin() + (ptrdiff_t)used);
      self->m_used.store(used + k);
    }
    if (int ms = self->m_stallMs.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
  }

  jack_client_t* m_c = nullptr;
  jack_port_t* m_in = nullptr;
  jack_port_t* m_out = nullptr;
  std::vector<float> m_rec;
  std::atomic<size_t> m_used{0};
  std::atomic<bool> m_recording{false};
  std::atomic<int> m_stallMs{0};
  std::atomic<jack_nframes_t> m_late{0};
  int m_next = 0;
};

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int i = 0; i < ms / 5 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// Runs a check of exact frames. When it fails on a run the server reported
// an xrun in (a missed cycle loses frames whatever the devices do), it runs
// once more, and that run's result stands.
void Clean(const std::function<void()>& run) {
  ::testing::TestPartResultArray results;
  unsigned x0 = FmJackXrunCount();
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    run();
  }
  if (results.size() == 0) return;
  if (FmJackXrunCount() != x0) {
    run();
    return;
  }
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    ADD_FAILURE_AT(r.file_name() ? r.file_name() : "", r.line_number()) << r.message();
  }
}

TEST(JackWave, DevicesAreListedAfterTheVirtualOnesAtTheServersRate) {
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  int out = FmWaveFindOutDevice(kFmWaveJackOutName), in = FmWaveFindInDevice(kFmWaveJackInName);
  ASSERT_GE(out, 2);
  ASSERT_GE(in, 2);
  WAVEOUTCAPS caps{};
  ASSERT_EQ(waveOutGetDevCaps(out, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, kFmWaveJackOutName);
  EXPECT_EQ(caps.dwSupport & WAVECAPS_SAMPLEACCURATE, WAVECAPS_SAMPLEACCURATE);
  EXPECT_EQ(caps.wChannels, 2);
  struct {
    WAVEFORMATEX f;
    MMRESULT rc;
  } cases[] = {
      {fmtest::PcmFormat(rate, 2, 16), MMSYSERR_NOERROR},      {fmtest::PcmFormat(rate, 1, 24), MMSYSERR_NOERROR},
      {fmtest::PcmFormat(rate, 2, 8), MMSYSERR_NOERROR},       {fmtest::PcmFormat(rate == 44100 ? 48000 : 44100, 2, 16), WAVERR_BADFORMAT},
      {fmtest::PcmFormat(rate, 4, 16), WAVERR_BADFORMAT},
  };
  for (auto& c : cases) {
    EXPECT_EQ(waveOutOpen(nullptr, out, &c.f, 0, 0, WAVE_FORMAT_QUERY), c.rc) << c.f.nSamplesPerSec;
    EXPECT_EQ(waveInOpen(nullptr, in, &c.f, 0, 0, WAVE_FORMAT_QUERY), c.rc) << c.f.nSamplesPerSec;
  }
  // One handle per device.
  WAVEFORMATEX f = fmtest::PcmFormat(rate, 2, 16);
  HWAVEOUT a = nullptr, b = nullptr;
  ASSERT_EQ(waveOutOpen(&a, out, &f, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutOpen(&b, out, &f, 0, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveOutClose(a), MMSYSERR_NOERROR);
}

// A 16-bit ramp in headers that end inside the server's periods reaches the
// client as value / 32768, no frame lost or doubled; the position counts the
// frames the server took.
TEST(JackWave, ARampThroughTheOutputReachesAClientExactly) {
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  Clean([&] {
    CTestClient client;
    ASSERT_TRUE(client.Ok());
    int id = FmWaveFindOutDevice(kFmWaveJackOutName);
    WAVEFORMATEX f = fmtest::PcmFormat(rate, 1, 16);
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, id, &f, (DWORD_PTR)done, 0, CALLBACK_EVENT), MMSYSERR_NOERROR);
    ASSERT_TRUE(client.Connect(FmWaveJackPortName(true, 0), client.In()));
    waveOutPause(h);
    constexpr int kHeaders = 12, kFrames = 1001;
    std::vector<std::vector<int16_t>> data(kHeaders, std::vector<int16_t>(kFrames));
    std::vector<WAVEHDR> hdrs(kHeaders);
    for (int k = 0; k < kHeaders; ++k) {
      for (int i = 0; i < kFrames; ++i) data[k][i] = (int16_t)((k * kFrames + i) % 30000 + 1);
      hdrs[k] = WAVEHDR{};
      hdrs[k].lpData = (LPSTR)data[k].data();
      hdrs[k].dwBufferLength = kFrames * 2;
      ASSERT_EQ(waveOutPrepareHeader(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    client.Record(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    waveOutRestart(h);
    EXPECT_TRUE(WaitFor([&] { return (hdrs[kHeaders - 1].dwFlags & WHDR_DONE) != 0; }, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.Record(false);
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_NOERROR);
    EXPECT_EQ(t.u.sample, (DWORD)(kHeaders * kFrames));
    waveOutReset(h);
    for (auto& hd : hdrs) waveOutUnprepareHeader(h, &hd, sizeof(WAVEHDR));
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    CloseHandle(done);

    std::vector<float> got = client.Recorded();
    size_t first = 0;
    while (first < got.size() && got[first] == 0.0f) ++first;
    ASSERT_GE(got.size(), first + kHeaders * kFrames);
    for (int i = 0; i < kHeaders * kFrames; ++i)
      ASSERT_EQ(got[first + i], (float)(i % 30000 + 1) / 32768.0f) << "frame " << i;
    for (size_t i = first + kHeaders * kFrames; i < got.size(); ++i) ASSERT_EQ(got[i], 0.0f) << "after the ramp, " << i;
  });
}

// What a client plays reaches the input's buffers exactly, on both channels.
TEST(JackWave, TheInputRecordsAClientsOutputExactly) {
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  Clean([&] {
    CTestClient client;
    ASSERT_TRUE(client.Ok());
    int id = FmWaveFindInDevice(kFmWaveJackInName);
    WAVEFORMATEX f = fmtest::PcmFormat(rate, 2, 16);
    HWAVEIN h = nullptr;
    ASSERT_EQ(waveInOpen(&h, id, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_TRUE(client.Connect(client.Out(), FmWaveJackPortName(false, 0)));
    ASSERT_TRUE(client.Connect(client.Out(), FmWaveJackPortName(false, 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    constexpr int kHeaders = 8, kFrames = 777;
    std::vector<std::vector<int16_t>> data(kHeaders, std::vector<int16_t>(kFrames * 2));
    std::vector<WAVEHDR> hdrs(kHeaders);
    for (int k = 0; k < kHeaders; ++k) {
      hdrs[k] = WAVEHDR{};
      hdrs[k].lpData = (LPSTR)data[k].data();
      hdrs[k].dwBufferLength = kFrames * 4;
      ASSERT_EQ(waveInPrepareHeader(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
      ASSERT_EQ(waveInAddBuffer(h, &hdrs[k], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
    EXPECT_TRUE(WaitFor([&] { return (hdrs[kHeaders - 1].dwFlags & WHDR_DONE) != 0; }, 10000));
    waveInReset(h);
    for (auto& hd : hdrs) waveInUnprepareHeader(h, &hd, sizeof(WAVEHDR));
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);

    int prev = -1;
    for (int k = 0; k < kHeaders; ++k) {
      ASSERT_EQ(hdrs[k].dwBytesRecorded, (DWORD)kFrames * 4);
      for (int i = 0; i < kFrames; ++i) {
        int l = data[k][2 * i], r = data[k][2 * i + 1];
        ASSERT_EQ(l, r);
        ASSERT_GE(l, 1) << "header " << k << " frame " << i;
        if (prev > 0) {
          ASSERT_EQ(l, prev % 30000 + 1) << "header " << k << " frame " << i;
        }
        prev = l;
      }
    }
  });
}

// A client that stalls once makes the server miss a cycle: counted as an
// xrun while a wave handle is open. An output whose queue runs empty plays
// silence and counts one underrun. Neither stops the device.
TEST(JackWave, AStallCountsAnXrunAndAnEmptyQueueAnUnderrun) {
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  CTestClient client;
  ASSERT_TRUE(client.Ok());
  int id = FmWaveFindOutDevice(kFmWaveJackOutName);
  WAVEFORMATEX f = fmtest::PcmFormat(rate, 2, 16);
  HWAVEOUT h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, id, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_TRUE(client.Connect(FmWaveJackPortName(true, 0), client.In()));
  unsigned x0 = FmWaveXrunCount(), u0 = FmWaveUnderrunCount();
  client.StallOnce(60);
  EXPECT_TRUE(WaitFor([&] { return FmWaveXrunCount() > x0; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the client has caught up

  std::vector<int16_t> data(2 * 2000, 1000);
  WAVEHDR hdr{};
  hdr.lpData = (LPSTR)data.data();
  hdr.dwBufferLength = (DWORD)(data.size() * 2);
  ASSERT_EQ(waveOutPrepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
  client.Record(true);
  ASSERT_EQ(waveOutWrite(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
  EXPECT_TRUE(WaitFor([&] { return (hdr.dwFlags & WHDR_DONE) != 0; }, 5000));
  EXPECT_TRUE(WaitFor([&] { return FmWaveUnderrunCount() > u0; }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client.Record(false);
  std::vector<float> got = client.Recorded();
  size_t sound = 0;
  for (float v : got) sound += v == 1000.0f / 32768.0f;
  EXPECT_EQ(sound, 2000u);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), 0.0f) << "silence after the queue ran empty";
  waveOutUnprepareHeader(h, &hdr, sizeof hdr);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

// The output's position follows the server's clock inside a period, not in
// its steps: read beside the server's frame time (a read the thread was
// preempted in is left out), the position less that time stays within a
// millisecond of one value over a second of play (it moved by a whole
// period, 5 ms at 256 frames and 48 kHz, before). The server must keep time
// for that: a run in which it reported an xrun or began a cycle of ours or
// the test's more than a period late (the position then stands at two
// periods past the last cycle until the next) is run once more, and the
// test skips when that one is too.
TEST(JackWave, ThePositionFollowsTheServersClockInsideAPeriod) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "real time through the server: run in the optimised build";
#endif
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  for (int attempt = 1;; ++attempt) {
    CTestClient client;
    ASSERT_TRUE(client.Ok());
    int id = FmWaveFindOutDevice(kFmWaveJackOutName);
    WAVEFORMATEX f = fmtest::PcmFormat(rate, 1, 16);
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, id, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    std::vector<int16_t> data((size_t)rate * 3, 100);
    WAVEHDR hdr{};
    hdr.lpData = (LPSTR)data.data();
    hdr.dwBufferLength = (DWORD)(data.size() * 2);
    ASSERT_EQ(waveOutPrepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const jack_nframes_t period = jack_get_buffer_size(client.Client());
    const unsigned x0 = FmJackXrunCount(), l0 = FmJackLateCycleCount();
    client.TakeLateness();
    std::vector<int64_t> dist;
    int preempted = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
      MMTIME t{};
      t.wType = TIME_SAMPLES;
      const jack_nframes_t before = jack_frame_time(client.Client());
      ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), MMSYSERR_NOERROR);
      const jack_nframes_t after = jack_frame_time(client.Client());
      if (after - before > 4) {
        preempted++;
        continue;
      }
      dist.push_back((int64_t)t.u.sample - (int64_t)before);
      // Reads spread over the period's phases.
      std::this_thread::sleep_for(std::chrono::microseconds(300 + 37 * (i % 7)));
    }
    const unsigned xruns = FmJackXrunCount() - x0, lateCycles = FmJackLateCycleCount() - l0;
    const jack_nframes_t late = client.TakeLateness();
    waveOutReset(h);
    waveOutUnprepareHeader(h, &hdr, sizeof hdr);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    if (xruns || lateCycles || late > period) {
      if (attempt == 1) continue;
      GTEST_SKIP() << "the server did not keep time in two runs (" << xruns << " xruns, " << lateCycles
                   << " of our cycles late, one of the test's " << late << " frames late)";
    }
    ASSERT_GT(dist.size(), 200u) << preempted << " reads preempted";
    const auto [lo, hi] = std::minmax_element(dist.begin(), dist.end());
    EXPECT_LE(*hi - *lo, (int64_t)rate / 1000) << "position less server time: " << *lo << " to " << *hi
                                               << " frames, period " << period;
    break;
  }
}
}  // namespace
