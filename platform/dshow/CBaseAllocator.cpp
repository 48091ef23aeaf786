/*
 * Lends samples from a free list and takes them back, with one mutex guarding the list, the
 * properties and the commit state. No sample is out when m_lAllocated equals the length of the
 * list, and several methods decide by that comparison. SetProperties comes first, then Commit,
 * which has the samples made; Decommit stops the lending and frees the memory, at once or when the
 * last sample returns through ReleaseBuffer.
 */
#include "CBaseAllocator.h"

#include <chrono>

CBaseAllocator::CBaseAllocator(const char* name, IUnknown* outer, HRESULT* hr) : CUnknown(name, outer) {}

CBaseAllocator::~CBaseAllocator() = default;

HRESULT CBaseAllocator::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_bCommitted) return VFW_E_ALREADY_COMMITTED;
  if (m_lAllocated != (long)m_lFree.size()) return VFW_E_BUFFERS_OUTSTANDING;
  if (request->cBuffers <= 0 || request->cbBuffer <= 0 || request->cbAlign <= 0 || request->cbPrefix < 0)
    return E_INVALIDARG;
  m_lCount = request->cBuffers;
  m_lSize = request->cbBuffer;
  m_lAlignment = request->cbAlign;
  m_lPrefix = request->cbPrefix;
  // Makes the next Commit build the samples again instead of reusing those that are left.
  m_bChanged = TRUE;
  *actual = *request;
  return S_OK;
}

HRESULT CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  props->cBuffers = m_lCount;
  props->cbBuffer = m_lSize;
  props->cbAlign = m_lAlignment;
  props->cbPrefix = m_lPrefix;
  return S_OK;
}

// Runs under m_lock, called from Commit. The mutex is not recursive, so an override must not call
// methods that lock it, such as GetFreeCount.
HRESULT CBaseAllocator::Alloc() {
  if (m_lCount <= 0 || m_lSize <= 0 || m_lAlignment <= 0) return VFW_E_SIZENOTSET;
  m_bChanged = FALSE;
  return S_OK;
}

HRESULT CBaseAllocator::Commit() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_bCommitted) return S_OK;
  // Calls off a pending decommit; otherwise the last sample to return would free memory that is in
  // use again.
  m_bDecommitInProgress = FALSE;
  // Memory that is still there (a decommit waiting for samples, or one done
  // with the same properties) is used again.
  if (m_lAllocated == 0 || m_bChanged) {
    if (m_lAllocated && m_lAllocated == (long)m_lFree.size()) Free();
    // Free has to bring m_lAllocated down to 0, or the commit is refused here.
    if (m_lAllocated) return VFW_E_BUFFERS_OUTSTANDING;
    HRESULT hr = Alloc();
    if (FAILED(hr)) return hr;
  }
  m_bCommitted = TRUE;
  return S_OK;
}

HRESULT CBaseAllocator::Decommit() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_bCommitted) return S_OK;
  m_bCommitted = FALSE;
  // With 4 samples made and 3 on the list, one is still out, so freeing waits for ReleaseBuffer.
  if (m_lAllocated == (long)m_lFree.size()) {
    Free();
  } else {
    m_bDecommitInProgress = TRUE;
  }
  m_freeChanged.notify_all();   // waiters in GetBuffer give up
  return S_OK;
}

HRESULT CBaseAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  std::unique_lock<std::mutex> lock(m_lock);
  // Also true once decommitted, so that a waiting thread wakes up and leaves instead of waiting
  // for a sample that will not be lent.
  auto ready = [this] { return !m_bCommitted || !m_lFree.empty(); };
  if (!ready()) {
    if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
    if (m_dwWaitMs == 0xFFFFFFFF) {
      m_freeChanged.wait(lock, ready);
    } else if (!m_freeChanged.wait_for(lock, std::chrono::milliseconds(m_dwWaitMs), ready)) {
      return VFW_E_TIMEOUT;
    }
  }
  // Tested after the wait, since Decommit may have ended it. Past this point the list is known to
  // hold a sample.
  if (!m_bCommitted) return VFW_E_NOT_COMMITTED;
  CMediaSample* s = m_lFree.front();
  m_lFree.pop_front();
  s->Reset();
  OnHandOut(s);
  // Set directly: the caller gets the sample with exactly one reference.
  s->m_cRef = 1;
  lock.unlock();
  if (start || end) s->SetTime(start, end);
  AddRef();   // given back in ReleaseBuffer
  *sample = s;
  return S_OK;
}

HRESULT CBaseAllocator::ReleaseBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  {
    // The inner block drops the lock before Release below, which may give back the last reference
    // and destroy the allocator together with its mutex.
    std::lock_guard<std::mutex> lock(m_lock);
    m_lFree.push_back(static_cast<CMediaSample*>(sample));
    // The sample must be on the list before this comparison, or the last one back would not be
    // counted.
    if (m_bDecommitInProgress && m_lAllocated == (long)m_lFree.size()) NotifyAllBack();
    m_freeChanged.notify_one();
  }
  Release();
  return S_OK;
}

// Called with m_lock held, so Free runs under the lock here as it does from Commit and Decommit.
void CBaseAllocator::NotifyAllBack() {
  m_bDecommitInProgress = FALSE;
  Free();
}

long CBaseAllocator::GetFreeCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return (long)m_lFree.size();
}
