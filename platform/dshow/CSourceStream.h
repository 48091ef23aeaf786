// An output pin that produces its own samples: FillBuffer fills one sample
// (S_OK to deliver it, S_FALSE at the end of the data, a failure to stop the
// stream with EC_ERRORABORT). Either its own thread does so while the
// filter is active (started at Pause, ended at Stop), or, made threadless,
// the owner pushes one sample at a time with DoBufferProcessingOnce.
#pragma once

#include <atomic>
#include <thread>

#include "CBaseOutputPin.h"

class CSource;

class CSourceStream : public CBaseOutputPin {
 public:
  CSourceStream(const char* objectName, HRESULT* hr, CSource* filter, LPCWSTR pinName, BOOL ownThread = TRUE);
  ~CSourceStream() override;

  virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
  // One offered type: GetMediaType(CMediaType*) at position 0. A pin that
  // offers several overrides GetMediaType(int, CMediaType*).
  virtual HRESULT GetMediaType(CMediaType* pmt) { return E_UNEXPECTED; }
  HRESULT GetMediaType(int position, CMediaType* pmt) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;

  HRESULT Active() override;
  HRESULT Inactive() override;

  // Gets a buffer, fills and delivers it: S_OK after a delivery, S_FALSE
  // when the data ended (end of stream delivered), else the failure.
  HRESULT DoBufferProcessingOnce();
  virtual HRESULT OnThreadCreate() { return S_OK; }
  virtual HRESULT OnThreadDestroy() { return S_OK; }
  virtual HRESULT OnThreadStartPlay() { return S_OK; }

 protected:
  void ThreadProc();
  CSource* m_pFilter;
  BOOL m_bOwnThread;
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
};
