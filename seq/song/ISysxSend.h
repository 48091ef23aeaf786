// The caller's view of a bank being sent: progress, and a way to cancel.
#pragma once

#include "win32/Win32Types.h"

class ISysxSend {
 public:
  // Bytes sent so far; FALSE cancels (between packets).
  virtual BOOL OnCheckContinue(DWORD dwBytesSent) = 0;

 protected:
  ~ISysxSend() = default;
};
