// A chunk of a song file that this build read but cannot use (audio, effects,
// video and plug-in data while their owners are absent). The song keeps its
// body as the file held it and the writer puts it back in its place, so that
// a load and a save never lose it. Once the part of the system that owns the
// chunk reads it at load time, no such copy is made.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

struct SeqKeptChunk {
  BYTE nId = 0;
  // The body; for a track's chunk without its leading track number, which
  // the writer puts back from the track it belongs to now.
  std::vector<BYTE> body;
};
