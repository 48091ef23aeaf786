// The software synthesizer rendering a dense General MIDI song (15 melodic
// channels and drums, up to 64 voices) as fast as it can, beside fluidsynth's
// own file renderer of the same song. Both figures include loading the
// SoundFont; "audio_s_per_s" is seconds of sound made per second of wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "SynthWave.h"
#include "mme/MmDevices.h"
#include "mme/MmSystem.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {

constexpr uint32_t kSongMs = 20000;

std::string Dir() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/fretmora-synthbench-XXXXXX";
    std::string d = mkdtemp(tmpl) ? tmpl : "/tmp";
    setenv("FRETMORA_CONFIG_DIR", d.c_str(), 1);
    WritePrivateProfileString("Synth", "Audio", "none", "VNXSEQ.INI");
    WritePrivateProfileString("Synth", "Polyphony", "64", "VNXSEQ.INI");
    WritePrivateProfileString("Synth", "SoundFont", synthwave::kTestSoundFont, "VNXSEQ.INI");
    return d;
  }();
  return dir;
}

// Chords of four notes every 250 ms on each of 15 channels, a beat of drums.
std::vector<synthwave::Timed> DenseSong() {
  std::vector<synthwave::Timed> ev;
  for (uint32_t ch = 0; ch < 16; ch++)
    if (ch != 9) ev.push_back({0, 0xC0u | ch | (ch * 8) << 8});
  for (uint32_t t = 0; t < kSongMs; t += 250) {
    for (uint32_t ch = 0; ch < 16; ch++) {
      if (ch == 9) {
        ev.push_back({t, 0x99u | (t % 500 ? 42u : 36u) << 8 | 100u << 16});
        continue;
      }
      for (uint32_t k = 0; k < 4; k++) ev.push_back({t, 0x90u | ch | (48 + ch + k * 4) << 8 | 80u << 16});
    }
    for (uint32_t ch = 0; ch < 16; ch++)
      if (ch != 9)
        for (uint32_t k = 0; k < 4; k++) ev.push_back({t + 240, 0x80u | ch | (48 + ch + k * 4) << 8});
  }
  std::stable_sort(ev.begin(), ev.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
  return ev;
}

void SynthDevice(benchmark::State& state) {
  Dir();
  std::vector<synthwave::Timed> song = DenseSong();
  int id = FmMidiFindOutDevice(kMmSynthName);
  if (id < 0 || !synthwave::Exists(synthwave::kTestSoundFont)) {
    state.SkipWithError("no synthesizer or no GM SoundFont");
    return;
  }
  CSteppedClock clock;
  SetMonotonicClock(&clock);
  for (auto _ : state) {
    HMIDIOUT h = nullptr;
    if (midiOutOpen(&h, id, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
      state.SkipWithError(FmSynthLastError().c_str());
      break;
    }
    // Messages in steps of the clock; the close renders whatever is left.
    uint32_t now = 0;
    for (const synthwave::Timed& m : song) {
      if (m.ms != now) {
        clock.AdvanceMs(m.ms - now);
        now = m.ms;
        // As the real clock would, the stepped one lets the renderer keep up.
        while (FmSynthQueued() > 256) std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      midiOutShortMsg(h, m.msg);
    }
    clock.AdvanceMs(kSongMs - now);
    midiOutClose(h);
  }
  SetMonotonicClock(nullptr);
  state.counters["audio_s_per_s"] =
      benchmark::Counter((double)kSongMs / 1000 * (double)state.iterations(), benchmark::Counter::kIsRate);
}
// The renderer runs on a thread of its own: wall time is the measure.
BENCHMARK(SynthDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void FluidsynthFileRenderer(benchmark::State& state) {
  std::string smf = Dir() + "/dense.mid", wav = Dir() + "/dense.wav";
  if (!synthwave::WriteSmf(DenseSong(), smf) || !synthwave::Exists("/usr/bin/fluidsynth")) {
    state.SkipWithError("no fluidsynth");
    return;
  }
  std::string cmd = "fluidsynth -ni -q -o synth.polyphony=64 -F '" + wav + "' -r 44100 '" + synthwave::kTestSoundFont + "' '" +
                    smf + "' >/dev/null 2>&1";
  for (auto _ : state)
    if (system(cmd.c_str()) != 0) state.SkipWithError("fluidsynth failed");
  state.counters["audio_s_per_s"] =
      benchmark::Counter((double)kSongMs / 1000 * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(FluidsynthFileRenderer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
