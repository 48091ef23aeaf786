// The building blocks of the reverbs (the stereo Hallmere and the mono
// Reverb): the multi-tap early-reflection line, the damped combs run as a
// bank of six, the all-pass diffusers, and the tables and rules that size
// them from the sample rate. Each line holds float cells for the float path
// or 32-bit integers for the reverb's integer path in the same ring.
//
// The bulk routines process a block in runs short enough that no sample
// read in a run was written in the same run (a run never exceeds the line's
// shortest delay), which keeps the per-sample recurrence exact and lets the
// compiler vectorise each run.
#pragma once

#include <cstdint>
#include <vector>

union ReverbCell {
  float f;
  int32_t i;
};

// The first prime at or above n (n <= 2 returned as it is).
int NextPrime(int n);
// rate x t / 10000 rounded (t in tenths of a millisecond), as MulDiv.
int MulDivTenths(int rate, int t);

// The comb damping for comb index i (0 to 5) at rate R.
float CombDamping(int rate, int index);

struct ReverbTables {
  static const int kCombMs[6];        // 78 .. 50
  static const int kAllPassMs[2];     // 6, 2
  static const int kDenseTaps[18];    // tenths of a millisecond
  static const float kDenseGains[18];
  static const int kSparseTaps[6];
  static const float kSparseGains[6];
};

// A delay line with a ring of a power-of-two length.
class CReverb {
 public:
  // ringMask -1: the ring is the smallest power of two above the delay;
  // otherwise ringMask + 1 cells.
  CReverb() = default;
  CReverb(int rate, int delay, float gain, int ringMask);
  virtual ~CReverb() = default;
  CReverb(const CReverb&) = delete;
  CReverb& operator=(const CReverb&) = delete;
  virtual void Reset();
  // The base line neither processes nor rings.
  virtual int Process(const float* in, float* out, int count);
  virtual int Tail(float* out, int count);

  bool IsReady() const { return m_bReady; }
  int GetDelay() const { return m_nDelay; }
  float GetGain() const { return m_fGain; }
  int GetTailLength() const { return m_nTailLength; }
  int GetTailLeft() const { return m_nTailLeft; }

 protected:
  void Build(int rate, int delay, float gain, int ringMask);
  // Up to count samples of the remaining tail, taken off it (0 for a line
  // that was not built).
  int TakeTail(int count);

  bool m_bReady = false;
  float m_fGain = 0;
  int32_t m_nGain16 = 0;
  std::vector<ReverbCell> m_ring;
  int m_nMask = 0;
  int m_nWrite = 0;
  int m_nDelay = 0;
  int m_nTailLength = 0;
  int m_nTailLeft = 0;
  int m_nRate = 0;

  friend void CombBank(class CComb* combs, const float* in, float* out, int count);
  friend void CombBankInt(class CComb* combs, const int32_t* in, int32_t* out, int count);
};

// A damped comb: e = ring[n - D]; ring[n] = x + f e + c p; p = e.
class CComb final : public CReverb {
 public:
  // g the decay gain, c the damping; ringCells a power of two above the
  // delay (the bank's combs share one).
  void Setup(int index, int rate, int delay, float g, float c, int ringCells);
  void Reset() override;
  // The comb's own ringing from zero input, up to count samples added into
  // out; the count produced.
  int Tail(float* out, int count) override;
  int TailInt(int32_t* out, int count);
  float GetFeedback() const { return m_fF; }
  float GetDamping() const { return m_fC; }
  int32_t GetFeedback16() const { return m_nF16; }
  int32_t GetDamping16() const { return m_nC16; }

 private:
  friend void CombBank(CComb* combs, const float* in, float* out, int count);
  friend void CombBankInt(CComb* combs, const int32_t* in, int32_t* out, int count);
  template <class T>
  int Ring(T* out, int count);
  int m_nIndex = 0;
  ReverbCell m_prev{};
  float m_fC = 0, m_fF = 0;
  int32_t m_nC16 = 0, m_nF16 = 0;
};

// The ring of a channel's combs: 8,192 cells, which hold the longest comb
// up to about 105 kHz; above, the ring grows with the delay rather than
// wrap it.
int CombRingCells(int longestDelay);

// The six combs of one channel over one shared write index: the output is
// (e_0 + ... + e_5) x 0.166666 (the float nearest 0.166666).
void CombBank(CComb* combs, const float* in, float* out, int count);
// The integer form over Q16 coefficients: out = ((e_0 + ... + e_5) x 21) >> 7.
void CombBankInt(CComb* combs, const int32_t* in, int32_t* out, int count);

// The all-pass (g + z^-D) / (1 + g z^-D): d = ring[n - D]; t = g (x - d);
// out = d + t; ring[n] = x + t.
class CAllPass final : public CReverb {
 public:
  static constexpr float kGain = 0.7f;
  CAllPass(int rate, int delay) : CReverb(rate, delay, kGain, -1) {}
  int Process(const float* in, float* out, int count) override;
  int ProcessInt(const int32_t* in, int32_t* out, int count);
  // Ringing from zero input into out, up to the remaining tail.
  int Tail(float* out, int count) override;
  int TailInt(int32_t* out, int count);
};

// The early reflections: a ring of 65,536 cells and 6 or 18 taps; the
// input's running mean (over everything since the reset) is taken off what
// enters the ring. The running sum is a double (a 64-bit integer on the
// integer path) and the count 64-bit: neither overflows nor freezes on a
// long stream.
class CMultiTap {
 public:
  static constexpr int kRing = 65536;
  // taps and gains in the tables' units; stretch: right-channel taps are
  // trunc(t x 1.1).
  CMultiTap(int rate, const int* tapTenths, const float* gains, int taps, bool stretch);
  virtual ~CMultiTap() = default;
  CMultiTap(const CMultiTap&) = delete;
  CMultiTap& operator=(const CMultiTap&) = delete;
  virtual void Reset();
  bool IsReady() const { return m_bReady; }
  int GetTapCount() const { return m_nTaps; }
  int GetTapDelay(int k) const { return m_aDelay[k]; }
  float GetTapGain(int k) const { return m_aGain[k]; }
  int GetTailLength() const { return m_nTailLength; }
  int GetTailLeft() const { return m_nTailLeft; }
  void Process(const float* in, float* out, int count);
  // Integer taps: weights in 1/128 steps, the sum divided by 128.
  void ProcessInt(const int32_t* weights, const int32_t* in, int32_t* out, int count);
  // The remaining tail from zero input, up to count; the count produced.
  int Tail(float* out, int count);
  int TailInt(const int32_t* weights, int32_t* out, int count);

 private:
  int TakeTail(int count);
  void RunFloat(const float* in, float* out, int count, float mean, bool zeros);
  void RunInt(const int32_t* weights, const int32_t* in, int32_t* out, int count, int32_t mean, bool zeros);

  bool m_bReady = false;
  std::vector<ReverbCell> m_ring;
  int m_nPos = 0;
  int m_nTailLength = 0, m_nTailLeft = 0;
  int m_aDelay[18] = {};
  float m_aGain[18] = {};
  int m_nTaps = 0;
  double m_dSum = 0;       // float path
  int64_t m_nSum = 0;      // integer path
  int64_t m_nCount = 0;
};
