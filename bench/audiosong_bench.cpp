// The audio archive of a song of 10,000 clips over 100 wave files: the
// chunk and the clips' records saved and loaded (clips per second, bytes per
// second); and the compaction of those clips into one file beside a plain
// copy of the 100 files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudLibrary.h"
#include "CAudArchive.h"
#include "CAudConfig.h"
#include "CAudDataCompactor.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CMemFile.h"

namespace {

constexpr int kFiles = 100;
constexpr int kClips = 10000;
// One second of 16-bit mono at 44,100 Hz, so 88,200 bytes of samples a file and 8,820,000 for all
// of them.
constexpr LONG kFrames = 44100;

struct Setup {
  std::string dir;
  std::unique_ptr<CAudDocument> doc;
  std::vector<std::string> files;
  std::vector<CAudEvent*> clips;
  // Set only at the constructor's end; an early return leaves it false, and each benchmark then
  // skips with an error.
  bool ok = false;
  Setup() {
    char tmpl[] = "/tmp/fm-audiosong-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    theAudCfg.UpdateData(FALSE);
    if (AudOpen("Sonadrive", FALSE, 0x7FFFFFFF) != 0) return;
    doc.reset(CAudDocument::Create());
    IFileSys* fs = CDosFileSys::GetBuiltIn();
    std::vector<short> block((size_t)kFrames);
    // A ramp that wraps in 16 bits: frame 4681 gives 32767, and frame 4682, at 32774, becomes
    // -32762.
    for (LONG i = 0; i < kFrames; i++) block[(size_t)i] = (short)(i * 7);
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    for (int f = 0; f < kFiles; f++) {
      std::string path = dir + "/take" + std::to_string(f) + ".wav";
      IFile* out = nullptr;
      if (FAILED(fs->Open(path.c_str(), AUDFILE_CREATE, 2, kFrames, &out))) return;
      out->SetWaveFormat(&wf);
      out->Write(block.data(), kFrames);
      out->Close();
      out->Release();
      files.push_back(path);
    }
    for (int c = 0; c < kClips; c++) {
      CAudEvent* whole = CAudEvent::Create();
      CRegion r;
      // The remainder deals the files out in turn, so each file serves 100 clips.
      if (!r.Init(doc.get(), files[(size_t)(c % kFiles)].c_str())) return;
      r.GetFileRef()->SetExternal(TRUE);   // the bench's files stay
      whole->GetImp()->PasteRegion(r, 0);
      CAudEvent* part = CAudEvent::Create();
      // The start stays below 22050, so the clip's 4410 frames end by 26459, well inside the file.
      // Clip 227 starts at 22019; clip 228 wraps round to 66.
      const LONG from = (c * 97) % (kFrames / 2);
      whole->Copy(from, from + 4410, part);
      CAudEvent::Destroy(whole);
      clips.push_back(part);
    }
    ok = true;
  }
};

// Built on the first call and shared by all benchmarks. Each one checks ok before its loop, which
// keeps the building out of the timed part. The object is never deleted, so the clips last until
// the process ends.
Setup& S() {
  static Setup* s = new Setup;
  return *s;
}

struct Saved {
  std::string chunk;
  std::vector<std::string> records;
};

// The order matters: every clip is added to the chunk before it is saved, the records are written
// after that, and Close ends the session. The chunk and the records are copied out by length, so
// zero bytes inside them survive.
Saved Save() {
  Saved out;
  CMemFile chunk;
  CAudArchive::CreateChunk(&chunk);
  for (CAudEvent* c : S().clips) CAudArchive::AddToChunk(c);
  CAudArchive::SaveChunk();
  out.chunk.assign((const char*)chunk.GetBufferPtr(), (size_t)chunk.GetLength());
  for (CAudEvent* c : S().clips) {
    CMemFile rec;
    CAudArchive::Write(&rec, c);
    out.records.emplace_back((const char*)rec.GetBufferPtr(), (size_t)rec.GetLength());
  }
  CAudArchive::Close();
  return out;
}

size_t Bytes(const Saved& s) {
  size_t n = s.chunk.size();
  for (const std::string& r : s.records) n += r.size();
  return n;
}

void BM_SaveArchive(benchmark::State& state) {
  if (!S().ok) return state.SkipWithError("no setup");
  size_t bytes = 0;
  for (auto _ : state) {
    Saved s = Save();
    bytes = Bytes(s);
    benchmark::DoNotOptimize(s);
  }
  // The rate multiplies the count by the iterations and divides by the time: passes of half a
  // second would show 20,000 clips per second.
  state.counters["clips/s"] = benchmark::Counter((double)kClips, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed((int64_t)(bytes * state.iterations()));
}
BENCHMARK(BM_SaveArchive)->Unit(benchmark::kMillisecond);

// Saves once before the loop, then reads in the order of saving: the chunk first, then each record
// against it, then Close. Freeing the loaded clips is part of the timed pass.
void BM_LoadArchive(benchmark::State& state) {
  if (!S().ok) return state.SkipWithError("no setup");
  Saved s = Save();
  for (auto _ : state) {
    CMemFile chunk((BYTE*)s.chunk.data(), (UINT)s.chunk.size());
    CAudArchive::ReadChunk(S().doc.get(), &chunk);
    for (const std::string& r : s.records) {
      CMemFile rec((BYTE*)r.data(), (UINT)r.size());
      CAudEvent* e = nullptr;
      if (CAudArchive::Read(&rec, &e)) CAudEvent::Destroy(e);
    }
    CAudArchive::Close();
  }
  state.counters["clips/s"] = benchmark::Counter((double)kClips, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed((int64_t)(Bytes(s) * state.iterations()));
}
BENCHMARK(BM_LoadArchive)->Unit(benchmark::kMillisecond);

void BM_Compact(benchmark::State& state) {
  if (!S().ok) return state.SkipWithError("no setup");
  int n = 0;
  for (auto _ : state) {
    // Fresh copies of the clips, so every pass compacts the same material.
    std::vector<CAudEvent*> copies;
    for (CAudEvent* c : S().clips) copies.push_back(c->CreateClone());
    // The number gives each pass of a run its own output file, so none writes over the one before.
    std::string out = S().dir + "/compact" + std::to_string(n++) + ".wav";
    CAudDataCompactor::CreateFileA(out.c_str(), TRUE);
    for (CAudEvent* c : copies) CAudDataCompactor::Write(c);
    if (!CAudDataCompactor::Close()) return state.SkipWithError("compaction failed");
    for (CAudEvent* c : copies) CAudEvent::Destroy(c);
  }
  // Counts the samples of the source files, 8,820,000 bytes a pass, and not the 88,200,000 that
  // the overlapping clips add up to. BM_PlainCopy reports the same amount, so the two rates
  // compare directly. The cast comes first to keep the product in 64 bits.
  state.SetBytesProcessed((int64_t)kFiles * kFrames * 2 * state.iterations());
}
BENCHMARK(BM_Compact)->Unit(benchmark::kMillisecond);

// Appends the files whole, headers included, to one output that O_TRUNC empties at the start of
// each pass.
void BM_PlainCopy(benchmark::State& state) {
  if (!S().ok) return state.SkipWithError("no setup");
  std::vector<char> buf(0x20000);
  for (auto _ : state) {
    std::string out = S().dir + "/copy.raw";
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (const std::string& f : S().files) {
      int i = open(f.c_str(), O_RDONLY);
      ssize_t n;
      while ((n = read(i, buf.data(), buf.size())) > 0)
        if (write(o, buf.data(), (size_t)n) != n) break;
      close(i);
    }
    // Makes the timed pass wait until the data is flushed; otherwise it could end with the copy
    // still in the page cache.
    fsync(o);
    close(o);
  }
  state.SetBytesProcessed((int64_t)kFiles * kFrames * 2 * state.iterations());
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
