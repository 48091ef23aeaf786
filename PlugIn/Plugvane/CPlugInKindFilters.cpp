/*
 * Adapts two kinds of plug-in to a streaming filter. One fills a separate output buffer from each
 * input buffer and has its tail drained here at the end. The other is handed the output pin and
 * the input samples, and passes its results on itself. Streaming calls into a plug-in are made
 * within the scope of a CCall object. The creation functions at the end turn a factory into a
 * wrapper's inner IUnknown.
 */
#include <new>

#include "CPlugInAsyncFilter.h"
#include "CPlugInBufToBufFilter.h"

CPlugInBufToBufFilter::CPlugInBufToBufFilter(IBufToBufFactory* factory, IUnknown* outer, HRESULT* hr)
    : CPlugInCopyFilter<IBufToBufFilter>(factory, outer, hr) {
  // No identifier of its own: a factory of this kind makes plug-ins of it.
  if (SUCCEEDED(*hr)) m_pKind = static_cast<IBufToBufFilter*>(m_pPlugIn);
  m_nBuffers = 1;
}

HRESULT CPlugInBufToBufFilter::StartStreaming() {
  HRESULT hr = StartStreamingCommon();
  return FAILED(hr) ? Abort(hr) : hr;
}

HRESULT CPlugInBufToBufFilter::Transform(IMediaSample* in, IMediaSample* out) {
  BYTE *src = nullptr, *dst = nullptr;
  if (FAILED(in->GetPointer(&src)) || FAILED(out->GetPointer(&dst))) return Abort(E_FAIL);
  // Each side is counted in its own block size, since the formats may differ: 4096 bytes at 4 per
  // frame are 1024 input frames, but at 8 per frame 4096 output bytes have room for only 512.
  const int inFrames = (int)(in->GetActualDataLength() / m_nInBlockAlign);
  const int room = (int)(out->GetSize() / m_nBlockAlign);
  int produced = 0;
  BOOL ok;
  {
    CCall call(this, inFrames);
    ok = m_pKind->Process(src, inFrames, dst, room, &produced);
  }
  if (!ok) return Abort(E_FAIL);
  // The reported count is held within 0 to room, so the data length set below cannot exceed the
  // buffer.
  if (produced < 0) produced = 0;
  if (produced > room) produced = room;
  out->SetActualDataLength(produced * m_nBlockAlign);
  return S_OK;
}

// Drains the tail buffer by buffer. A buffer for which GetTail returns FALSE is released
// undelivered, whatever was written to it. When no buffer can be had the drain stops, but
// end-of-stream still goes out.
HRESULT CPlugInBufToBufFilter::EndOfStream() {
  if (!m_output.IsConnected()) return S_OK;
  for (;;) {
    IMediaSample* out = nullptr;
    if (FAILED(m_output.GetDeliveryBuffer(&out, nullptr, nullptr, 0)) || !out) break;
    BYTE* data = nullptr;
    const int room = (int)(out->GetSize() / m_nBlockAlign);
    // Preset to the full room, so a plug-in that leaves the count alone is taken to have filled
    // the buffer.
    int written = room;
    BOOL more = FALSE;
    if (SUCCEEDED(out->GetPointer(&data))) {
      CCall call(this, -1);
      more = m_pKind->GetTail(data, room, &written);
    }
    if (more) {
      if (written < 0) written = 0;
      if (written > room) written = room;
      out->SetActualDataLength(written * m_nBlockAlign);
      m_output.Deliver(out);
    }
    out->Release();
    if (!more) break;
  }
  return m_output.DeliverEndOfStream();
}

CPlugInAsyncFilter::CPlugInAsyncFilter(IAsyncFactory* factory, IUnknown* outer, HRESULT* hr)
    : CPlugInCopyFilter<IAsyncFilter>(factory, outer, hr) {
  m_nBuffers = 2;
  if (FAILED(*hr)) return;
  if (FAILED(m_pPlugIn->QueryInterface(IID_IAsyncFilter, (void**)&m_pKind)) || !m_pKind) {
    m_pKind = nullptr;
    *hr = E_NOINTERFACE;
    return;
  }
  // The reference is given back at once: m_pKind is a second view of the object behind m_pPlugIn
  // and must not be released again.
  m_pKind->Release();
}

HRESULT CPlugInAsyncFilter::StartStreaming() {
  {
    CCall call(this, -1);
    // Set before the common start, so the plug-in already has its way out when streaming begins.
    m_pKind->SetOutputPin(&m_output);
  }
  HRESULT hr = StartStreamingCommon();
  return FAILED(hr) ? Abort(hr) : hr;
}

HRESULT CPlugInAsyncFilter::Receive(IMediaSample* sample) {
  BOOL ok;
  {
    CCall call(this, sample->GetActualDataLength() / m_nInBlockAlign);
    ok = m_pKind->Receive(sample);
  }
  return ok ? S_OK : Abort(E_FAIL);
}

// Nothing is drained or sent on here; the plug-in holds the output pin and is left to finish the
// stream.
HRESULT CPlugInAsyncFilter::EndOfStream() {
  CCall call(this, -1);
  return m_pKind->EndOfStream() ? S_OK : E_FAIL;
}

namespace {

template <class W, class F>
IUnknown* Make(F* factory, IUnknown* outer, HRESULT* hr) {
  *hr = S_OK;
  auto* w = new (std::nothrow) W(factory, outer, hr);
  if (!w) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  if (FAILED(*hr)) {
    // Still at a count of 0, so it is deleted directly rather than released.
    delete w;
    return nullptr;
  }
  return w->GetInner();
}

}  // namespace

IUnknown* CreateBufToBufWrapper(IBufToBufFactory* factory, IUnknown* outer, HRESULT* hr) {
  return Make<CPlugInBufToBufFilter>(factory, outer, hr);
}

IUnknown* CreateAsyncWrapper(IAsyncFactory* factory, IUnknown* outer, HRESULT* hr) {
  return Make<CPlugInAsyncFilter>(factory, outer, hr);
}
