// A sample of an allocator's memory. Its reference count belongs to whoever
// holds it; when the last reference goes, the sample returns itself to its
// allocator's free list (it is not destroyed: the allocator owns it).
#pragma once

#include <atomic>

#include "DShow.h"

class CBaseAllocator;

class CMediaSample : public IMediaSample {
 public:
  CMediaSample(const char* name, CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer = nullptr, long length = 0);
  virtual ~CMediaSample();
  CMediaSample(const CMediaSample&) = delete;
  CMediaSample& operator=(const CMediaSample&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT SetPointer(BYTE* buffer, long length);
  HRESULT GetPointer(BYTE** buffer) override;
  long GetSize() override { return m_cbBuffer; }
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT IsSyncPoint() override { return (m_dwFlags & Sample_SyncPoint) ? S_OK : S_FALSE; }
  HRESULT SetSyncPoint(BOOL sync) override;
  HRESULT IsPreroll() override { return (m_dwFlags & Sample_Preroll) ? S_OK : S_FALSE; }
  HRESULT SetPreroll(BOOL preroll) override;
  long GetActualDataLength() override { return m_lActual; }
  HRESULT SetActualDataLength(long length) override;
  HRESULT GetMediaType(AM_MEDIA_TYPE** type) override;
  HRESULT SetMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT IsDiscontinuity() override { return (m_dwFlags & Sample_Discontinuity) ? S_OK : S_FALSE; }
  HRESULT SetDiscontinuity(BOOL discontinuity) override;
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override;

  // Clears the times, flags and type before the sample is handed out again.
  void Reset();

 protected:
  friend class CBaseAllocator;
  enum : DWORD {
    Sample_SyncPoint = 0x01,
    Sample_Preroll = 0x02,
    Sample_Discontinuity = 0x04,
    Sample_TypeChanged = 0x08,
    Sample_TimeValid = 0x10,
    Sample_MediaTimeValid = 0x20,
    Sample_StopValid = 0x100,
  };
  const char* m_pName;
  DWORD m_dwFlags = 0;
  BYTE* m_pBuffer;
  long m_cbBuffer;
  long m_lActual = 0;
  REFERENCE_TIME m_Start = 0, m_End = 0;
  LONGLONG m_MediaStart = 0, m_MediaEnd = 0;
  AM_MEDIA_TYPE* m_pMediaType = nullptr;
  CBaseAllocator* m_pAllocator;
  std::atomic<LONG> m_cRef{0};
};
