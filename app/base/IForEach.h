// The callbacks of the selection's iterations. Each returns one of the codes
// its iteration understands (ForEachCode); no other.
#pragma once

#include "win32/Win32Types.h"

class CTrkEvtSelection;
class CStream;
class CTrack;

enum ForEachCode {
  FOREACH_NEXT = 0,
  FOREACH_REMOVED = 1,  // the item was removed (the same index comes next)
  FOREACH_STOP = 2,     // the iteration ends and returns FALSE
  FOREACH_SKIP_CLIP = 3,
  FOREACH_CHANGED = 4,  // changed in place; the clip is sorted afterwards
};

class IForEachEvent {
 public:
  virtual int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) = 0;

 protected:
  ~IForEachEvent() = default;
};

class IForEachStream {
 public:
  virtual int OnStream(CTrkEvtSelection* pSel, CStream* pClip) = 0;

 protected:
  ~IForEachStream() = default;
};

class IForEachTrack {
 public:
  virtual int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) = 0;

 protected:
  ~IForEachTrack() = default;
};

class IForEachTempo {
 public:
  virtual int OnTempo(CTrkEvtSelection* pSel, int nIndex) = 0;

 protected:
  ~IForEachTempo() = default;
};

class IForEachMeter {
 public:
  virtual int OnMeter(CTrkEvtSelection* pSel, int nIndex) = 0;

 protected:
  ~IForEachMeter() = default;
};

class IForEachMarker {
 public:
  virtual int OnMarker(CTrkEvtSelection* pSel, int nIndex) = 0;

 protected:
  ~IForEachMarker() = default;
};
