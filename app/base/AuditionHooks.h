// What an audition needs around it: the dialog that started it, told once
// playback runs, and the transport that plays the song. The program's
// transport installs its own; without one the engine's transport is used.
#pragma once

#include "win32/Win32Types.h"

class CSeq;

class IAuditionDone {
 public:
  // Playback has started: the dialog re-enables its "Audition" button
  // (now labelled "Stop").
  virtual void OnAuditionDone() = 0;

 protected:
  ~IAuditionDone() = default;
};

class IAuditionTransport {
 public:
  virtual BOOL Play(CSeq* pSeq) = 0;
  virtual BOOL IsPlaying() = 0;
  // Lets the transport find the end of the song (it may stop playback).
  virtual void Poll() = 0;
  // Ends the playing early (the user pressed Stop).
  virtual void Stop() {}

 protected:
  ~IAuditionTransport() = default;
};
