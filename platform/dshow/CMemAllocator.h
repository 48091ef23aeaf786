// The default allocator: one block of heap memory carved into the samples,
// each starting a prefix into its slot, slots rounded to the alignment.
#pragma once

#include "CBaseAllocator.h"

class CMemAllocator : public CBaseAllocator {
 public:
  CMemAllocator(const char* name, IUnknown* outer, HRESULT* hr);
  ~CMemAllocator() override;
  static HRESULT CreateInstance(IMemAllocator** out);

  // The alignment must be a power of two; the buffer size is rounded up so
  // that prefix + buffer is a multiple of it.
  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;

 protected:
  HRESULT Alloc() override;
  void Free() override;

 private:
  BYTE* m_pBuffer = nullptr;
};
