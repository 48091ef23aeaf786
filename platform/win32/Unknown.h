// The base of every interface that crosses a library boundary: reference
// counting and asking an object for another of its interfaces. The slot
// order (QueryInterface, AddRef, Release) is part of every such contract.
#pragma once

#include "Guid.h"
#include "Win32Types.h"

class IUnknown {
public:
  virtual HRESULT QueryInterface(REFIID iid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  ~IUnknown() = default;
};

extern const IID IID_IUnknown;   // {00000000-0000-0000-C000-000000000046}
