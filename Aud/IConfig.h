// A wave-device driver's settings: the one operation after IUnknown's three.
#pragma once

#include "com/Unknwn.h"

typedef struct HWND__* HWND;

class IConfig : public IUnknown {
public:
  // Shows the driver's settings dialog over parent; 0 when done.
  STDMETHOD(UserConfigure)(HWND parent) = 0;

protected:
  ~IConfig() = default;
};
