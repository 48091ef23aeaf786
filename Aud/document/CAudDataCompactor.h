// Rewrites the audio a song's clips really use into one new wave file and
// points the clips at it: each used stretch of each file once (stretches
// used by several clips are merged first). The same pass converts the
// project between 16 and 24 bits (optionally dithered) and writes the audio
// of a bundle. One compaction at a time, on the user-interface thread with
// playback stopped; the state is process-wide.
//
// Create..., then Write for every clip, then Close (or Abort). A bundle's
// compaction keeps the clips' own lists until EndBundle gives them back.
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CAudEvent;
class CAudEventImp;

class CAudDataCompactor {
 public:
  // A compaction into a new file of the driver's file system; external
  // files' audio is copied only with bIncludeExternal. FALSE while one is
  // open, or when a file of the project has that path (compared without
  // regard to case).
  static BOOL CreateFileA(LPCSTR pszPath, BOOL bIncludeExternal);
  // A conversion to nBits (16 or 24), external files included.
  static BOOL CreateForBitDepth(LPCSTR pszPath, int nBits, BOOL bDither);
  // A bundle's audio: a new RIFF WAVE file on the disk, external files
  // included.
  static BOOL CreateBundle(LPCSTR pszPath);
  // Collects a clip; FALSE when no compaction is open.
  static BOOL Write(CAudEvent* pEvent);
  // Writes the new file and points the collected clips into it. FALSE,
  // with no clip touched and the new file gone, when a format cannot be
  // read, a file cannot be made, opened, read or written whole, or the user
  // cancels; the last error holds the file system's code. Outside a bundle
  // the new file is made durable on a thread after Close returns: until
  // Settle, the old files stay and the clips can be put back on them.
  static BOOL Close();
  // Waits until the last compaction's new file is on the disk. S_OK then
  // (the old files the clips left are released) or when none is pending;
  // AUDERR_WRITE, the last error, when the disk failed it: every region
  // moved reads its old file again and the new file is gone. Either way
  // the listener set for the run is called once, with that result. Call it
  // before anything that must not precede durability: a song naming the
  // new file saved, a file it replaced removed, a clip copied, the song
  // closed.
  static HRESULT Settle();
  // Whether a compaction's new file waits to be made durable; whether
  // Settle would return at once.
  static BOOL IsPending();
  static BOOL IsDurable();
  // What Settle calls once, for the run now pending (the user-interface
  // thread, which calls Settle).
  static void SetSettleListener(std::function<void(HRESULT)> fn);
  // A region list going away: a pending run does not put it back.
  static void ForgetEvent(CAudEventImp* pImp);
  // FALSE outside a bundle's compaction; else the collected clips get their
  // own lists back.
  static BOOL EndBundle();
  // Ends the compaction without writing.
  static void Abort();
  static BOOL IsOpen();
};
