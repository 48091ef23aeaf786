// The utility collections' costs: bisection lookups, in-order appends (one
// comparison each), and sequential list reads through the cursor.
#include <benchmark/benchmark.h>

#include "Collections.h"

static void DictLookup(benchmark::State& state) {
  const int n = (int)state.range(0);
  CDict<int, int> d;
  for (int i = 0; i < n; ++i) d.Add(i * 2, i);
  int k = 0;
  for (auto _ : state) {
    int v = 0;
    benchmark::DoNotOptimize(d.Lookup(k, &v));
    // The odd step flips k's parity, so hits on the stored even keys alternate with misses: with n
    // = 16, k runs 0, 15, 30, 13.
    k = (k + 7919) % (2 * n);
  }
}
BENCHMARK(DictLookup)->Range(16, 1 << 16);

static void SetAppendAscending(benchmark::State& state) {
  const int n = (int)state.range(0);
  for (auto _ : state) {
    // Built anew in each pass so the appends start from empty; the time covers n adds and the
    // set's destruction.
    CSet<int> s;
    for (int i = 0; i < n; ++i) s.Add(i);
    benchmark::DoNotOptimize(s.GetCount());
  }
}
BENCHMARK(SetAppendAscending)->Range(16, 1 << 14);

static void ListSequentialRead(benchmark::State& state) {
  const int n = (int)state.range(0);
  CWList<int> l;
  for (int i = 0; i < n; ++i) l.AddTail(i);
  for (auto _ : state) {
    long long sum = 0;
    // Each read is one past the last; only a new pass jumps back to 0.
    for (int i = 0; i < n; ++i) sum += l.GetAt(i);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ListSequentialRead)->Range(16, 1 << 14);
