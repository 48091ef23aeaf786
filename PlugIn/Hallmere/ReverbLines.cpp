/*
 * Runs the delay lines of a reverb, each in a float and a 32-bit integer form of the same
 * recurrence. CMultiTap takes a running mean off its input and sums delayed copies of the rest,
 * CombBank and CombBankInt feed one input to six damped combs and scale their sum, and CAllPass
 * filters a block through one feedback ring. Rings, write positions and remaining tails stay in
 * the objects between calls, so a stream is passed block by block in order. The tail methods go on
 * from that state with zero input, and Reset clears it and restores the full tail. Both forms
 * share the ring's cells, so a line has to be reset before it changes from one form to the other.
 */
#include "ReverbLines.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "IirCascade.h"
#include "win32/Win32Types.h"

const int ReverbTables::kCombMs[6] = {78, 72, 68, 61, 56, 50};
const int ReverbTables::kAllPassMs[2] = {6, 2};
// Taps have to rise: CMultiTap takes the last one as its tail length and as the bound on its runs.
// At 44,100 Hz 43 tenths of a millisecond is 189.63 samples, rounded to 190 and raised to the
// prime 191.
const int ReverbTables::kDenseTaps[18] = {43,  215, 225, 268, 270, 298, 458, 485, 572,
                                          587, 595, 612, 707, 708, 726, 741, 753, 797};
const float ReverbTables::kDenseGains[18] = {0.841f, 0.504f, 0.491f, 0.379f, 0.38f,  0.346f,
                                             0.289f, 0.272f, 0.192f, 0.193f, 0.217f, 0.181f,
                                             0.18f,  0.181f, 0.176f, 0.142f, 0.167f, 0.134f};
const int ReverbTables::kSparseTaps[6] = {199, 354, 389, 414, 699, 796};
const float ReverbTables::kSparseGains[6] = {1.02f, 0.818f, 0.635f, 0.719f, 0.267f, 0.242f};

// Trial division over odd numbers. 3440 starts at 3441 = 3 x 31 x 37 and goes past 3443 = 11 x
// 313, 3445 and 3447 to 3449.
int NextPrime(int n) {
  if (n <= 2) return n;
  if (n % 2 == 0) n++;
  for (;; n += 2) {
    bool prime = true;
    // The root itself has to be tried, or 961 = 31 x 31 would pass as prime. The 64-bit square
    // cannot overflow for n near the int limit.
    for (int d = 3; (int64_t)d * d <= n; d += 2)
      if (n % d == 0) {
        prime = false;
        break;
      }
    if (prime) return n;
  }
}

int MulDivTenths(int rate, int t) { return MulDiv(rate, t, 10000); }

// Linear in the index, with a slope and an offset that both grow with the rate. At 44,100 Hz the
// offset is about 0.4108 and the step about 0.0171, so index 0 gets 0.411 and index 5 gets 0.496.
float CombDamping(int rate, int i) {
  return (float)((rate * 0.001 * 0.000102857142857143 + 0.0125714285714286) * i +
                 (rate * 0.001 * 0.00874285714285713 + 0.0252380952380957));
}

namespace {

// Strictly above n: 127 gives 128, but 128 gives 256. The stop at 2^30 keeps the shift from
// overflowing.
int PowerOfTwoAbove(int n) {
  int p = 1;
  while (p <= n && p < (1 << 30)) p <<= 1;
  return p;
}

// Truncates toward zero: 0.7 x 65536 = 45875.2 becomes 45875.
int32_t ToQ16(float v) { return (int32_t)(v * 65536.0); }

// Turns a failed allocation into false and an empty ring, which the callers keep as m_bReady.
bool Allocate(std::vector<ReverbCell>& ring, int cells) {
  try {
    ring.assign((size_t)cells, ReverbCell{0.0f});
    return true;
  } catch (const std::bad_alloc&) {
    ring.clear();
    return false;
  }
}

}  // namespace

// --- CReverb ---

CReverb::CReverb(int rate, int delay, float gain, int ringMask) { Build(rate, delay, gain, ringMask); }

