// Panel expressions at run time. Each case times compiled code beside
// hand-written C++ doing the same in the same run and fails when the ratio
// passes its bound: '(x*2)+1' within 10x of a C++ function of the same
// variable, a single alias within 3x of reading the variable, a pass that
// fans one variable out to 1000 nodes within 20x of a plain loop updating
// 1000 integers. 'c ? a : b' and a sum of 200 aliases are reported. A
// malloc hook counts allocations while code evaluates: there must be none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CExpression.h"
#include "CPanel.h"
#include "CVariable.h"
#include "CWnd.h"
#include "HeadlessPanel.h"

extern "C" void* __libc_malloc(size_t);
namespace {
bool g_bCounting = false;
long g_nMallocs = 0;
}  // namespace
extern "C" void* malloc(size_t n) {
  if (g_bCounting) ++g_nMallocs;
  return __libc_malloc(n);
}

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

CPanel& Panel() { return HeadlessPanel(); }

std::unique_ptr<CExpression> Compile(const std::string& text) {
  CExpression* e = nullptr;
  CExpression::Parse(&Panel(), text.c_str(), &e);
  return std::unique_ptr<CExpression>(e);
}

// Seconds per call of f over n calls, the alias moving between calls.
// The alias moves once every 1024 calls (a change costs far more than a
// read); only the calls count toward the allocations.
template <class F>
double PerCall(CVariable* x, int n, F f) {
  bool counting = g_bCounting;
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    if ((i & 1023) == 0) {
      g_bCounting = false;
      x->SetValue(i >> 10, FALSE, nullptr, 0);
      g_bCounting = counting;
    }
    benchmark::DoNotOptimize(f());
  }
  g_bCounting = counting;
  return Since(t0) / n;
}

// A bound that failed, with the numbers.
void Fail(benchmark::State& state, const char* what, double a, double b) {
  std::string text = std::string(what) + " (" + std::to_string(a * 1e9) + " ns against " + std::to_string(b * 1e9) + " ns" + ")";
  state.SkipWithError(text.c_str());
}

// The hand-written peer of '(x*2)+1'; kept out of line, as code is.
__attribute__((noinline)) int HandWritten(const CVariable* x) { return x->GetValue() * 2 + 1; }

// Between timed loops the queue the alias changes fill is emptied.
void Settle() { CDependent::Propagate(&Panel(), nullptr); }

// The machine is shared: every candidate runs in many short rounds, taken
// in turn, and the fastest round of each stands for it.
constexpr int kRounds = 25;
template <class... F>
void FastestRounds(double* best, F... rounds) {
  for (size_t i = 0; i < sizeof...(F); ++i) best[i] = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    double* at = best;
    ((void)(*at = std::min(*at, rounds()), ++at), ...);
  }
}

void BM_ExpressionAgainstCpp(benchmark::State& state) {
  CVariable* x = Panel().GetAlias("x");
  x->AddRef();
  auto e = Compile("(x*2)+1");
  auto single = Compile("x");
  // Both read as a widget reads its binding: through the node's interface.
  CDependent* aliasNode = single.get();
  CDependent* variable = x;
  benchmark::DoNotOptimize(aliasNode);
  benchmark::DoNotOptimize(variable);
  constexpr int kCalls = 100000;
  double code = 0, hand = 0, alias = 0, direct = 0;
  long mallocs = 0;
  for (auto _ : state) {
    double best[4];
    g_nMallocs = 0;
    FastestRounds(
        best,
        [&] {
          g_bCounting = true;
          double t = PerCall(x, kCalls, [&] { return e->GetValue(); });
          g_bCounting = false;
          Settle();
          return t;
        },
        [&] {
          g_bCounting = true;
          double t = PerCall(x, kCalls, [&] { return aliasNode->GetValue(); });
          g_bCounting = false;
          Settle();
          return t;
        },
        [&] {
          double t = PerCall(x, kCalls, [&] { return HandWritten(x); });
          Settle();
          return t;
        },
        [&] {
          double t = PerCall(x, kCalls, [&] { return variable->GetValue(); });
          Settle();
          return t;
        });
    mallocs = g_nMallocs;
    code = best[0];
    alias = best[1];
    hand = best[2];
    direct = best[3];
  }
  state.counters["code_ns"] = code * 1e9;
  state.counters["cpp_ns"] = hand * 1e9;
  state.counters["ratio"] = hand > 0 ? code / hand : 0;
  state.counters["alias_ratio"] = direct > 0 ? alias / direct : 0;
  state.counters["allocations"] = (double)mallocs;
  if (code > 10 * hand) Fail(state, "'(x*2)+1' is more than 10x the C++ function", code, hand);
  if (alias > 3 * direct) Fail(state, "a single alias is more than 3x reading the variable", alias, direct);
  if (mallocs) state.SkipWithError("evaluation allocated");
  e.reset();
  single.reset();
  x->Release();
}

