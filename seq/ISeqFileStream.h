// The byte stream of a song file as the song model's records read and write
// it. The song-file code hands its file object in through this interface.
#pragma once

#include "win32/Win32Types.h"

class ISeqFileStream {
 public:
  // Returns the number of bytes that arrived (fewer at the end of the file).
  virtual UINT Read(void* p, UINT n) = 0;
  // A writer's failure passes as the file object's own exception.
  virtual void Write(const void* p, UINT n) = 0;

 protected:
  ~ISeqFileStream() = default;
};
