// The summing routine of one mixer output: sums 16-bit voices into one mono
// or stereo block of 16-bit samples with a gain and a pan per voice, exactly:
//   term t = floor(x * G[g]), G[g] = M * 2^-S, the first velocity curve
//   mono: acc += t
//   stereo, idx = pan (127 reads as 128): idx <= 64 puts t left and
//     floor(t * a_idx) right, idx > 64 puts t right and floor(t * a_(128-idx))
//     left, a_k the first pan curve's lesser gain
//   32-bit sums saturate to 16 bits (clip) or keep their low 16 bits (wrap).
// Built from the voices' slots into a list of (multiply, shift) terms,
// rebuilt only when they change; no code is generated, and the run has no
// branches or calls per sample. The sums are vectorised where the processor
// allows (SSE2, AVX2), chosen once at run time.
#pragma once

#include "WaveMix.h"
#include "win32/Win32Types.h"

// Where a run stores and the stride it walks between voices.
struct CAudMixTail {
  void* pDest;
  LONG lVoiceBytes;
};

class CAudMixRoutine {
 public:
  enum Kernel { kPortable, kSse2, kAvx2 };

  CAudMixRoutine();

  // Builds the terms of nVoices voices (at most 64) from their slots for a
  // mono (1) or stereo (2) output. Gain indices above 127 and pans above
  // 127 are clamped; voices of gain 0 add nothing and are left out.
  void Build(const DWORD* pSlots, int nVoices, int nChannels);

  // Sums nSamples samples. pLastVoice is the last sample of the last voice;
  // voice v lies (nVoices - 1 - v) * lVoiceBytes before it. Mono writes
  // nSamples 16-bit words, stereo nSamples 32-bit frames (left low).
  void Run(void* pDest, const char* pLastVoice, LONG lVoiceBytes, LONG lSamples, BOOL bClip);
  // Runs over a block, rebuilding first when it is marked changed or its
  // voice count differs from the one built; clears the mark.
  void Run(WaveMix& block, int nChannels);

  // The kernel in use: the best the processor has unless one was chosen.
  Kernel GetKernel() const { return m_kernel; }
  // FALSE (and nothing changes) for a kernel the processor lacks.
  BOOL SetKernel(Kernel kernel);
  static BOOL IsKernelAvailable(Kernel kernel);
  static Kernel BestKernel();

  int GetNumTerms() const { return m_nTerms; }
  CAudMixTail* GetTail() { return &m_tail; }

  struct Term {
    int nVoice;
    int nMul, nShift;        // t = (x * nMul) >> nShift
    int nPanMul, nPanShift;  // the other side gets (t * nPanMul) >> nPanShift
  };

 private:
  // Terms whose full value goes left come first (all of them in mono).
  Term m_aTerm[WaveMix::kMaxVoices];
  int m_nTerms;
  int m_nLeftTerms;
  int m_nVoices;
  int m_nChannels;
  Kernel m_kernel;
  CAudMixTail m_tail;
};
