// The time and pitch stretch on a 60-s stereo piano file (fluidsynth with
// TimGM6mb renders a phrase written here) and a 20-s 440 Hz sine, at time
// ratios 0.5, 1.5 and 2, transposed by +-12 semitones and, on a mono mix of
// the piano, in the formant-preserving mode; beside `sox tempo` (`sox pitch` for a
// transposition) and the rubberband tool on the same files in the same run.
//
// Counters: speed as a multiple of real time on one core (processor time),
// and the quality figures of each of the three: the length error (frames),
// the sine's peak error (Hz) and its energy outside +-20 Hz of the peak
// (dB under the whole), and the log-spectral distance (dB) of the long-term
// spectrum from the input's (moved by the transposition, except in the
// formant-preserving mode, whose envelope stays). Goals: at least
// half sox's rate and 100 x real time; each figure within 3 dB of sox's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "StretchTestSupport.h"

namespace {

using namespace stretchtest;

double ChildCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Files {
  std::string dir, piano, pianoMono, sine;
  bool ok = false;
  Files() {
    char tmpl[] = "/tmp/fm-stretch-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    piano = dir + "/piano.wav";
    sine = dir + "/sine.wav";
    Audio s;
    s.channels = 1;
    s.samples = Sine(440, 20 * kRate, 1, 0.5);
    const Audio stereo = RenderPiano(dir);
    ok = WriteWave(sine, s);
    Audio mono;
    mono.channels = 1;
    mono.samples = Channel(stereo.samples, 2, 0);
    for (size_t i = 0; i < mono.samples.size(); i++) mono.samples[i] = 0.5f * (mono.samples[i] + stereo.samples[2 * i + 1]);
    pianoMono = dir + "/piano-mono.wav";
    ok = ok && stereo.channels == 2 && WriteWave(pianoMono, mono);
  }
  ~Files() {
    if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) fprintf(stderr, "left %s\n", dir.c_str());
  }
};

Files& TheFiles() {
  static Files f;
  return f;
}

struct Quality {
  double lengthError = 0, peakError = 0, outsideDb = 0, lsdDb = 0;
};

Quality Measure(const Audio& in, const Audio& out, double ratio, double transpose, bool sine, bool envelopeStays) {
  Quality q;
  const double p = std::pow(2.0, transpose / 12);
  const double moved = envelopeStays ? 1.0 : p;
  q.lengthError = std::fabs((double)out.Frames() - std::floor(in.Frames() * ratio));
  if (sine) {
    std::vector<float> mono = Channel(out.samples, out.channels, 0);
    q.peakError = std::fabs(PeakHz(mono) - 440 * p);
    const std::vector<double> s = LongTerm(out, 65536);
    const double bin = (double)kRate / 65536;
    double all = 0, near = 0;
    for (size_t i = 0; i < s.size(); i++) {
      all += s[i];
      if (std::fabs(i * bin - 440 * p) <= 20) near += s[i];
    }
    q.outsideDb = 10 * std::log10(std::max(all - near, 1e-30) / std::max(all, 1e-30));
  } else {
    // Against the input's spectrum moved by the transposition, 50 Hz to 10 kHz.
    const std::vector<double> a = LongTerm(in), b = LongTerm(out);
    const double bin = (double)kRate / 4096;
    double na = 0, nb = 0;
    for (double v : a) na += v;
    for (double v : b) nb += v;
    double sum = 0;
    int count = 0;
    for (size_t i = (size_t)(50 / bin); i < (size_t)(10000 / bin) && i < b.size(); i++) {
      const double src = i / moved;
      const size_t k = (size_t)src;
      if (k + 1 >= a.size()) break;
      const double av = a[k] + (a[k + 1] - a[k]) * (src - k);
      const double d = 10 * std::log10((b[i] / nb + 1e-20) / (av / na + 1e-20));
      sum += d * d;
      count++;
    }
    q.lsdDb = count ? std::sqrt(sum / count) : 0;
  }
  return q;
}

void Report(benchmark::State& state, const char* who, const Quality& q, double xrt) {
  const std::string w = who;
  state.counters[w + "_xRT"] = xrt;
  state.counters[w + "_len_err"] = q.lengthError;
  state.counters[w + "_peak_err_Hz"] = q.peakError;
  state.counters[w + "_outside_dB"] = q.outsideDb;
  state.counters[w + "_lsd_dB"] = q.lsdDb;
}

