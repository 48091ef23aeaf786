// One open play-list entry's player: the controller opens, plays, stops,
// seeks and shows time through this interface without knowing the kind.
// Positions are percentages of the entry's length (0..100).
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CMediaFile {
public:
  virtual ~CMediaFile() = default;

  virtual BOOL Open() = 0;
  virtual BOOL Close() = 0;
  virtual BOOL Play() = 0;
  virtual BOOL Stop() = 0;
  // Seeks to the percentage of the length.
  virtual BOOL Scan(int nPosition) = 0;
  // The time at a position, as the time display shows it.
  virtual std::string TimeTextAt(int nPosition) = 0;
  // The current time; *pnPosition gets the current position (left alone
  // when the length is not known).
  virtual std::string CurrentTimeText(int* pnPosition) = 0;
  virtual BOOL FindMediaLength() = 0;
  // Milliseconds.
  virtual LONG FindCurrentPosition() = 0;
  virtual LONG GetMediaLength() const = 0;

  void SetIsWave(BOOL bWave) { m_bIsWave = bWave; }
  BOOL GetIsWave() const { return m_bIsWave; }
  // Sequence players: TRUE hours:minutes:seconds:frames, FALSE measure:beat:tick.
  BOOL m_bTimeFormat = TRUE;

protected:
  BOOL m_bIsWave = FALSE;
};
