// The audio view's window-layout record as it is stored (little-endian,
// 32-bit fields): the frame's placement (44 bytes), the time format, the
// vertical and horizontal scales (floats), the snap grid length and the
// ticks per quarter it was measured in, the snap flags, the number of shown
// tracks n, the tool id, the label pane's scale mode and the snap mode (84
// bytes in all), then the n track numbers in ascending order. The older
// record keeps the scales as integer numerator and denominator pairs and
// has no label or snap mode; it reads into the same fields. A reader
// checks everything before it hands anything out, so a damaged record
// changes nothing.
#pragma once

#include <vector>

#include "AfxFrame.h"
#include "win32/Win32Types.h"

class CFile;

struct CAudioLayoutRecord {
  static constexpr DWORD kHeadSize = 84;
  static constexpr DWORD kMaxTracks = 256;
  enum { FlagSnap = 1, FlagZeroCrossing = 2 };

  WINDOWPLACEMENT placement{};
  LONG nTimeFormat = 0;
  float fVertScale = 1000.0f;
  float fHorzScale = 1000.0f;
  LONG nGridLength = -1;
  LONG nTicksPerQuarter = 0;
  DWORD dwFlags = 0;
  LONG nToolId = 9;
  LONG nLabelMode = 0;
  LONG nSnapMode = 0;
  std::vector<int> tracks;

  // The stored bytes; FALSE when the stream fails.
  BOOL Write(CFile* pFile) const;
  // The record of nLength bytes; FALSE (and the record unchanged) when the
  // length is not 84 + 4n for a count n of at most 256, or the bytes end
  // early.
  BOOL Read(CFile* pFile, DWORD nLength);
  BOOL ReadOld(CFile* pFile, DWORD nLength);
  // The grid length in a song of nSongTicks ticks per quarter: the stored
  // length scaled by the two ticks per quarter; -1 (snap to event edges)
  // stays -1, and a record without a ticks per quarter leaves nCurrent.
  LONG GridLengthFor(int nSongTicks, LONG nCurrent) const;
};
