// Switching the active song between two songs that name three generated
// 30 MB SoundFont files each: the song's banks loaded into the software
// synthesizer through the SoundFont manager (a real reload of all three), and
// the same song made active again (its entries and file times unchanged:
// nothing is loaded). The peer in the same run: fluidsynth's own
// fluid_synth_sfload of the same three files into a synthesizer of its own,
// the previous three unloaded. Goals: the reload within 1.5 x of the peer,
// the unchanged switch within 0.01 x.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "CSeq.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "SoundFontWriter.h"
#include "SoundFonts.h"
#include "SynthWave.h"
#include "mme/MmDevices.h"
#include "win32/Win32Profile.h"

namespace {

constexpr uint64_t kFileBytes = 30ull << 20;
constexpr int kBanks = 3;

struct Host {
  bool ok = false;
  std::string why;
  CTarvelinApp* app = nullptr;
  CTarvelinDoc* songs[2] = {};
  std::vector<std::string> files[2];
  double peerSeconds = 0;   // the peer's mean switch, once it ran
};

void Ini(const char* section, const char* key, const std::string& value) {
  WritePrivateProfileString(section, key, value.c_str(), "VNXSEQ.INI");
}

// The direct load of a set, the other set unloaded first, timed.
double DirectSwitch(fluid_synth_t* s, std::vector<int>& ids, const std::vector<std::string>& files) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int id : ids) fluid_synth_sfunload(s, id, 1);
  ids.clear();
  for (const std::string& f : files) ids.push_back(fluid_synth_sfload(s, f.c_str(), 0));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Host& TheHost() {
  static Host h = [] {
    Host h;
    if (!synthwave::Exists(synthwave::kTestSoundFont)) {
      h.why = std::string("no ") + synthwave::kTestSoundFont;
      return h;
    }
    char tmpl[] = "/tmp/fretmora-sfbench-XXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "";
    setenv("FRETMORA_CONFIG_DIR", (dir + "/settings").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("FRETMORA_NO_JACK", "1", 0);
    Ini("Synth", "SoundFont", synthwave::kTestSoundFont);
    Ini("Synth", "Audio", "none");
    Ini("MIDI Output Devices", "0", kMmSynthName);
    Ini("MIDI Output Devices", "MaxOutPort", "0");
    for (int s = 0; s < 2; ++s)
      for (int b = 0; b < kBanks; ++b) {
        std::string f = dir + "/song" + std::to_string(s) + "-bank" + std::to_string(b + 1) + ".sf2";
        if (!sfwrite::Write(f, {{"Alpha", 0, sfwrite::Shape::Sine}, {"Beta", 1, sfwrite::Shape::Saw}}, kFileBytes)) {
          h.why = "cannot write " + f;
          return h;
        }
        h.files[s].push_back(f);
      }
    AfxEnsureApplication();
    h.app = new CTarvelinApp;
    char arg0[] = "fretmora", arg1[] = "--no-splash";
    char* argv[] = {arg0, arg1};
    h.app->SetCommandLine(2, argv);
    if (!h.app->InitApplication() || !h.app->InitInstance() || !SoundFontDeviceIsOpen()) {
      h.why = "the program did not start with its SoundFont device";
      return h;
    }
    for (int s = 0; s < 2; ++s) {
      h.songs[s] = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
      h.songs[s]->SetPathName((dir + "/song" + std::to_string(s) + ".wrk").c_str(), FALSE);
      for (int b = 0; b < kBanks; ++b) h.songs[s]->GetSeq()->m_pStrings.SetAt(b + 1, h.files[s][b].c_str());
    }
    LoadSoundFontFile(h.songs[0]->GetPathName(), h.songs[0]);
    h.ok = true;
    return h;
  }();
  return h;
}

void Report(benchmark::State& state, double seconds) {
  const Host& h = TheHost();
  if (h.peerSeconds <= 0) return;
  state.counters["peer_ms"] = h.peerSeconds * 1000;
  state.counters["x_peer"] = seconds / (double)state.iterations() / h.peerSeconds;
}

// The peer: fluidsynth loads the other song's three files itself, the
// previous three unloaded, into a synthesizer of its own with the program's
// settings; one switch first warms the page cache as the program's first
// load does.
void BM_PeerSfload(benchmark::State& state) {
  Host& h = TheHost();
  if (!h.ok) return state.SkipWithError(h.why.c_str());
  fluid_settings_t* settings = new_fluid_settings();
  const FmSynthSettings set = FmSynthReadSettings();
  fluid_settings_setnum(settings, "synth.sample-rate", set.sampleRate);
  fluid_settings_setint(settings, "synth.polyphony", set.polyphony);
  fluid_synth_t* synth = new_fluid_synth(settings);
  std::vector<int> ids;
  DirectSwitch(synth, ids, h.files[1]);
  int next = 0;
  double total = 0;
  for (auto _ : state) {
    const double s = DirectSwitch(synth, ids, h.files[next]);
    state.SetIterationTime(s);
    total += s;
    next ^= 1;
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  h.peerSeconds = total / (double)state.iterations();
}
BENCHMARK(BM_PeerSfload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Song A, then song B: three banks of other files each time.
void BM_SwitchToOtherBanks(benchmark::State& state) {
  Host& h = TheHost();
  if (!h.ok) return state.SkipWithError(h.why.c_str());
  int next = 1;
  double total = 0;
  const int before = GetSoundFontLoadCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    LoadSoundFontFile(h.songs[next]->GetPathName(), h.songs[next]);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    total += s;
    next ^= 1;
  }
  if (GetSoundFontLoadCount() - before != kBanks * (int)state.iterations())
    return state.SkipWithError("a switch did not load all three banks");
  Report(state, total);
}
BENCHMARK(BM_SwitchToOtherBanks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The active song again: nothing to load.
void BM_SwitchToUnchangedBanks(benchmark::State& state) {
  Host& h = TheHost();
  if (!h.ok) return state.SkipWithError(h.why.c_str());
  LoadSoundFontFile(h.songs[0]->GetPathName(), h.songs[0]);
  double total = 0;
  const int before = GetSoundFontLoadCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    LoadSoundFontFile(h.songs[0]->GetPathName(), h.songs[0]);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    total += s;
  }
  if (GetSoundFontLoadCount() != before) return state.SkipWithError("an unchanged bank was loaded again");
  Report(state, total);
}
BENCHMARK(BM_SwitchToUnchangedBanks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmarks, then the program's own shut-down (the engine's threads end
// with it).
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Host& h = TheHost();
  if (h.app) {
    for (CTarvelinDoc* d : h.songs)
      if (d) d->SetModifiedFlag(FALSE);
    if (h.app->m_pMainWnd) h.app->m_pMainWnd->DestroyWindow();
    h.app->ExitInstance();
  }
  return 0;
}
