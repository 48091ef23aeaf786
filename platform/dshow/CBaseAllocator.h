// The allocator base: properties, commit and decommit, and a free list of
// samples that GetBuffer hands out and ReleaseBuffer takes back. A derived
// allocator makes the memory in Alloc (called by Commit when the properties
// changed) and frees it in Free (called once every sample is back after a
// Decommit). Each sample out holds a reference on the allocator.
#pragma once

#include <condition_variable>
#include <list>
#include <mutex>

#include "CMediaSample.h"
#include "CUnknown.h"

class CBaseAllocator : public CUnknown, public IMemAllocator {
 public:
  CBaseAllocator(const char* name, IUnknown* outer, HRESULT* hr);
  ~CBaseAllocator() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  // Refused while committed (VFW_E_ALREADY_COMMITTED) or with samples out
  // (VFW_E_BUFFERS_OUTSTANDING); the base takes the request as it stands.
  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) override;
  HRESULT Commit() override;
  HRESULT Decommit() override;
  // VFW_E_NOT_COMMITTED while decommitted; waits for a free sample (up to the
  // wait limit; not at all with AM_GBF_NOWAIT), else VFW_E_TIMEOUT.
  HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
  HRESULT ReleaseBuffer(IMediaSample* sample) override;

  BOOL IsCommitted() const { return m_bCommitted; }
  long GetFreeCount();

 protected:
  virtual HRESULT Alloc();   // the base checks that a size is set
  virtual void Free() = 0;
  // Under the allocator's lock: all samples came back after a decommit.
  void NotifyAllBack();
  // Makes the m_lCount samples over one block, each a prefix into its slot
  // of size + prefix bytes: make(pointer, size) gives a new sample or null.
  template <class Make>
  HRESULT CarveSamples(BYTE* base, Make make) {
    size_t slot = (size_t)(m_lSize + m_lPrefix);
    for (long i = 0; i < m_lCount; i++) {
      CMediaSample* s = make(base + slot * (size_t)i + (size_t)m_lPrefix, m_lSize);
      if (!s) return E_OUTOFMEMORY;
      m_lFree.push_back(s);
      m_lAllocated++;
    }
    return S_OK;
  }
  // A sample about to be handed out (under the lock).
  virtual void OnHandOut(CMediaSample* sample) {}

  std::mutex m_lock;
  std::condition_variable m_freeChanged;
  std::list<CMediaSample*> m_lFree;
  long m_lAllocated = 0;   // samples made by Alloc (free or out)
  long m_lCount = 0;
  long m_lSize = 0;
  long m_lAlignment = 0;
  long m_lPrefix = 0;
  BOOL m_bChanged = FALSE;
  BOOL m_bCommitted = FALSE;
  BOOL m_bDecommitInProgress = FALSE;
  DWORD m_dwWaitMs = 0xFFFFFFFF;   // how long GetBuffer waits for a free sample
};
