/*
 * Mixes 16-bit voices by turning each voice's slot into integer multiply and shift steps and
 * summing the results in 32-bit lanes. Build makes the term list, with the terms that lean left
 * ahead of those that lean right, so the kernels need no test per voice for the side. Run locates
 * each voice's first sample and picks a kernel from a table by processor support, channel count
 * and overflow mode. The vector kernels handle whole groups of samples and leave the remainder to
 * the portable one, so all of them must round and overflow alike.
 */
#include "CAudMixRoutine.h"

#include <cstdint>
#include <cstring>

#include "AudGainLaws.h"

#if defined(__x86_64__) || defined(__i386__)
#define FM_MIX_X86 1
#include <immintrin.h>
#define FM_AVX2 __attribute__((target("avx2")))
#endif

namespace {

using Term = CAudMixRoutine::Term;

// Every kernel sums samples [k0, k1) of the voices behind pVoice (one base
// pointer per term, sample 0 of the run) into pDest, indexed from sample 0.
// Terms [0, nLeft) put their full value left, the rest right.
struct SumArgs {
  const Term* pTerm;
  const SHORT* const* pVoice;
  int nTerms;
  int nLeft;
  void* pDest;
};

inline int32_t Saturate16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// Defines the arithmetic the vector kernels must match, and also finishes their last samples,
// which is why it takes a start index.
template <bool kStereo, bool kClip>
void SumPortable(const SumArgs& a, int64_t k0, int64_t k1) {
  for (int64_t k = k0; k < k1; ++k) {
    int32_t l = 0, r = 0;
    for (int i = 0; i < a.nLeft; ++i) {
      const Term& t = a.pTerm[i];
      // The arithmetic shift rounds towards minus infinity, not towards zero: -3 with multiplier 1
      // and shift 1 gives -2.
      int32_t v = (a.pVoice[i][k] * t.nMul) >> t.nShift;
      l += v;
      // The pan step works on the already rounded value, so the order of the two shifts matters. A
      // sample of 1000 with gain 3 >> 2 gives 750, and a pan of 1 >> 1 then gives 375.
      if constexpr (kStereo) r += (v * t.nPanMul) >> t.nPanShift;
    }
    // Empty in mono, where Build puts every term in the left group.
    for (int i = a.nLeft; i < a.nTerms; ++i) {
      const Term& t = a.pTerm[i];
      int32_t v = (a.pVoice[i][k] * t.nMul) >> t.nShift;
      r += v;
      l += (v * t.nPanMul) >> t.nPanShift;
    }
    // Only the final sum is limited, so voices may pass the 16-bit range on the way and cancel
    // out. A sum of 40000 is stored as 32767 with clipping and as -25536 without.
    if constexpr (kClip) {
      l = Saturate16(l);
      r = Saturate16(r);
    }
    if constexpr (kStereo)
      static_cast<DWORD*>(a.pDest)[k] = (DWORD)(uint16_t)l | (DWORD)(uint16_t)r << 16;
    else
      static_cast<SHORT*>(a.pDest)[k] = (SHORT)(uint16_t)l;
  }
}

#ifdef FM_MIX_X86

// ---- SSE2: 4 lanes of 32 bits -------------------------------------------

// The low 32 bits of a * b per lane (SSE2 has no 32-bit multiply-low).
inline __m128i MulLo32(__m128i a, __m128i b) {
  // The multiply reads only lanes 0 and 2, so a second one takes lanes 1 and 3 shifted down. It is
  // unsigned, but the low 32 bits of a product are the same for signed operands. The shuffles then
  // gather those low halves in lane order.
  __m128i p02 = _mm_mul_epu32(a, b);
  __m128i p13 = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(p02, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(p13, _MM_SHUFFLE(0, 0, 2, 0)));
}

// x * nMul for 8 samples as two vectors of 32-bit products: each lane holds
// the sample in both 16-bit halves, and the multiplier (nMul, 0) takes the
// low one.
inline void Term8Sse2(const SHORT* p, __m128i m, __m128i s, __m128i* lo, __m128i* hi) {
  // The multiplier must lie in 0 to 32767: madd reads signed 16-bit halves, and a larger value
  // would spill into the upper half or turn negative. The load is unaligned because a voice may
  // start at any sample.
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  *lo = _mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, x), m), s);
  *hi = _mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, x), m), s);
}

