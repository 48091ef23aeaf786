// Sharing pictures by content: loading 500 distinct 300 x 300 8-bit
// pictures and one duplicate, where a new picture is compared byte for byte
// only with pictures of its own hash, beside the same loads each followed
// by a byte comparison with every picture already loaded (what a registry
// without hashes would walk). The counter "ratio" is hashed / walked time;
// "compares" counts the byte comparisons the hashed run made (one: the
// duplicate with its twin).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "CSharedBitmap.h"
#include "CWnd.h"

namespace {
constexpr int kPictures = 500;
constexpr int kSide = 300;

// Pictures of equal length that differ only in their last row, so that a
// byte comparison runs their whole length.
std::vector<BYTE> Picture(int n) {
  std::vector<BYTE> dib(40 + 256 * 4 + (size_t)kSide * kSide, 0x33);
  DWORD size = 40, image = kSide * kSide, used = 0;
  LONG side = kSide;
  WORD planes = 1, bpp = 8;
  DWORD compression = 0;
  memcpy(&dib[0], &size, 4);
  memcpy(&dib[4], &side, 4);
  memcpy(&dib[8], &side, 4);
  memcpy(&dib[12], &planes, 2);
  memcpy(&dib[14], &bpp, 2);
  memcpy(&dib[16], &compression, 4);
  memcpy(&dib[20], &image, 4);
  memcpy(&dib[32], &used, 4);
  memcpy(&dib[dib.size() - 4], &n, 4);
  return dib;
}

double LoadAll(const std::vector<std::vector<BYTE>>& dibs, bool walk) {
  auto t0 = std::chrono::steady_clock::now();
  std::vector<CSharedBitmap> live;
  live.reserve(dibs.size());
  size_t same = 0;
  for (const auto& d : dibs) {
    live.push_back(CSharedBitmap::FromDib(d));
    if (walk)
      for (size_t i = 0; i + 1 < live.size(); ++i)
        same += live[i].GetDib().size() == d.size() && memcmp(live[i].GetDib().data(), d.data(), d.size()) == 0;
  }
  benchmark::DoNotOptimize(same);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SharePicturesByHash(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxEnsureApplication();
  std::vector<std::vector<BYTE>> dibs;
  for (int i = 0; i < kPictures; ++i) dibs.push_back(Picture(i));
  dibs.push_back(Picture(kPictures / 2));
  double hashed = 0, walked = 0;
  unsigned long long compares = 0;
  for (auto _ : state) {
    unsigned long long before = CSharedBitmap::s_nCompares;
    hashed += LoadAll(dibs, false);
    compares = CSharedBitmap::s_nCompares - before;
    walked += LoadAll(dibs, true);
  }
  state.counters["ratio"] = walked > 0 ? hashed / walked : 0;
  state.counters["compares"] = (double)compares;
}
}  // namespace

BENCHMARK(BM_SharePicturesByHash)->Unit(benchmark::kMillisecond)->Iterations(3);