// Sizes and clears the line. A delay below 1 becomes 1, which the block loops rely on: a run is no
// longer than the delay, and a run of 0 samples would not advance.
void CReverb::Build(int rate, int delay, float gain, int ringMask) {
  m_nRate = rate;
  m_nDelay = std::max(1, delay);
  m_fGain = gain;
  m_nGain16 = ToQ16(gain);
  const int cells = ringMask < 0 ? PowerOfTwoAbove(m_nDelay) : ringMask + 1;
  m_nMask = cells - 1;
  const double a = std::fabs((double)gain);
  // Each trip round the ring scales the signal by a, so after -7.5 / log2(a) trips it is down to
  // 2^-7.5, about 45 dB lower. Delay 269 with gain 0.7 gives 2017.5 / 0.5146, that is 3920
  // samples. A gain near 0, or of 0.99 and more, gets no tail, which also keeps the logarithm away
  // from 0 and the quotient bounded.
  m_nTailLength = (a > 1e-8 && a < 0.99) ? (int)(-7.5 * m_nDelay / std::log2(a)) : 0;
  m_bReady = Allocate(m_ring, cells);
  // Has to follow the tail length, which Reset copies. Called from CComb::Setup this reaches
  // CComb::Reset and so clears the comb's previous output too.
  Reset();
}

void CReverb::Reset() {
  std::fill(m_ring.begin(), m_ring.end(), ReverbCell{0.0f});
  m_nWrite = 0;
  m_nTailLeft = m_nTailLength;
}

int CReverb::Process(const float*, float*, int) { return 0; }
int CReverb::Tail(float*, int) { return 0; }

// --- CComb ---

int CombRingCells(int longestDelay) { return std::max(8192, PowerOfTwoAbove(longestDelay)); }

// Splits the loop gain between the damping c and the feedback f = (1 - c) g. At zero frequency the
// loop gain is c + f = 1 - (1 - c)(1 - g), below 1 whenever c and g are both in 0 to 1 without 1.
// With c = 0.4 and g = 0.8, f is 0.48 and the sum 0.88; Build derives the tail from that sum.
void CComb::Setup(int index, int rate, int delay, float g, float c, int ringCells) {
  m_ring.clear();
  m_nIndex = index;
  m_fC = c;
  m_fF = (1.0f - c) * g;
  m_nC16 = ToQ16(m_fC);
  m_nF16 = ToQ16(m_fF);
  Build(rate, delay, c + m_fF, ringCells - 1);
}

void CComb::Reset() {
  CReverb::Reset();
  // All bits zero is 0.0f as well, so one store serves both paths.
  m_prev.i = 0;
}

namespace {

// A ring cell as the path's sample type.
inline float& CellOf(ReverbCell& c, float) { return c.f; }
inline int32_t& CellOf(ReverbCell& c, int32_t) { return c.i; }
inline float SumOf(float a, float b) { return a + b; }
inline int32_t SumOf(int32_t a, int32_t b) { return AddWrap(a, b); }

}  // namespace

// The tail length is set even when the allocation failed, so the test of m_bReady is what keeps
// the tail loops off an empty ring. A zero or negative count takes nothing.
int CReverb::TakeTail(int count) {
  const int n = std::min(count, m_nTailLeft);
  if (n <= 0 || !m_bReady) return 0;
  m_nTailLeft -= n;
  return n;
}

template <class T>
int CComb::Ring(T* out, int count) {
  // With nothing left n is 0: the loop is skipped and the state is written back unchanged.
  const int n = TakeTail(count);
  ReverbCell* ring = m_ring.data();
  const int mask = m_nMask;
  T p = CellOf(m_prev, T());
  int w = m_nWrite;
  for (int i = 0; i < n; i++) {
    // The mask wraps a negative index: cell 10 less a delay of 89 is -79, and -79 & 127 is 49.
    const T e = CellOf(ring[(w - m_nDelay) & mask], T());
    if constexpr (std::is_same_v<T, float>)
      ring[w].f = m_fF * e + m_fC * p;
    else
      ring[w].i = AddWrap(MulQ16(m_nC16, p), MulQ16(e, m_nF16));
    p = e;
    // Added, not stored, so that several combs can ring into one buffer; the caller clears it
    // first.
    out[i] = SumOf(out[i], e);
    w = (w + 1) & mask;
  }
  CellOf(m_prev, T()) = p;
  m_nWrite = w;
  return n;
}

int CComb::Tail(float* out, int count) { return Ring(out, count); }
int CComb::TailInt(int32_t* out, int count) { return Ring(out, count); }

