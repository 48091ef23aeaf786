/*
 * Keeps a sample's buffer pointer, times, flags and media type, and hands the sample back to its
 * allocator when the count drops to zero. The bits in m_dwFlags decide which stored times and type
 * count: the setters store a value and set its bit, and the getters test the bit first, so a stale
 * time behind a cleared bit is not returned. Release clears this state before the allocator gets
 * the sample, while the buffer pointer and its size stay for the next user.
 */
#include "CMediaSample.h"

#include "CBaseAllocator.h"

CMediaSample::CMediaSample(const char* name, CBaseAllocator* allocator, HRESULT* hr, BYTE* buffer, long length)
    : m_pName(name), m_pBuffer(buffer), m_cbBuffer(length), m_pAllocator(allocator) {
  if (hr && !allocator) *hr = E_OUTOFMEMORY;
}

CMediaSample::~CMediaSample() { DeleteMediaType(m_pMediaType); }

HRESULT CMediaSample::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IMediaSample || iid == IID_IUnknown) {
    *out = static_cast<IMediaSample*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CMediaSample::AddRef() { return (ULONG)++m_cRef; }

ULONG CMediaSample::Release() {
  LONG n = --m_cRef;
  if (n == 0) {
    // Reset has to come first: after ReleaseBuffer the sample may already be in another holder's
    // hands.
    Reset();
    m_pAllocator->ReleaseBuffer(this);
  }
  return (ULONG)(n < 0 ? 0 : n);
}

void CMediaSample::Reset() {
  m_dwFlags = 0;
  m_Start = m_End = 0;
  m_MediaStart = m_MediaEnd = 0;
  m_lActual = 0;
  DeleteMediaType(m_pMediaType);
  m_pMediaType = nullptr;
}

HRESULT CMediaSample::SetPointer(BYTE* buffer, long length) {
  if (length < 0) return VFW_E_BUFFER_OVERFLOW;
  m_pBuffer = buffer;
  m_cbBuffer = length;
  m_lActual = length;
  return S_OK;
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = m_pBuffer;
  return S_OK;
}

HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (!(m_dwFlags & Sample_TimeValid)) return VFW_E_SAMPLE_TIME_NOT_SET;
  if (!start || !end) return E_POINTER;
  *start = m_Start;
  // Without a stop time the end is made up as start + 1, so a start of 500 gives 501, and the
  // success code VFW_S_NO_STOP_TIME tells the caller so.
  if (m_dwFlags & Sample_StopValid) {
    *end = m_End;
    return S_OK;
  }
  *end = m_Start + 1;
  return VFW_S_NO_STOP_TIME;
}

HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (!start) {
    m_dwFlags &= ~(Sample_TimeValid | Sample_StopValid);
    return S_OK;
  }
  m_Start = *start;
  m_dwFlags |= Sample_TimeValid;
  if (end) {
    m_End = *end;
    m_dwFlags |= Sample_StopValid;
  } else {
    // Drops a stop time left from an earlier call, which would otherwise pair with the new start.
    m_dwFlags &= ~Sample_StopValid;
  }
  return S_OK;
}

HRESULT CMediaSample::SetSyncPoint(BOOL sync) {
  m_dwFlags = sync ? (m_dwFlags | Sample_SyncPoint) : (m_dwFlags & ~Sample_SyncPoint);
  return S_OK;
}

HRESULT CMediaSample::SetPreroll(BOOL preroll) {
  m_dwFlags = preroll ? (m_dwFlags | Sample_Preroll) : (m_dwFlags & ~Sample_Preroll);
  return S_OK;
}

HRESULT CMediaSample::SetActualDataLength(long length) {
  // With a 4096-byte buffer, 0 to 4096 are accepted and 4097 is refused, leaving the old length.
  if (length < 0 || length > m_cbBuffer) return VFW_E_BUFFER_OVERFLOW;
  m_lActual = length;
  return S_OK;
}

HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  // *type is already null here; on S_OK the caller owns a deep copy and frees it with
  // DeleteMediaType.
  if (!(m_dwFlags & Sample_TypeChanged) || !m_pMediaType) return S_FALSE;
  *type = CreateMediaType(m_pMediaType);
  return *type ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* type) {
  DeleteMediaType(m_pMediaType);
  m_pMediaType = nullptr;
  if (!type) {
    m_dwFlags &= ~Sample_TypeChanged;
    return S_OK;
  }
  m_pMediaType = CreateMediaType(type);
  if (!m_pMediaType) {
    m_dwFlags &= ~Sample_TypeChanged;
    return E_OUTOFMEMORY;
  }
  m_dwFlags |= Sample_TypeChanged;
  return S_OK;
}

HRESULT CMediaSample::SetDiscontinuity(BOOL discontinuity) {
  m_dwFlags = discontinuity ? (m_dwFlags | Sample_Discontinuity) : (m_dwFlags & ~Sample_Discontinuity);
  return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!(m_dwFlags & Sample_MediaTimeValid)) return VFW_E_MEDIA_TIME_NOT_SET;
  if (!start || !end) return E_POINTER;
  *start = m_MediaStart;
  *end = m_MediaEnd;
  return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!start) {
    m_dwFlags &= ~Sample_MediaTimeValid;
    return S_OK;
  }
  // Unlike SetTime, a start needs an end; refusing here keeps the earlier media times intact.
  if (!end) return E_POINTER;
  m_MediaStart = *start;
  m_MediaEnd = *end;
  m_dwFlags |= Sample_MediaTimeValid;
  return S_OK;
}
