/*
 * Designs the reverb's filter and builds, runs and drains one channel's chain of delay lines. The
 * Build methods and SetFilter prepare the parts, and IsReady must hold before Run, which uses both
 * all-passes unchecked. After the input ends, TailStep is called repeatedly until it returns 0.
 * Its progress lives in combsDone and allPassIndex, which Reset alone rewinds, so a second tail
 * needs a Reset first.
 */
#include "ReverbChain.h"

#include <algorithm>
#include <cstring>

#include "CIirFilter.h"

HRESULT DesignReverbFilter(int rate, bool highPass, int highCorner, bool lowPass, int lowCorner, IirSection* out,
                           int* count) {
  *count = 0;
  if (!highPass && !lowPass) return S_OK;
  // The record starts as the high-pass case. A band-pass adds the low-pass corner as its upper
  // edge (high-pass 200 and low-pass 5000 pass 200 to 5000 Hz); a low-pass alone replaces the
  // first corner.
  IirDesignRecord r{2, 0, highCorner, 0, 1, 0, -96};
  if (highPass && lowPass) {
    r.nType = 2;
    r.nFreq2 = lowCorner;
  } else if (lowPass) {
    r.nType = 1;
    r.nFreq1 = lowCorner;
  }
  CIirFilter designer;
  if (!designer.Design(rate, r)) return E_FAIL;
  // At most kMaxFilter sections are written, so out needs room for four.
  const int n = std::min(designer.GetSectionCount(), CReverbChain::kMaxFilter);
  for (int k = 0; k < n; k++) {
    // The coefficients are stored through the integer member, whereas Run's cascade is the float
    // one, so they need converting before SetFilter for that path.
    for (int j = 0; j < 5; j++) out[k].c[j].i = designer.GetSectionCells()[k * CIirFilter::kCells + j];
    out[k].c[5].i = out[k].c[6].i = 0;
  }
  *count = n;
  return S_OK;
}

