// The pin base: connection with media-type agreement, the connection's type,
// flushing and segment state. A derived pin says which types it takes
// (CheckMediaType) and offers (GetMediaType), and hooks the connection steps
// (CheckConnect, CompleteConnect, BreakConnect). Reference counts go to the
// filter: a pin lives as long as its filter.
#pragma once

#include <string>

#include "CBaseFilter.h"
#include "CMediaType.h"

class CBasePin : public CUnknown, public IPin, public IQualityControl {
 public:
  CBasePin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR name,
           PIN_DIRECTION dir);
  ~CBasePin() override;
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // Connect: a fully specified type is tried alone; otherwise the receiving
  // pin's types, then this pin's own, each that matches the partial type.
  HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* pmt) override;
  HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) override;
  HRESULT Disconnect() override;
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
  HRESULT QueryPinInfo(PIN_INFO* info) override;
  HRESULT QueryDirection(PIN_DIRECTION* dir) override;
  HRESULT QueryId(LPWSTR* id) override;
  HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** out) override;
  HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override { return E_NOTIMPL; }
  HRESULT EndOfStream() override { return S_OK; }
  HRESULT BeginFlush() override = 0;
  HRESULT EndFlush() override = 0;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  HRESULT Notify(IBaseFilter* self, Quality q) override { return E_NOTIMPL; }
  HRESULT SetSink(IQualityControl* sink) override;

  virtual HRESULT CheckMediaType(const CMediaType* pmt) = 0;
  virtual HRESULT SetMediaType(const CMediaType* pmt);
  virtual HRESULT CheckConnect(IPin* pin);
  virtual HRESULT BreakConnect() { return S_OK; }
  virtual HRESULT CompleteConnect(IPin* receivePin) { return S_OK; }
  // The type at position (0 up); VFW_S_NO_MORE_ITEMS past the last.
  virtual HRESULT GetMediaType(int position, CMediaType* pmt);
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }
  virtual HRESULT Run(REFERENCE_TIME start) { return S_OK; }

  BOOL IsConnected() const { return m_Connected != nullptr; }
  IPin* GetConnected() const { return m_Connected; }
  BOOL IsStopped() const { return m_pFilter->IsStopped(); }
  const CMediaType& CurrentMediaType() const { return m_mt; }
  const std::u16string& Name() const { return m_strName; }
  CBaseFilter* GetFilter() const { return m_pFilter; }
  REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
  REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
  double CurrentRate() const { return m_dRate; }

 protected:
  HRESULT AttemptConnection(IPin* receivePin, const CMediaType* pmt);
  HRESULT TryMediaTypes(IPin* receivePin, const CMediaType* partial, IEnumMediaTypes* types);
  HRESULT DisconnectInternal();

  std::u16string m_strName;
  IPin* m_Connected = nullptr;   // with a reference
  PIN_DIRECTION m_dir;
  CCritSec* m_pLock;
  CBaseFilter* m_pFilter;
  IQualityControl* m_pQSink = nullptr;
  CMediaType m_mt;
  REFERENCE_TIME m_tStart = 0, m_tStop = 0x7FFFFFFFFFFFFFFFLL;
  double m_dRate = 1.0;
  std::atomic<BOOL> m_bRunTimeError{FALSE};
};
