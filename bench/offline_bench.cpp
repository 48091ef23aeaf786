// Offline processing speeds, as multiples of real time: a gain effect run
// through the private plug-in graph over ten minutes of mono (each run
// replaces the clip's audio in place), and the import of a minute-long
// video's stereo sound track as two mono clips beside the ffmpeg tool
// decoding the same sound track in the same run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../Aud/tests/TestEffectFilter.h"
#include "AudLibrary.h"
#include "CAudAMFilter.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CDosFileSys.h"
#include "CVideoClip.h"
#include "CVideoPlayer.h"
#include "IFile.h"

namespace {

constexpr int kRate = 44100;
constexpr LONG kSeconds = 600;
// 26,460,000 frames, or 52,920,000 bytes of 16-bit mono.
constexpr LONG kFrames = kSeconds * kRate;
constexpr int kVideoSeconds = 60;

// True only if the command ran to its end and returned 0; one killed by a signal counts as failed.
bool Run(const std::string& cmd) {
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// ok covers the audio material and haveVideo the video, so without ffmpeg the gain benchmark still
// runs and only the two sound track ones are skipped.
struct Setup {
  std::string dir, wave, video;
  std::unique_ptr<CAudDocument> doc;
  CAudEvent* clip = nullptr;
  bool ok = false, haveVideo = false;
  Setup() {
    char tmpl[] = "/tmp/fm-offline-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    theAudCfg.UpdateData(FALSE);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return;
    wave = dir + "/mono.wav";
    auto* fs = new CDosFileSys(nullptr);
    IFile* f = nullptr;
    if (FAILED(fs->Open(wave.c_str(), AUDFILE_CREATE, 2, kFrames, &f))) return;
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
    f->SetWaveFormat(&wf);
    std::vector<SHORT> block(65536);
    for (LONG at = 0; at < kFrames; at += 65536) {
      const LONG n = std::min<LONG>(65536, kFrames - at);
      // The product starts from a double, so it is never formed in integers, where 330 *
      // 26,460,000 would overflow 32 bits.
      for (LONG i = 0; i < n; i++) block[(size_t)i] = (SHORT)std::lround(9000 * std::sin(2 * M_PI * 330 * (at + i) / kRate));
      f->Write(block.data(), n);
    }
    f->Close();
    f->Release();
    fs->Release();
    doc.reset(CAudDocument::Create());
    clip = CAudEvent::Create();
    if (!doc || !clip || !clip->ImportNative(doc.get(), wave.c_str(), nullptr)) return;
    ok = true;
    video = dir + "/a.avi";
    // The two expressions parted by a bar become the left and right channels, at 440 and 550 Hz.
    // The inner quotes keep the shell from taking the bar for a pipe.
    haveVideo = Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=160x120:r=25:d=" +
                    std::to_string(kVideoSeconds) + " -f lavfi -i \"aevalsrc=0.4*sin(440*2*PI*t)|0.4*sin(550*2*PI*t):s=" +
                    std::to_string(kRate) + ":d=" + std::to_string(kVideoSeconds) +
                    "\" -c:v mjpeg -c:a pcm_s16le '" + video + "' >/dev/null 2>&1");
  }
  ~Setup() {
    CAudEvent::Destroy(clip);
    // Reset by hand, since a member would otherwise be destroyed only after this body, when
    // AudClose has already run.
    doc.reset();
    AudClose();
    if (!Run("rm -rf '" + dir + "'")) fprintf(stderr, "left %s\n", dir.c_str());
  }
};

Setup& TheSetup() {
  static Setup s;
  return s;
}

void BM_GainPlugInOverTenMinutesOfMono(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok) return state.SkipWithError("the material could not be made");
  CTestEffect::Options o;
  o.gainL = o.gainR = 0.5f;
  for (auto _ : state) {
    state.PauseTiming();
    // Each run needs a fresh clone because the effect replaces the audio in place: a reused clip
    // would fall from a peak of 9000 to 4500, then 2250.
    CAudEvent* c = s.clip->CreateClone();
    CAudTrack* t = s.doc->GetTrack(1, TRUE);
    t->Add(0, c);
    CDict<int, CAudTrack*> tracks;
    tracks.SetAt(1, t);
    auto* fx = new CTestEffect(o);
    // The benchmark's own reference keeps the effect alive past the filter's scope, until the
    // Release below.
    fx->AddRef();
    state.ResumeTiming();
    {
      // The inner block ends the filter's life while the clock still runs, so its teardown is
      // timed, and before the effect and clip it worked on are let go.
      CAudAMFilter f(s.doc.get(), fx);
      if (!f.Apply(&tracks, nullptr, 0, kFrames, AMFILTER_MONO_INPLACE)) state.SkipWithError("the run failed");
    }
    state.PauseTiming();
    fx->Release();
    // Empties the track before the clip is destroyed, so that it isn't left holding a dead
    // pointer. The next iteration gets the same track 1 and must find it empty.
    t->RemoveAll();
    CAudEvent::Destroy(c);
    state.ResumeTiming();
  }
  // Seconds of sound per second of wall clock: three runs taking 1.5 s in all would give 1200.
  state.counters["x real time"] =
      benchmark::Counter((double)kSeconds * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GainPlugInOverTenMinutesOfMono)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ImportSoundTrack(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok || !s.haveVideo) return state.SkipWithError("ffmpeg is needed to make the video");
  // Made once outside the loop, so constructing it isn't part of the import time.
  CVideoClip clip(s.video.c_str(), nullptr, TRUE);
  for (auto _ : state) {
    // Both start at null in each run, so an import that reports success but yields only one clip
    // is still caught.
    CAudEvent *a = nullptr, *b = nullptr;
    if (FAILED(g_theVideoPlayer.ImportAudio(s.doc.get(), &clip, &a, &b)) || !a || !b)
      state.SkipWithError("the import failed");
    state.PauseTiming();
    CAudEvent::Destroy(a);
    CAudEvent::Destroy(b);
    state.ResumeTiming();
  }
  state.counters["x real time"] =
      benchmark::Counter((double)kVideoSeconds * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportSoundTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The ffmpeg tool taking the same sound track apart into two mono files.
void BM_FfmpegSplitsTheSoundTrack(benchmark::State& state) {
  Setup& s = TheSetup();
  if (!s.ok || !s.haveVideo) return state.SkipWithError("ffmpeg is needed");
  // channelsplit names its outputs l and r, and each -map sends one to its own file. -y lets later
  // runs overwrite the files of the first; with -nostdin ffmpeg can't ask.
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -i '" + s.video +
                          "' -filter_complex \"channelsplit=channel_layout=stereo[l][r]\" -map \"[l]\" '" + s.dir +
                          "/l.wav' -map \"[r]\" '" + s.dir + "/r.wav' >/dev/null 2>&1";
  for (auto _ : state)
    if (!Run(cmd)) state.SkipWithError("ffmpeg failed");
  state.counters["x real time"] =
      benchmark::Counter((double)kVideoSeconds * (double)state.iterations(), benchmark::Counter::kIsRate);
}
// Real time again, as ffmpeg runs in a child process. The figure includes starting the shell and
// the tool, and writing both files.
BENCHMARK(BM_FfmpegSplitsTheSoundTrack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
