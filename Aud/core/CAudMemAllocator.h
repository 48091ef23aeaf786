// The engine's allocator: its samples (CAudMediaSample) lie in one block of
// page-locked memory; GetBuffer waits at most 5 s for a free one.
#pragma once

#include "CLockedMemBuf.h"
#include "dshow/CCritSec.h"
#include "dshow/CBaseAllocator.h"

extern const IID IID_IAudMemAllocator;   // {243E2AC0-59BD-11D1-9A70-00A0C90DA1EF}, no operations of its own

class CAudMemAllocator : public CBaseAllocator {
 public:
  CAudMemAllocator(HRESULT* hr);
  ~CAudMemAllocator() override;
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  // The alignment must divide the system's allocation granularity
  // (VFW_E_BADALIGN); the buffer grows so that buffer + prefix is a
  // multiple of it.
  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;

 protected:
  HRESULT Alloc() override;
  void Free() override;
  void OnHandOut(CMediaSample* sample) override;

 private:
  CLockedMemBuf m_mem;
};

// E_POINTER for no out, E_OUTOFMEMORY; else a new allocator with one reference.
HRESULT CreateAudMemAllocator(IMemAllocator** out);
// An input pin's allocator as the engine's filters offer it: *held (the
// pin's, under its lock) is made on first use; *out gets it with a reference.
HRESULT GetPinAudMemAllocator(CCritSec* lock, IMemAllocator** held, IMemAllocator** out);
// TRUE (and the object, without a new reference) for one of the engine's allocators.
BOOL IsAudMemAllocator(IMemAllocator* allocator, CAudMemAllocator** out);
