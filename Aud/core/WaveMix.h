// The block that one mixer output hands its summing routine: what to sum,
// where from and where to, and the voice list. Copied whole by assignment.
#pragma once

#include "win32/Win32Types.h"

class CAudMixRoutine;
struct CAudMixTail;

struct WaveMix {
  static constexpr int kMaxVoices = 64;
  // A voice entry of all ones marks a silent voice.
  static constexpr DWORD kSilentVoice = 0xFFFFFFFF;

  LONG lSamples;             // samples per voice to mix
  LONG lVoiceBytes;          // from one voice buffer to the next
  const char* pLastVoice;    // the current sample of the last voice
  void* pDest;               // 16-bit samples (mono) or 32-bit frames (stereo)
  LONG nVoices;              // voices in use
  LONG bChanged;             // the routine must be rebuilt before the next integer mix
  LONG bClip;                // saturate the sums (ClipMix when the mixer was reset)
  CAudMixTail* pTail;        // the routine's store step, written before every run
  CAudMixRoutine* pRoutine;  // this output's summing routine
  DWORD* pSlots;             // this output's gain/pan slots, one per voice:
                             // gain index in bits 31..16, pan 0..127 in 15..0
  DWORD adwVoice[kMaxVoices];  // velocity in bits 31..16, track number in 15..0
};
