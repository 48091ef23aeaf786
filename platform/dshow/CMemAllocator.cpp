/*
 * Backs the samples with a single aligned heap block. SetProperties rounds the buffer size, Alloc
 * gets the block and has CarveSamples build the samples in it, and Free deletes the samples on the
 * free list along with the block. The destructor calls Free only when every sample is back on that
 * list, since one still held points into the block.
 */
#include "CMemAllocator.h"

#include <cstdlib>
#include <new>

CMemAllocator::CMemAllocator(const char* name, IUnknown* outer, HRESULT* hr) : CBaseAllocator(name, outer, hr) {}

CMemAllocator::~CMemAllocator() {
  Decommit();
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_lAllocated == (long)m_lFree.size()) Free();
}

HRESULT CMemAllocator::CreateInstance(IMemAllocator** out) {
  if (!out) return E_POINTER;
  HRESULT hr = S_OK;
  auto* a = new (std::nothrow) CMemAllocator("CMemAllocator", nullptr, &hr);
  if (!a) return E_OUTOFMEMORY;
  a->NonDelegatingAddRef();
  *out = a;
  return S_OK;
}

HRESULT CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  if (request->cbAlign <= 0 || (request->cbAlign & (request->cbAlign - 1))) return VFW_E_BADALIGN;
  ALLOCATOR_PROPERTIES r = *request;
  long slot = r.cbBuffer + r.cbPrefix;
  long rem = slot % r.cbAlign;
  // Buffer 100 with prefix 8 and alignment 16 makes 108, 12 over a multiple, so the buffer grows
  // by 4 to 104 and the slot is 112.
  if (rem) r.cbBuffer += r.cbAlign - rem;
  return CBaseAllocator::SetProperties(&r, actual);
}

HRESULT CMemAllocator::Alloc() {
  HRESULT hr = CBaseAllocator::Alloc();
  if (FAILED(hr)) return hr;
  size_t slot = (size_t)(m_lSize + m_lPrefix);
  size_t align = (size_t)m_lAlignment < sizeof(void*) ? sizeof(void*) : (size_t)m_lAlignment;
  size_t total = slot * (size_t)m_lCount;
  // aligned_alloc wants a size that is a multiple of the alignment.
  total = (total + align - 1) / align * align;
  m_pBuffer = static_cast<BYTE*>(std::aligned_alloc(align, total ? total : align));
  if (!m_pBuffer) return E_OUTOFMEMORY;
  hr = CarveSamples(m_pBuffer, [this](BYTE* p, long size) {
    return new (std::nothrow) CMediaSample("CMemAllocator sample", this, nullptr, p, size);
  });
  if (FAILED(hr)) Free();
  return hr;
}

void CMemAllocator::Free() {
  for (CMediaSample* s : m_lFree) delete s;
  m_lFree.clear();
  m_lAllocated = 0;
  std::free(m_pBuffer);
  m_pBuffer = nullptr;
}
