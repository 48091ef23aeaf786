/*
 * Pulls clip audio through an effect or a chain in a private filter graph and puts the result back
 * as regions on the renderer's files. Apply and ApplyFilters fix rate and depth first, then run
 * either part by part or as one mix; both ways build the graph once and call RunOnce for each
 * pass. The renderer's files grow from run to run, so the frame count taken before a pass tells
 * where its output starts. TearDown ends each run and copes with a graph that was only partly
 * built.
 */
#include "CAudAMFilterImp.h"

#include <algorithm>
#include <new>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudProgress.h"
#include "CAudTrack.h"
#include "CAudTrackImp.h"
#include "CAudioEventSource.h"
#include "CAudioStereoSource.h"
#include "CDosFileSys.h"
#include "CGraphUtils.h"
#include "CPlugInDst.h"
#include "IFxFactory.h"
#include "ITarvelinPlugIn.h"
#include "afxcore/CMemFile.h"

namespace {

constexpr LONG kBufferBytes = 0x8000;

// Clears the pointer as well, which lets TearDown run a second time from the destructor without
// harm.
template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}


// Every event part of a track within [first, end): the clip's extent cut to
// the range, in track time.
template <class F>
HRESULT ForEachPart(CAudTrack* track, LONG first, LONG end, F&& f) {
  for (int i = 0; i < track->GetLength(); ++i) {
    const LONG pos = track->GetPositionAt(i);
    // Relies on the clips standing in order of position: the first one at or past the end finishes
    // the walk.
    if (pos >= end) break;
    CAudEvent* e = track->GetAt(i);
    if (!e) continue;
    // A clip at 1000 with 500 frames and the range [1200, 1300) give a = 1200 and b = 1300. Clips
    // that miss the range come out empty and are skipped; a failure from f stops the walk.
    const LONG a = std::max(pos, first), b = std::min(end, pos + e->GetDuration());
    if (a >= b) continue;
    HRESULT hr = f(e, pos, a, b);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

// The effect is counted for the lifetime of this object, but the chain is not, so the caller must
// keep the chain alive until the run is over. An effect without ITarvelinPlugIn gets one pass, and
// a pass count below 1 is raised to 1.
CAudAMFilterImp::CAudAMFilterImp(CAudDocument* doc, IBaseFilter* plugIn, aud::IFxChain* chain)
    : m_pDoc(doc), m_pPlugIn(plugIn), m_pChain(chain) {
  if (m_pPlugIn) {
    m_pPlugIn->AddRef();
    if (SUCCEEDED(m_pPlugIn->QueryInterface(IID_ITarvelinPlugIn, (void**)&m_pTarvelin)) && m_pTarvelin)
      m_nPasses = std::max(1, m_pTarvelin->GetPassCount());
  }
}

CAudAMFilterImp::~CAudAMFilterImp() {
  TearDown();
  SafeRelease(m_pTarvelin);
  SafeRelease(m_pPlugIn);
}

// Streaming stops before the pins are parted, and the graph goes last because the steps before it
// still use it. The tests for null allow for a build that failed halfway.
void CAudAMFilterImp::TearDown() {
  if (m_pControl) m_pControl->Stop();
  if (m_pGraph) CGraphUtils::DisconnectAndRemoveAllFilters(m_pGraph);
  SafeRelease(m_pXformIn);
  SafeRelease(m_pXformOut);
  SafeRelease(m_pControl);
  SafeRelease(m_pEvents);
  SafeRelease(m_pSrc);
  SafeRelease(m_pDst);
  SafeRelease(m_pGraph);
  m_bBuilt = FALSE;
}

// The first track that has a real format decides, and the document's values serve when none has. A
// silent region reports success with an all-zero format, so the tag has to be tested as well as
// the result.
HRESULT CAudAMFilterImp::MaterialOf(CDict<int, CAudTrack*>* tracks) {
  m_lRate = m_pDoc ? m_pDoc->GetSampleRate() : 44100;
  int bits = m_pDoc ? m_pDoc->GetBitDepth() : 16;
  for (int i = 0; tracks && i < tracks->GetCount(); ++i) {
    WAVEFORMATEX wf{};
    CAudTrack* t = tracks->GetValueAt(i);
    if (t && t->GetImp()->GetWaveFormat(&wf, sizeof wf) && wf.wFormatTag != 0) {
      m_lRate = (LONG)wf.nSamplesPerSec;
      bits = wf.wBitsPerSample;
      break;
    }
  }
  if (bits != 16 && bits != 24) return AUDERR_BADFORMAT;
  m_nBits = bits;
  return S_OK;
}

// Material of 16 bits runs as 16-bit PCM; the other accepted depth, 24, runs as 32-bit float.
HRESULT CAudAMFilterImp::MakeType(int channels, CMediaType* mt) const {
  WAVEFORMATEX wf{};
  return m_nBits == 16 ? InitMediaType16PCM((int)m_lRate, channels, mt, &wf)
                       : InitMediaType32Float((int)m_lRate, channels, mt, &wf);
}

HRESULT CAudAMFilterImp::ConnectSource(IPin* to, int channels, BOOL convert) {
  CMediaType mt;
  HRESULT hr = MakeType(channels, &mt);
  if (FAILED(hr)) return hr;
  // The stream must have the format before the pins meet, as the connection below proposes the
  // same type.
  hr = m_pSrc->GetStream()->SetFormat(reinterpret_cast<const WAVEFORMATEX*>(mt.Format()), convert);
  if (FAILED(hr)) return hr;
  return m_pGraph->ConnectDirect(m_pSrc->GetStream(), to, &mt);
}

// Once built, the graph is reused and the channel counts of later calls are not looked at. After a
// failure the objects made so far stay in the members for TearDown to release.
HRESULT CAudAMFilterImp::BuildGraph(int inChannels, int outChannels) {
  if (m_bBuilt) return S_OK;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, (void**)&m_pGraph);
  if (FAILED(hr) || !m_pGraph) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  CMediaType in, out;
  if (FAILED(hr = MakeType(inChannels, &in)) || FAILED(hr = MakeType(outChannels, &out))) return hr;
  if (FAILED(hr = CPlugInSrc::CreateInstance(&m_pSrc, reinterpret_cast<const WAVEFORMATEX*>(in.Format()), kBufferBytes)))
    return hr;
  m_pSrc->GetStream()->SetAdvise(this);
  if (FAILED(hr = CPlugInDst::CreateInstance(&m_pDst, m_pDoc, outChannels, m_nBits))) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pDst, u"PlugIn render"))) return hr;
  hr = m_pChain ? BuildChainPath(in, out) : BuildPlugInPath(in, out, inChannels, outChannels);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_pGraph->QueryInterface(IID_IMediaControl, (void**)&m_pControl))) return hr;
  if (FAILED(hr = m_pGraph->QueryInterface(IID_IMediaEvent, (void**)&m_pEvents))) return hr;
  m_bBuilt = TRUE;
  return S_OK;
}

