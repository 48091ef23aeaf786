// The caller's view of a bank being received: progress, and the end.
#pragma once

#include "win32/Win32Types.h"

class ISysxReceive {
 public:
  // Asked over and over while the dump arrives: the result so far (which
  // the caller may set before it ends the receive: 0 keep, 1 cancelled),
  // the bytes received and the memory left. FALSE ends the receive.
  virtual BOOL OnCheckContinue(int* pnResult, DWORD dwBytesReceived, DWORD dwMemoryLeft) = 0;

 protected:
  ~ISysxReceive() = default;
};
