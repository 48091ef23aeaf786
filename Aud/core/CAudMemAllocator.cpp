/*
 * Supplies media samples that share one memory block. SetProperties settles the slot size, Alloc
 * reserves count times that size and carves it into CAudMediaSample objects, and Free undoes both
 * steps. The free functions create an allocator, share one per pin, and recognise one by its
 * private interface ID.
 */
#include "CAudMemAllocator.h"

#include <new>

#include "AudError.h"
#include "CAudMediaSample.h"
#include "win32/Win32Memory.h"

const IID IID_IAudMemAllocator = {0x243E2AC0, 0x59BD, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};

CAudMemAllocator::CAudMemAllocator(HRESULT* hr) : CBaseAllocator("CAudMemAllocator", nullptr, hr) {
  m_dwWaitMs = 5000;
}

CAudMemAllocator::~CAudMemAllocator() {
  Decommit();
  std::lock_guard<std::mutex> lock(m_lock);
  // Samples still in use point into the block, so it is taken down here only when all of them are
  // back on the free list.
  if (m_lAllocated == (long)m_lFree.size()) Free();
}

HRESULT CAudMemAllocator::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IAudMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), out);
  return CBaseAllocator::NonDelegatingQueryInterface(iid, out);
}

HRESULT CAudMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  if (request->cbAlign <= 0 || si.dwAllocationGranularity % (DWORD)request->cbAlign != 0) return VFW_E_BADALIGN;
  ALLOCATOR_PROPERTIES r = *request;
  long slot = r.cbBuffer + r.cbPrefix;
  // With alignment 16, buffer 1000 and prefix 4, the slot is 1004 with remainder 12, so the buffer
  // grows by 4 and the slot becomes 1008. The caller's request stays unchanged.
  if (long rem = slot % r.cbAlign) r.cbBuffer += r.cbAlign - rem;
  return CBaseAllocator::SetProperties(&r, actual);
}

HRESULT CAudMemAllocator::Alloc() {
  HRESULT hr = CBaseAllocator::Alloc();
  if (FAILED(hr)) return hr;
  size_t slot = (size_t)(m_lSize + m_lPrefix);
  if (!m_mem.Alloc(slot * (size_t)m_lCount)) return E_OUTOFMEMORY;
  hr = CarveSamples(static_cast<BYTE*>(m_mem.GetData()), [this](BYTE* p, long size) {
    return new (std::nothrow) CAudMediaSample(this, p, size);
  });
  if (FAILED(hr)) Free();
  return hr;
}

void CAudMemAllocator::Free() {
  for (CMediaSample* s : m_lFree) delete s;
  m_lFree.clear();
  m_lAllocated = 0;
  m_mem.Free();
}

// A reused sample may still carry the flag from its last trip, and GetPointer would then zero it
// for a holder that never asked for silence.
void CAudMemAllocator::OnHandOut(CMediaSample* sample) { static_cast<CAudMediaSample*>(sample)->SetDeferZeroFill(FALSE); }

HRESULT GetPinAudMemAllocator(CCritSec* lock, IMemAllocator** held, IMemAllocator** out) {
  if (!out) return E_POINTER;
  CAutoLock hold(lock);
  if (!*held) {
    // The reference from creation stays with *held; the caller gets a second one below.
    HRESULT hr = CreateAudMemAllocator(held);
    if (FAILED(hr)) return AudFail(hr);
  }
  (*held)->AddRef();
  *out = *held;
  return S_OK;
}

HRESULT CreateAudMemAllocator(IMemAllocator** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HRESULT hr = S_OK;
  auto* a = new (std::nothrow) CAudMemAllocator(&hr);
  if (!a) return E_OUTOFMEMORY;
  a->NonDelegatingAddRef();
  *out = a;
  return S_OK;
}

BOOL IsAudMemAllocator(IMemAllocator* allocator, CAudMemAllocator** out) {
  if (!allocator) return FALSE;
  IMemAllocator* probe = nullptr;
  if (FAILED(allocator->QueryInterface(IID_IAudMemAllocator, (void**)&probe)) || !probe) return FALSE;
  if (out) *out = static_cast<CAudMemAllocator*>(probe);
  probe->Release();
  return TRUE;
}
