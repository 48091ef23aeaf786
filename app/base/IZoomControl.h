// A zoom control of an editing frame as the views that own the zoom see it:
// they show their zoom on it (the console kit's zoom fader implements it).
#pragma once

#include "win32/Win32Types.h"

class IZoomControl {
 public:
  // Shows a value as it is; with bNotify the control's owner hears of it.
  virtual void SetPos(float fValue, BOOL bNotify) = 0;
  virtual float GetPos() const = 0;

 protected:
  ~IZoomControl() = default;
};
