#include "CEffect.h"

#include <new>

#include "AudError.h"
#include "CAudAdviseSink.h"
#include "CFpuScope.h"
#include "IFxOutputBus.h"
#include "com/ObjBase.h"

namespace sonadrive {

CEffect* CEffect::Create(REFCLSID clsid, HRESULT* phr) {
  HRESULT hr = S_OK;
  CEffect* e = nullptr;
  // Class ids come from song files: only a registered audio effect may be
  // created, never an arbitrary server.
  if (!CAudAdviseSink::IsEffectClass(clsid)) hr = REGDB_E_CLASSNOTREG;
  if (SUCCEEDED(hr)) {
    e = new (std::nothrow) CEffect(clsid);
    if (!e) hr = E_OUTOFMEMORY;
  }
  if (SUCCEEDED(hr)) {
    // A plug-in may change the floating-point environment while it loads
    // or answers; ours comes back afterwards.
    CFpuScope fpu(false);
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&e->m_pFilter);
    if (SUCCEEDED(hr) && !e->m_pFilter) hr = E_NOINTERFACE;
    IEnumPins* pins = nullptr;
    if (SUCCEEDED(hr)) hr = e->m_pFilter->EnumPins(&pins);
    IPin* two[2] = {nullptr, nullptr};
    if (SUCCEEDED(hr) && pins) {
      ULONG got = 0;
      hr = pins->Next(2, two, &got);
      pins->Release();
      // A filter without exactly an input and an output first cannot sit in
      // a chain.
      if (SUCCEEDED(hr) && (got < 2 || !two[0] || !two[1])) hr = VFW_E_NO_ACCEPTABLE_TYPES;
    } else if (SUCCEEDED(hr)) {
      hr = E_UNEXPECTED;
    }
    if (SUCCEEDED(hr)) {
      PIN_DIRECTION d0 = PINDIR_INPUT, d1 = PINDIR_INPUT;
      hr = two[0]->QueryDirection(&d0);
      if (SUCCEEDED(hr)) hr = two[1]->QueryDirection(&d1);
      if (SUCCEEDED(hr) && d0 == d1) hr = VFW_E_NO_ACCEPTABLE_TYPES;
      if (SUCCEEDED(hr)) {
        e->m_pIn = d0 == PINDIR_OUTPUT ? two[1] : two[0];
        e->m_pOut = d0 == PINDIR_OUTPUT ? two[0] : two[1];
        two[0] = two[1] = nullptr;
      }
    }
    for (IPin* p : two)
      if (p) p->Release();
  }
  if (phr) *phr = hr;
  if (FAILED(hr)) {
    delete e;
    AudFail(hr);
    return nullptr;
  }
  return e;
}

CEffect::~CEffect() {
  CFpuScope fpu(false);
  if (m_pIn) m_pIn->Release();
  if (m_pOut) m_pOut->Release();
  if (m_pFilter) m_pFilter->Release();
}

BOOL CEffect::WantsOutputBus() const {
  IFxOutputBus* b = nullptr;
  CFpuScope fpu(false);
  if (!m_pFilter || FAILED(m_pFilter->QueryInterface(IID_IFxOutputBus, (void**)&b)) || !b) return FALSE;
  b->Release();
  return TRUE;
}

void CEffect::SetOutputBus(int nBus) const {
  IFxOutputBus* b = nullptr;
  CFpuScope fpu(false);
  if (!m_pFilter || FAILED(m_pFilter->QueryInterface(IID_IFxOutputBus, (void**)&b)) || !b) return;
  b->SetOutputBus(nBus);
  b->Release();
}

}  // namespace sonadrive
