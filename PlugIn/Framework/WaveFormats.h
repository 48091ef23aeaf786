// The stream formats the effects take: 16-bit PCM (tag 1) or 32-bit IEEE
// float (tag 3), interleaved channels.
#pragma once

#include "mme/MmReg.h"

inline WAVEFORMATEX WaveFormat(int rate, bool isFloat, int channels = 1) {
  WAVEFORMATEX f{};
  f.wFormatTag = isFloat ? 3 : 1;
  f.nChannels = (WORD)channels;
  f.nSamplesPerSec = (DWORD)rate;
  f.wBitsPerSample = isFloat ? 32 : 16;
  f.nBlockAlign = (WORD)(channels * f.wBitsPerSample / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  return f;
}
