// The face of an audio plug-in made with the plug-in library, as the engine
// sees it. The engine asks an effect for it; without it the effect is run in
// one pass and told nothing about passes.
#pragma once

#include "dshow/PropPages.h"

extern const IID IID_ITarvelinPlugIn;   // {F7FDEB83-B94C-11CF-BBF8-00AA00A8658E}

class ITarvelinPlugIn : public ISpecifyPropertyPages {
 public:
  // Passes over the material the effect needs offline (a plain count).
  virtual int GetPassCount() = 0;
  // Before every pass over a part: the pass from 0, the part's first frame
  // in track time and its length in frames. The result is not looked at.
  virtual BOOL BeginPass(int pass, long start, long length) = 0;
  virtual int GetStateSize() = 0;
  virtual BOOL GetState(void* buffer, int size) = 0;
  virtual BOOL SetState(const void* buffer, int size) = 0;
  virtual BOOL IsFormatSupported(const WAVEFORMATEX* format) = 0;
  virtual BOOL SetFormat(const WAVEFORMATEX* format) = 0;
  virtual BOOL StartStreaming() = 0;
  // After the input ended: up to room frames of decaying output; FALSE when
  // the tail is over (the buffer untouched).
  virtual BOOL GetTail(void* buffer, int room, int* written) = 0;
  virtual BOOL StopStreaming() = 0;
};
