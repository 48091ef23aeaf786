/*
 * Moves a filter between stopped, paused and running by walking the pins the derived class lists,
 * and keeps the clock, graph and name it is given. Stop, Pause and Run hold the filter lock and
 * store the new state only after the pins have been told, so a pin's hook still sees the old
 * state. Each walk skips null pins, and the state changes also skip unconnected ones. Graph events
 * leave through the sink that JoinFilterGraph found.
 */
#include "CBaseFilter.h"

#include <new>
#include <vector>

#include "CBasePin.h"
#include "CEnumInterfaces.h"

namespace {

using CEnumPins = CEnumInterfaces<IEnumPins, IPin, &IID_IEnumPins>;

// The terminator counts towards max, which must be at least 1 because max - 1 would wrap at 0.
// With max 4, "video" is cut to "vid" and dst[3] gets the zero.
void CopyName(WCHAR* dst, const std::u16string& src, size_t max) {
  size_t n = src.size() < max - 1 ? src.size() : max - 1;
  for (size_t i = 0; i < n; i++) dst[i] = src[i];
  dst[n] = 0;
}

}  // namespace

CBaseFilter::CBaseFilter(const char* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* hr)
    : CUnknown(name, outer), m_clsid(clsid), m_pLock(lock) {}

CBaseFilter::~CBaseFilter() {
  if (m_pClock) m_pClock->Release();
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IBaseFilter) return GetInterface(static_cast<IBaseFilter*>(this), out);
  if (iid == IID_IMediaFilter) return GetInterface(static_cast<IMediaFilter*>(this), out);
  if (iid == IID_IPersist) return GetInterface(static_cast<IPersist*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = m_clsid;
  return S_OK;
}

HRESULT CBaseFilter::Stop() {
  CAutoLock lock(m_pLock);
  HRESULT result = S_OK;
  if (m_State != State_Stopped) {
    for (int i = 0; i < GetPinCount(); i++) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Inactive();
        // Only the first failure is kept, and the walk goes on so that the remaining pins are
        // deactivated too. The filter ends up Stopped either way.
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      }
    }
  }
  m_State = State_Stopped;
  return result;
}

HRESULT CBaseFilter::Pause() {
  CAutoLock lock(m_pLock);
  if (m_State == State_Stopped) {
    for (int i = 0; i < GetPinCount(); i++) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Active();
        // The first pin that fails ends the walk, and the state stays Stopped.
        if (FAILED(hr)) return hr;
      }
    }
  }
  m_State = State_Paused;
  return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock lock(m_pLock);
  m_tStart = start;
  if (m_State == State_Stopped) {
    // Pause takes the same lock again on this thread, so the lock has to allow re-entry. On
    // success the state is Paused, which lets the pin walk below go ahead.
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  // Run on a filter already running only replaces the start time; the pins are not run a second
  // time.
  if (m_State != State_Running) {
    for (int i = 0; i < GetPinCount(); i++) {
      CBasePin* pin = GetPin(i);
      if (pin && pin->IsConnected()) {
        HRESULT hr = pin->Run(start);
        if (FAILED(hr)) return hr;
      }
    }
  }
  m_State = State_Running;
  return S_OK;
}

HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  *state = m_State;
  return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock lock(m_pLock);
  // The new clock is referenced before the old one is released, because both may be the same
  // object and its last reference could otherwise go.
  if (clock) clock->AddRef();
  if (m_pClock) m_pClock->Release();
  m_pClock = clock;
  return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock lock(m_pLock);
  *clock = m_pClock;
  if (m_pClock) m_pClock->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** out) {
  if (!out) return E_POINTER;
  std::vector<IPin*> pins;
  for (int i = 0; i < GetPinCount(); i++)
    if (CBasePin* p = GetPin(i)) pins.push_back(p);
  return HandOut(new (std::nothrow) CEnumPins(std::move(pins), 0), out);
}

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  std::u16string want(id);
  for (int i = 0; i < GetPinCount(); i++) {
    CBasePin* p = GetPin(i);
    if (p && p->Name() == want) {
      p->AddRef();
      *pin = p;
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  CopyName(info->achName, m_strName, MAX_FILTER_NAME);
  info->pGraph = m_pGraph;
  if (m_pGraph) m_pGraph->AddRef();
  return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock lock(m_pLock);
  m_pGraph = graph;
  // Cleared first, so that leaving the graph, or joining one without an event sink, makes
  // NotifyEvent answer E_NOTIMPL.
  m_pSink = nullptr;
  if (graph) {
    // The sink is the graph itself: kept without a reference, as the graph.
    IMediaEventSink* sink = nullptr;
    if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, (void**)&sink)) && sink) {
      m_pSink = sink;
      sink->Release();
    }
  }
  m_strName = name ? std::u16string(name) : std::u16string();
  return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
  IMediaEventSink* sink = m_pSink;
  if (!sink) return E_NOTIMPL;
  if (code == EC_COMPLETE) {
    // The graph counts completions by filter: the second parameter names it.
    param2 = (LONG_PTR) static_cast<IBaseFilter*>(this);
  }
  return sink->Notify(code, param1, param2);
}

HRESULT CBaseFilter::StreamTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  if (!m_pClock) return VFW_E_NO_CLOCK;
  // GetTime may succeed with S_FALSE when the clock has not advanced, and that time is still used.
  // A clock at 5000 with a start of 3000 gives 2000; before the start the result is negative.
  HRESULT hr = m_pClock->GetTime(time);
  if (FAILED(hr)) return hr;
  *time -= m_tStart;
  return S_OK;
}

BOOL CBaseFilter::IsActive() {
  CAutoLock lock(m_pLock);
  return m_State == State_Paused || m_State == State_Running;
}
