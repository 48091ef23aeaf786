// What the offline audio command benchmarks share: a long stereo take (60
// minutes at 44.1 kHz; FM_AUDIOFX_MINUTES sets another length) as the only
// clip of a song whose track is selected over it, a command done on it with
// its Undo and Redo timed, and sox run on the same file in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CCommand.h"
#include "CRegion.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "TestEnv.h"

extern char** environ;

namespace audiobench {

inline int Minutes() {
  const char* m = std::getenv("FM_AUDIOFX_MINUTES");
  const int n = m ? std::atoi(m) : 60;
  return n > 0 ? n : 60;
}

inline double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// The bytes of the files in a folder (what a run wrote is the growth).
inline long long FolderBytes(const std::string& dir) {
  long long n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) n += (long long)e.file_size(ec);
  return n;
}

struct Take {
  CTarvelinDoc* doc = nullptr;
  CAudDocument* aud = nullptr;
  std::string dir, src, wav;
  bool ok = false;
};

inline CTarvelinApp* App() {
  static CTarvelinApp* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    auto* a = new CTarvelinApp;
    AudOpen("Sonadrive", FALSE, 0x7FFFFFFF);
    return a;
  }();
  return app;
}

// One song per sample size: a track with the take as its only clip, the
// track selected over the whole song.
inline Take& TheTake(int nBits) {
  static std::map<int, Take> takes;
  auto it = takes.find(nBits);
  if (it != takes.end()) return it->second;
  Take& t = takes[nBits];
  App();
  // The take and sox's output in a folder of their own: the engine's wave
  // folder holds what the commands write.
  t.dir = fmtest::MakeTempDir("audiofx_bench");
  t.src = fmtest::MakeTempDir("audiofx_take");
  t.wav = t.src + "/take.wav";
  const std::string make = "sox -n -r 44100 -b " + std::to_string(nBits) + " -c 2 '" + t.wav + "' synth " +
                           std::to_string(Minutes() * 60) + " sine 220 sine 330 vol 0.5";
  if (std::system(make.c_str()) != 0) return t;
  t.doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  if (!t.doc) return t;
  CSeq* seq = t.doc->GetSeq();
  t.aud = CAudDocument::Create();
  t.aud->SetDataPath(t.dir.c_str());
  seq->m_pAudDoc = t.aud;
  CTrack* track = CTrack::Create(seq, 0);
  CStream* clip = CStream::Create(track, 0, TRUE);
  CAudEvent* a = CAudEvent::Create();
  CRegion r;
  if (!r.Init(t.aud, t.wav.c_str()) || !a->GetImp()->PasteRegion(r, 0)) return t;
  CEvent e;
  e.InitWave(a);
  e.SetSampleStartTime(seq, 0, FALSE);
  clip->InsertEvent(0, e);
  CTrkEvtSelection* sel = t.doc->GetSelection();
  sel->SelectTrack(0, TRUE);
  sel->SetSampleRange(0, a->GetDuration());
  t.ok = true;
  return t;
}

// Runs sox without a shell (spawned, so the child does not start as a copy
// of this process and its peak resident size is its own); TRUE when it
// succeeded, with its peak in *pPeakMb.
inline bool RunSoxProgram(const std::vector<std::string>& args, double* pPeakMb) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  rusage u{};
  if (wait4(pid, &status, 0, &u) != pid) return false;
  *pPeakMb = u.ru_maxrss / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using MakeCommand = std::function<CCommand*()>;

inline void RunCommand(benchmark::State& state, const MakeCommand& make) {
  const int nBits = (int)state.range(0);
  Take& t = TheTake(nBits);
  if (!t.ok) {
    state.SkipWithError("no take (sox, the audio engine)");
    return;
  }
  double undoMs = 0, redoMs = 0, bytes = 0;
  for (auto _ : state) {
    const long long before = FolderBytes(t.dir);
    std::unique_ptr<CCommand> cmd(make());
    const BOOL ok = cmd->Do(t.doc->GetSelection());
    state.PauseTiming();
    bytes = (double)(FolderBytes(t.dir) - before);
    if (!ok) {
      state.SkipWithError("the command failed");
      break;
    }
    auto t0 = std::chrono::steady_clock::now();
    cmd->Undo();
    auto t1 = std::chrono::steady_clock::now();
    cmd->Redo();
    auto t2 = std::chrono::steady_clock::now();
    undoMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    redoMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    // Back to the take: its processed audio goes with the command.
    cmd->Undo();
    cmd.reset();
    state.ResumeTiming();
  }
  const double seconds = Minutes() * 60.0;
  state.counters["audio_s"] = seconds;
  state.counters["rt_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_written"] = bytes;
  state.counters["undo_ms"] = undoMs;
  state.counters["redo_ms"] = redoMs;
  state.counters["peak_rss_mb"] = PeakRssMb();
}

inline void RunSox(benchmark::State& state, const std::vector<std::string>& effect) {
  const int nBits = (int)state.range(0);
  Take& t = TheTake(nBits);
  if (!t.ok) {
    state.SkipWithError("no take (sox)");
    return;
  }
  const std::string out = t.src + "/sox-out.wav";
  std::vector<std::string> args = {"sox", "-V1", t.wav, out};
  args.insert(args.end(), effect.begin(), effect.end());
  double bytes = 0, peak = 0;
  (void)peak;
  for (auto _ : state) {
    if (!RunSoxProgram(args, &peak)) {
      state.SkipWithError("sox failed");
      break;
    }
    state.PauseTiming();
    std::error_code ec;
    bytes = (double)std::filesystem::file_size(out, ec);
    std::filesystem::remove(out, ec);
    state.ResumeTiming();
  }
  const double seconds = Minutes() * 60.0;
  state.counters["audio_s"] = seconds;
  state.counters["rt_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_written"] = bytes;
  // sox's own peak cannot be told apart from this process's: a spawned
  // child's high-water mark starts at its parent's.
}

}  // namespace audiobench
