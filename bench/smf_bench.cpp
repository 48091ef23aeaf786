// Reading and writing a format 1 Standard MIDI File of 1,000,000 events
// (notes with their note-offs, controllers, wheel and programs over 8
// tracks), in events per second; the same file read by midicsv in the same
// run, so the report shows how our reader compares with an outside one.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFaults.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "MidiFile.h"
#include "SongFile.h"

namespace {

constexpr int kTracks = 8;
constexpr int kEventsPerTrack = 125000;  // MIDI messages in the file: 1,000,000

void Vlq(std::vector<BYTE>& out, DWORD v) {
  BYTE tmp[5];
  int n = 0;
  tmp[n++] = (BYTE)(v & 0x7F);
  while (v >>= 7) tmp[n++] = (BYTE)((v & 0x7F) | 0x80);
  while (n) out.push_back(tmp[--n]);
}

void Be(std::vector<BYTE>& out, DWORD v, int n) {
  for (int i = n - 1; i >= 0; i--) out.push_back((BYTE)(v >> (8 * i)));
}

// Format 1: a tempo track and kTracks tracks of their own channel each.
// Format 0: the same events on one channel in one track.
std::vector<BYTE> BuildFile(int nFormat) {
  int nChunks = nFormat == 0 ? 1 : kTracks;
  int nPerChunk = kTracks * kEventsPerTrack / nChunks;
  std::vector<BYTE> out = {'M', 'T', 'h', 'd'};
  Be(out, 6, 4);
  Be(out, (DWORD)nFormat, 2);
  Be(out, (DWORD)(nFormat == 0 ? 1 : nChunks + 1), 2);
  Be(out, 480, 2);
  std::vector<BYTE> cond = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
  if (nFormat != 0) {
    cond.insert(cond.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Be(out, (DWORD)cond.size(), 4);
    out.insert(out.end(), cond.begin(), cond.end());
  }
  unsigned seed = 1;
  for (int t = 0; t < nChunks; t++) {
    std::vector<BYTE> b;
    if (nFormat == 0) b = cond;
    for (int i = 0; i < nPerChunk; i += 5) {
      seed = seed * 1103515245 + 12345;
      BYTE key = (BYTE)(36 + (seed >> 16) % 60);
      Vlq(b, 10);
      b.insert(b.end(), {(BYTE)(0x90 | t), key, 100});
      Vlq(b, 5);
      b.insert(b.end(), {(BYTE)(0xB0 | t), 1, (BYTE)(i & 0x7F)});
      Vlq(b, 5);
      b.insert(b.end(), {(BYTE)(0xE0 | t), 0, (BYTE)(i & 0x7F)});
      Vlq(b, 50);
      b.insert(b.end(), {(BYTE)(0x80 | t), key, 0});
      Vlq(b, 0);
      b.insert(b.end(), {(BYTE)(0xC0 | t), (BYTE)(i % 100)});
    }
    b.insert(b.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Be(out, (DWORD)b.size(), 4);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

const std::vector<BYTE>& BigFile() {
  static std::vector<BYTE> f = BuildFile(1);
  return f;
}

const std::vector<BYTE>& BigFile0() {
  static std::vector<BYTE> f = BuildFile(0);
  return f;
}

CSeq* ReadSong(const std::vector<BYTE>& bytes, int* pResult) {
  CMemFile f;
  f.Write(bytes.data(), (UINT)bytes.size());
  f.SeekToBegin();
  CSeq* s = CSeq::Create();
  SeqReadMidiFile(f, s, *pResult);
  return s;
}

const char* kMidicsv = "/usr/bin/midicsv";

std::string WriteTemp(const std::vector<BYTE>& b) {
  char tmpl[] = "/tmp/fretmora-smfbench-XXXXXX";
  int fd = mkstemp(tmpl);
  size_t done = 0;
  while (fd >= 0 && done < b.size()) {
    ssize_t n = write(fd, b.data() + done, b.size() - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  if (fd >= 0) close(fd);
  return std::string(tmpl);
}

// The big file of a format on disk, removed at exit.
const std::string& FilePath(int nFormat = 1) {
  static std::string paths[2];
  std::string& p = paths[nFormat == 0 ? 0 : 1];
  if (p.empty()) {
    p = WriteTemp(nFormat == 0 ? BigFile0() : BigFile());
    static bool once = (std::atexit([] {
                          for (const std::string& q : paths)
                            if (!q.empty()) unlink(q.c_str());
                        }),
                        true);
    (void)once;
  }
  return p;
}

// midicsv's best of three runs on the file, in seconds; 0 when it is missing.
double MidicsvSeconds(const std::string& path) {
  if (access(kMidicsv, X_OK) != 0) return 0;
  std::string cmd = std::string(kMidicsv) + " '" + path + "' > /dev/null";
  double best = 0;
  for (int i = 0; i < 3; i++) {
    auto t0 = std::chrono::steady_clock::now();
    int st = std::system(cmd.c_str());
    double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return 0;
    if (best == 0 || d < best) best = d;
  }
  return best;
}


// Opening the file by its path as the application does; x_midicsv is how
// many times faster than midicsv reading the same file in this run, best
// time against best time (on a busy machine the mean mostly measures the
// other work). faults counts the page faults of an open.
void OpenByPath(benchmark::State& state, const std::string& path) {
  double peer = MidicsvSeconds(path);
  double best = 0;
  long faults = 0;
  for (auto _ : state) {
    CSeq* s = CSeq::Create();
    const long f0 = MinorFaults();
    auto t0 = std::chrono::steady_clock::now();
    int res = SeqLoadSongFile(s, path.c_str(), nullptr);
    double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    faults += MinorFaults() - f0;
    if (best == 0 || d < best) best = d;
    if (res != SEQFILE_SUCCESS) state.SkipWithError("open failed");
    state.PauseTiming();
    CSeq::Destroy(s);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTracks * kEventsPerTrack);
  state.counters["best_ms"] = best * 1000;
  state.counters["faults"] = (double)faults / (double)state.iterations();
  state.counters["midicsv_ms"] = peer * 1000;
  if (peer > 0 && best > 0) state.counters["x_midicsv"] = peer / best;
}

void BM_OpenByPathFormat1(benchmark::State& state) { OpenByPath(state, FilePath()); }
BENCHMARK(BM_OpenByPathFormat1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenByPathFormat0(benchmark::State& state) { OpenByPath(state, FilePath(0)); }
BENCHMARK(BM_OpenByPathFormat0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFormat1(benchmark::State& state) {
  const std::vector<BYTE>& b = BigFile();
  for (auto _ : state) {
    int res = 12;
    CSeq* s = ReadSong(b, &res);
    if (res != 12) state.SkipWithError("read failed");
    state.PauseTiming();
    CSeq::Destroy(s);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTracks * kEventsPerTrack);
}
BENCHMARK(BM_ReadFormat1)->Unit(benchmark::kMillisecond);

// Writing the 8-track song; as format 0 every track is merged into one clip.
void WriteBigSong(benchmark::State& state, void (*pfnWrite)(CFile&, CSeq*, int&)) {
  int res = 12;
  CSeq* s = ReadSong(BigFile(), &res);
  for (auto _ : state) {
    CMemFile out(1 << 20);
    int wres = 12;
    pfnWrite(out, s, wres);
    if (wres != 12) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetItemsProcessed(state.iterations() * kTracks * kEventsPerTrack);
  CSeq::Destroy(s);
}

void BM_WriteFormat1(benchmark::State& state) { WriteBigSong(state, SeqWriteMidiFile1); }
void BM_WriteFormat0(benchmark::State& state) { WriteBigSong(state, SeqWriteMidiFile0); }
BENCHMARK(BM_WriteFormat0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFormat1)->Unit(benchmark::kMillisecond);

// The same file through midicsv (its CSV thrown away), for the ratio.
void BM_MidicsvReadSameFile(benchmark::State& state) {
  if (access(kMidicsv, X_OK) != 0) {
    state.SkipWithError("midicsv is not installed");
    return;
  }
  std::string cmd = std::string(kMidicsv) + " '" + FilePath() + "' > /dev/null";
  for (auto _ : state) {
    int st = std::system(cmd.c_str());
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) state.SkipWithError("midicsv failed");
  }
  state.SetItemsProcessed(state.iterations() * kTracks * kEventsPerTrack);
}
BENCHMARK(BM_MidicsvReadSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
