// Importing a 10-minute stereo 44.1 kHz 16-bit file into a 48 kHz 24-bit
// project (two mono files), beside sox converting the same file the same way
// in the same run; and reading the file through the engine's page cache
// beside plain positioned reads of the same bytes, in MB/s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CAudConfig.h"
#include "CAudFileConverter.h"
#include "CDosFileSys.h"

namespace {

constexpr int kRate = 44100;
constexpr LONG kFrames = 10 * 60 * kRate;

// Shared by all four benchmarks: built on the first TheSetup call, so the long source file is
// written once, and removed when the static is destroyed at exit.
struct Setup {
  std::string dir, source;
  CDosFileSys* fs = nullptr;
  Setup() {
    char tmpl[] = "/tmp/fm-import-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("FRETMORA_CONFIG_DIR", dir.c_str(), 1);
    theAudCfg.UpdateData(FALSE);
    fs = new CDosFileSys(nullptr);
    source = dir + "/source.wav";
    // A sine on the left, a slower one with a little noise on the right.
    IFile* f = nullptr;
    if (FAILED(fs->Open(source.c_str(), AUDFILE_CREATE, 4, kFrames, &f))) return;
    // Stereo 16-bit PCM: 4 bytes a frame, the same figure that kSourceBytes and the read buffers
    // use.
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
    f->SetWaveFormat(&wf);
    std::vector<short> block(2 * 65536);
    unsigned seed = 1;
    for (LONG at = 0; at < kFrames; at += 65536) {
      LONG n = std::min<LONG>(65536, kFrames - at);
      for (LONG i = 0; i < n; i++) {
        // Unsigned arithmetic wraps by definition, so the noise is the same sequence in every run.
        seed = seed * 1103515245 + 12345;
        double t = (double)(at + i) / kRate;
        block[2 * i] = (short)std::lround(20000 * std::sin(2 * M_PI * 440 * t));
        // The top ten bits of the seed give 0 to 1023, less 512 makes -512 to 511. The peak is
        // then about 15512, which fits a short.
        block[2 * i + 1] = (short)std::lround(15000 * std::sin(2 * M_PI * 97 * t) + (int)(seed >> 22) - 512);
      }
      f->Write(block.data(), n);
    }
    // The file has to be finished here, since sox and the plain reader open it by path on their
    // own.
    f->Close();
    f->Release();
  }
  ~Setup() {
    unlink(source.c_str());
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) fprintf(stderr, "left %s\n", dir.c_str());
  }
};

Setup& TheSetup() {
  static Setup s;
  return s;
}

// Audio data only, 26,460,000 frames * 4 = 105,840,000 bytes. All four benchmarks divide this same
// amount by their time, so the 24-bit output's size doesn't enter into the MB/s.
const double kSourceBytes = (double)kFrames * 4;

void BM_ImportInto48k24(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    CAudFileConverter c;
    c.m_pSrcFileSys = c.m_pDstFileSys = s.fs;
    c.m_strSrcPath = s.source;
    c.m_nTargetRate = 48000;
    c.m_nTargetBits = 24;
    if (FAILED(c.Convert())) state.SkipWithError("the import failed");
    state.PauseTiming();
    // Outputs are deleted with the clock stopped, so that files don't pile up over the iterations
    // and removing them isn't charged to the import. Unused path slots are empty and skipped.
    for (const std::string& out : c.m_strOutPath)
      if (!out.empty()) unlink(out.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed((int64_t)(state.iterations() * kSourceBytes));
}
BENCHMARK(BM_ImportInto48k24)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxSameConversion(benchmark::State& state) {
  Setup& s = TheSetup();
  if (access("/usr/bin/sox", X_OK) != 0) {
    state.SkipWithError("sox is not installed");
    return;
  }
  std::string out = s.dir + "/sox.wav";
  // Writes one stereo 24-bit file, with sox's very high quality rate conversion. The quotes keep
  // each path a single word for the shell.
  std::string cmd = "/usr/bin/sox '" + s.source + "' -b 24 '" + out + "' rate -v 48000";
  for (auto _ : state) {
    int st = std::system(cmd.c_str());
    // A shell that could not be started or was killed fails the first test, a sox error the
    // second.
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) state.SkipWithError("sox failed");
  }
  unlink(out.c_str());
  state.SetBytesProcessed((int64_t)(state.iterations() * kSourceBytes));
}
// Sox works in a child process, whose processor time isn't in this process's own count, so only
// wall-clock time measures it. The timing includes starting the shell and sox.
BENCHMARK(BM_SoxSameConversion)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads in 16384-frame blocks, as the engine's streaming does.
void BM_ReadThroughTheCache(benchmark::State& state) {
  Setup& s = TheSetup();
  CDosFileSys::SetCacheSize(32);
  std::vector<BYTE> buf(16384 * 4);
  for (auto _ : state) {
    IFile* f = nullptr;
    if (FAILED(s.fs->Open(s.source.c_str(), AUDFILE_READ | AUDFILE_DIRECT, 0, 0, &f))) {
      state.SkipWithError("open failed");
      break;
    }
    // Read counts in frames, so 16384 of them fill the 65536-byte buffer. The loop ends on zero or
    // an error code.
    while (f->Read(buf.data(), 16384) > 0) {
    }
    f->Release();
  }
  state.SetBytesProcessed((int64_t)(state.iterations() * kSourceBytes));
}
BENCHMARK(BM_ReadThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadOfTheSameBytes(benchmark::State& state) {
  Setup& s = TheSetup();
  std::vector<BYTE> buf(16384 * 4);
  for (auto _ : state) {
    int fd = open(s.source.c_str(), O_RDONLY);
    off_t at = 4096;   // the data starts after the header page
    // Here the count is in bytes. The offset advances by what was returned, so a short read loses
    // nothing.
    ssize_t n;
    while ((n = pread(fd, buf.data(), buf.size(), at)) > 0) at += n;
    close(fd);
  }
  state.SetBytesProcessed((int64_t)(state.iterations() * kSourceBytes));
}
BENCHMARK(BM_PlainReadOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