// Looks for a layout the effect accepts: first the channels as asked, then the source converting
// to the other layout, and last the renderer converting from the other layout.
HRESULT CAudAMFilterImp::BuildPlugInPath(const CMediaType&, const CMediaType& out, int inChannels, int outChannels) {
  if (!m_pPlugIn) return E_POINTER;
  HRESULT hr = CGraphUtils::FindPins(m_pPlugIn, &m_pXformIn, &m_pXformOut);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pPlugIn, u"PlugIn xform"))) return hr;
  if (FAILED(hr = m_pGraph->AddFilter(m_pSrc, u"PlugIn source"))) return hr;
  IPin* dstPin = m_pDst->GetInputPin();
  // The input: as asked, else the other layout converted by the source.
  int srcChannels = inChannels;
  BOOL srcConvert = FALSE;
  if (FAILED(ConnectSource(m_pXformIn, inChannels, FALSE))) {
    // Swaps mono and stereo: 3 - 1 = 2 and 3 - 2 = 1.
    srcChannels = 3 - inChannels;
    srcConvert = TRUE;
    if (FAILED(hr = ConnectSource(m_pXformIn, srcChannels, TRUE))) return hr;
  }
  if (SUCCEEDED(m_pGraph->ConnectDirect(m_pXformOut, dstPin, &out))) return S_OK;
  // The output refused: start again from unconnected pins.
  auto breakAll = [&] {
    m_pGraph->Disconnect(m_pSrc->GetStream());
    m_pGraph->Disconnect(m_pXformIn);
    m_pGraph->Disconnect(m_pXformOut);
    m_pGraph->Disconnect(dstPin);
  };
  // The input side is connected by now, and a connected pin would refuse a new connection.
  breakAll();
  if (inChannels == 1 && outChannels == 2) {
    // A stereo effect may give stereo from stereo: feed it the mono doubled.
    if (SUCCEEDED(ConnectSource(m_pXformIn, 2, TRUE)) &&
        SUCCEEDED(m_pGraph->ConnectDirect(m_pXformOut, dstPin, &out)))
      return S_OK;
    breakAll();
    srcChannels = 1, srcConvert = FALSE;
  }
  if (FAILED(hr = ConnectSource(m_pXformIn, srcChannels, srcConvert))) return hr;
  // The renderer takes the other layout and converts it to its outputs.
  CMediaType other;
  if (FAILED(hr = MakeType(3 - outChannels, &other))) return hr;
  // The renderer has to expect the other layout before it is offered that type in the connection
  // below.
  if (FAILED(hr = m_pDst->SetOutputChannels(outChannels, TRUE))) return hr;
  return m_pGraph->ConnectDirect(m_pXformOut, dstPin, &other);
}

