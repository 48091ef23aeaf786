// The one thing a wave file asks of the document that opens it: to take the
// file's rate and depth. The document's first accepted value fixes its
// format; a file whose format it refuses cannot join it.
#pragma once

#include "win32/Win32Types.h"

class IAudFormatOwner {
 public:
  virtual BOOL SetSampleRate(LONG lRate, BOOL bForce) = 0;
  virtual BOOL SetBitDepth(int nBits, BOOL bForce) = 0;

 protected:
  ~IAudFormatOwner() = default;
};
