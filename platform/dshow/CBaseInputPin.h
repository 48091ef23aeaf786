// An input pin that receives samples (IMemInputPin). Receive refuses
// samples while flushing (S_FALSE), while the filter is stopped
// (VFW_E_WRONG_STATE) and after a run-time error (VFW_E_RUNTIME_ERROR); a
// sample that carries a new type changes the connection's type first. The
// allocator is the upstream pin's choice; one is made on request.
#pragma once

#include "CBasePin.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(const char* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* hr, LPCWSTR name);
  ~CBaseInputPin() override;
  HRESULT QueryInterface(REFIID iid, void** out) override { return CBasePin::QueryInterface(iid, out); }
  ULONG AddRef() override { return CBasePin::AddRef(); }
  ULONG Release() override { return CBasePin::Release(); }
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT GetAllocator(IMemAllocator** allocator) override;
  HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) override { return E_NOTIMPL; }
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT ReceiveMultiple(IMediaSample** samples, long count, long* processed) override;
  HRESULT ReceiveCanBlock() override { return S_OK; }

  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT BreakConnect() override;
  HRESULT Inactive() override;
  // Whether a sample may be taken now: S_OK, or the refusal Receive gives.
  virtual HRESULT CheckStreaming();

  BOOL IsFlushing() const { return m_bFlushing; }
  BOOL IsReadOnly() const { return m_bReadOnly; }
  IMemAllocator* PeekAllocator() const { return m_pAllocator; }

 protected:
  IMemAllocator* m_pAllocator = nullptr;   // with a reference
  BOOL m_bReadOnly = FALSE;
  std::atomic<BOOL> m_bFlushing{FALSE};
};