namespace {

// The longest run from index i of the block such that neither the write
// index nor any comb's read index wraps and no read reaches a cell written
// in the run.
int CombRun(const CComb* c, int w, int mask, int left, int minDelay, const int* delays) {
  // Take w = 8000 in a ring of 8192 with a shortest delay of 2207: the write index leaves room for
  // 192 samples, so the run is 192. The next starts at w = 0 and is held to 2207 by the delay.
  // Every bound is at least 1, so the callers' loops advance.
  int n = std::min(left, minDelay);
  n = std::min(n, mask + 1 - w);
  for (int k = 0; k < 6; k++) {
    const int r = (w - delays[k]) & mask;
    n = std::min(n, mask + 1 - r);
  }
  (void)c;
  return n;
}

// ring[n + j] = x[j] + f e[j] + c e[j - 1] for j from 1 (the first sample
// takes the comb's own previous output).
void CombRunLoop(float* __restrict dst, const float* __restrict e, const float* __restrict x, float f, float c,
                 int n) {
  for (int j = 1; j < n; j++) dst[j] = x[j] + f * e[j] + c * e[j - 1];
}

}  // namespace

// The mask and write index come from the first comb, so all six need allocated rings of one size
// and equal write indexes, as Setup and Reset leave them. Ringing the combs separately moves each
// by its own tail length, after which a Reset is needed to bring them level.
void CombBank(CComb* combs, const float* in, float* out, int count) {
  const int mask = combs[0].m_nMask;
  int delays[6], minDelay = 1 << 30;
  for (int k = 0; k < 6; k++) {
    delays[k] = combs[k].m_nDelay;
    minDelay = std::min(minDelay, delays[k]);
  }
  float f[6], d[6];
  for (int k = 0; k < 6; k++) {
    f[k] = combs[k].m_fF;
    d[k] = combs[k].m_fC;
  }
  int w = combs[0].m_nWrite;
  for (int i = 0; i < count;) {
    const int n = CombRun(combs, w, mask, count - i, minDelay, delays);
    const float* x = in + i;
    float* y = out + i;
    const float* e[6];
    float* dst[6];
    for (int k = 0; k < 6; k++) {
      // A cell is exactly as large as its float, so a float pointer steps from cell to cell.
      e[k] = &combs[k].m_ring[(size_t)((w - delays[k]) & mask)].f;
      dst[k] = &combs[k].m_ring[(size_t)w].f;
    }
    // p for sample j is e[j - 1]; for the run's first sample the comb's own.
    {
      float sum = 0;
      for (int k = 0; k < 6; k++) {
        // The sample before e[k][0] may lie at the far end of the ring, so the first sample of a
        // run takes it from m_prev.
        dst[k][0] = x[0] + f[k] * e[k][0] + d[k] * combs[k].m_prev.f;
        sum = k == 0 ? e[k][0] : sum + e[k][0];
      }
      // Input and output may be the same buffer: x[0] has been used by all six combs here, and
      // CombRunLoop starts at x[1].
      y[0] = sum * 0.166666f;
    }
    // Comb by comb over the run: a run reads no cell it writes, so the
    // samples are independent and each loop vectorises.
    for (int k = 0; k < 6; k++) CombRunLoop(dst[k], e[k], x, f[k], d[k], n);
    const float* __restrict e0 = e[0];
    const float* __restrict e1 = e[1];
    const float* __restrict e2 = e[2];
    const float* __restrict e3 = e[3];
    const float* __restrict e4 = e[4];
    const float* __restrict e5 = e[5];
    float* __restrict yy = y;
    // Added in the same order as for the first sample. Float addition depends on order, so another
    // grouping would make the result vary with where the runs are cut.
    for (int j = 1; j < n; j++) yy[j] = (((((e0[j] + e1[j]) + e2[j]) + e3[j]) + e4[j]) + e5[j]) * 0.166666f;
    for (int k = 0; k < 6; k++) combs[k].m_prev.f = e[k][n - 1];
    w = (w + n) & mask;
    i += n;
  }
  for (int k = 0; k < 6; k++) combs[k].m_nWrite = w;
}

