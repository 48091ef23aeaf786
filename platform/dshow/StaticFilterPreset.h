// The factory presets a filter offers: a list of named settings it applies
// itself. Hosts list the names and apply one by its index.
#pragma once

#include "win32/Guid.h"
#include "win32/Unknown.h"
#include "win32/Win32Types.h"

// {36A22460-0CC9-11D0-8574-00A0C9053912}
inline constexpr IID IID_IStaticFilterPreset = {0x36A22460, 0x0CC9, 0x11D0, {0x85, 0x74, 0x00, 0xA0, 0xC9, 0x05, 0x39, 0x12}};

class IStaticFilterPreset : public IUnknown {
 public:
  virtual HRESULT GetCount(int* count) = 0;
  // Callers pass 256 characters.
  virtual HRESULT GetName(int index, WCHAR* buffer, int bufferChars) = 0;
  virtual HRESULT Apply(int index) = 0;
};
