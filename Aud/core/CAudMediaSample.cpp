/*
 * Lets silence pass between filters as a flag instead of as written zeros. DeferZeroFill and
 * IsDeferredZerofill find the flag through QueryInterface, so they work on a plain IMediaSample
 * pointer. The cost of the fill falls on the first GetPointer call and is avoided when nobody asks
 * for the memory.
 */
#include "CAudMediaSample.h"

#include "AudSampleFormats.h"

const IID IID_IDeferZeroFill = {0x4603E060, 0x51D8, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}};

CAudMediaSample::CAudMediaSample(CBaseAllocator* allocator, BYTE* buffer, long length)
    : CMediaSample("CAudMediaSample", allocator, nullptr, buffer, length) {}

HRESULT CAudMediaSample::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IDeferZeroFill) {
    *out = static_cast<IDeferZeroFill*>(this);
    AddRef();
    return S_OK;
  }
  return CMediaSample::QueryInterface(iid, out);
}

HRESULT CAudMediaSample::GetPointer(BYTE** buffer) {
  if (m_bDeferred && m_pBuffer) {
    ZeroFillFloatBuf(reinterpret_cast<float*>(m_pBuffer), m_cbBuffer / 4);
    // Dropped after one fill, so that a later GetPointer does not wipe what has been written
    // since.
    m_bDeferred = FALSE;
  }
  return CMediaSample::GetPointer(buffer);
}

void DeferZeroFill(IMediaSample* sample) {
  if (!sample) return;
  IDeferZeroFill* d = nullptr;
  if (SUCCEEDED(sample->QueryInterface(IID_IDeferZeroFill, (void**)&d)) && d) {
    d->SetDeferZeroFill(TRUE);
    d->Release();
    return;
  }
  BYTE* p = nullptr;
  if (SUCCEEDED(sample->GetPointer(&p)) && p) ZeroFillFloatBuf(reinterpret_cast<float*>(p), sample->GetSize() / 4);
}

BOOL IsDeferredZerofill(IMediaSample* sample) {
  if (!sample) return FALSE;
  IDeferZeroFill* d = nullptr;
  if (FAILED(sample->QueryInterface(IID_IDeferZeroFill, (void**)&d)) || !d) return FALSE;
  // Reads the flag without GetPointer, which would fill the memory and clear it.
  BOOL deferred = d->GetDeferZeroFill();
  d->Release();
  return deferred;
}

CBufMediaSample::CBufMediaSample(BYTE* buffer, long size) : CMediaSample("CBufMediaSample", nullptr, nullptr, buffer, size) {}
