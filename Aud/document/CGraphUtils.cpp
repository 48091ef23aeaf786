/*
 * Walks DirectShow graphs to find, disconnect and remove filters and pins, lists devices, shows
 * property pages and hands out a shared reference clock. The graph functions gather filters or
 * pins into a vector first and change the graph afterwards, since changing it puts a running
 * enumerator out of step. COM references are passed by hand: what an enumerator returns is either
 * released or handed to the caller. The clock pointer is shared state guarded by ClockLock.
 */
#include "CGraphUtils.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "AudError.h"
#include "CAudRefClock.h"
#include "afx/AfxPropFrame.h"
#include "dshow/PropPages.h"

namespace {

CAudRefClock* g_clock = nullptr;   // no reference: the clock clears it when it goes

// The pins come back with the references the enumerator added; the caller releases them. A filter
// that cannot be enumerated yields an empty list.
std::vector<IPin*> Pins(IBaseFilter* f) {
  std::vector<IPin*> pins;
  IEnumPins* e = nullptr;
  if (FAILED(f->EnumPins(&e)) || !e) return pins;
  IPin* p = nullptr;
  while (e->Next(1, &p, nullptr) == S_OK) pins.push_back(p);
  e->Release();
  return pins;
}

}  // namespace

// The enumerator keeps its position, so calling again with it continues behind the last match. The
// probe is released at once; the reference handed out is the one from Next.
HRESULT CGraphUtils::FindFilterByInterface(REFIID iid, IBaseFilter** filter, IEnumFilters** filters) {
  if (!filter || !filters || !*filters) return E_INVALIDARG;
  *filter = nullptr;
  IBaseFilter* f = nullptr;
  while ((*filters)->Next(1, &f, nullptr) == S_OK) {
    IUnknown* probe = nullptr;
    if (SUCCEEDED(f->QueryInterface(iid, (void**)&probe)) && probe) {
      probe->Release();
      *filter = f;
      return S_OK;
    }
    f->Release();
  }
  return E_NOINTERFACE;
}

HRESULT CGraphUtils::DisconnectAndRemoveAllFilters(IGraphBuilder* graph) {
  if (!graph) return E_INVALIDARG;
  std::vector<IBaseFilter*> filters;
  IEnumFilters* e = nullptr;
  HRESULT hr = graph->EnumFilters(&e);
  if (FAILED(hr)) return hr;
  IBaseFilter* f = nullptr;
  while (e->Next(1, &f, nullptr) == S_OK) filters.push_back(f);
  e->Release();
  // Connections are taken apart throughout the graph before the first filter is removed. The
  // results of the single calls are ignored, so one stubborn pin does not stop the rest.
  for (IBaseFilter* filter : filters) {
    for (IPin* p : Pins(filter)) {
      graph->Disconnect(p);
      p->Release();
    }
  }
  for (IBaseFilter* filter : filters) {
    graph->RemoveFilter(filter);
    filter->Release();
  }
  return S_OK;
}

HRESULT CGraphUtils::SelectOutputStream(IGraphBuilder* graph, REFGUID major, IBaseFilter* filter, IPin** pin) {
  if (!graph) return E_INVALIDARG;
  if (pin) *pin = nullptr;
  if (!filter) return E_INVALIDARG;
  HRESULT result = S_OK;
  std::vector<IPin*> pins = Pins(filter);
  for (IPin* p : pins) {
    PIN_DIRECTION dir;
    IPin* peer = nullptr;
    // After a failure the remaining pins are skipped rather than left by a return, so that the
    // loop at the end still releases them.
    if (FAILED(result) || FAILED(p->QueryDirection(&dir)) || dir != PINDIR_OUTPUT || FAILED(p->ConnectedTo(&peer)) ||
        !peer)
      continue;
    AM_MEDIA_TYPE mt = {};
    HRESULT hr = p->ConnectionMediaType(&mt);
    if (FAILED(hr)) {
      result = hr;
      peer->Release();
      continue;
    }
    if (mt.majortype == major) {
      // The first match is disconnected; later pins of the same major type stay connected.
      if (pin && !*pin) {
        graph->Disconnect(p);
        graph->Disconnect(peer);
        p->AddRef();
        *pin = p;
      }
    } else {
      // IGraphBuilder's Disconnect breaks one side of a connection, so both pins need a call.
      graph->Disconnect(p);
      graph->Disconnect(peer);
      PIN_INFO info;
      // QueryPinInfo adds a reference to the filter it reports, hence the Release after the
      // removal.
      if (SUCCEEDED(peer->QueryPinInfo(&info)) && info.pFilter) {
        graph->RemoveFilter(info.pFilter);
        info.pFilter->Release();
      }
    }
    FreeMediaType(mt);
    peer->Release();
  }
  for (IPin* p : pins) p->Release();
  return result;
}

