// What a plug-in source pin or the plug-in renderer reads: samples over a
// range [first, end) of the source's own frames, interleaved by channel.
// 16-bit reads give signed 16-bit words, float reads values in [-1, 1).
#pragma once

#include "win32/Win32Types.h"

class CAudioSource {
 public:
  CAudioSource(LONG first, LONG end) : m_lFirst(first), m_lEnd(end) {}
  virtual ~CAudioSource() = default;
  CAudioSource(const CAudioSource&) = delete;
  CAudioSource& operator=(const CAudioSource&) = delete;

  LONG GetFirst() const { return m_lFirst; }
  LONG GetEnd() const { return m_lEnd; }
  LONG GetDuration() const { return m_lEnd - m_lFirst; }

  virtual BOOL GetWaveData(LONG first, LONG end, char* buffer) = 0;
  virtual BOOL GetWaveDataFloat(LONG first, LONG end, float* buffer) = 0;
  virtual int GetNumChannels() = 0;

 protected:
  LONG m_lFirst;
  LONG m_lEnd;
};
