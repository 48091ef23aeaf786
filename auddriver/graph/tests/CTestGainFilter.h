// Test effects of our own: an in-place transform that halves float audio,
// one that also asks to know its main bus, and a filter of one pin that no
// chain may take. Tests register them in the sandbox's registry and filter
// mapper as audio effects (never installed).
#pragma once

#include <atomic>
#include <new>

#include <string>

#include "CAudMediaSample.h"
#include "com/ObjBase.h"
#include "IFxOutputBus.h"
#include "dshow/CTransInPlaceFilter.h"

namespace graphtest {

inline const CLSID CLSID_TestGainHalf = {0x5E1D0C10, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x40}};
inline const CLSID CLSID_TestBusGain = {0x5E1D0C11, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x41}};
inline const CLSID CLSID_TestOnePin = {0x5E1D0C12, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x42}};

class CTestGainFilter : public CTransInPlaceFilter, public sonadrive::IFxOutputBus {
 public:
  CTestGainFilter(REFCLSID clsid, HRESULT* hr) : CTransInPlaceFilter("Gain 0.5", nullptr, clsid, hr), m_clsid(clsid) {
    ++Live();
  }
  ~CTestGainFilter() override { --Live(); }
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    if (iid == sonadrive::IID_IFxOutputBus && m_clsid == CLSID_TestBusGain)
      return GetInterface(static_cast<sonadrive::IFxOutputBus*>(this), out);
    return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, out);
  }
  HRESULT SetOutputBus(int nBus) override {
    m_nBus = nBus;
    return S_OK;
  }
  int m_nBus = -1;
  std::atomic<long> m_nBlocks{0};
  static std::atomic<int>& Live() {
    static std::atomic<int> n{0};
    return n;
  }

 protected:
  HRESULT CheckInputType(const CMediaType* pmt) override {
    const WAVEFORMATEX* wf = pmt->FormatType() && *pmt->FormatType() == FORMAT_WaveFormatEx
                                 ? reinterpret_cast<const WAVEFORMATEX*>(pmt->Format())
                                 : nullptr;
    return wf && wf->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && wf->wBitsPerSample == 32 ? S_OK : S_FALSE;
  }
  HRESULT Transform(IMediaSample* s) override {
    ++m_nBlocks;
    if (IsDeferredZerofill(s)) return S_OK;
    BYTE* p = nullptr;
    s->GetPointer(&p);
    float* f = reinterpret_cast<float*>(p);
    for (long i = 0, n = s->GetActualDataLength() / 4; i < n; i++) f[i] *= 0.5f;
    return S_OK;
  }

 private:
  CLSID m_clsid;
};

// A filter with one input pin only.
class CTestOnePin : public CTransInPlaceFilter {
 public:
  explicit CTestOnePin(HRESULT* hr) : CTransInPlaceFilter("One pin", nullptr, CLSID_TestOnePin, hr) {}
  int GetPinCount() override { return 1; }

 protected:
  HRESULT CheckInputType(const CMediaType*) override { return S_OK; }
  HRESULT Transform(IMediaSample*) override { return S_OK; }
};

// Registers the class in the filter mapper's legacy category with an input
// of inMajor and an output of outMajor (GUID_NULL: that pin is left out);
// S_OK or the mapper's failure.
inline HRESULT RegisterTestFilter(REFCLSID clsid, const char* pszName, const GUID& inMajor, const GUID& outMajor,
                                  DWORD dwMerit = MERIT_NORMAL) {
  IFilterMapper2* m = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2, (void**)&m);
  if (FAILED(hr)) return hr;
  const std::string n(pszName);
  const std::u16string w(n.begin(), n.end());
  const REGPINTYPES in{&inMajor, &GUID_NULL}, out{&outMajor, &GUID_NULL};
  REGFILTERPINS pins[2];
  ULONG count = 0;
  if (inMajor != GUID_NULL) pins[count++] = {u"In", FALSE, FALSE, FALSE, FALSE, nullptr, nullptr, 1, &in};
  if (outMajor != GUID_NULL) pins[count++] = {u"Out", FALSE, TRUE, FALSE, FALSE, nullptr, nullptr, 1, &out};
  REGFILTER2 rf{1, dwMerit, count, pins};
  hr = m->RegisterFilter(clsid, w.c_str(), nullptr, &CLSID_LegacyAmFilterCategory, nullptr, &rf);
  m->Release();
  return hr;
}

// Lists the class as an audio effect in the filter mapper (where the driver
// finds its effect filters: an audio input and an audio output).
inline HRESULT RegisterTestEffect(REFCLSID clsid, const char* pszName) {
  return RegisterTestFilter(clsid, pszName, MEDIATYPE_Audio, MEDIATYPE_Audio);
}

// Makes the test effect of the class.
inline HRESULT CreateTestEffect(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = S_OK;
  CBaseFilter* f = nullptr;
  if (clsid == CLSID_TestOnePin)
    f = new (std::nothrow) CTestOnePin(&hr);
  else if (clsid == CLSID_TestGainHalf || clsid == CLSID_TestBusGain)
    f = new (std::nothrow) CTestGainFilter(clsid, &hr);
  else
    return CLASS_E_CLASSNOTAVAILABLE;
  if (!f) return E_OUTOFMEMORY;
  f->NonDelegatingAddRef();
  if (SUCCEEDED(hr)) hr = f->NonDelegatingQueryInterface(iid, out);
  f->NonDelegatingRelease();
  return hr;
}

// A static class factory of one test effect class; LockServer counts into
// locks when it is given.
class CTestEffectFactory : public IClassFactory {
 public:
  // locks: the server's lock count; made: the objects asked of it.
  explicit CTestEffectFactory(REFCLSID clsid, std::atomic<int>* locks = nullptr, std::atomic<int>* made = nullptr)
      : m_clsid(clsid), m_pLocks(locks), m_pMade(made) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (m_pMade) ++*m_pMade;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateTestEffect(m_clsid, iid, out);
  }
  HRESULT LockServer(BOOL lock) override {
    if (m_pLocks) *m_pLocks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  CLSID m_clsid;
  std::atomic<int>* m_pLocks;
  std::atomic<int>* m_pMade;
};

}  // namespace graphtest
