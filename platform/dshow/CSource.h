// A source filter: a list of output pins (CSourceStream) that add
// themselves when they are made and are freed with the filter.
#pragma once

#include <vector>

#include "CBaseFilter.h"

class CSourceStream;

class CSource : public CBaseFilter {
 public:
  CSource(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr = nullptr);
  ~CSource() override;

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  HRESULT AddPin(CSourceStream* pin);
  HRESULT RemovePin(CSourceStream* pin);
  CCritSec* pStateLock() { return &m_cStateLock; }

 protected:
  CCritSec m_cStateLock;
  std::vector<CSourceStream*> m_paStreams;   // owned
};
