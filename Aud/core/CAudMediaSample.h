// A sample of the engine's allocator. It may be marked for deferred zero
// fill: a producer with nothing to say hands it on untouched, and the first
// consumer that asks for its memory finds it filled with silence.
#pragma once

#include "dshow/CMediaSample.h"

extern const IID IID_IDeferZeroFill;   // {4603E060-51D8-11D1-9A70-00A0C90DA1EF}

class IDeferZeroFill : public IUnknown {
 public:
  virtual BOOL GetDeferZeroFill() = 0;
  virtual void SetDeferZeroFill(BOOL defer) = 0;
};

class CAudMediaSample : public CMediaSample, public IDeferZeroFill {
 public:
  CAudMediaSample(CBaseAllocator* allocator, BYTE* buffer, long length);
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return CMediaSample::AddRef(); }
  ULONG Release() override { return CMediaSample::Release(); }
  // Fills a deferred sample (ZeroFillFloatBuf over size / 4 floats) first.
  HRESULT GetPointer(BYTE** buffer) override;
  BOOL GetDeferZeroFill() override { return m_bDeferred; }
  void SetDeferZeroFill(BOOL defer) override { m_bDeferred = defer; }

 private:
  BOOL m_bDeferred = FALSE;
};

// Marks the sample for deferred zero fill, or fills a sample of another
// kind at once.
void DeferZeroFill(IMediaSample* sample);
// The deferred flag; FALSE for samples of other allocators.
BOOL IsDeferredZerofill(IMediaSample* sample);

// An IMediaSample over the caller's memory, without reference counting: the
// caller owns it and keeps the memory alive.
class CBufMediaSample : public CMediaSample {
 public:
  CBufMediaSample(BYTE* buffer = nullptr, long size = 0);
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};
