// A renderer: one input pin whose samples the derived filter renders in
// DoRenderSample. While paused a sample waits until the graph runs (or
// stops, or flushes); while running with a clock, a sample with a time
// waits until its start time on the clock; without a clock it is rendered
// at once. End of stream is reported to the graph (EC_COMPLETE) once
// running; one received while paused is reported when the graph runs.
// Seeking is passed upstream.
#pragma once

#include <condition_variable>
#include <mutex>

#include "CBaseFilter.h"
#include "CBaseInputPin.h"

class CBaseRenderer;
class CPosPassThru;

class CRendererInputPin : public CBaseInputPin {
 public:
  CRendererInputPin(CBaseRenderer* renderer, CCritSec* lock, HRESULT* hr, LPCWSTR name);
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  HRESULT BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;
  HRESULT GetMediaType(int position, CMediaType* pmt) override;

 private:
  CBaseRenderer* m_pRenderer;
};

class CBaseRenderer : public CBaseFilter {
 public:
  CBaseRenderer(REFCLSID clsid, const char* name, IUnknown* outer, HRESULT* hr);
  ~CBaseRenderer() override;
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override;

  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;

  virtual HRESULT CheckMediaType(const CMediaType* pmt) = 0;
  virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;
  virtual HRESULT SetMediaType(const CMediaType* pmt) { return S_OK; }
  virtual HRESULT GetMediaType(int position, CMediaType* pmt) { return VFW_S_NO_MORE_ITEMS; }
  virtual HRESULT CompleteConnect(IPin* receivePin) { return S_OK; }
  virtual HRESULT BreakConnect() { return S_OK; }
  virtual HRESULT OnStartStreaming() { return S_OK; }
  virtual HRESULT OnStopStreaming() { return S_OK; }
  virtual void OnReceiveFirstSample(IMediaSample* sample) {}
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }

  virtual HRESULT Receive(IMediaSample* sample);
  virtual HRESULT EndOfStream();
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();

  BOOL IsEndOfStream() const { return m_bEOS; }
  BOOL IsStreaming() const { return m_bStreaming; }
  CRendererInputPin* GetInputPin() { return &m_Pin; }

 protected:
  // Waits for the state and, running with a clock, for the sample's time.
  // S_OK to render, S_FALSE to drop (stopped or flushing meanwhile).
  HRESULT WaitForRenderTime(IMediaSample* sample);
  void SendEndOfStream();

  CCritSec m_InterfaceLock;   // the filter lock
  CCritSec m_RendererLock;    // held while a sample renders
  CRendererInputPin m_Pin;
  CPosPassThru* m_pPosition = nullptr;   // made on the first seeking request
  std::mutex m_waitLock;
  std::condition_variable m_stateChanged;
  unsigned m_nWaitEpoch = 0;   // moves on every stop and flush: waiting samples give up
  std::atomic<BOOL> m_bEOS{FALSE};
  std::atomic<BOOL> m_bEOSDelivered{FALSE};
  BOOL m_bStreaming = FALSE;
  BOOL m_bFirstSample = TRUE;
};