// Sign-extends the low 16 bits, so that the saturating pack that follows finds each value in range
// and leaves it alone: 40000 becomes -25536 and is stored as such.
inline __m128i Wrap16Sse2(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }

// Sums 16 samples per pass in four accumulators. With n = 37, two passes cover samples 0 to 31 and
// SumPortable does 32 to 36.
template <bool kClip>
void SumMonoSse2(const SumArgs& a, int64_t n) {
  int64_t k = 0;
  SHORT* pOut = static_cast<SHORT*>(a.pDest);
  for (; k + 16 <= n; k += 16) {
    __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0;
    for (int i = 0; i < a.nTerms; ++i) {
      const Term& t = a.pTerm[i];
      __m128i m = _mm_set1_epi32(t.nMul), s = _mm_cvtsi32_si128(t.nShift);
      __m128i v0, v1, v2, v3;
      Term8Sse2(a.pVoice[i] + k, m, s, &v0, &v1);
      Term8Sse2(a.pVoice[i] + k + 8, m, s, &v2, &v3);
      a0 = _mm_add_epi32(a0, v0);
      a1 = _mm_add_epi32(a1, v1);
      a2 = _mm_add_epi32(a2, v2);
      a3 = _mm_add_epi32(a3, v3);
    }
    if constexpr (!kClip) {
      a0 = Wrap16Sse2(a0);
      a1 = Wrap16Sse2(a1);
      a2 = Wrap16Sse2(a2);
      a3 = Wrap16Sse2(a3);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + k), _mm_packs_epi32(a0, a1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + k + 8), _mm_packs_epi32(a2, a3));
  }
  SumPortable<false, kClip>(a, k, n);
}

template <bool kClip>
inline void StoreFramesSse2(DWORD* p, __m128i l, __m128i r) {
  if constexpr (kClip) {
    __m128i s = _mm_packs_epi32(l, r);   // l0..l3 r0..r3, saturated
    // Moving the right half down and interleaving gives l0 r0 l1 r1 and so on, which puts left in
    // the low word of each frame.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi16(s, _mm_unpackhi_epi64(s, s)));
  } else {
    // Masking left keeps its sign bits out of the right word; the shift drops the upper bits of
    // right, so both sides wrap.
    __m128i lo = _mm_and_si128(l, _mm_set1_epi32(0xFFFF));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(lo, _mm_slli_epi32(r, 16)));
  }
}

template <bool kClip>
void SumStereoSse2(const SumArgs& a, int64_t n) {
  int64_t k = 0;
  DWORD* pOut = static_cast<DWORD*>(a.pDest);
  for (; k + 8 <= n; k += 8) {
    __m128i l0 = _mm_setzero_si128(), l1 = l0, r0 = l0, r1 = l0;
    // Adds the full value to the m pair and the pan share to the o pair. The second call below
    // swaps left and right, so the same code serves both groups.
    auto group = [&](int from, int to, __m128i& m0, __m128i& m1, __m128i& o0, __m128i& o1) {
      for (int i = from; i < to; ++i) {
        const Term& t = a.pTerm[i];
        __m128i v0, v1;
        Term8Sse2(a.pVoice[i] + k, _mm_set1_epi32(t.nMul), _mm_cvtsi32_si128(t.nShift), &v0, &v1);
        __m128i pm = _mm_set1_epi32(t.nPanMul), ps = _mm_cvtsi32_si128(t.nPanShift);
        m0 = _mm_add_epi32(m0, v0);
        m1 = _mm_add_epi32(m1, v1);
        o0 = _mm_add_epi32(o0, _mm_sra_epi32(MulLo32(v0, pm), ps));
        o1 = _mm_add_epi32(o1, _mm_sra_epi32(MulLo32(v1, pm), ps));
      }
    };
    group(0, a.nLeft, l0, l1, r0, r1);
    group(a.nLeft, a.nTerms, r0, r1, l0, l1);
    StoreFramesSse2<kClip>(pOut + k, l0, r0);
    StoreFramesSse2<kClip>(pOut + k + 4, l1, r1);
  }
  SumPortable<true, kClip>(a, k, n);
}

