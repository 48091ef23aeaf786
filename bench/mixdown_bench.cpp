// The offline mixdown of 32 five-minute tracks into a stereo wave file, at
// 16 and at 24 bits, in track-samples per second, beside sox mixing the same
// 32 files in the same run; and the equaliser over one five-minute clip in
// samples per second. The 32 tracks play one file each depth (32 clips over
// it), so the page cache holds the material and the mix itself is measured.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudFx.h"
#include "CAudTrack.h"
#include "CDosFileSys.h"

namespace {

constexpr int kRate = 44100;
// 13,230,000 frames: 26,460,000 bytes of samples at 16 bits and 39,690,000 at 24.
constexpr LONG kFrames = 5 * 60 * kRate;
constexpr int kTracks = 32;

// One bit depth's document, source file and clips. The clips are plain pointers that the Setup
// destructor destroys; the document goes by its unique_ptr.
struct Material {
  std::unique_ptr<CAudDocument> doc;
  std::vector<CAudEvent*> clips;
  std::string file;
};

struct Setup {
  std::string dir;
  Material m16, m24;
  bool ok = false;
  Setup() {
    // mkdtemp writes the final name into this array, so it can't be a string literal.
    char tmpl[] = "/tmp/fm-mixdown-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    // Set before the configuration and library calls, so that a lookup of this variable in them
    // finds the temporary directory.
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    theAudCfg.UpdateData(FALSE);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return;
    // True only if both depths were made; a failure at 16 bits leaves the 24-bit material unmade,
    // and every benchmark here is then skipped.
    ok = Make(m16, 16) && Make(m24, 24);
  }
  bool Make(Material& m, int bits) {
    m.file = dir + "/src" + std::to_string(bits) + ".wav";
    auto* fs = new CDosFileSys(nullptr);
    const int bytes = bits / 8;
    IFile* f = nullptr;
    if (FAILED(fs->Open(m.file.c_str(), AUDFILE_CREATE, bytes, kFrames, &f))) return false;
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, kRate, (DWORD)(kRate * bytes), (WORD)bytes, (WORD)bits, 0};
    f->SetWaveFormat(&wf);
    std::vector<unsigned char> block((size_t)65536 * bytes);
    // Written in blocks of 65536 frames. The 202nd and last holds the remaining 57,264, which is
    // why n is worked out each time.
    for (LONG at = 0; at < kFrames; at += 65536) {
      const LONG n = std::min<LONG>(65536, kFrames - at);
      for (LONG i = 0; i < n; i++) {
        // The peaks leave room for all 32 tracks in phase at unity gain: 32 * 900 is 28,800, below
        // 32,767, and 32 * 230000 is 7,360,000, below 8,388,607.
        const long v = std::lround(std::sin(2 * M_PI * 220 * (double)(at + i) / kRate) * (bits == 16 ? 900 : 230000));
        // Stores the sample low byte first, as a wave file needs. At 24 bits, -2 becomes FE FF FF.
        for (int b = 0; b < bytes; b++) block[(size_t)(i * bytes + b)] = (unsigned char)(v >> (8 * b));
      }
      f->Write(block.data(), n);
    }
    // The file is closed and released before ImportNative opens it again by name below.
    f->Close();
    f->Release();
    fs->Release();
    m.doc.reset(CAudDocument::Create());
    if (!m.doc || !m.doc->SetBitDepth(bits, TRUE)) return false;
    for (int t = 0; t < kTracks; t++) {
      CAudEvent* c = CAudEvent::Create();
      if (!c->ImportNative(m.doc.get(), m.file.c_str(), nullptr)) return false;
      m.clips.push_back(c);
      CAudTrack* track = m.doc->GetTrack(t, TRUE);
      track->SetOutputChannel(0);
      // Spreads the tracks over the whole pan range in whole steps: track 0 gets 0, track 1 gets
      // 4, track 31 gets 127.
      track->SetPan(t * 127 / (kTracks - 1));
      track->Add(0, c);
    }
    return true;
  }
  ~Setup() {
    // The document goes first, because its tracks refer to the clips; the library is closed after
    // both, and the directory removed last.
    for (Material* m : {&m16, &m24}) {
      m->doc.reset();
      for (CAudEvent* c : m->clips) CAudEvent::Destroy(c);
    }
    AudClose();
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) fprintf(stderr, "left %s\n", dir.c_str());
  }
};

