// What an envelope tells the collection that holds it (the driver's): a
// point was added at a sample.
#pragma once

#include "win32/Win32Types.h"

class CAutomationTrack;

class IAutomationColl {
 public:
  virtual void OnPointAdded(CAutomationTrack* pTrack, LONG lSample) = 0;

 protected:
  ~IAutomationColl() = default;
};