void BM_ConditionalAndLongSums(benchmark::State& state) {
  CVariable* c = Panel().GetAlias("c");
  c->AddRef();
  auto cond = Compile("c ? a : b");
  std::string text = "s0";
  for (int i = 1; i < 200; ++i) text += "+s" + std::to_string(i);
  auto sum = Compile(text);
  constexpr int kCalls = 100000;
  double tc = 0, ts = 0;
  long mallocs = 0;
  for (auto _ : state) {
    double best[2];
    g_nMallocs = 0;
    g_bCounting = true;
    FastestRounds(
        best, [&] { return PerCall(c, kCalls, [&] { return cond->GetValue(); }); },
        [&] { return PerCall(c, kCalls / 50, [&] { return sum->GetValue(); }); });
    g_bCounting = false;
    mallocs = g_nMallocs;
    Settle();
    tc = best[0];
    ts = best[1];
  }
  state.counters["conditional_ns"] = tc * 1e9;
  state.counters["sum200_ns"] = ts * 1e9;
  state.counters["allocations"] = (double)mallocs;
  if (mallocs) state.SkipWithError("evaluation allocated");
  cond.reset();
  sum.reset();
  c->Release();
}

// A node whose update is taking its one input's value, as an expression
// of a single alias does, and that says so to the graph.
class CFollower : public CDependent {
 public:
  CFollower(CPanel* panel, CDependent* input) : CDependent(panel) {
    AddInput(input, kInput);
    Follow(input);
  }
  int GetKind() const override { return kWidget; }
};

void BM_FanOutPass(benchmark::State& state) {
  constexpr int kNodes = 1000, kPasses = 100;
  CVariable* x = Panel().GetAlias("fan");
  x->AddRef();
  // The nodes side by side, as the integers are: what is timed is the
  // graph's work, not where the allocator put them.
  struct Slot {
    alignas(CFollower) unsigned char bytes[sizeof(CFollower)];
  };
  std::unique_ptr<Slot[]> storage(new Slot[kNodes]);
  std::vector<CFollower*> nodes;
  for (int i = 0; i < kNodes; ++i) nodes.push_back(new (storage[i].bytes) CFollower(&Panel(), x));
  std::vector<int> plain(kNodes, 0);
  std::vector<int*> cells;
  for (int& v : plain) cells.push_back(&v);
  double pass = 0, loop = 0;
  int value = 0;
  for (auto _ : state) {
    double best[2];
    FastestRounds(
        best,
        [&] {
          auto t0 = Clock::now();
          for (int p = 0; p < kPasses; ++p) x->SetValue(++value, TRUE, nullptr, 0);
          return Since(t0) / kPasses;
        },
        [&] {
          auto t0 = Clock::now();
          for (int p = 0; p < kPasses; ++p) {
            int v = value + p;
            for (int* s : cells) {
              // What each node does: compare, take the value.
              if (*s != v) *s = v;
              benchmark::DoNotOptimize(*s);
            }
          }
          return Since(t0) / kPasses;
        });
    pass = best[0];
    loop = best[1];
  }
  if (nodes.back()->GetValue() != value) state.SkipWithError("a node missed the pass");
  state.counters["pass_us"] = pass * 1e6;
  state.counters["loop_us"] = loop * 1e6;
  state.counters["ratio"] = loop > 0 ? pass / loop : 0;
  if (pass > 20 * loop) Fail(state, "the pass is more than 20x the plain loop", pass, loop);
  for (CFollower* n : nodes) n->~CFollower();
  x->Release();
}
}  // namespace

BENCHMARK(BM_ExpressionAgainstCpp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConditionalAndLongSums)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FanOutPass)->Unit(benchmark::kMillisecond)->Iterations(3);