// Built on the first call and kept until the process exits. The benchmarks make that call before
// their loops, so making the files isn't timed.
Setup& TheSetup() {
  static Setup s;
  return s;
}

void Mixdown(benchmark::State& state, Material& m) {
  Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the material could not be made");
  const std::string out = s.dir + "/mix.wav";
  for (auto _ : state) {
    if (!CAudTrack::ExportRiffWave(out.c_str(), &m.doc->GetTracks(), 0, -1)) state.SkipWithError("the mixdown failed");
    // Deletes the result off the clock, so each run writes a new file and the deletion doesn't
    // count.
    state.PauseTiming();
    unlink(out.c_str());
    state.ResumeTiming();
  }
  // One run counts 13,230,000 * 32 = 423,360,000 track-samples; kIsRate divides the total by the
  // elapsed time.
  state.counters["track-samples/s"] =
      benchmark::Counter((double)kFrames * kTracks * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void Sox(benchmark::State& state, const Material& m) {
  Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the material could not be made");
  if (access("/usr/bin/sox", X_OK) != 0) return state.SkipWithError("sox is not installed");
  // -D turns dither off and -m mixes the inputs. The one file is named 32 times, to match the 32
  // clips over it.
  std::string cmd = "/usr/bin/sox -D -m";
  for (int t = 0; t < kTracks; t++) cmd += " '" + m.file + "'";
  cmd += " -c 2 '" + s.dir + "/sox.wav' 2>/dev/null";
  for (auto _ : state) {
    int st = std::system(cmd.c_str());
    // system() returns a wait status, so the exit code is valid only once WIFEXITED holds.
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) state.SkipWithError("sox failed");
  }
  state.counters["track-samples/s"] =
      benchmark::Counter((double)kFrames * kTracks * (double)state.iterations(), benchmark::Counter::kIsRate);
}

void BM_Mixdown16(benchmark::State& state) { Mixdown(state, TheSetup().m16); }
void BM_SoxMix16(benchmark::State& state) { Sox(state, TheSetup().m16); }
void BM_Mixdown24(benchmark::State& state) { Mixdown(state, TheSetup().m24); }
void BM_SoxMix24(benchmark::State& state) { Sox(state, TheSetup().m24); }
// Wall-clock time is needed for a fair comparison: sox works in a child process, whose processor
// time isn't counted in this one's.
BENCHMARK(BM_Mixdown16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SoxMix16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Mixdown24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_SoxMix24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Two bands, a low shelf and a peak, over one clip; each run writes a new file.
void BM_Equaliser(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the material could not be made");
  // The constructor gets no count of bands; a row of zeros closes the list.
  const EqParams bands[] = {{1, 0, 200, 0, 2, 0, 6}, {1, 3, 900, 1400, 1, 0, -6}, {0, 0, 0, 0, 0, 0, 0}};
  CAudDocument* doc = s.m16.doc.get();
  for (auto _ : state) {
    CAudFxEq eq(kRate, bands);
    // Works on a clone so that the shared clip stays as it was for later runs. Making the clone is
    // timed, destroying it isn't.
    CAudEvent* c = s.m16.clips[0]->CreateClone();
    if (!eq.Apply(doc, 0, c, 0, -1)) state.SkipWithError("the equaliser failed");
    state.PauseTiming();
    CAudEvent::Destroy(c);
    state.ResumeTiming();
  }
  state.counters["samples/s"] = benchmark::Counter((double)kFrames * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Equaliser)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

