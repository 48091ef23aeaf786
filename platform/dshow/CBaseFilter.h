// The filter base: state, clock, graph membership, events to the graph, and
// the pins a derived filter lists through GetPinCount and GetPin. The lock
// is the derived filter's (shared with its pins).
#pragma once

#include <atomic>
#include <string>

#include "CCritSec.h"
#include "CUnknown.h"

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
 public:
  CBaseFilter(const char* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid, HRESULT* hr = nullptr);
  ~CBaseFilter() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;   // null outside 0..count-1

  HRESULT GetClassID(CLSID* clsid) override;
  // Stop deactivates every connected pin, Pause activates them when leaving
  // Stopped, Run pauses first when stopped and runs every connected pin.
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD msTimeout, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;
  HRESULT EnumPins(IEnumPins** out) override;
  HRESULT FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT QueryVendorInfo(LPWSTR* info) override { return E_NOTIMPL; }

  // Sends an event to the graph's event sink; E_NOTIMPL outside a graph.
  HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);
  // The clock's time less the start time given to Run (VFW_E_NO_CLOCK without a clock).
  HRESULT StreamTime(REFERENCE_TIME* time);
  BOOL IsActive();
  BOOL IsStopped() { return m_State == State_Stopped; }
  IFilterGraph* GetFilterGraph() const { return m_pGraph; }
  FILTER_STATE GetStateNow() const { return m_State; }
  REFERENCE_TIME GetStartTime() const { return m_tStart; }
  const std::u16string& GetFilterName() const { return m_strName; }

 protected:
  std::atomic<FILTER_STATE> m_State{State_Stopped};   // read by streaming threads without the lock
  IReferenceClock* m_pClock = nullptr;   // with a reference
  REFERENCE_TIME m_tStart = 0;
  CLSID m_clsid;
  CCritSec* m_pLock;
  IFilterGraph* m_pGraph = nullptr;      // no reference: the graph holds the filter
  IMediaEventSink* m_pSink = nullptr;    // no reference
  std::u16string m_strName;
};