// Runs a peer's command line on the file; its output and its processor time.
Audio Peer(const std::string& cmd, const std::string& out, double* seconds) {
  const double before = ChildCpu();
  const int rc = std::system(cmd.c_str());
  *seconds = ChildCpu() - before;
  return rc == 0 ? ReadWave(out) : Audio{};
}

void BM_Stretch(benchmark::State& state, int file, double ratio, double transpose, int algorithm) {
  Files& f = TheFiles();
  if (!f.ok) {
    state.SkipWithError("fluidsynth or the SoundFont is missing");
    return;
  }
  const bool piano = file != 0;
  const std::string path = file == 0 ? f.sine : file == 1 ? f.piano : f.pianoMono;
  const Audio in = ReadWave(path);
  Audio ours;
  ours.channels = in.channels;
  for (auto _ : state) {
    CStretch* fx = NewStretch();
    fx->put_Algorithm(algorithm);
    fx->put_TimeRatio(ratio);
    fx->put_Transpose(transpose);
    RunResult r = RunThrough(fx, in.samples, in.channels, true);
    fx->Release();
    if (!r.ok) {
      state.SkipWithError("the stretch failed");
      return;
    }
    ours.samples = std::move(r.out);
  }
  const double audio = (double)in.Frames() / kRate;
  state.SetItemsProcessed((int64_t)in.Frames() * state.iterations());
  char num[64];
  const std::string outSox = f.dir + "/sox.wav", outRb = f.dir + "/rb.wav";
  std::string sox = "sox -D '" + path + "' -b 16 '" + outSox + "' ";
  if (transpose == 0) {
    snprintf(num, sizeof num, "tempo %.6f", 1 / ratio);
  } else {
    snprintf(num, sizeof num, "pitch %.0f", transpose * 100);
  }
  sox += num;
  snprintf(num, sizeof num, "-t %.6f -p %.3f", ratio, transpose);
  const std::string rb = std::string("rubberband -q ") + (algorithm == 1 ? "-F " : "") + num + " '" + path + "' '" + outRb +
                         "' >/dev/null 2>&1";
  double soxSeconds = 0, rbSeconds = 0;
  const Audio bySox = Peer(sox + " 2>/dev/null", outSox, &soxSeconds);
  const Audio byRb = Peer(rb, outRb, &rbSeconds);
  const bool stays = algorithm == 1;
  Report(state, "ours", Measure(in, ours, ratio, transpose, !piano, stays), 0);
  if (bySox.channels)
    Report(state, "sox", Measure(in, bySox, ratio, transpose, !piano, stays), audio / std::max(soxSeconds, 1e-9));
  if (byRb.channels)
    Report(state, "rubberband", Measure(in, byRb, ratio, transpose, !piano, stays), audio / std::max(rbSeconds, 1e-9));
  state.counters["ours_xRT"] = benchmark::Counter(audio * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["audio_s"] = audio;
}

void Register() {
  // Files: 0 the sine, 1 the stereo piano, 2 its mono mix.
  const struct {
    const char* name;
    int file;
    double ratio, transpose;
    int algorithm;
  } cases[] = {
      {"piano/x0.5", 1, 0.5, 0, 0},  {"piano/x1.5", 1, 1.5, 0, 0},  {"piano/x2", 1, 2, 0, 0},
      {"piano/+12", 1, 1, 12, 0},    {"piano/-12", 1, 1, -12, 0},   {"sine/x0.5", 0, 0.5, 0, 0},
      {"sine/x1.5", 0, 1.5, 0, 0},   {"sine/x2", 0, 2, 0, 0},       {"sine/+12", 0, 1, 12, 0},
      {"sine/-12", 0, 1, -12, 0},    {"piano-mono/formant+12", 2, 1, 12, 1}, {"piano-mono/formant-12", 2, 1, -12, 1},
  };
  for (const auto& c : cases)
    benchmark::RegisterBenchmark((std::string("BM_Stretch/") + c.name).c_str(), BM_Stretch, c.file, c.ratio, c.transpose,
                                 c.algorithm)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

const bool s_registered = (Register(), true);

}  // namespace
