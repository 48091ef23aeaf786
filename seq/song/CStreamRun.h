// One read of what a walk over a clip's records needs, for walks that run
// every tick (the console's chase): the records themselves, their times
// relative to the clip's start, how many, the start and the edit serial
// (see CStream::GetEditSerial). The records pointer holds until the clip's
// store next changes (on another thread than its writer: while a
// CStream::ReadGuard is open).
#pragma once

#include "CEvent.h"
#include "win32/Win32Types.h"

class CStream;

struct SStreamRecordRun {
  const CEvent* pRecords;
  int nCount;
  LONG nStart;
  DWORD nSerial;
};

SStreamRecordRun GetStreamRecordRun(const CStream* pClip);