void CombBankInt(CComb* combs, const int32_t* in, int32_t* out, int count) {
  const int mask = combs[0].m_nMask;
  int delays[6], minDelay = 1 << 30;
  for (int k = 0; k < 6; k++) {
    delays[k] = combs[k].m_nDelay;
    minDelay = std::min(minDelay, delays[k]);
  }
  int w = combs[0].m_nWrite;
  for (int i = 0; i < count;) {
    // Runs as in the float bank: the samples of a run are independent.
    const int n = CombRun(combs, w, mask, count - i, minDelay, delays);
    const int32_t* x = in + i;
    const int32_t* e[6];
    // All six combs read x before any output of the run is written, which lets the caller pass one
    // buffer as both input and output.
    for (int k = 0; k < 6; k++) {
      CComb& c = combs[k];
      const int32_t* __restrict src = &c.m_ring[(size_t)((w - delays[k]) & mask)].i;
      int32_t* __restrict dst = &c.m_ring[(size_t)w].i;
      const int32_t c16 = c.m_nC16, f16 = c.m_nF16;
      dst[0] = AddWrap(AddWrap(x[0], MulQ16(c16, c.m_prev.i)), MulQ16(src[0], f16));
      for (int j = 1; j < n; j++) dst[j] = AddWrap(AddWrap(x[j], MulQ16(c16, src[j - 1])), MulQ16(src[j], f16));
      c.m_prev.i = src[n - 1];
      e[k] = src;
    }
    for (int j = 0; j < n; j++) {
      int32_t sum = 0;
      for (int k = 0; k < 6; k++) sum = AddWrap(sum, e[k][j]);
      // 21 / 128 = 0.1640625 stands in for a sixth: a sum of 6000 gives 126000 >> 7 = 984. The
      // product is 64-bit because 21 times a large sum leaves 32 bits. The shift rounds down, so
      // -1 gives -1.
      out[i + j] = (int32_t)(((int64_t)sum * 21) >> 7);
    }
    w = (w + n) & mask;
    i += n;
  }
  for (int k = 0; k < 6; k++) combs[k].m_nWrite = w;
}

// --- CAllPass ---

int CAllPass::Process(const float* in, float* out, int count) {
  // A line without a ring returns 0 and leaves out as it was.
  if (!m_bReady) return 0;
  const int mask = m_nMask, D = m_nDelay;
  const float g = m_fGain;
  int w = m_nWrite;
  for (int i = 0; i < count;) {
    const int r = (w - D) & mask;
    const int n = std::min({count - i, D, mask + 1 - w, mask + 1 - r});
    const float* src = &m_ring[(size_t)r].f;
    float* dst = &m_ring[(size_t)w].f;
    for (int j = 0; j < n; j++) {
      // Both values are read before out is written, so in and out may be one buffer, as Tail uses
      // it. An impulse of 1 gives t = 0.7, output 0.7 and a stored 1.7; one delay later x = 0 and
      // d = 1.7 give t = -1.19 and output 0.51.
      const float x = in[i + j], d = src[j];
      const float t = g * (x - d);
      out[i + j] = d + t;
      dst[j] = x + t;
    }
    w = (w + n) & mask;
    i += n;
  }
  m_nWrite = w;
  return count;
}

int CAllPass::ProcessInt(const int32_t* in, int32_t* out, int count) {
  if (!m_bReady) return 0;
  const int mask = m_nMask, D = m_nDelay;
  int w = m_nWrite;
  for (int i = 0; i < count;) {
    const int r = (w - D) & mask;
    const int n = std::min({count - i, D, mask + 1 - w, mask + 1 - r});
    const int32_t* src = &m_ring[(size_t)r].i;
    int32_t* dst = &m_ring[(size_t)w].i;
    for (int j = 0; j < n; j++) {
      const int32_t x = in[i + j], d = src[j];
      // Subtracted as unsigned so that a difference beyond 32 bits wraps; signed overflow would be
      // undefined.
      const int32_t t = MulQ16((int32_t)((uint32_t)x - (uint32_t)d), m_nGain16);
      out[i + j] = AddWrap(d, t);
      dst[j] = AddWrap(x, t);
    }
    w = (w + n) & mask;
    i += n;
  }
  m_nWrite = w;
  return count;
}

// Overwrites out, unlike the comb's tail, which adds to it. The zeros serve as input and are
// replaced in place.
int CAllPass::Tail(float* out, int count) {
  const int n = TakeTail(count);
  std::fill(out, out + n, 0.0f);
  Process(out, out, n);
  return n;
}

int CAllPass::TailInt(int32_t* out, int count) {
  const int n = TakeTail(count);
  std::fill(out, out + n, 0);
  ProcessInt(out, out, n);
  return n;
}

// --- CMultiTap ---

