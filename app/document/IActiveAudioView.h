// The active audio view as the song's commands see it: the waveform view
// whose frame is the program's active window, or none. Its activation sets
// it and its deactivation (to another view) and its destruction clear it.
#pragma once

#include <utility>
#include <vector>

#include "win32/Win32Types.h"

class CTarvelinDoc;

class IActiveAudioView {
 public:
  // The song the view shows.
  virtual CTarvelinDoc* GetAudioViewDoc() const = 0;
  // The view's Now, in samples of the song's audio.
  virtual LONG GetNowSample() const = 0;
  // The ruler's time format: 0 measure:beat:tick, 1 h:m:s:f, 2 samples.
  virtual int GetRulerFormat() const = 0;
  // Pulse markers over the lanes (sample ranges), and their removal.
  virtual void ShowPulses(const std::vector<std::pair<LONG, LONG>>& pulses) = 0;
  virtual void HidePulses() = 0;

  static IActiveAudioView* Get();
  static void Set(IActiveAudioView* pView);

 protected:
  ~IActiveAudioView() = default;
};
