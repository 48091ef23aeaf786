// Round trip waveOut -> JACK -> waveIn on a dummy JACK server of the
// benchmark's own (its own name; stopped by its process id at exit), at
// periods of 64, 128 and 256 frames, with the smallest buffers (1 KB) and
// the driver's default (48 KB), two of each direction as the driver queues
// them. Latency: from the waveOutWrite of a buffer holding a click to the
// frame of the waveIn stream it arrives at (frames and ms). Xruns (missed
// server cycles and input buffers run out) and underruns over the run.
// FM_BENCH_SECONDS sets the run's length (60 by default).
#include <benchmark/benchmark.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "mme/MmDevices.h"
#include "mme/MmWaveDevices.h"

namespace {

pid_t g_server = 0;

void StopServer() {
  if (g_server > 0) {
    kill(g_server, SIGTERM);
    waitpid(g_server, nullptr, 0);
    g_server = 0;
  }
}

// Starts jackd with the dummy driver under a name of this process's own.
bool StartServer() {
  if (g_server) return true;
  std::string name = "fm-wavebench-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
  unsetenv("FRETMORA_NO_JACK");
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    execlp("jackd", "jackd", "--no-realtime", "-n", name.c_str(), "-d", "dummy", "-r", "48000", "-p", "256",
           (char*)nullptr);
    _exit(127);
  }
  if (pid < 0) return false;
  g_server = pid;
  atexit(StopServer);
  for (int i = 0; i < 100; ++i) {
    if (jack_client_t* c = jack_client_open("wavebench-probe", JackNoStartServer, nullptr)) {
      jack_client_close(c);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool SetPeriod(jack_nframes_t frames) {
  jack_client_t* c = jack_client_open("wavebench-period", JackNoStartServer, nullptr);
  if (!c) return false;
  bool ok = jack_set_buffer_size(c, frames) == 0;
  for (int i = 0; ok && i < 100 && jack_get_buffer_size(c) != frames; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ok = ok && jack_get_buffer_size(c) == frames;
  jack_client_close(c);
  return ok;
}

void RoundTrip(benchmark::State& state) {
  const jack_nframes_t period = (jack_nframes_t)state.range(0);
  const DWORD bufferBytes = (DWORD)state.range(1);
  if (!StartServer()) {
    state.SkipWithError("jackd did not start");
    return;
  }
  if (!SetPeriod(period)) {
    state.SkipWithError("the server kept its period");
    return;
  }
  const DWORD rate = FmJackSampleRate();
  int outId = FmWaveFindOutDevice(kFmWaveJackOutName), inId = FmWaveFindInDevice(kFmWaveJackInName);
  if (!rate || outId < 0 || inId < 0) {
    state.SkipWithError("no JACK wave devices");
    return;
  }
  const char* env = getenv("FM_BENCH_SECONDS");
  const int seconds = env && atoi(env) > 0 ? atoi(env) : 60;
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = rate * 4;
  const DWORD frames = bufferBytes / 4;

  for (auto _ : state) {
    HWAVEOUT out = nullptr;
    HWAVEIN in = nullptr;
    if (waveOutOpen(&out, outId, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR ||
        waveInOpen(&in, inId, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      state.SkipWithError("open failed");
      break;
    }
    FmJackConnect(FmWaveJackPortName(true, 0), FmWaveJackPortName(false, 0));
    std::vector<std::vector<int16_t>> data(4, std::vector<int16_t>(frames * 2));
    std::vector<WAVEHDR> hdrs(4);
    for (int i = 0; i < 4; ++i) {
      hdrs[i] = WAVEHDR{};
      hdrs[i].lpData = (LPSTR)data[i].data();
      hdrs[i].dwBufferLength = bufferBytes;
    }
    // Out: 0 and 1; in: 2 and 3.
    uint64_t written = 0;   // frames written out so far
    uint64_t recorded = 0;  // frames of the input stream handed back so far
    uint64_t nextClick = rate / 2;
    std::vector<std::pair<uint64_t, uint64_t>> clicks;   // (out-stream frame, input position at its write)
    std::vector<double> latencies;
    auto writeOut = [&](int i) {
      std::fill(data[i].begin(), data[i].end(), 0);
      if (nextClick >= written && nextClick < written + frames) {
        data[i][2 * (nextClick - written)] = 20000;
        MMTIME t{};
        t.wType = TIME_SAMPLES;
        waveInGetPosition(in, &t, sizeof t);
        clicks.push_back({nextClick - written, t.u.sample});
        nextClick += rate / 2;
      }
      written += frames;
      waveOutWrite(out, &hdrs[i], sizeof(WAVEHDR));
    };
    unsigned x0 = FmWaveXrunCount(), u0 = FmWaveUnderrunCount();
    for (int i = 0; i < 4; ++i) {
      if (i < 2)
        waveOutPrepareHeader(out, &hdrs[i], sizeof(WAVEHDR));
      else
        waveInPrepareHeader(in, &hdrs[i], sizeof(WAVEHDR));
    }
    waveInAddBuffer(in, &hdrs[2], sizeof(WAVEHDR));
    waveInAddBuffer(in, &hdrs[3], sizeof(WAVEHDR));
    waveInStart(in);
    writeOut(0);
    writeOut(1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    size_t matched = 0;
    while (std::chrono::steady_clock::now() < end) {
      bool any = false;
      for (int i = 0; i < 2; ++i)
        if (hdrs[i].dwFlags & WHDR_DONE) {
          writeOut(i);
          any = true;
        }
      for (int i = 2; i < 4; ++i) {
        if (!(hdrs[i].dwFlags & WHDR_DONE)) continue;
        any = true;
        for (DWORD k = 0; k < hdrs[i].dwBytesRecorded / 4; ++k)
          if (data[i][2 * k] > 10000 && matched < clicks.size()) {
            // The click's write counted from the input position then, to the frame it arrived at.
            double lat = (double)(recorded + k) - (double)(clicks[matched].second + clicks[matched].first);
            latencies.push_back(lat);
            matched++;
          }
        recorded += hdrs[i].dwBytesRecorded / 4;
        waveInAddBuffer(in, &hdrs[i], sizeof(WAVEHDR));
      }
      if (!any) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    waveOutReset(out);
    waveInReset(in);
    for (int i = 0; i < 4; ++i) {
      if (i < 2)
        waveOutUnprepareHeader(out, &hdrs[i], sizeof(WAVEHDR));
      else
        waveInUnprepareHeader(in, &hdrs[i], sizeof(WAVEHDR));
    }
    waveOutClose(out);
    waveInClose(in);
    std::sort(latencies.begin(), latencies.end());
    double median = latencies.empty() ? -1 : latencies[latencies.size() / 2];
    state.counters["latency_frames"] = median;
    state.counters["latency_ms"] = median < 0 ? -1 : median * 1000.0 / rate;
    state.counters["latency_max_frames"] = latencies.empty() ? -1 : latencies.back();
    state.counters["clicks"] = (double)latencies.size();
    state.counters["xruns"] = FmWaveXrunCount() - x0;
    state.counters["underruns"] = FmWaveUnderrunCount() - u0;
  }
}

BENCHMARK(RoundTrip)
    ->ArgsProduct({{64, 128, 256}, {1024, 48 * 1024}})
    ->ArgNames({"period", "buffer_bytes"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