CMultiTap::CMultiTap(int rate, const int* tapTenths, const float* gains, int taps, bool stretch) {
  // The delay and gain arrays hold 18 entries.
  m_nTaps = std::min(taps, 18);
  for (int k = 0; k < m_nTaps; k++) {
    const int t = stretch ? (int)(tapTenths[k] * 1.1) : tapTenths[k];
    // A tap of 199 is 877.59 samples at 44,100 Hz and ends at 881. Stretched it is 218.9, cut to
    // 218, which is 961.38 samples and ends at 967.
    m_aDelay[k] = std::max(1, NextPrime(MulDivTenths(rate, t)));
    m_aGain[k] = gains[k];
  }
  // Once the last tap has read the final input sample nothing is left to sound, so the tail is
  // exactly the longest delay.
  m_nTailLength = m_nTaps ? m_aDelay[m_nTaps - 1] : 0;
  m_bReady = Allocate(m_ring, kRing);
  Reset();
}

void CMultiTap::Reset() {
  std::fill(m_ring.begin(), m_ring.end(), ReverbCell{0.0f});
  m_nPos = 0;
  m_dSum = 0;
  m_nSum = 0;
  m_nCount = 0;
  m_nTailLeft = m_nTailLength;
}

void CMultiTap::Process(const float* in, float* out, int count) {
  // Four partial sums: the additions need not wait for each other.
  double part[4] = {0, 0, 0, 0};
  int i = 0;
  for (; i + 4 <= count; i += 4)
    for (int q = 0; q < 4; q++) part[q] += in[i + q];
  for (; i < count; i++) part[0] += in[i];
  // The block's own samples enter the mean before it is taken off them, so one value holds for the
  // whole block and depends on how the stream is cut into blocks.
  m_dSum += (part[0] + part[1]) + (part[2] + part[3]);
  m_nCount += count;
  const float mean = m_nCount ? (float)(m_dSum / (double)m_nCount) : 0.0f;
  RunFloat(in, out, count, mean, false);
}

int CMultiTap::TakeTail(int count) {
  const int n = std::min(count, m_nTailLeft);
  if (n <= 0 || !m_bReady) return 0;
  m_nTailLeft -= n;
  return n;
}

int CMultiTap::Tail(float* out, int count) {
  // The tail enters neither the sum nor the count, and with zeros set RunFloat does not touch the
  // null input.
  const int n = TakeTail(count);
  RunFloat(nullptr, out, n, 0.0f, true);
  return n;
}

namespace {

// y[j] (+)= g[0] x p0[j] + ... + g[5] x p5[j], added in the taps' order:
// six taps a pass keep the streams in registers and the loop vectorised.
void SumSixTaps(const float* __restrict p0, const float* __restrict p1, const float* __restrict p2,
                const float* __restrict p3, const float* __restrict p4, const float* __restrict p5, const float* g,
                float* __restrict y, int n, bool first) {
  const float g0 = g[0], g1 = g[1], g2 = g[2], g3 = g[3], g4 = g[4], g5 = g[5];
  for (int j = 0; j < n; j++) {
    const float v = first ? 0.0f : y[j];
    y[j] = (((((v + g0 * p0[j]) + g1 * p1[j]) + g2 * p2[j]) + g3 * p3[j]) + g4 * p4[j]) + g5 * p5[j];
  }
}

// The integer form: y[j] (+)= w[0] x p0[j] + ... + w[5] x p5[j] (exact).
void SumSixTapsInt(const ReverbCell* __restrict p0, const ReverbCell* __restrict p1,
                   const ReverbCell* __restrict p2, const ReverbCell* __restrict p3,
                   const ReverbCell* __restrict p4, const ReverbCell* __restrict p5, const int32_t* w,
                   int32_t* __restrict y, int n, bool first) {
  const int32_t w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3], w4 = w[4], w5 = w[5];
  for (int j = 0; j < n; j++) {
    const int32_t v = first ? 0 : y[j];
    y[j] = v + w0 * p0[j].i + w1 * p1[j].i + w2 * p2[j].i + w3 * p3[j].i + w4 * p4[j].i + w5 * p5[j].i;
  }
}

}  // namespace