// ---- AVX2: 8 lanes of 32 bits ---------------------------------------------

FM_AVX2 inline __m256i Term8Avx2(const SHORT* p, __m256i m, __m128i s) {
  __m256i x = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  // Each lane holds the sample sign-extended; (nMul, 0) multiplies its low half.
  return _mm256_sra_epi32(_mm256_madd_epi16(x, m), s);
}

FM_AVX2 inline __m256i Wrap16Avx2(__m256i v) { return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16); }

template <bool kClip>
FM_AVX2 void SumMonoAvx2(const SumArgs& a, int64_t n) {
  int64_t k = 0;
  SHORT* pOut = static_cast<SHORT*>(a.pDest);
  for (; k + 32 <= n; k += 32) {
    __m256i a0 = _mm256_setzero_si256(), a1 = a0, a2 = a0, a3 = a0;
    for (int i = 0; i < a.nTerms; ++i) {
      const Term& t = a.pTerm[i];
      const SHORT* p = a.pVoice[i] + k;
      __m256i m = _mm256_set1_epi32(t.nMul);
      __m128i s = _mm_cvtsi32_si128(t.nShift);
      a0 = _mm256_add_epi32(a0, Term8Avx2(p, m, s));
      a1 = _mm256_add_epi32(a1, Term8Avx2(p + 8, m, s));
      a2 = _mm256_add_epi32(a2, Term8Avx2(p + 16, m, s));
      a3 = _mm256_add_epi32(a3, Term8Avx2(p + 24, m, s));
    }
    if constexpr (!kClip) {
      a0 = Wrap16Avx2(a0);
      a1 = Wrap16Avx2(a1);
      a2 = Wrap16Avx2(a2);
      a3 = Wrap16Avx2(a3);
    }
    // packs works within 128-bit halves: put the quarters back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + k),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(a0, a1), 0xD8));
    // Packing leaves the 64-bit quarters as a2 low, a3 low, a2 high, a3 high; 0xD8 selects 0, 2,
    // 1, 3 and so restores sample order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + k + 16),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(a2, a3), 0xD8));
  }
  SumPortable<false, kClip>(a, k, n);
}

template <bool kClip>
FM_AVX2 inline void StoreFramesAvx2(DWORD* p, __m256i l, __m256i r) {
  if constexpr (kClip) {
    // Clamping in 32-bit lanes instead of packing keeps the frames in order, with no permute
    // needed, and lets both modes share the merge below.
    const __m256i lo = _mm256_set1_epi32(-32768), hi = _mm256_set1_epi32(32767);
    l = _mm256_min_epi32(_mm256_max_epi32(l, lo), hi);
    r = _mm256_min_epi32(_mm256_max_epi32(r, lo), hi);
  }
  __m256i f = _mm256_or_si256(_mm256_and_si256(l, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(r, 16));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), f);
}

