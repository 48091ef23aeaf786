// Wraps an edit of the playing song: playback (and recording) stop when the
// guard is made and start again from the song's new Now when it goes.
#pragma once

#include "win32/Win32Types.h"

class CSeq;

class CPlaybackSuspend {
public:
  explicit CPlaybackSuspend(CSeq* pSeq);
  ~CPlaybackSuspend();
  CPlaybackSuspend(const CPlaybackSuspend&) = delete;
  CPlaybackSuspend& operator=(const CPlaybackSuspend&) = delete;

private:
  BOOL m_bWasPlaying = FALSE;
  BOOL m_bWasRecording = FALSE;
};
