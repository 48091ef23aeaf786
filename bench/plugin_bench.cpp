// An audio plug-in applied offline through the host: the test library's
// Pass Through in place over a stereo take (10 minutes at 44.1 kHz, 16 bits;
// FM_AUDIOFX_MINUTES sets another length) with the command's undo snapshot,
// and beside it, in the same run, a plain read-and-write copy of the same
// wave file in 1 MB blocks. Each reports wall time and the real-time factor;
// the command also the bytes it wrote, its Undo and Redo and the peak
// resident size. Goal: the plug-in run within 3 x the copy.
#include <cstdio>
#include <vector>

#include "AudioCommandBench.h"
#include "CCmdAudAMFilter.h"
#include "CTrack.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Win32Module.h"

namespace {

const CLSID kPassThrough = {0x5B21E0A4, 0x3C11, 0x4F62, {0x9A, 0x07, 0x52, 0x00, 0x00, 0x00, 0x00, 0x02}};

// COM started and the test library's plug-ins registered, once.
bool PlugInsReady() {
  static const bool ready = [] {
    if (FAILED(CoInitialize(nullptr))) return false;
    HMODULE lib = LoadLibrary("FmFxTest");
    if (!lib) return false;
    auto reg = (HRESULT(*)())GetProcAddress(lib, "DllRegisterServer");
    bool ok = reg && reg() == S_OK;
    FreeLibrary(lib);
    IBaseFilter* f = nullptr;
    ok = ok && SUCCEEDED(CoCreateInstance(kPassThrough, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f));
    if (f) f->Release();
    return ok;
  }();
  return ready;
}

CCommand* MakePassThrough() {
  IBaseFilter* f = nullptr;
  if (FAILED(CoCreateInstance(kPassThrough, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f))) return nullptr;
  return new CCmdAudAMFilter(f, kPassThrough, 0);
}

void BM_PassThroughInPlace(benchmark::State& s) {
  audiobench::App();
  if (!PlugInsReady()) {
    s.SkipWithError("the test plug-ins are not in the library folder");
    return;
  }
  // The take's track plays through an audio output, as a track holding audio does.
  audiobench::Take& t = audiobench::TheTake((int)s.range(0));
  if (t.ok) t.doc->GetSeq()->GetTrack(0)->m_nPort = -1;
  audiobench::RunCommand(s, [] { return MakePassThrough(); });
}

void BM_PlainCopy(benchmark::State& s) {
  audiobench::Take& t = audiobench::TheTake((int)s.range(0));
  if (!t.ok) {
    s.SkipWithError("no take (sox)");
    return;
  }
  const std::string out = t.src + "/copy.wav";
  std::vector<char> block(1 << 20);
  double bytes = 0;
  for (auto _ : s) {
    FILE* in = std::fopen(t.wav.c_str(), "rb");
    FILE* to = std::fopen(out.c_str(), "wb");
    if (!in || !to) {
      if (in) std::fclose(in);
      if (to) std::fclose(to);
      s.SkipWithError("the copy could not be opened");
      break;
    }
    size_t n = 0;
    bytes = 0;
    while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
      if (std::fwrite(block.data(), 1, n, to) != n) break;
      bytes += (double)n;
    }
    std::fclose(in);
    // Written out as the command's wave files are.
    std::fflush(to);
    std::fclose(to);
    s.PauseTiming();
    std::remove(out.c_str());
    s.ResumeTiming();
  }
  const double seconds = audiobench::Minutes() * 60.0;
  s.counters["audio_s"] = seconds;
  s.counters["rt_factor"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  s.counters["bytes_written"] = bytes;
}

[[maybe_unused]] const bool g_registered = [] {
  setenv("FM_AUDIOFX_MINUTES", "10", 0);
  using Run = void (*)(benchmark::State&);
  const std::pair<const char*, Run> runs[] = {{"BM_PassThroughInPlace", BM_PassThroughInPlace},
                                              {"BM_PlainCopy", BM_PlainCopy}};
  for (const auto& [name, fn] : runs)
    benchmark::RegisterBenchmark(name, fn)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
