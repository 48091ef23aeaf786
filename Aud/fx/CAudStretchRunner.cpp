/*
 * Runs one range of a clip through a caller's filter, in a graph built for that single run: a push
 * source feeds the component, and the far end either writes a file or discards the samples. The
 * calling thread drives the run itself, checking for aborts and progress before each buffer it
 * pushes. One result code guards every setup step, so a failure falls through to the shared
 * teardown, which gives back whatever had been made by then.
 */
#include "CAudStretchRunner.h"

#include <algorithm>
#include <new>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudProgress.h"
#include "CAudioEventSource.h"
#include "CGraphUtils.h"
#include "CPlugInDst.h"
#include "CPlugInSrc.h"
#include "dshow/CBaseRenderer.h"

namespace {

CAudStretchRunner g_runner;
// Initialization within one source file follows definition order, so the runner has to stay above
// this flag, whose initializer hands out its address.
const bool s_bInstalled = (AudSetStretchSide(&g_runner), true);

constexpr LONG kBufferFrames = 0x8000;

template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Takes whatever an analysis delivers and keeps nothing.
class CDropRenderer : public CBaseRenderer {
 public:
  explicit CDropRenderer(HRESULT* hr) : CBaseRenderer(GUID_NULL, "CDropRenderer", nullptr, hr) {}
  HRESULT CheckMediaType(const CMediaType* pmt) override { return ::CheckMediaType(pmt, TRUE) == S_OK ? S_OK : E_INVALIDARG; }
  HRESULT DoRenderSample(IMediaSample*) override { return S_OK; }
};


// Counts what the source delivered, for the progress report.
struct CDelivered : ISourceAdvise {
  LONG lFrames = 0;
  void OnFramesDelivered(LONG frames) override { lFrames += frames; }
};

}  // namespace

HRESULT CAudStretchRunner::RunThrough(CAudDocument* pDoc, const CAudEvent* pEvent, LONG lFirst, LONG lEnd,
                                      IBaseFilter* pComponent, const WAVEFORMATEX* pwfSource, int nBits,
                                      CFileRef* pOut, LONG* plWritten) {
  if (plWritten) *plWritten = 0;
  if (!pEvent || !pComponent || !pwfSource || lEnd < lFirst) return E_INVALIDARG;
  IGraphBuilder* graph = nullptr;
  CPlugInSrc* src = nullptr;
  CPlugInDst* dst = nullptr;
  CBaseRenderer* drop = nullptr;
  IPin *in = nullptr, *out = nullptr;
  IMediaControl* control = nullptr;
  IMediaEvent* events = nullptr;
  CAudioEventSource source(pEvent, -1);
  CDelivered delivered;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&graph);
  if (SUCCEEDED(hr) && !graph) hr = E_OUTOFMEMORY;
  // With 32768 frames to a buffer, a block align of 4 makes 131072 bytes.
  if (SUCCEEDED(hr)) hr = CPlugInSrc::CreateInstance(&src, pwfSource, kBufferFrames * pwfSource->nBlockAlign);
  IBaseFilter* renderer = nullptr;
  if (SUCCEEDED(hr)) {
    if (pOut) {
      hr = CPlugInDst::CreateInstance(&dst, pDoc, pwfSource->nChannels, nBits);
      renderer = dst;
    } else {
      drop = new (std::nothrow) CDropRenderer(&hr);
      if (!drop) hr = E_OUTOFMEMORY;
      if (drop) drop->NonDelegatingAddRef();
      renderer = drop;
    }
  }
  if (SUCCEEDED(hr)) hr = CGraphUtils::FindPins(pComponent, &in, &out);
  if (SUCCEEDED(hr)) hr = graph->AddFilter(src, u"Src");
  if (SUCCEEDED(hr)) hr = graph->AddFilter(renderer, u"Dst");
  if (SUCCEEDED(hr)) hr = graph->AddFilter(pComponent, u"Stretch");
  if (SUCCEEDED(hr)) {
    CMediaType mt;
    WAVEFORMATEX wf{};
    hr = pwfSource->wFormatTag == WAVE_FORMAT_IEEE_FLOAT
             ? InitMediaType32Float((int)pwfSource->nSamplesPerSec, pwfSource->nChannels, &mt, &wf)
             : InitMediaType16PCM((int)pwfSource->nSamplesPerSec, pwfSource->nChannels, &mt, &wf);
    if (SUCCEEDED(hr)) hr = graph->ConnectDirect(src->GetStream(), in, &mt);
  }
  // The component's input is connected first, as a transform filter commonly offers output types
  // only once its input type is set.
  if (SUCCEEDED(hr)) hr = graph->ConnectDirect(out, pOut ? static_cast<IPin*>(dst->GetInputPin()) : static_cast<IPin*>(drop->GetInputPin()), nullptr);
  if (SUCCEEDED(hr) && dst) hr = dst->InitFileRefs(pOut, nullptr);
  if (SUCCEEDED(hr)) hr = graph->QueryInterface(IID_IMediaControl, (void**)&control);
  if (SUCCEEDED(hr)) hr = graph->QueryInterface(IID_IMediaEvent, (void**)&events);
  if (SUCCEEDED(hr)) {
    src->GetStream()->SetSource(&source, lFirst, lEnd);
    src->GetStream()->SetAdvise(&delivered);
    hr = control->Run();
  }
  if (SUCCEEDED(hr)) {
    CAudProgress progress(27002, 0);
    // Drains the queue without waiting (timeout 0) and reports the first abort: a p1 of
    // E_OUTOFMEMORY is passed on, a p1 of 0 becomes E_FAIL.
    auto abortEvent = [&]() -> HRESULT {
      long code;
      LONG_PTR p1, p2;
      while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        events->FreeEventParams(code, p1, p2);
        if (code == EC_USERABORT || code == EC_ERRORABORT) return FAILED((HRESULT)p1) ? (HRESULT)p1 : E_FAIL;
      }
      return S_OK;
    };
    for (;;) {
      if (FAILED(hr = abortEvent())) break;
      if (!progress.Update(delivered.lFrames, lEnd - lFirst)) {
        hr = E_ABORT;
        break;
      }
      hr = src->GetStream()->PushBuffer();
      // 1 is S_FALSE: the range is used up. The queue is read once more after the end of stream,
      // because an abort raised by the last buffers would otherwise pass as success.
      if (hr == 1) {
        hr = src->GetStream()->DeliverEndOfStream();
        if (SUCCEEDED(hr)) hr = abortEvent();
        break;
      }
      if (FAILED(hr)) break;
    }
    control->Stop();
    // An error held by the file writer turns a finished run into a failed one, and *plWritten then
    // stays at the 0 set on entry.
    if (SUCCEEDED(hr) && dst && FAILED(dst->GetError())) hr = dst->GetError();
    if (SUCCEEDED(hr) && dst && plWritten) *plWritten = dst->GetFramesWritten();
  }
  if (src) {
    // Both objects live on this function's stack, so the stream has to let go of them before they
    // go out of scope, on failed runs too.
    src->GetStream()->SetSource(nullptr, 0, 0);
    src->GetStream()->SetAdvise(nullptr);
  }
  // The component leaves this graph as it came: unconnected, in no graph.
  if (graph) CGraphUtils::DisconnectAndRemoveAllFilters(graph);
  SafeRelease(in);
  SafeRelease(out);
  SafeRelease(events);
  SafeRelease(control);
  SafeRelease(src);
  SafeRelease(dst);
  SafeRelease(drop);
  SafeRelease(graph);
  return FAILED(hr) ? AudFail(hr) : S_OK;
}