// Strings the filters together in chain order. Each link between source and effects uses the input
// type, and only the last one, into the renderer, uses the output type. A chain with only empty
// slots connects the source straight to the renderer.
HRESULT CAudAMFilterImp::BuildChainPath(const CMediaType& in, const CMediaType& out) {
  HRESULT hr = m_pGraph->AddFilter(m_pSrc, u"PlugIn source");
  if (FAILED(hr)) return hr;
  IPin* prev = m_pSrc->GetStream();
  // prev owns one reference on the pin upstream, whichever it is, so the source's pin is counted
  // here to match the ones FindPins hands out.
  prev->AddRef();
  // The chain's filters leave the document's live graph to join this one.
  m_pChain->DismantleGraph();
  const int count = m_pChain->GetCount();
  for (int i = 0; i < count; ++i) {
    IBaseFilter* filter = nullptr;
    // An empty slot holds no effect: the audio passes it by.
    if (!m_pChain->GetObject(i, &filter) || !filter) continue;
    IPin *fin = nullptr, *fout = nullptr;
    hr = CGraphUtils::FindPins(filter, &fin, &fout);
    if (SUCCEEDED(hr)) hr = m_pGraph->AddFilter(filter, u"PlugIn xform");
    // The reference from GetObject is no longer needed: the pins are in hand and the graph has
    // been given the filter.
    filter->Release();
    if (SUCCEEDED(hr)) hr = m_pGraph->ConnectDirect(prev, fin, &in);
    prev->Release();
    // The output pin's reference passes to prev, so only the input pin is released below.
    prev = fout;
    SafeRelease(fin);
    if (FAILED(hr)) {
      SafeRelease(prev);
      return hr;
    }
  }
  hr = m_pGraph->ConnectDirect(prev, m_pDst->GetInputPin(), &out);
  prev->Release();
  return hr;
}

// Drives the graph from this thread, one buffer at a time, until the source reports its end with
// 1. Between buffers it looks for abort events and lets the progress display cancel the run with
// E_ABORT. The range is in the source's own time.
HRESULT CAudAMFilterImp::RunOnce(CAudioSource* source, LONG first, LONG end) {
  m_pSrc->GetStream()->SetSource(source, first, end);
  m_pDst->SetSource(source, first, end);
  HRESULT hr = m_pControl->Run();
  if (FAILED(hr)) return hr;
  OAFilterState state;
  // Gives the graph up to a second to reach the running state before the first buffer.
  m_pControl->GetState(1000, &state);
  auto abortEvent = [&]() -> HRESULT {
    long code;
    LONG_PTR p1, p2;
    while (m_pEvents->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      m_pEvents->FreeEventParams(code, p1, p2);
      // The first parameter carries the error code; an abort without a failing code becomes
      // E_FAIL, so it is never taken for success.
      if (code == EC_USERABORT || code == EC_ERRORABORT) return FAILED((HRESULT)p1) ? (HRESULT)p1 : E_FAIL;
    }
    return S_OK;
  };
  for (;;) {
    if (FAILED(hr = abortEvent())) break;
    if (m_pProgress && !m_pProgress->Update((LONG)std::min<LONGLONG>(m_llDone, 0x7FFFFFFF),
                                            (LONG)std::min<LONGLONG>(m_llTotal, 0x7FFFFFFF))) {
      hr = E_ABORT;
      break;
    }
    hr = m_pSrc->GetStream()->PushBuffer();
    if (hr == 1) {
      // The effect's tail reaches the renderer before the end of stream.
      hr = m_pSrc->GetStream()->DeliverEndOfStream();
      // Events are checked once more, since the tail delivered last can fail too.
      if (SUCCEEDED(hr)) hr = abortEvent();
      break;
    }
    if (FAILED(hr)) break;
  }
  m_pControl->Stop();
  // The renderer's error counts only when nothing failed earlier, so the first cause is the one
  // reported.
  if (SUCCEEDED(hr) && FAILED(m_pDst->GetError())) hr = m_pDst->GetError();
  // The source is a local object of the caller, so neither filter keeps its pointer after the
  // loop.
  m_pSrc->GetStream()->SetSource(nullptr, 0, 0);
  m_pDst->SetSource(nullptr, 0, 0);
  return FAILED(hr) ? hr : S_OK;
}

