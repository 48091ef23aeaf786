// Clean Audio Disk's search at scale: 10,000 song files (a real song of
// eight wave clips, saved once and copied, in 100 folders of 100) and
// 50,000 wave files in the wave folder. Beside it, in the same run, a plain
// std::filesystem walk that reads the same song files once and sorts the
// same wave names: the floor the search stands on. Goal: within 3 x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CRegion.h"
#include "CSeq.h"
#include "CSeqSongAudioIO.h"
#include "CStream.h"
#include "CTrack.h"
#include "CleanAudioSearch.h"
#include "SongFile.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSongFolders = 100, kSongsPerFolder = 100, kWaves = 50000, kClips = 8;

// ok turns true only after the last step of the build, and both benchmarks skip unless it is set.
struct Tree {
  std::string songs, waves;
  bool ok = false;
};

Tree& TheTree() {
  // Built once, on the first call, and shared by both benchmarks, so they read the same files. A
  // build that failed is kept as well and isn't tried again.
  static Tree t = [] {
    Tree r;
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return r;
    CSeqSongAudioIO::Install();
    const std::string root = fmtest::MakeTempDir("cleandisk_bench");
    r.songs = root + "/songs";
    r.waves = root + "/waves";
    fs::create_directories(r.songs);
    fs::create_directories(r.waves);
    const std::string wav = r.waves + "/take.wav";
    if (std::system(("sox -n -r 44100 -b 16 -c 1 '" + wav + "' synth 0.1 sine 440").c_str()) != 0) return r;
    CSeq* seq = CSeq::Create();
    CAudDocument* aud = CAudDocument::Create();
    aud->SetDataPath((root + "/doc").c_str());
    fs::create_directories(root + "/doc");
    seq->m_pAudDoc = aud;
    CTrack* track = CTrack::Create(seq, 0);
    CStream* clip = CStream::Create(track, 0, TRUE);
    for (int i = 0; i < kClips; i++) {
      CAudEvent* a = CAudEvent::Create();
      CRegion region;
      if (!region.Init(aud, wav.c_str()) || !a->GetImp()->PasteRegion(region, 0)) return r;
      CEvent e;
      e.InitWave(a);
      // Clips start 44100 samples apart and last 0.1 s (4410 samples), so they don't overlap: clip
      // 3 starts at 132300.
      e.SetSampleStartTime(seq, i * 44100, FALSE);
      clip->InsertEvent(clip->FindFirstAfter((LONG)e.GetTime()), e);
    }
    const std::string first = r.songs + "/first.wrk";
    if (SeqSaveSongFile(seq, first.c_str()) != SEQFILE_SUCCESS) return r;
    for (int f = 0; f < kSongFolders; f++) {
      const std::string dir = r.songs + "/f" + std::to_string(f);
      fs::create_directories(dir);
      for (int s = 0; s < kSongsPerFolder; s++) fs::copy_file(first, dir + "/s" + std::to_string(s) + ".wrk");
    }
    // The master lies inside the searched folder. Left there, it would make 10001 song files, and
    // BM_Search, which expects exactly 10000, would report a failure.
    fs::remove(first);
    // Every tenth name ends in .TMP, giving 5000 of those and 45000 .wav. The files are empty;
    // each stream is a temporary that closes its file at the end of the statement, so handles
    // don't pile up.
    for (int w = 0; w < kWaves; w++) std::ofstream(r.waves + "/w" + std::to_string(w) + (w % 10 ? ".wav" : ".TMP"));
    r.ok = true;
    return r;
  }();
  return t;
}

void BM_Search(benchmark::State& state) {
  // Fetched ahead of the timed loop, which keeps the building of the tree out of the figures.
  Tree& t = TheTree();
  if (!t.ok) {
    state.SkipWithError("no engine or no sox");
    return;
  }
  size_t unused = 0;
  for (auto _ : state) {
    const CleanAudioSearchResult r = FindUnusedWaveFiles({t.songs}, t.waves, {}, "", nullptr);
    // The count of songs is checked as well as the result code, so a search that missed part of
    // the tree can't pass for a fast one.
    if (r.nFailure != CleanAudioSearchResult::OK || r.nSongFiles != kSongFolders * kSongsPerFolder) {
      state.SkipWithError("the search failed");
      return;
    }
    unused = r.unused.size();
  }
  state.counters["unused"] = (double)unused;
}

void BM_PlainWalk(benchmark::State& state) {
  Tree& t = TheTree();
  if (!t.ok) {
    state.SkipWithError("no engine or no sox");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    // Declared outside the file loop so that its room is reused from song to song.
    std::vector<char> buffer;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(t.songs)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // Adds up over all passes, so with three iterations the counter shows three times the size
      // of the song files.
      bytes += buffer.size();
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(t.waves)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end(), LessNoCase);
    // Keeps the sorted list in use, so the optimiser can't drop the work that made it.
    benchmark::DoNotOptimize(names.data());
  }
  state.counters["bytes"] = (double)bytes;
}

BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