// Terms [from, to) over 16 samples from k: their full value into m0/m1, the
// pan share into o0/o1.
FM_AVX2 inline void GroupAvx2(const SumArgs& a, int from, int to, int64_t k, __m256i& m0, __m256i& m1, __m256i& o0,
                              __m256i& o1) {
  for (int i = from; i < to; ++i) {
    const Term& t = a.pTerm[i];
    const SHORT* p = a.pVoice[i] + k;
    __m256i m = _mm256_set1_epi32(t.nMul), pm = _mm256_set1_epi32(t.nPanMul);
    __m128i s = _mm_cvtsi32_si128(t.nShift), ps = _mm_cvtsi32_si128(t.nPanShift);
    __m256i v0 = Term8Avx2(p, m, s), v1 = Term8Avx2(p + 8, m, s);
    m0 = _mm256_add_epi32(m0, v0);
    m1 = _mm256_add_epi32(m1, v1);
    o0 = _mm256_add_epi32(o0, _mm256_sra_epi32(_mm256_mullo_epi32(v0, pm), ps));
    o1 = _mm256_add_epi32(o1, _mm256_sra_epi32(_mm256_mullo_epi32(v1, pm), ps));
  }
}

// Sums 16 frames per pass. The second GroupAvx2 call swaps the output pairs, because those terms
// give their full value to the right.
template <bool kClip>
FM_AVX2 void SumStereoAvx2(const SumArgs& a, int64_t n) {
  int64_t k = 0;
  DWORD* pOut = static_cast<DWORD*>(a.pDest);
  for (; k + 16 <= n; k += 16) {
    __m256i l0 = _mm256_setzero_si256(), l1 = l0, r0 = l0, r1 = l0;
    GroupAvx2(a, 0, a.nLeft, k, l0, l1, r0, r1);
    GroupAvx2(a, a.nLeft, a.nTerms, k, r0, r1, l0, l1);
    StoreFramesAvx2<kClip>(pOut + k, l0, r0);
    StoreFramesAvx2<kClip>(pOut + k + 8, l1, r1);
  }
  SumPortable<true, kClip>(a, k, n);
}

#endif  // FM_MIX_X86

using SumFn = void (*)(const SumArgs&, int64_t);

// Gives the portable kernel the signature the table needs, starting at sample 0.
template <bool kStereo, bool kClip>
void SumPortableAll(const SumArgs& a, int64_t n) {
  SumPortable<kStereo, kClip>(a, 0, n);
}

// [kernel][stereo][clip]
const SumFn kSum[3][2][2] = {
    {{SumPortableAll<false, false>, SumPortableAll<false, true>},
     {SumPortableAll<true, false>, SumPortableAll<true, true>}},
#ifdef FM_MIX_X86
    {{SumMonoSse2<false>, SumMonoSse2<true>}, {SumStereoSse2<false>, SumStereoSse2<true>}},
    {{SumMonoAvx2<false>, SumMonoAvx2<true>}, {SumStereoAvx2<false>, SumStereoAvx2<true>}},
#else
    {{nullptr, nullptr}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
#endif
};

}  // namespace

// Starts with an empty term list, so a Run before any Build writes zeros.
CAudMixRoutine::CAudMixRoutine()
    : m_aTerm{}, m_nTerms(0), m_nLeftTerms(0), m_nVoices(0), m_nChannels(1), m_kernel(BestKernel()), m_tail{} {}

BOOL CAudMixRoutine::IsKernelAvailable(Kernel kernel) {
  switch (kernel) {
    case kPortable: return TRUE;
#ifdef FM_MIX_X86
    case kSse2: return TRUE;
    case kAvx2: {
      static const BOOL bAvx2 = __builtin_cpu_supports("avx2") ? TRUE : FALSE;
      return bAvx2;
    }
#endif
    default: return FALSE;
  }
}

CAudMixRoutine::Kernel CAudMixRoutine::BestKernel() {
  if (IsKernelAvailable(kAvx2)) return kAvx2;
  if (IsKernelAvailable(kSse2)) return kSse2;
  return kPortable;
}

BOOL CAudMixRoutine::SetKernel(Kernel kernel) {
  if (!IsKernelAvailable(kernel)) return FALSE;
  m_kernel = kernel;
  return TRUE;
}