// All positions are in the clip's own time. The envelopes are set aside before the cut and loaded
// again after the paste, so the clip ends with the ones it had.
HRESULT CAudAMFilterImp::ReplaceInPlace(CAudEvent* event, LONG partStart, LONG partEnd, LONG outStart, LONG frames) {
  CMemFile envelopes;
  if (!event->SaveEnvelopes(&envelopes)) return E_FAIL;
  // Removes as much as the output covers, within the clip. For the part 100 to 200, 250 output
  // frames and a clip of 300, the cut ends at 300; pasting 250 frames at 100 then makes the clip
  // 350 long.
  const LONG cut = std::min(std::max(partEnd, partStart + frames), event->GetDuration());
  if (!event->Delete(partStart, cut)) return E_OUTOFMEMORY;
  CAudEvent* piece = CAudEvent::Create();
  if (!piece) return E_OUTOFMEMORY;
  CRegion r;
  r.SetFileRef(m_pDst->GetFileRef(0));
  r.SetOffset(outStart);
  r.SetLength(frames);
  const BOOL ok = piece->GetImp()->PasteRegion(r, 0) && event->Paste(partStart, piece);
  // The piece still belongs to this method after Paste, so it is destroyed whether or not the
  // paste worked.
  CAudEvent::Destroy(piece);
  if (!ok) return E_OUTOFMEMORY;
  envelopes.SeekToBegin();
  return event->LoadEnvelopes(&envelopes) ? S_OK : E_FAIL;
}

