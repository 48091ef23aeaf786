/*
 * Keeps the filter's stream pins in a list guarded by m_cStateLock, where a pin's position is its
 * GetPin index, and deletes those still listed when the filter goes.
 */
#include "CSource.h"

#include <algorithm>

#include "CSourceStream.h"

CSource::CSource(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr)
    : CBaseFilter(name, outer, &m_cStateLock, clsid, hr) {}

CSource::~CSource() {
  // Pins remove themselves as they are deleted.
  while (!m_paStreams.empty()) delete m_paStreams.back();
}

int CSource::GetPinCount() {
  CAutoLock lock(&m_cStateLock);
  return (int)m_paStreams.size();
}

CBasePin* CSource::GetPin(int n) {
  CAutoLock lock(&m_cStateLock);
  return n >= 0 && n < (int)m_paStreams.size() ? m_paStreams[(size_t)n] : nullptr;
}

HRESULT CSource::AddPin(CSourceStream* pin) {
  CAutoLock lock(&m_cStateLock);
  m_paStreams.push_back(pin);
  return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream* pin) {
  CAutoLock lock(&m_cStateLock);
  auto it = std::find(m_paStreams.begin(), m_paStreams.end(), pin);
  if (it == m_paStreams.end()) return S_FALSE;
  // Later pins move down: removing pin 0 of three makes pin 1 the new pin 0.
  m_paStreams.erase(it);
  return S_OK;
}