HRESULT CReverbChain::BuildEarly(int rate, EarlyKind kind, bool stretch) {
  early.reset();
  // With no reflections the pointer stays null, and Run then feeds the combs the input itself.
  if (kind == EarlyKind::kNone) return S_OK;
  const bool dense = kind == EarlyKind::kDense;
  early.reset(new (std::nothrow) CMultiTap(rate, dense ? ReverbTables::kDenseTaps : ReverbTables::kSparseTaps,
                                           dense ? ReverbTables::kDenseGains : ReverbTables::kSparseGains,
                                           dense ? 18 : 6, stretch));
  if (!early || !early->IsReady()) {
    early.reset();
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CReverbChain::BuildAllPasses(int rate) {
  // Prime lengths keep the two delays from sharing a factor, so their echoes coincide rarely. A 5
  // ms delay at 44100 Hz, for example, is 220.5 samples, rounded to 221 and raised to the prime
  // 223.
  for (int k = 0; k < 2; k++) {
    allPass[k].reset(new (std::nothrow)
                         CAllPass(rate, NextPrime(MulDiv(rate, ReverbTables::kAllPassMs[k], 1000))));
    if (!allPass[k] || !allPass[k]->IsReady()) {
      allPass[k].reset();
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

HRESULT CReverbChain::BuildCombs(int rate, double decay) {
  // Cleared first, so a failure partway through leaves IsReady false.
  combsBuilt = false;
  // Below 0.366 s the formula turns negative, and a negative feedback rings
  // longer the further it goes: held at 0, the comb keeps its damping alone,
  // so a shorter decay never rings longer. From 0.366 s on g is as before.
  const float g = (float)std::max(0.0, 1.0 - 0.366 / decay);
  int delays[6];
  for (int i = 0; i < 6; i++) delays[i] = NextPrime(MulDiv(rate, ReverbTables::kCombMs[i], 1000));
  // All six combs get the same ring size, taken from the longest delay.
  const int cells = CombRingCells(*std::max_element(delays, delays + 6));
  for (int i = 0; i < 6; i++) {
    combs[i].Setup(i, rate, delays[i], g, CombDamping(rate, i), cells);
    if (!combs[i].IsReady()) return E_OUTOFMEMORY;
  }
  combsBuilt = true;
  return S_OK;
}

void CReverbChain::SetFilter(const IirSection* sections, int count) {
  filterCount = std::min(count, kMaxFilter);
  if (filterCount > 0) std::memcpy(filter, sections, sizeof(IirSection) * (size_t)filterCount);
  // The states sit inside the sections, so clearing must follow the copy, which would otherwise
  // bring in the source's.
  ClearSectionStates(filter, filterCount);
}

bool CReverbChain::IsReady() const { return combsBuilt && allPass[0] && allPass[1]; }

void CReverbChain::Reset() {
  if (early) early->Reset();
  for (auto& a : allPass)
    if (a) a->Reset();
  for (CComb& c : combs)
    if (c.IsReady()) c.Reset();
  ClearSectionStates(filter, filterCount);
  combsDone = false;
  allPassIndex = 0;
}

// The paired cascade takes a single section count, so chains with different counts are filtered
// one by one.
void CReverbChain::FilterPair(CReverbChain& l, CReverbChain& r, float* a, float* b, int count) {
  if (l.filterCount == r.filterCount)
    FloatCascadePair(l.filter, r.filter, l.filterCount, a, b, count);
  else {
    FloatCascadeSingle(l.filter, l.filterCount, a, count);
    FloatCascadeSingle(r.filter, r.filterCount, b, count);
  }
}

// The signal alternates between the buffers and ends in a. x must not overlap b, because the path
// without reflections uses memcpy.
void CReverbChain::Run(const float* x, float* a, float* b, int count, bool filter) {
  if (early)
    early->Process(x, b, count);
  else
    std::memcpy(b, x, sizeof(float) * (size_t)count);
  CombBank(combs, b, a, count);
  allPass[0]->Process(a, b, count);
  allPass[1]->Process(b, a, count);
  if (filter && filterCount) FloatCascadeSingle(this->filter, filterCount, a, count);
}

int CReverbChain::TailStep(float* a, float* b, int count) {
  // The reflections' tail still excites the combs and all-passes, so it goes through the whole
  // chain before their own ringing is drained.
  if (early && early->GetTailLeft() > 0) {
    const int m = early->Tail(b, count);
    CombBank(combs, b, a, m);
    allPass[0]->Process(a, b, m);
    allPass[1]->Process(b, a, m);
    if (filterCount) FloatCascadeSingle(filter, filterCount, a, m);
    return m;
  }
  if (!combsDone) {
    // The combs add their ringing into a, so it has to start at zero. They can end at different
    // times; the longest stretch sets m.
    std::fill(a, a + count, 0.0f);
    int m = 0;
    for (CComb& c : combs) m = std::max(m, c.Tail(a, count));
    if (m > 0) {
      for (int i = 0; i < m; i++) a[i] *= 1.0f / 6.0f;
      allPass[0]->Process(a, b, m);
      allPass[1]->Process(b, a, m);
      if (filterCount) FloatCascadeSingle(filter, filterCount, a, m);
      return m;
    }
    // No return here: the same call goes on to the all-passes, since a 0 now would end the tail
    // early.
    combsDone = true;
  }
  while (allPassIndex < 2) {
    const int m = allPass[allPassIndex]->Tail(a, count);
    if (m > 0) {
      // The first all-pass's ringing still passes through the second; the second's own ringing
      // comes last and needs only the filter.
      if (allPassIndex == 0) allPass[1]->Process(a, a, m);
      if (filterCount) FloatCascadeSingle(filter, filterCount, a, m);
      return m;
    }
    allPassIndex++;
  }
  return 0;
}