HRESULT CAudAMFilterImp::AddNewClip(int output, LONG outStart, LONG frames, CAudTrack* track, LONG position) {
  if (!track) return E_OUTOFMEMORY;
  CAudEvent* e = CAudEvent::Create();
  if (!e) return E_OUTOFMEMORY;
  CRegion r;
  r.SetFileRef(m_pDst->GetFileRef(output));
  r.SetOffset(outStart);
  r.SetLength(frames);
  // The track owns the clip once Add succeeds; until then a failure has to destroy it here.
  if (!e->GetImp()->PasteRegion(r, 0) || !track->Add(position, e)) {
    CAudEvent::Destroy(e);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CAudAMFilterImp::RunPerEvent(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first,
                                     LONG end, int outChannels) {
  // The total for the progress display is counted before any clip changes: parts of 1000 and 500
  // frames in two passes make 3000.
  m_llTotal = m_llDone = 0;
  for (int t = 0; t < source->GetCount(); ++t)
    if (CAudTrack* track = source->GetValueAt(t))
      ForEachPart(track, first, end, [&](CAudEvent*, LONG, LONG a, LONG b) {
        m_llTotal += (LONGLONG)(b - a) * m_nPasses;
        return S_OK;
      });
  HRESULT hr = BuildGraph(1, outChannels);
  if (FAILED(hr) || FAILED(hr = m_pDst->InitFileRefs(nullptr, nullptr))) return hr;
  const int outputs = m_pDst->GetOutputChannels();
  int base = 0;
  // base moves on for an empty entry too, so each source track keeps its pair: with two outputs,
  // track 2 goes to destinations 4 and 5.
  for (int t = 0; t < source->GetCount(); ++t, base += outChannels) {
    CAudTrack* track = source->GetValueAt(t);
    if (!track) continue;
    hr = ForEachPart(track, first, end, [&](CAudEvent* e, LONG pos, LONG a, LONG b) -> HRESULT {
      LONG outStart = 0;
      for (int k = 0; k < m_nPasses; ++k) {
        // Each pass replays the whole part; the last one's output is kept.
        outStart = m_pDst->GetFramesWritten();
        // The effect is told the part in track time, whereas RunOnce below gets it relative to the
        // clip: for a clip at 1000, the part 1200 to 1300 runs as 200 to 300.
        if (m_pTarvelin && !m_pChain) m_pTarvelin->BeginPass(k, a, b - a);
        // A mono result may ring on over the rest of the clip.
        CAudioEventSource src(e, outputs == 1 ? -1 : b - pos);
        HRESULT r = RunOnce(&src, a - pos, b - pos);
        if (FAILED(r)) return r;
      }
      // Counts the last pass only, as outStart was moved at each pass. The result can be longer
      // than the part when the effect rings on.
      const LONG frames = m_pDst->GetFramesWritten() - outStart;
      if (outputs == 1) return ReplaceInPlace(e, a - pos, b - pos, outStart, frames);
      // Left to the first track of the pair, right to the second, as the
      // mixed run places them.
      if (!dest || base + 1 >= dest->GetCount()) return E_OUTOFMEMORY;
      HRESULT r = AddNewClip(0, outStart, frames, dest->GetValueAt(base), a);
      return FAILED(r) ? r : AddNewClip(1, outStart, frames, dest->GetValueAt(base + 1), a);
    });
    if (FAILED(hr)) return hr;
    // Replaced parts may have changed the clips' lengths.
    track->RecalcDuration();
  }
  return m_pDst->ReopenFileRefs();
}

HRESULT CAudAMFilterImp::RunMixed(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first,
                                  LONG end) {
  m_llTotal = (LONGLONG)(end - first) * m_nPasses;
  m_llDone = 0;
  HRESULT hr = BuildGraph(2, 2);
  if (FAILED(hr) || FAILED(hr = m_pDst->InitFileRefs(nullptr, nullptr))) return hr;
  LONG outStart = 0;
  for (int k = 0; k < m_nPasses; ++k) {
    outStart = m_pDst->GetFramesWritten();
    if (m_pTarvelin && !m_pChain) m_pTarvelin->BeginPass(k, first, end - first);
    // Each pass has to start from the same place, so the tracks are set back and a new mixing
    // source is made for it.
    for (int t = 0; t < source->GetCount(); ++t)
      if (CAudTrack* track = source->GetValueAt(t)) track->GetImp()->SetPlayPosition(first);
    CAudioStereoSource src(*source, first, end, kBufferBytes);
    if (!src.IsValid()) return E_OUTOFMEMORY;
    if (FAILED(hr = RunOnce(&src, first, end))) return hr;
  }
  const LONG frames = m_pDst->GetFramesWritten() - outStart;
  if (!dest || dest->GetCount() < 2) return E_OUTOFMEMORY;
  for (int i = 0; i < 2; ++i)
    if (FAILED(hr = AddNewClip(i, outStart, frames, dest->GetValueAt(i), first))) return hr;
  return m_pDst->ReopenFileRefs();
}

HRESULT CAudAMFilterImp::Apply(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first, LONG end,
                               EAMFilterMixMode mode) {
  if (!source || first < 0 || end < first || mode < AMFILTER_MONO_INPLACE || mode > AMFILTER_SEND_SUBMIX)
    return E_INVALIDARG;
  HRESULT hr = MaterialOf(source);
  if (FAILED(hr)) return hr;
  m_pProgress = std::make_unique<CAudProgress>(27002, 0);
  // While this object lives, wave files opened for direct I/O are read through their buffered
  // descriptor, and plain writes start their write-back early.
  CDosFileSys::COfflineScope offline;
  hr = mode == AMFILTER_SEND_SUBMIX ? RunMixed(source, dest, first, end)
                                    : RunPerEvent(source, dest, first, end, mode == AMFILTER_STEREO_TRACKS ? 2 : 1);
  // Done after a failure too, so the effect is out of the private graph when the caller gets the
  // result.
  TearDown();
  return hr;
}

HRESULT CAudAMFilterImp::ApplyFilters(CAudTrack* track, int number) {
  if (!track || !m_pChain) return E_INVALIDARG;
  // An empty track succeeds before anything is built, so the chain's live graph is not taken apart
  // for it.
  if (track->GetDuration() == 0) return S_OK;
  CDict<int, CAudTrack*> tracks;
  tracks.SetAt(number, track);
  m_nPasses = 1;
  HRESULT hr = MaterialOf(&tracks);
  if (FAILED(hr)) return hr;
  m_pProgress = std::make_unique<CAudProgress>(27002, 0);
  CDosFileSys::COfflineScope offline;
  // The dictionary stands in as the destination too, but with one output the clips are replaced in
  // place and it is not used.
  hr = RunPerEvent(&tracks, &tracks, 0, track->GetDuration(), 1);
  TearDown();
  return hr;
}