HRESULT CGraphUtils::GetReferenceClock(IReferenceClock** clock) {
  if (!clock) return AudFail(E_INVALIDARG);
  // Held across the test, the creation and the query, so two threads cannot both make a clock, and
  // its last release cannot slip in between.
  std::lock_guard<std::mutex> lock(ClockLock());
  if (!g_clock) {
    HRESULT hr = S_OK;
    g_clock = new (std::nothrow) CAudRefClock(&hr);
    if (!g_clock) return AudFail(E_OUTOFMEMORY);
    if (FAILED(hr)) {
      delete g_clock;
      g_clock = nullptr;
      return AudFail(hr);
    }
    // The query adds the caller's reference; g_clock itself counts none and so does not keep the
    // clock alive.
    return g_clock->NonDelegatingQueryInterface(IID_IReferenceClock, (void**)clock);
  }
  return g_clock->NonDelegatingQueryInterface(IID_IReferenceClock, (void**)clock);
}

std::mutex& CGraphUtils::ClockLock() {
  // A local static is constructed on first use, so the lock is ready even for calls during static
  // initialization.
  static std::mutex lock;
  return lock;
}

void CGraphUtils::ForgetReferenceClock(CAudRefClock* clock) {
  // The comparison keeps a different, newer clock from being forgotten. The lock is not taken
  // here: the caller already holds it, and a second lock by the same thread would be undefined.
  if (g_clock == clock) g_clock = nullptr;
}

DWORD AudGetDXErrorText(HRESULT hr, char* buffer, DWORD size) { return AMGetErrorText(hr, buffer, size); }

HRESULT EnumerateDevicesByCategory(REFCLSID category, CDict<IMoniker*, CString*>& devices) {
  ICreateDevEnum* devEnum = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                (void**)&devEnum);
  if (FAILED(hr)) return AudFail(hr);
  IEnumMoniker* e = nullptr;
  hr = devEnum->CreateClassEnumerator(category, &e, 0);
  devEnum->Release();
  // An empty category gives S_FALSE and no enumerator, which counts as success with nothing added.
  if (hr != S_OK || !e) return SUCCEEDED(hr) ? S_OK : AudFail(hr);
  IMoniker* m = nullptr;
  while (e->Next(1, &m, nullptr) == S_OK) {
    CString name("Name not found");
    IPropertyBag* bag = nullptr;
    if (SUCCEEDED(m->BindToStorage(nullptr, nullptr, IID_IPropertyBag, (void**)&bag)) && bag) {
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(bag->Read(u"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR) name = BstrToAnsi(v.bstrVal).c_str();
      VariantClear(&v);
      bag->Release();
    }
    auto* text = new (std::nothrow) CString(name);
    if (!text) {
      m->Release();
      e->Release();
      // Entries stored before the failure stay in devices and remain the caller's to free.
      return AudFail(E_OUTOFMEMORY);
    }
    // The moniker is not released here: its reference from Next passes to the dictionary's owner.
    devices.SetAt(m, text);
  }
  e->Release();
  return S_OK;
}

HRESULT DisplayFilterPropSheet(IBaseFilter* filter, HWND owner, LPCSTR caption, int x, int y, BOOL queryOnly) {
  if (!filter) return AudFail(E_POINTER);
  ISpecifyPropertyPages* pageSource = nullptr;
  CAUUID pages{0, nullptr};
  const bool has = SUCCEEDED(filter->QueryInterface(IID_ISpecifyPropertyPages, (void**)&pageSource)) && pageSource &&
                   SUCCEEDED(pageSource->GetPages(&pages)) && pages.cElems > 0;
  if (pageSource) pageSource->Release();
  HRESULT hr = has ? S_OK : (queryOnly ? S_FALSE : E_NOINTERFACE);
  if (has && !queryOnly) {
    BSTR title = AnsiToBstr(caption ? caption : "");
    IUnknown* object = filter;
    // Negative coordinates are raised to 0 first, since as UINT they would become huge.
    hr = OleCreatePropertyFrame(owner, (UINT)std::max(0, x), (UINT)std::max(0, y), title, 1, &object, pages.cElems,
                                pages.pElems, 0, 0, nullptr);
    SysFreeString(title);
  }
  // GetPages allocates the array with the COM task allocator, and the caller frees it, also when
  // only asking.
  if (pages.pElems) CoTaskMemFree(pages.pElems);
  return FAILED(hr) ? AudFail(hr) : hr;
}

// The three pointers must not be null; they are used without a test.
HRESULT CGraphUtils::FindPins(IBaseFilter* filter, IPin** in, IPin** out) {
  *in = *out = nullptr;
  IEnumPins* pins = nullptr;
  HRESULT hr = filter->EnumPins(&pins);
  if (FAILED(hr)) return hr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION dir;
    if (SUCCEEDED(pin->QueryDirection(&dir))) {
      IPin** slot = dir == PINDIR_INPUT ? in : out;
      if (!*slot) {
        *slot = pin;
        // Skips the Release below: the slot keeps the reference from Next.
        continue;
      }
    }
    pin->Release();
  }
  pins->Release();
  if (*in && *out) return S_OK;
  // One pin alone is no result, so its reference is given back before the pointers are cleared.
  if (*in) (*in)->Release();
  if (*out) (*out)->Release();
  *in = *out = nullptr;
  return VFW_E_NOT_FOUND;
}
