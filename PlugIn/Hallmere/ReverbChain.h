// One channel of a reverb: early reflections, the comb bank, two all-passes
// in series and the optional filter on the reverberated signal, with its
// tail progress. The stereo reverb keeps two (the right one with its taps
// stretched by 1.1), the mono reverb one.
#pragma once

#include <memory>

#include "IirCascade.h"
#include "ReverbLines.h"
#include "win32/Win32Types.h"

// The decay times (s) the combs take: g = max(0, 1 - 0.366 / decay) stays a
// stable feedback from 0.2 to 5 s; outside, and for anything not finite, a put or
// a state block is refused.
inline bool ReverbDecayOk(double v) { return v >= 0.2 && v <= 5.0; }

// The early-reflection kinds of a chain.
enum class EarlyKind { kNone, kSparse, kDense };

// The filter on the reverberated signal: a band-pass with both corners, a
// low- or high-pass with one, no sections with neither; the Chebyshev
// prototype of order 1, 0 dB pass band, -96 dB stop band. The sections are
// 16.16 integers. S_OK, E_FAIL for a corner the designer refuses.
HRESULT DesignReverbFilter(int rate, bool highPass, int highCorner, bool lowPass, int lowCorner, IirSection* out,
                           int* count);

struct CReverbChain {
  static constexpr int kMaxFilter = 4;

  // Each build replaces its lines (then reset): E_OUTOFMEMORY when a ring
  // cannot be had (the line is left out and the chain not ready).
  HRESULT BuildEarly(int rate, EarlyKind kind, bool stretch);
  HRESULT BuildAllPasses(int rate);
  // g = max(0, 1 - 0.366 / decay): never negative, so the ringing does not
  // grow again below 0.366 s.
  HRESULT BuildCombs(int rate, double decay);
  // Copies the sections (float coefficients already, or Q16 for the
  // integer path) with cleared states.
  void SetFilter(const IirSection* sections, int count);

  bool IsReady() const;
  // Clears every line, the filter states and the tail progress.
  void Reset();

  // The reverberated signal of x (count samples) into a, with b as work
  // space: early reflections x -> b (b = x without them), combs b -> a,
  // all-pass 1 a -> b, all-pass 2 b -> a, the filter on a (unless the
  // caller runs the filter itself, as FilterPair does for two channels).
  void Run(const float* x, float* a, float* b, int count, bool filter = true);
  // The filters of two chains (the same design) over their signals at once.
  static void FilterPair(CReverbChain& l, CReverbChain& r, float* a, float* b, int count);
  // The next stretch of the tail into a (b work space): the early
  // reflections' remaining tail through the rest of the chain, then the
  // combs' ringing (summed x 1/6), then all-pass 1's and all-pass 2's
  // ringing; 0 when the tail is over.
  int TailStep(float* a, float* b, int count);

  std::unique_ptr<CMultiTap> early;
  std::unique_ptr<CAllPass> allPass[2];
  CComb combs[6];
  bool combsBuilt = false;
  IirSection filter[kMaxFilter] = {};
  int filterCount = 0;
  // Tail progress: the combs' tails are over; the all-pass whose tail plays.
  bool combsDone = false;
  int allPassIndex = 0;
};