void CMultiTap::RunFloat(const float* in, float* out, int count, float mean, bool zeros) {
  const int mask = kRing - 1;
  const int maxDelay = m_nTailLength;
  ReverbCell* ring = m_ring.data();
  for (int i = 0; i < count;) {
    // A run writes its cells first and then reads the taps: no cell it
    // reads is one it overwrites, since it is shorter than the ring less
    // the longest tap.
    const int n = std::min(count - i, kRing - maxDelay);
    // The run length above has to be positive, so the longest tap must stay below kRing. With a
    // longest tap of 3511 a run has up to 62025 samples.
    for (int j = 0; j < n; j++) ring[(m_nPos + j) & mask].f = zeros ? 0.0f : in[i + j] - mean;
    float* y = out + i;
    for (int j = 0; j < n;) {
      // A stretch in which no tap's read index wraps.
      int m = n - j;
      const ReverbCell* src[18];
      for (int k = 0; k < m_nTaps; k++) {
        // At write position 1000 a tap of 3511 reads from cell 63025, which leaves 2511 samples
        // before its index wraps; the shortest such distance ends the stretch.
        const int r = (m_nPos + j - m_aDelay[k]) & mask;
        m = std::min(m, kRing - r);
        src[k] = ring + r;
      }
      // 6 or 18 taps take one or three passes. The first pass replaces y and the later ones add to
      // it, so what the buffer held before does not matter.
      if (m_nTaps % 6 == 0) {
        for (int k = 0; k < m_nTaps; k += 6)
          SumSixTaps(&src[k]->f, &src[k + 1]->f, &src[k + 2]->f, &src[k + 3]->f, &src[k + 4]->f, &src[k + 5]->f,
                     m_aGain + k, y + j, m, k == 0);
      } else {
        for (int q = 0; q < m; q++) {
          float v = 0.0f;
          for (int k = 0; k < m_nTaps; k++) v += m_aGain[k] * src[k][q].f;
          y[j + q] = v;
        }
      }
      j += m;
    }
    m_nPos = (m_nPos + n) & mask;
    i += n;
  }
}

void CMultiTap::ProcessInt(const int32_t* weights, const int32_t* in, int32_t* out, int count) {
  for (int i = 0; i < count; i++) m_nSum += in[i];
  m_nCount += count;
  // Integer division cuts the mean toward zero, and an empty stream gets 0 instead of a division
  // by zero.
  const int32_t mean = m_nCount ? (int32_t)(m_nSum / m_nCount) : 0;
  RunInt(weights, in, out, count, mean, false);
}

int CMultiTap::TailInt(const int32_t* weights, int32_t* out, int count) {
  const int n = TakeTail(count);
  RunInt(weights, nullptr, out, n, 0, true);
  return n;
}

// Weights have to be in the order of the taps, one for each. Products and sums are plain 32-bit,
// so the weighted sum of a sample must fit in that range.
void CMultiTap::RunInt(const int32_t* weights, const int32_t* in, int32_t* out, int count, int32_t mean, bool zeros) {
  const int mask = kRing - 1;
  const int maxDelay = m_nTailLength;
  ReverbCell* ring = m_ring.data();
  for (int i = 0; i < count;) {
    // As the float line: the run's cells first, then the taps.
    const int n = std::min(count - i, kRing - maxDelay);
    for (int j = 0; j < n; j++) ring[(m_nPos + j) & mask].i = zeros ? 0 : in[i + j] - mean;
    for (int j = 0; j < n;) {
      int m = n - j;
      const ReverbCell* src[18];
      for (int k = 0; k < m_nTaps; k++) {
        const int r = (m_nPos + j - m_aDelay[k]) & mask;
        m = std::min(m, kRing - r);
        src[k] = ring + r;
      }
      int32_t* y = out + i + j;
      if (m_nTaps % 6 == 0) {
        for (int k = 0; k < m_nTaps; k += 6)
          SumSixTapsInt(src[k], src[k + 1], src[k + 2], src[k + 3], src[k + 4], src[k + 5], weights + k, y, m, k == 0);
        // Divided once, after the last pass, so no fraction is lost between passes. Division cuts
        // toward zero: -1 gives 0, where a shift by 7 would give -1.
        for (int q = 0; q < m; q++) y[q] /= 128;
      } else {
        for (int q = 0; q < m; q++) {
          int32_t sum = 0;
          for (int k = 0; k < m_nTaps; k++) sum += weights[k] * src[k][q].i;
          y[q] = sum / 128;
        }
      }
      j += m;
    }
    m_nPos = (m_nPos + n) & mask;
    i += n;
  }
}
