// One MIDI Machine Control message being built: F0 7F <device> 06, the
// command bytes, F7 (added when it is sent). At most 64 bytes; appends
// beyond that do nothing.
#pragma once

#include <initializer_list>

#include "win32/Win32Types.h"

class CSeq;

class CMmcMessage {
 public:
  enum { MaxBytes = 64, AllCall = 0x7F };
  // bToUnit: addressed to the song's MMC unit (when it lies in 0..126),
  // else to every device (all-call).
  CMmcMessage(CSeq* pSeq, BOOL bToUnit);

  void Append(int nByte);
  void Append(std::initializer_list<int> bytes);
  // The 5-byte time field of a tick: hours with the frame-rate bits,
  // minutes, seconds, frames, subframes 0. With the pre-roll the time moves
  // back by whole seconds (not below zero) and the frames become 0.
  void AppendTime(LONG lTick, int nPreRollTenths);

  const BYTE* Data() const { return m_Data; }
  int Size() const { return m_nCount; }
  CSeq* Song() const { return m_pSeq; }

 private:
  int m_nCount;
  BYTE m_Data[MaxBytes];
  CSeq* m_pSeq;
};