void CAudMixRoutine::Build(const DWORD* pSlots, int nVoices, int nChannels) {
  // The clamp keeps the term arrays, and the pointer array in Run, within their fixed size.
  m_nVoices = nVoices < 0 ? 0 : (nVoices > WaveMix::kMaxVoices ? WaveMix::kMaxVoices : nVoices);
  m_nChannels = nChannels == 1 ? 1 : 2;
  // Right-side terms are gathered from the end, then moved up behind the
  // left ones.
  Term aRight[WaveMix::kMaxVoices];
  int nLeft = 0, nRight = 0;
  for (int v = 0; v < m_nVoices; ++v) {
    // A slot holds the gain index in its upper 16 bits and the pan in its lower 16.
    int g = (int)(pSlots[v] >> 16), pan = (int)(pSlots[v] & 0xFFFF);
    if (g > 127) g = 127;
    if (pan > 127) pan = 127;
    if (g == 0) continue;
    // The voice number is kept in the term because skipped voices and the regrouping break the
    // link between list position and voice.
    Term t{v, 0, 0, 0, 0};
    AudVelGainStep(g, &t.nMul, &t.nShift);
    if (m_nChannels == 1) {
      m_aTerm[nLeft++] = t;
      continue;
    }
    // Reading 127 as 128 makes the far right mirror the far left, since 128 - 128 gives index 0. A
    // pan of 100 puts the full value right and uses curve index 28 for the left; a pan of 64 still
    // counts as left.
    int idx = pan == 127 ? 128 : pan;
    if (idx <= 64) {
      AudPanGainStep(idx, &t.nPanMul, &t.nPanShift);
      m_aTerm[nLeft++] = t;
    } else {
      AudPanGainStep(128 - idx, &t.nPanMul, &t.nPanShift);
      aRight[nRight++] = t;
    }
  }
  // Waits until the loop has ended, as the left count is not final before then.
  for (int i = 0; i < nRight; ++i) m_aTerm[nLeft + i] = aRight[i];
  m_nLeftTerms = nLeft;
  m_nTerms = nLeft + nRight;
}

void CAudMixRoutine::Run(void* pDest, const char* pLastVoice, LONG lVoiceBytes, LONG lSamples, BOOL bClip) {
  m_tail.pDest = pDest;
  m_tail.lVoiceBytes = lVoiceBytes;
  // The tail is recorded even for an empty run, but nothing is written to the destination.
  if (lSamples <= 0) return;
  const SHORT* apVoice[WaveMix::kMaxVoices];
  for (int i = 0; i < m_nTerms; ++i) {
    // Distance in bytes from the last sample of the last voice back to this voice's first sample.
    // With 3 voices, a stride of 400 and 100 samples, voice 0 starts 2 * 400 + 198 = 998 bytes
    // back and voice 2 starts 198 back. The 64-bit arithmetic keeps large strides from
    // overflowing.
    int64_t nBack = (int64_t)(m_nVoices - 1 - m_aTerm[i].nVoice) * lVoiceBytes + 2 * ((int64_t)lSamples - 1);
    apVoice[i] = reinterpret_cast<const SHORT*>(pLastVoice - nBack);
  }
  SumArgs a{m_aTerm, apVoice, m_nTerms, m_nLeftTerms, m_tail.pDest};
  kSum[m_kernel][m_nChannels == 2][bClip ? 1 : 0](a, lSamples);
}

void CAudMixRoutine::Run(WaveMix& block, int nChannels) {
  // The channel count is normalised as in Build before comparing; otherwise a count of 6, stored
  // as 2, would force a rebuild on every run.
  if (block.bChanged || block.nVoices != m_nVoices || (nChannels == 1 ? 1 : 2) != m_nChannels)
    Build(block.pSlots, block.nVoices, nChannels);
  block.bChanged = 0;
  Run(block.pDest, block.pLastVoice, block.lVoiceBytes, block.lSamples, block.bClip);
}
