/*
 * Builds, runs and takes down the DirectShow graph that plays one document. Sound goes from the
 * track source through optional effects and sends into one main mixer per used output port, then
 * through optional master effects to the device renderer or, in a mixdown, to a file renderer per
 * selected port. Prepare must come first, since PreRoll, Run and Stop fail until a build has
 * fetched the graph's control interface. FLAG_REBUILD makes the next Prepare tear the graph down
 * and build it again, so a pointer into the graph lasts only until then. Parameter calls use one
 * flat index over the main mixers and copy some changes to the sends.
 */
#include "CFilterGraph.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudioFileRenderer.h"
#include "CAudioRenderer.h"
#include "CFpuScope.h"
#include "CGraphUtils.h"
#include "CAudTransport.h"
#include "CAuxMixer.h"
#include "CBufferMatcher.h"
#include "CEffect.h"
#include "CFxChain.h"
#include "CMainMixer.h"
#include "CSubmixSend.h"
#include "CMixAutomation.h"
#include "CRecordSide.h"
#include "CTrackSource.h"
#include "DriverGraphIds.h"
#include "IGraphDevices.h"
#include "dshow/CMediaType.h"

namespace sonadrive {

namespace {

// Automation key that TrackNeedsFloat looks up on each event of a track; a hit forces the track's
// stream to float.
constexpr DWORD kClipVolumeEnvelope = 0xFFFF0007;

// Nulling the pointer makes a second call do nothing, so members released in Teardown can be
// released again by a later Teardown or after a partial build.
template <class T>
void ReleaseAndNull(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

// Does nothing if *phr already holds a failure. A null document is accepted here and leaves the
// builder null; Build then refuses with E_UNEXPECTED once the graph is attached.
CFilterGraph::CFilterGraph(CAudDocument* pDoc, HRESULT* phr) : CUnknown("CFilterGraph", nullptr), m_pDoc(pDoc) {
  if (phr && FAILED(*phr)) return;
  m_pBuilder = pDoc ? pDoc->GetGraphBuilder() : nullptr;   // with a reference for us
  m_pRecord = new (std::nothrow) CRecordSide(this);
  if (!m_pRecord && phr) *phr = AudFail(E_OUTOFMEMORY);
}

CFilterGraph::~CFilterGraph() {
  // Teardown needs the builder to remove the filters, and its Stop still uses the record side, so
  // both are given up only afterwards.
  Teardown();
  ReleaseAndNull(m_pBuilder);
  // Another song's graph may be the one recording: only our own record side
  // leaves the devices.
  IGraphDevices* dev = GetGraphDevices();
  if (dev && m_pRecord && dev->GetRecordContext() == m_pRecord) dev->SetRecordContext(nullptr);
  delete m_pRecord;
}

HRESULT CFilterGraph::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterAutomation) return GetInterface(static_cast<IFilterAutomation*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

// Decides the sample format of a track's stream. Build stores the answer in the stream and Prepare
// compares it again, so any new condition added here also becomes a reason to rebuild. While
// scrubbing, effects don't count because Build then leaves them out.
BOOL CFilterGraph::TrackNeedsFloat(const CAudTrack* t) const {
  if (m_pDoc && m_pDoc->GetBitDepth() > 16) return TRUE;
  if (t->GetVelPlus() != 0 || !t->GetInPhase() || t->GetTrim() != 1.0f) return TRUE;
  // Effects take float.
  IGraphDevices* dev = GetGraphDevices();
  if (!(dev && dev->IsScrubbing()) && TrackChain(t->GetTrackNumber())) return TRUE;
  for (int i = 0; i < t->GetLength(); i++)
    if (t->GetAt(i) && t->GetAt(i)->GetAutomationTrack(kClipVolumeEnvelope)) return TRUE;
  return FALSE;
}

// Brings the graph in line with the document: checks whether the built streams still fit, tears
// down if not, then calls Build, which returns at once when the graph stands. A failed build is
// taken down again, so no partial graph stays behind for the transport.
HRESULT CFilterGraph::Prepare() {
  CFpuScope fpu(false);
  if (m_pSource && m_pDoc && !(m_dwFlags & FLAG_REBUILD)) {
    // Streams and tracks are paired by index, in document order. For example, a 16-bit track that
    // had no reason for float and now has a trim of 0.8 gives TRUE against the stored FALSE, and
    // the graph is rebuilt.
    CDict<int, CAudTrack*>& tracks = m_pDoc->GetTracks();
    for (int i = 0; i < m_pSource->GetStreamCount() && i < tracks.GetCount(); i++)
      if (m_pSource->GetStream(i)->GetFloat() != TrackNeedsFloat(tracks.GetValueAt(i))) {
        m_dwFlags |= FLAG_REBUILD;
        break;
      }
    // The loop above compares only as many pairs as both sides have; an added or removed track
    // shows up in the counts.
    if (m_pSource->GetStreamCount() != tracks.GetCount()) m_dwFlags |= FLAG_REBUILD;
  }
  if (m_dwFlags & FLAG_REBUILD) {
    HRESULT hr = Teardown();
    if (FAILED(hr)) return AudFail(hr);
  }
  HRESULT hr = Build();
  if (FAILED(hr)) {
    Teardown();
    return AudFail(hr);
  }
  return S_OK;
}

// Creates a main mixer for each port that has something to mix, then the end of the graph: one
// file renderer per selected port in a mixdown, else the single device renderer. It only adds
// filters; Build connects them later.
HRESULT CFilterGraph::BuildMixersAndRenderer() {
  IGraphDevices* dev = GetGraphDevices();
  const int nPorts = dev ? dev->GetOutputPortCount() : 0;
  CDict<int, CAudTrack*>& tracks = m_pDoc->GetTracks();
  for (int p = 0; p < nPorts; p++) {
    // This count sizes the mixer's track inputs, so its test must agree with the one Build uses
    // when it hands the inputs out. Archived tracks and those with a negative output are left out
    // in both places.
    int n = 0;
    for (int i = 0; i < tracks.GetCount(); i++) {
      CAudTrack* t = tracks.GetValueAt(i);
      if (t->GetOutputChannel() == p && !t->IsArchive()) n++;
    }
    // Counts aux mixers that already exist, so BuildAuxMixers has to run first. While scrubbing
    // none are built and the count is 0.
    const int a = AuxReturnsAt(p);
    if ((n == 0 && a == 0) || (IsInMixdown() && !IsMixdownOutputSelected(p))) continue;
    HRESULT hr = S_OK;
    CMainMixer* m = new (std::nothrow) CMainMixer(this, n, a, &hr);
    if (!m) return AudFail(E_OUTOFMEMORY);
    // The reference is taken and the mixer stored before its construction result is tested, so
    // that Teardown also releases a mixer whose constructor failed.
    m->AddRef();
    m_mainMixers.SetAt(p, m);
    m->SetOutputPort(p);
    if (FAILED(hr)) return AudFail(hr);
    hr = m_pBuilder->AddFilter(m, u"Mixer");
    if (FAILED(hr)) return AudFail(hr);
  }
  HRESULT hr = S_OK;
  if (IsInMixdown()) {
    const int nChannels = dev && dev->GetGraphConfig().nFs >= 5 ? 1 : 2;
    int made = 0;
    for (int i = 0; i < m_mixdown.GetCount(); i++) {
      const int p = m_mixdown.GetKeyAt(i);
      CMainMixer* m = nullptr;
      // A selected port without tracks or aux returns got no mixer above. It is passed over and
      // keeps its null renderer; the build fails only if no port at all gets a file.
      if (!m_mainMixers.Lookup(p, m) || !m) continue;
      CAudioFileRenderer* r = nullptr;
      hr = CAudioFileRenderer::CreateInstance(&r, m_pDoc, nChannels, 1);
      if (FAILED(hr)) return AudFail(hr);
      // Replaces the value of an existing key, so the loop's count stays the same. The reference
      // kept here is given back by ReleaseFileRenderers.
      m_mixdown.SetAt(p, r);
      made++;
      hr = m_pBuilder->AddFilter(r, u"FileRender");
      if (FAILED(hr)) return AudFail(hr);
    }
    return made ? S_OK : AudFail(E_FAIL);
  }
  m_pRenderer = new (std::nothrow) CAudioRenderer(this, &hr);
  if (!m_pRenderer) return AudFail(E_OUTOFMEMORY);
  m_pRenderer->AddRef();
  if (FAILED(hr)) return AudFail(hr);
  return AudFail(m_pBuilder->AddFilter(m_pRenderer, u"Render"));
}

// Does nothing when the graph is already built or the object isn't attached. The order matters:
// aux mixers come before the sends that look them up, and before the main mixers that reserve
// inputs for their returns; connections follow once the filters exist.
HRESULT CFilterGraph::Build() {
  if (m_dwFlags & FLAG_BUILDING) return AudFail(E_UNEXPECTED);
  if ((m_dwFlags & FLAG_BUILT) || !(m_dwFlags & FLAG_ATTACHED)) return S_OK;
  if (!m_pBuilder || !m_pDoc) return AudFail(E_UNEXPECTED);
  CFpuScope fpu(false);
  HRESULT hr = S_OK;
  CDict<int, CAudTrack*>& tracks = m_pDoc->GetTracks();
  m_pSource = new (std::nothrow) CTrackSource(&tracks, this, &hr);
  if (!m_pSource) return AudFail(E_OUTOFMEMORY);
  m_pSource->AddRef();
  if (FAILED(hr)) return AudFail(hr);
  hr = m_pBuilder->AddFilter(m_pSource, u"Source");
  if (FAILED(hr)) return AudFail(hr);
  // From here on a failure leaves this flag set. Teardown tests it and so also takes down a graph
  // that was only partly built.
  m_dwFlags |= FLAG_BUILDING;

  IGraphDevices* dev = GetGraphDevices();
  const BOOL bScrub = dev && dev->IsScrubbing();
  if (!bScrub) {
    hr = BuildAuxMixers();
    if (SUCCEEDED(hr)) hr = BuildSubmixSends();
    if (FAILED(hr)) return hr;
  }
  hr = BuildMixersAndRenderer();
  if (FAILED(hr)) return hr;

  // Track inputs are numbered per output in track order.
  CDict<int, int> next;
  // Each track's path is connected from the source towards its mixer, with cur as the open end:
  // source pin, effects, matcher, send. While scrubbing, the source pin goes straight into the
  // mixer.
  for (int i = 0; i < m_pSource->GetStreamCount(); i++) {
    CTrackSrcStream* pin = m_pSource->GetStream(i);
    CAudTrack* t = tracks.GetValueAt(i);
    // Must precede GetMediaType below, so that the type is asked for with the stream's format
    // already chosen.
    pin->SetFloat(TrackNeedsFloat(t));
    // An archived track, or one without an output, keeps its pin unconnected.
    if (t->IsArchive() || t->GetOutputChannel() < 0) continue;
    if (IsInMixdown() && !IsMixdownOutputSelected(t->GetOutputChannel())) continue;
    CMainMixer* m = nullptr;
    // A mixer must exist here, because BuildMixersAndRenderer made one for every port with an
    // unarchived track that is not excluded from the mixdown.
    if (!m_mainMixers.Lookup(t->GetOutputChannel(), m) || !m) return AudFail(E_UNEXPECTED);
    CMediaType mt;
    hr = pin->GetMediaType(0, &mt);
    if (FAILED(hr)) return AudFail(hr);
    // Lookup leaves k at 0 for a port not seen before. Three tracks on ports 0, 1, 0 get input 0
    // of mixer 0, input 0 of mixer 1 and input 1 of mixer 0.
    int k = 0;
    next.Lookup(t->GetOutputChannel(), k);
    next.SetAt(t->GetOutputChannel(), k + 1);
    m->SetInputTrack(k, t->GetTrackNumber());
    m->SetInputFloat(k, pin->GetFloat());
    IPin* cur = pin;
    if (!bScrub) {
      hr = ConnectTrackPath(t, &cur, mt);
      if (FAILED(hr)) return hr;
    }
    hr = m_pBuilder->ConnectDirect(cur, m->GetInputPin(k), &mt);
    if (FAILED(hr)) return AudFail(hr);
  }
  if (!bScrub) {
    // Sends, aux mixers and their returns carry stereo even in mono operation.
    CMediaType stereo;
    WAVEFORMATEX swf{};
    hr = InitMediaType32Float((int)m_pDoc->GetSampleRate(), 2, &stereo, &swf);
    // The returns go in after the tracks, since their effects and matchers sit between the aux
    // mixers and the main mixers' upper inputs.
    if (SUCCEEDED(hr)) hr = ConnectAuxReturns(stereo);
    if (FAILED(hr)) return AudFail(hr);
  }
  // A mixdown has no device renderer, so the source is given null instead of refill credits.
  m_pSource->SetRefillCredits(m_pRenderer ? m_pRenderer->GetRefillCredits() : nullptr);

  // The main mixers' outputs are mono when nFs is 5 or more and stereo otherwise;
  // BuildMixersAndRenderer uses the same test for the file renderers' channel count, and the two
  // must stay equal.
  const int nOut = dev && dev->GetGraphConfig().nFs >= 5 ? 1 : 2;
  CMediaType out;
  WAVEFORMATEX wf{};
  hr = InitMediaType32Float((int)m_pDoc->GetSampleRate(), nOut, &out, &wf);
  if (FAILED(hr)) return AudFail(hr);
  for (int i = 0; i < m_mainMixers.GetCount(); i++) {
    CMainMixer* m = m_mainMixers.GetValueAt(i);
    IPin* cur = m->GetOutputPin();
    if (!bScrub) {
      hr = ConnectMasterChain(m_mainMixers.GetKeyAt(i), &cur, out);
      if (FAILED(hr)) return hr;
    }
    hr = ConnectMixerOutput(m_mainMixers.GetKeyAt(i), cur, out);
    if (FAILED(hr)) return hr;
  }

  // The clock reference is kept in m_pClock until Teardown, which first detaches the clock from
  // the graph and only then releases it.
  hr = CGraphUtils::GetReferenceClock(&m_pClock);
  if (FAILED(hr)) return AudFail(hr);
  IMediaFilter* mf = nullptr;
  hr = m_pBuilder->QueryInterface(IID_IMediaFilter, (void**)&mf);
  if (FAILED(hr)) return AudFail(hr);
  hr = mf->SetSyncSource(m_pClock);
  mf->Release();
  if (FAILED(hr)) return AudFail(hr);
  hr = m_pBuilder->QueryInterface(IID_IMediaControl, (void**)&m_pControl);
  if (FAILED(hr)) return AudFail(hr);
  // The platform's graph may not answer positions in seconds; the streams
  // are positioned all the same.
  if (FAILED(m_pBuilder->QueryInterface(IID_IMediaPosition, (void**)&m_pPosition))) m_pPosition = nullptr;

  m_dwFlags &= ~(DWORD)(FLAG_REBUILD | FLAG_BUILDING);
  m_dwFlags |= FLAG_BUILT;
  // The automation tables follow the play document's graph; the graph
  // plays without them when they cannot be made.
  if (m_pDoc == CAudTransport::m_pPlayDoc) CMixAutomation::BuildFrom(m_pDoc, this);
  return S_OK;
}

// Takes the graph apart in the reverse sense of Build: stop, detach the automation tables and the
// clock, disconnect and remove the filters, and only then drop our own references. A failure to
// reach or clear the clock returns early with the flags unchanged, so the call can be repeated.
HRESULT CFilterGraph::Teardown() {
  // Both flags count: FLAG_BUILT for a finished graph, FLAG_BUILDING for one whose build broke
  // off. With neither there is nothing to undo, and the other flags are left alone.
  if (!(m_dwFlags & (FLAG_BUILDING | FLAG_BUILT))) return S_OK;
  if (m_pControl) Stop();
  m_bStreamFailed = FALSE;   // the failure was the old streams': a new build starts clean
  // No table may point into a graph that is gone.
  if (CMixAutomation::GetTableGraph() == this) CMixAutomation::Clear();
  if (m_pBuilder) {
    IMediaFilter* mf = nullptr;
    HRESULT hr = m_pBuilder->QueryInterface(IID_IMediaFilter, (void**)&mf);
    if (FAILED(hr)) return AudFail(hr);
    hr = mf->SetSyncSource(nullptr);
    mf->Release();
    if (FAILED(hr)) return AudFail(hr);
    CGraphUtils::DisconnectAndRemoveAllFilters(m_pBuilder);
  }
  ReleaseAndNull(m_pRenderer);
  ReleaseFileRenderers();
  for (int i = 0; i < m_mainMixers.GetCount(); i++) m_mainMixers.GetValueAt(i)->Release();
  m_mainMixers.RemoveAll();
  ReleaseEffectFilters();
  ReleaseAndNull(m_pSource);
  ReleaseAndNull(m_pControl);
  ReleaseAndNull(m_pPosition);
  ReleaseAndNull(m_pClock);
  m_nTransport = TRANSPORT_STOPPED;
  // Clears FLAG_REBUILD along with the build flags. A caller that wants a rebuild after a teardown
  // must therefore set it afterwards, as EndMixdown and SelectMixdownOutput do.
  m_dwFlags &= FLAG_ATTACHED;
  return S_OK;
}

// Joins the open end behind a port's mixer, or behind its master effects, to the last filter. In a
// mixdown that is the first pin of the port's own file renderer, else the device renderer's pin
// with the port's number.
HRESULT CFilterGraph::ConnectMixerOutput(int nPort, IPin* pCurrent, const CMediaType& type) {
  IPin* in = nullptr;
  if (IsInMixdown()) {
    CAudioFileRenderer* r = nullptr;
    if (!m_mixdown.Lookup(nPort, r) || !r) return AudFail(E_POINTER);
    in = r->GetPin(0);
  } else {
    in = m_pRenderer ? m_pRenderer->GetPin(nPort) : nullptr;
  }
  if (!in || !pCurrent) return AudFail(E_UNEXPECTED);
  return AudFail(m_pBuilder->ConnectDirect(pCurrent, in, &type));
}

// ---- offline mixdown ------------------------------------------------------------

void CFilterGraph::ReleaseFileRenderers() {
  // Only the values are nulled and the keys stay, because a key marks its port as selected. The
  // selection thus survives a teardown, and the next build makes new renderers for it.
  for (int i = 0; i < m_mixdown.GetCount(); i++) {
    CAudioFileRenderer* r = m_mixdown.GetValueAt(i);
    if (r) r->Release();
    m_mixdown.SetAt(m_mixdown.GetKeyAt(i), nullptr);
  }
}

// Being a key is enough: a port just selected has a null renderer until the next build and still
// counts.
BOOL CFilterGraph::IsMixdownOutputSelected(int nPort) const {
  CAudioFileRenderer* r = nullptr;
  return m_mixdown.Lookup(nPort, r);
}

// Turns a caller's output number into a port. A negative number stands for the configured
// nDriverID; the result must lie within the output port count, so 4 ports allow 0 to 3. *pnPort is
// written only on success.
HRESULT CFilterGraph::MixdownPort(int nOutput, int* pnPort) const {
  IGraphDevices* dev = GetGraphDevices();
  if (nOutput < 0) nOutput = dev ? dev->GetGraphConfig().nDriverID : 0;
  if (!dev || nOutput < 0 || nOutput >= dev->GetOutputPortCount()) return AudFail(E_INVALIDARG);
  *pnPort = nOutput;
  return S_OK;
}

// Adds or removes a port of the mixdown, only while stopped. Nothing is built here: the change
// takes effect at the next Prepare. Selecting a selected port, or dropping one that isn't
// selected, does nothing.
HRESULT CFilterGraph::SelectMixdownOutput(int nOutput, BOOL bOn) {
  if (m_nTransport != TRANSPORT_STOPPED) return AudFail(E_ACCESSDENIED);
  int p = 0;
  HRESULT hr = MixdownPort(nOutput, &p);
  if (FAILED(hr)) return hr;
  CAudioFileRenderer* r = nullptr;
  const BOOL bSelected = m_mixdown.Lookup(p, r);
  if (bOn && !bSelected) {
    m_dwFlags |= FLAG_REBUILD;
    m_mixdown.SetAt(p, nullptr);
  } else if (!bOn && bSelected) {
    // A live renderer belongs to a standing graph and its reference is held only by this table.
    // Teardown releases it and must come before the key, and with it the pointer, is removed.
    if (r) {
      hr = Teardown();
      if (FAILED(hr)) return hr;
    }
    m_mixdown.RemoveKey(p);
    // The devices' graph comes back at the next preparation.
    m_dwFlags |= FLAG_REBUILD;
  }
  return S_OK;
}

// Passes the file format to the renderers. They exist only in a built graph, hence the Prepare.
// Without a format the document's own is used: PCM at its sample rate and bit depth. Outside a
// mixdown the call succeeds and does nothing.
HRESULT CFilterGraph::SetMixdownFormat(const WAVEFORMATEX* pFormat, BOOL bFilePerChannel) {
  if (m_nTransport != TRANSPORT_STOPPED) return AudFail(E_ACCESSDENIED);
  if (!IsInMixdown()) return S_OK;
  HRESULT hr = Prepare();
  if (FAILED(hr)) return hr;
  WAVEFORMATEX wf{};
  if (!pFormat) {
    IGraphDevices* dev = GetGraphDevices();
    CMediaType mt;
    hr = FillMediaType(&mt, m_pDoc, WAVE_FORMAT_PCM, dev && dev->GetGraphConfig().nFs >= 5 ? 1 : 2,
                       (int)m_pDoc->GetSampleRate(), (WORD)m_pDoc->GetBitDepth());
    if (FAILED(hr)) return AudFail(hr);
    // Copied out because mt ends with this block while pFormat is still used in the loop below.
    // Only the plain structure is copied, so cbSize is set to 0 to announce no extra bytes behind
    // it.
    wf = *reinterpret_cast<const WAVEFORMATEX*>(mt.Format());
    wf.cbSize = 0;
    pFormat = &wf;
  }
  for (int i = 0; i < m_mixdown.GetCount(); i++)
    if (CAudioFileRenderer* r = m_mixdown.GetValueAt(i)) {
      hr = r->SetOutputFormat(pFormat, bFilePerChannel);
      if (FAILED(hr)) return hr;
    }
  return S_OK;
}

// Hands out a renderer without adding a reference, so the pointer is good only until the next
// teardown. Success can come with a null pointer: outside a mixdown, or for a port that is not
// selected or has nothing to play.
HRESULT CFilterGraph::GetMixdownRenderer(int nOutput, CAudioFileRenderer** ppRenderer) {
  if (!ppRenderer) return AudFail(E_POINTER);
  *ppRenderer = nullptr;
  if (m_nTransport != TRANSPORT_STOPPED) return AudFail(E_ACCESSDENIED);
  if (!IsInMixdown()) return S_OK;
  HRESULT hr = Prepare();
  if (FAILED(hr)) return hr;
  int p = 0;
  hr = MixdownPort(nOutput, &p);
  if (FAILED(hr)) return hr;
  CAudioFileRenderer* r = nullptr;
  m_mixdown.Lookup(p, r);
  *ppRenderer = r;
  return S_OK;
}

// Reports errors, not activity: E_FAIL as soon as one file renderer is in error, otherwise S_OK,
// also when there are no renderers.
HRESULT CFilterGraph::IsMixdownBusy() {
  for (int i = 0; i < m_mixdown.GetCount(); i++)
    if (CAudioFileRenderer* r = m_mixdown.GetValueAt(i))
      if (r->IsError()) return E_FAIL;
  return S_OK;
}

// The files are cleaned up first because Teardown nulls the renderers in the table. The selection
// is dropped last, and the flag is set after Teardown, which would have cleared it.
HRESULT CFilterGraph::EndMixdown() {
  if (!IsInMixdown()) return S_OK;
  for (int i = 0; i < m_mixdown.GetCount(); i++)
    if (CAudioFileRenderer* r = m_mixdown.GetValueAt(i)) r->CleanupDestFiles();
  HRESULT hr = Teardown();
  m_mixdown.RemoveAll();
  m_dwFlags |= FLAG_REBUILD;
  return hr;
}

// One step of the offline render, driven by the caller rather than by the device worker: the
// source prepares blocks, then delivers them through the graph.
HRESULT CFilterGraph::MixdownStep() {
  if (!m_pSource) return AudFail(E_UNEXPECTED);
  HRESULT hr = m_pSource->PumpBlocks(FALSE);
  if (FAILED(hr)) return hr;
  hr = m_pSource->DeliverBlocks();
  return FAILED(hr) ? AudFail(hr) : S_OK;
}

// Searches by track number, which need not equal the stream's index. Null without a built source
// or when no stream has that number.
CTrackSrcStream* CFilterGraph::GetTrackStream(int nTrack) const {
  if (!m_pSource) return nullptr;
  for (int i = 0; i < m_pSource->GetStreamCount(); i++)
    if (m_pSource->GetStream(i)->GetTrack()->GetTrackNumber() == nTrack) return m_pSource->GetStream(i);
  return nullptr;
}

// ---- transport ------------------------------------------------------------------

HRESULT CFilterGraph::PreRoll() {
  if (!m_pControl) return AudFail(E_UNEXPECTED);
  m_nTransport = TRANSPORT_PREROLLED;
  // Goes before the record side's Preroll, because Seek also gives the record side its start
  // position.
  HRESULT hr = Seek(m_lStartPos);
  if (FAILED(hr)) return AudFail(hr);
  if (!IsInMixdown() && m_pRecord) {
    IGraphDevices* dev = GetGraphDevices();
    // The devices learn of the record side before it prerolls; if that fails, both the context and
    // the transport state are put back.
    if (dev) dev->SetRecordContext(m_pRecord);
    hr = m_pRecord->Preroll();
    if (FAILED(hr)) {
      if (dev) dev->SetRecordContext(nullptr);
      m_nTransport = TRANSPORT_STOPPED;
      return hr;
    }
  }
  CFpuScope fpu(false);
  // Pausing the source fills its streams and the devices' queue.
  return AudFail(m_pControl->Pause());
}

// Starts the record side before the graph. With open output devices the source's worker is resumed
// only after the source has signalled that it runs; a mixdown skips this, as MixdownStep moves its
// blocks.
HRESULT CFilterGraph::Run() {
  if (!m_pControl) return AudFail(E_UNEXPECTED);
  m_nTransport = TRANSPORT_RUNNING;
  m_bStreamFailed = FALSE;
  if (!IsInMixdown() && m_pRecord) m_pRecord->Run();
  HRESULT hr = m_pControl->Run();
  if (FAILED(hr)) return AudFail(hr);
  IGraphDevices* dev = GetGraphDevices();
  if (m_pSource && dev && dev->GetOutputDevicesOpen() > 0 && !IsInMixdown()) {
    // The source is running once its event is set; a source that does not
    // run within a second will not.
    if (WaitForSingleObject(m_pSource->GetRunEvent(), 1000) != WAIT_OBJECT_0) return AudFail(VFW_E_TIMEOUT);
    m_pSource->ResumeWorker();
  }
  return S_OK;
}

// The periodic service call. It first carries out a start the devices have asked for, then reports
// a failed stream, and only then handles recorded input. Run clears m_bStreamFailed, so a start in
// this same call begins without an old failure.
HRESULT CFilterGraph::Pump() {
  IGraphDevices* dev = GetGraphDevices();
  if (dev && dev->TakeStartRequest()) {
    HRESULT hr = Run();
    if (FAILED(hr)) return hr;
  }
  if (m_bStreamFailed) return E_FAIL;
  HRESULT hr = dev ? dev->ProcessInputs() : S_OK;
  return FAILED(hr) ? AudFail(hr) : S_OK;
}

HRESULT CFilterGraph::Stop() {
  if (!m_pControl) return AudFail(E_UNEXPECTED);
  m_nTransport = TRANSPORT_STOPPED;
  IGraphDevices* dev = GetGraphDevices();
  // The worker and the renderer's service are halted before the graph is stopped, so that neither
  // is feeding the devices while the filters change state. A mixdown has no worker to pause.
  if (!IsInMixdown()) {
    if (dev) dev->ClearTimingFlags();
    if (m_pSource) m_pSource->PauseWorker();
  }
  if (m_pRenderer) m_pRenderer->SuspendService();
  HRESULT hr = S_OK;
  // A take the engine cannot end any more (a time master stopped us, or the
  // disk is full) ends here.
  if (m_pRecord && m_pRecord->IsPunchedIn() && ((dev && dev->HasTimeMaster()) || m_pRecord->HasDiskError()))
    hr = m_pRecord->StopRecord(FALSE);
  if (SUCCEEDED(hr)) hr = m_pControl->Stop();
  // The record side stops after the graph, and only if everything before succeeded; the devices
  // let go of it in any case.
  if (SUCCEEDED(hr) && m_pRecord) hr = m_pRecord->Stop();
  if (dev) dev->SetRecordContext(nullptr);
  return AudFail(hr);
}

// ---- recording --------------------------------------------------------------------

BOOL CFilterGraph::IsRecordPunched() const { return m_pRecord && m_pRecord->IsPunchedIn(); }

BOOL CFilterGraph::IsRecording() const {
  return m_nTransport == TRANSPORT_RUNNING && m_pRecord && m_pRecord->IsRecording();
}

HRESULT CFilterGraph::StartRecord() {
  if (!m_pRecord) return S_OK;
  CAutoLock lock(&m_csGraph);
  IGraphDevices* dev = GetGraphDevices();
  // Read before StartRecord and before the card turns around, so the streams resume from the place
  // where recording was asked for.
  const LONG p = dev ? dev->GetTransportPosition() : m_lStartPos;
  // True only for a running, half-duplex device with an armed track: such a card must stop playing
  // to record. It implies that dev is not null, which is why dev is used without a test below.
  const BOOL bSwitch = m_pRecord->HasArmed() && m_nTransport == TRANSPORT_RUNNING && dev && dev->IsHalfDuplex();
  HRESULT hr = m_pRecord->StartRecord(bSwitch);
  if (FAILED(hr)) return hr;
  if (bSwitch && dev->GetOutputPortsUsed() > 0) {
    // The worker must rest before SwitchToInput moves the positions and flushes the streams it
    // reads.
    if (m_pSource) m_pSource->PauseWorker();
    hr = SwitchToInput(p);
  }
  return hr;
}

HRESULT CFilterGraph::StopRecord() {
  if (!m_pRecord) return S_OK;
  CAutoLock lock(&m_csGraph);
  IGraphDevices* dev = GetGraphDevices();
  const LONG p = dev ? dev->GetTransportPosition() : m_lStartPos;
  // IsPunchedIn is asked before StopRecord, since ending the take may change the answer.
  const BOOL bSwitch = m_pRecord->IsPunchedIn() && m_nTransport == TRANSPORT_RUNNING && dev && dev->IsHalfDuplex();
  HRESULT hr = m_pRecord->StopRecord(bSwitch);
  if (FAILED(hr)) return hr;
  if (bSwitch && dev->GetOutputPortsUsed() > 0) hr = SwitchToOutput(p);
  return hr;
}

// Turns a half-duplex card from playing to recording: new positions first, then the card, and at
// the end the streams drop what they had prepared for playback.
HRESULT CFilterGraph::SwitchToInput(LONG lPosition) {
  HRESULT hr = SetStreamPositions(lPosition);
  IGraphDevices* dev = GetGraphDevices();
  if (SUCCEEDED(hr) && dev) hr = dev->SwitchToInput();
  if (SUCCEEDED(hr) && m_pSource) m_pSource->FlushStreams();
  return AudFail(hr);
}

// The way back to playing. The streams are positioned before the card turns and cued after it, and
// the worker is resumed last, so that it finds streams already filled at the new position.
HRESULT CFilterGraph::SwitchToOutput(LONG lPosition) {
  HRESULT hr = SetStreamPositions(lPosition);
  IGraphDevices* dev = GetGraphDevices();
  if (SUCCEEDED(hr) && dev) hr = dev->SwitchToOutput();
  if (SUCCEEDED(hr) && m_pSource) {
    CFpuScope fpu(false);
    hr = m_pSource->Cue(TRUE);
  }
  if (SUCCEEDED(hr) && m_pSource && dev && dev->GetOutputDevicesOpen() > 0) m_pSource->ResumeWorker();
  return AudFail(hr);
}

// Puts the card back into recording at the start of the current take. With boundaries 1000 and
// 5000 and take index 0 the position is 1000; an index outside the list gives -1. The index is
// read after PunchIn, which may move it.
HRESULT CFilterGraph::RecoverRecording() {
  if (m_nTransport == TRANSPORT_STOPPED || !m_pRecord) return S_OK;
  if (m_pSource) m_pSource->PauseWorker();
  m_pRecord->PunchIn();
  const std::vector<LONG>& b = m_pRecord->GetBoundaries();
  const size_t i = (size_t)m_pRecord->GetTakeIndex();
  return SwitchToInput(i < b.size() ? b[i] : -1);
}

HRESULT CFilterGraph::ServiceRecordOnly() {
  if (m_nTransport == TRANSPORT_STOPPED || !m_pRecord) return S_OK;
  // The buffers the input filled reach the take first: the engine may not
  // have handed them on yet. An input that ran dry only because they were
  // not queued again in time is queued now and records on, still inside
  // its take; only one whose take has ended turns the card back.
  // (A failure there, a full disk, ends the take: the card plays again.)
  IGraphDevices* dev = GetGraphDevices();
  const HRESULT hrInput = dev ? dev->ProcessInputs() : S_OK;
  if (SUCCEEDED(hrInput) && m_pRecord->IsPunchedIn()) return S_OK;
  m_pRecord->PunchOut();
  const std::vector<LONG>& b = m_pRecord->GetBoundaries();
  // One further than in RecoverRecording: with boundaries 1000 and 5000 and index 0 playback
  // resumes at 5000. An index of -1 wraps round to 0 and picks the first boundary.
  const size_t i = (size_t)m_pRecord->GetTakeIndex() + 1;
  const HRESULT hr = SwitchToOutput(i < b.size() ? b[i] : -1);
  return FAILED(hrInput) ? AudFail(hrInput) : hr;
}

// Sets where playback starts. Stopped, the streams are moved at once; prerolled, the material
// already queued is for the old position, so it is flushed, the devices are stopped, and both are
// filled anew after the seek.
HRESULT CFilterGraph::SetPosition(LONG lSample) {
  IGraphDevices* dev = GetGraphDevices();
  const bool bPrerolled = m_nTransport == TRANSPORT_PREROLLED;
  if (bPrerolled) {
    if (m_pSource) m_pSource->FlushStreams();
    if (dev) dev->Stop();
  }
  m_lStartPos = lSample;
  // While running the worker owns the streams' positions: the new start
  // waits for the next preroll.
  if (m_nTransport == TRANSPORT_RUNNING) return S_OK;
  HRESULT hr = S_OK;
  if (m_pControl) hr = Seek(lSample);
  if (FAILED(hr)) return AudFail(hr);
  if (bPrerolled) {
    if (dev) hr = dev->Prepare();
    if (SUCCEEDED(hr) && m_pSource) {
      CFpuScope fpu(false);
      // Cue refills the streams from this thread, so the filter lock keeps the source's state
      // fixed meanwhile.
      CAutoLock lock(m_pSource->GetFilterLock());
      hr = m_pSource->Cue(FALSE);
    }
  }
  return AudFail(hr);
}

HRESULT CFilterGraph::Seek(LONG lSample) {
  // The graph counts in seconds: sample 88200 at 44100 Hz is 2.0. The result is ignored, because
  // the positions that count are set in samples below.
  if (m_pPosition && m_pDoc) m_pPosition->put_CurrentPosition((double)lSample / (double)m_pDoc->GetSampleRate());
  if (m_pRecord) m_pRecord->SetStart(lSample);
  return SetStreamPositions(lSample);
}

// Gives the devices, the source's streams and the sends the same sample position. All three must
// be moved together, or the sends would be out of step with the audio that reaches them.
HRESULT CFilterGraph::SetStreamPositions(LONG lSample) {
  if (IGraphDevices* dev = GetGraphDevices()) {
    HRESULT hr = dev->SetStartPosition(lSample);
    if (FAILED(hr)) return AudFail(hr);
  }
  if (m_pSource)
    for (int i = 0; i < m_pSource->GetStreamCount(); i++) m_pSource->GetStream(i)->SetPlayPosition(lSample);
  for (int i = 0; i < m_sends.GetCount(); i++) m_sends.GetValueAt(i)->SetNextPosition(lSample);
  return S_OK;
}

CMainMixer* CFilterGraph::GetMainMixerAt(int i) const {
  if (i < 0 || i >= m_mainMixers.GetCount()) return nullptr;
  return m_mainMixers.GetValueAt(i);
}


// Splits a flat parameter index into a mixer and its own index, with two parameters per track
// input. If the mixers have 3 and 2 track inputs, index 7 passes over the first one's 6 and gives
// parameter 1 of the second; 10 and above give null, with *pLocal unwritten. The order is that of
// m_mainMixers, so indexes can change meaning after a rebuild.
CMainMixer* CFilterGraph::MapParam(ULONG nIndex, ULONG* pLocal) const {
  for (int i = 0; i < m_mainMixers.GetCount(); i++) {
    CMainMixer* m = m_mainMixers.GetValueAt(i);
    const ULONG n = 2u * (ULONG)m->GetTrackInputCount();
    if (nIndex < n) {
      *pLocal = nIndex;
      return m;
    }
    nIndex -= n;
  }
  return nullptr;
}

HRESULT CFilterGraph::GetParamCount(ULONG* pCount) {
  if (!pCount) return AudFail(E_INVALIDARG);
  ULONG n = 0;
  // Must count exactly as MapParam does, so that every index below the total finds a mixer. Aux
  // returns are not included.
  for (int i = 0; i < m_mainMixers.GetCount(); i++) n += 2u * (ULONG)m_mainMixers.GetValueAt(i)->GetTrackInputCount();
  *pCount = n;
  return S_OK;
}

HRESULT CFilterGraph::GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m || !pInfo) return AudFail(E_INVALIDARG);
  return m->GetParamInfo(l, pInfo);
}

HRESULT CFilterGraph::GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m || !ppName || !pLength) return AudFail(E_INVALIDARG);
  return m->GetParamName(l, ppName, pLength);
}

HRESULT CFilterGraph::GetParamValue(ULONG nIndex, float* pValue) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m || !pValue) return AudFail(E_INVALIDARG);
  return m->GetParamValue(l, pValue);
}

// The mixer is set first and the sends follow, so a refused value never reaches them.
HRESULT CFilterGraph::SetParamValue(ULONG nIndex, float fValue) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m) return AudFail(E_INVALIDARG);
  HRESULT hr = m->SetParamValue(l, fValue);
  if (FAILED(hr)) return hr;
  return ForwardToSends(m, l, [&](CSubmixSendOutputPin* o, ULONG p) { return o->SetParamValue(p, fValue); });
}

// Stops at the first failure; the values before it have been written. Null arrays are refused even
// for a count of 0.
HRESULT CFilterGraph::GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) {
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = GetParamValue(pIndexes[i], &pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) {
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = SetParamValue(pIndexes[i], pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) {
  if (!pIndexes || !pPoints) return AudFail(E_INVALIDARG);
  // Runs from the last point to the first; the test before the decrement keeps the unsigned
  // counter from wrapping at 0. After a failure the points behind the failing one have been added
  // and those before it have not.
  for (ULONG n = nCount; n-- > 0;) {
    ULONG l;
    CMainMixer* m = MapParam(pIndexes[n], &l);
    if (!m) return AudFail(E_INVALIDARG);
    HRESULT hr = m->AddEnvelopePoints(&l, 1, &pPoints[n]);
    // The points reach the sends under the same tests as a value.
    if (SUCCEEDED(hr))
      hr = ForwardToSends(m, l, [&](CSubmixSendOutputPin* o, ULONG p) { return o->AddEnvelopePoints(&p, 1, &pPoints[n]); });
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  if (!pIndexes) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    ULONG l;
    CMainMixer* m = MapParam(pIndexes[i], &l);
    if (!m) return AudFail(E_INVALIDARG);
    HRESULT hr = m->SetEnvelopeMode(&l, 1, bFollow);
    if (SUCCEEDED(hr))
      hr = ForwardToSends(m, l, [&](CSubmixSendOutputPin* o, ULONG p) { return o->SetEnvelopeMode(&p, 1, bFollow); });
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// ---- effects, sends and aux busses ---------------------------------------------

template <class Fn>
HRESULT CFilterGraph::ForwardToSends(CMainMixer* pMixer, ULONG nLocal, Fn fn) {
  // Parameters come in pairs: the half gives the track input and the lowest bit tells pan from
  // volume. Local index 5 is the pan of input 2, which leads through its track number to that
  // track's send.
  if ((int)(nLocal / 2) >= pMixer->GetTrackInputCount()) return S_OK;
  CSubmixSend* s = GetSubmixSend(pMixer->GetInputTrack((int)(nLocal / 2)));
  if (!s) return S_OK;
  IGraphDevices* dev = GetGraphDevices();
  const bool bPan = nLocal & 1;
  // Pan is passed on only if the configuration links send pan. Volume is passed on only to
  // post-fader outputs, since a pre-fader send must not follow the track's fader.
  if (bPan && !(dev && dev->GetGraphConfig().bLinkSendPan)) return S_OK;
  // Output 0 carries the track on to its main mixer and has no send level, so the sends start at 1
  // here and in every other loop over these outputs.
  for (int i = 1; i < s->GetOutputCount(); i++) {
    CSubmixSendOutputPin* o = s->GetOutput(i);
    if (!bPan && !o->GetPostFader()) continue;
    HRESULT hr = fn(o, bPan ? 3u : 2u);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Null simply means that the track feeds no aux bus, or that none was built; callers treat it as
// normal.
CSubmixSend* CFilterGraph::GetSubmixSend(int nTrack) const {
  CSubmixSend* s = nullptr;
  return m_sends.Lookup(nTrack, s) ? s : nullptr;
}

CAuxMixer* CFilterGraph::GetAuxMixer(int nBus) const {
  CAuxMixer* a = nullptr;
  return m_auxMixers.Lookup(nBus, a) ? a : nullptr;
}

CSubmixSend* CFilterGraph::GetSubmixSendAt(int i) const {
  return i < 0 || i >= m_sends.GetCount() ? nullptr : m_sends.GetValueAt(i);
}

CAuxMixer* CFilterGraph::GetAuxMixerAt(int i) const {
  return i < 0 || i >= m_auxMixers.GetCount() ? nullptr : m_auxMixers.GetValueAt(i);
}

// The pointer comes from QueryInterface with a reference that the caller must release. Null if the
// track has no matcher.
IUnknown* CFilterGraph::GetTrackBufferMatcher(int nTrack) const {
  IBaseFilter* f = nullptr;
  IUnknown* m = nullptr;
  if (!m_trackMatchers.Lookup(nTrack, f) || !f || FAILED(f->QueryInterface(IID_IBufferMatcher, (void**)&m))) return nullptr;
  return m;
}

// Affects the matchers behind aux loops and master effects; those of the tracks keep their size.
// The frame count is multiplied by 8, so 512 gives 4096.
void CFilterGraph::SetMatcherBlockSize(LONG lFrames) {
  for (const CDict<int, IBaseFilter*>* d : {&m_loopMatchers, &m_masterMatchers})
    for (int i = 0; i < d->GetCount(); i++) {
      IBufferMatcher* m = nullptr;
      if (SUCCEEDED(d->GetValueAt(i)->QueryInterface(IID_IBufferMatcher, (void**)&m)) && m) {
        m->SetBlockSize(lFrames * 8);
        m->Release();
      }
    }
}

BOOL CFilterGraph::HasLoops() const { return m_pDoc && m_pDoc->GetFxLoops() && CAudDocument::GetFxLoopCount() > 0; }

IFxLoop* CFilterGraph::Loop(int nBus) const {
  if (!HasLoops() || nBus < 0 || nBus >= CAudDocument::GetFxLoopCount()) return nullptr;
  return m_pDoc->GetFxLoop(nBus);
}

IFxMaster* CFilterGraph::Master(int nPort) const {
  if (!m_pDoc || !m_pDoc->GetFxMasters() || nPort < 0 || nPort >= CAudDocument::GetFxMasterCount()) return nullptr;
  return m_pDoc->GetFxMaster(nPort);
}

// Yields the chain only if it should be heard. Null, foreign and inactive chains all give null, so
// callers build the path as if there were no effects.
CFxChain* CFilterGraph::ActiveChain(aud::IFxChain* pChain) {
  CFxChain* c = pChain ? CFxChain::FromInterface(pChain) : nullptr;
  return c && c->IsActive() ? c : nullptr;
}

CFxChain* CFilterGraph::TrackChain(int nTrack) const {
  IFxInsert* ins = nullptr;
  if (!m_pDoc || !m_pDoc->GetFxInserts().Lookup(nTrack, ins) || !ins) return nullptr;
  return ActiveChain(ins->GetChain());
}

int CFilterGraph::AuxReturnsAt(int nPort) const {
  int n = 0;
  for (int i = 0; i < m_auxMixers.GetCount(); i++)
    if (m_auxMixers.GetValueAt(i)->GetOutputPort() == nPort) n++;
  return n;
}

// Makes a mixer for each aux bus that tracks feed or that holds effects. A bus with effects but no
// tracks still gets one, with no inputs, and its return is later marked as not required.
HRESULT CFilterGraph::BuildAuxMixers() {
  if (!HasLoops()) return S_OK;
  CDict<int, CAudTrack*>& tracks = m_pDoc->GetTracks();
  for (int b = 0; b < CAudDocument::GetFxLoopCount(); b++) {
    IFxLoop* loop = Loop(b);
    if (!loop) continue;
    // Exactly the tracks that get a send below.
    CWArray<int> feeding;
    for (int i = 0; i < tracks.GetCount(); i++) {
      CAudTrack* t = tracks.GetValueAt(i);
      // The inputs are numbered in this order and labelled with their track, and ConnectTrackSends
      // finds its input by that label. A track counted here but given no send would leave an input
      // unconnected.
      if (t->GetUseAuxBus(b) && !t->IsArchive() && t->GetOutputChannel() >= 0) feeding.Add(t->GetTrackNumber());
    }
    CFxChain* c = CFxChain::FromInterface(loop->GetChain());
    if (feeding.GetSize() == 0 && (!c || c->GetCount() == 0)) continue;
    const int port = loop->GetOutputBus();
    if (IsInMixdown() && !IsMixdownOutputSelected(port)) continue;
    HRESULT hr = S_OK;
    CAuxMixer* a = new (std::nothrow) CAuxMixer(this, feeding.GetSize(), port, b, &hr);
    if (!a) return AudFail(E_OUTOFMEMORY);
    a->AddRef();
    m_auxMixers.SetAt(b, a);
    if (FAILED(hr)) return AudFail(hr);
    for (int i = 0; i < feeding.GetSize(); i++) a->SetInputSource(i, feeding.GetAt(i));
    char name[32];
    std::snprintf(name, sizeof name, "AuxMixer%d", b);
    const std::u16string w(name, name + std::strlen(name));
    hr = m_pBuilder->AddFilter(a, w.c_str());
    if (FAILED(hr)) return AudFail(hr);
  }
  return S_OK;
}

// Makes one splitter per track that feeds at least one bus. Buses without a mixer are left out,
// such as those whose output isn't part of the mixdown; a track left with no bus gets no splitter.
HRESULT CFilterGraph::BuildSubmixSends() {
  if (!HasLoops()) return S_OK;
  CDict<int, CAudTrack*>& tracks = m_pDoc->GetTracks();
  for (int i = 0; i < tracks.GetCount(); i++) {
    CAudTrack* t = tracks.GetValueAt(i);
    if (t->IsArchive() || t->GetOutputChannel() < 0) continue;
    CWArray<int> buses;
    for (int b = 0; b < CAudDocument::GetFxLoopCount(); b++)
      if (t->GetUseAuxBus(b) && GetAuxMixer(b)) buses.Add(b);
    if (buses.GetSize() == 0) continue;
    HRESULT hr = S_OK;
    CSubmixSend* s = new (std::nothrow) CSubmixSend(this, &hr, t->GetTrackNumber(), buses);
    if (!s) return AudFail(E_OUTOFMEMORY);
    s->AddRef();
    m_sends.SetAt(t->GetTrackNumber(), s);
    if (FAILED(hr)) return AudFail(hr);
    char name[32];
    // The send is already in the table, so the count less one numbers them from 0: the first is
    // SubmixSend0.
    std::snprintf(name, sizeof name, "SubmixSend%d", m_sends.GetCount() - 1);
    const std::u16string w(name, name + std::strlen(name));
    hr = m_pBuilder->AddFilter(s, w.c_str());
    if (FAILED(hr)) return AudFail(hr);
  }
  return S_OK;
}

// Adds a chain's filters to the graph and connects them in order. *ppCurrent is the open end on
// entry and the last effect's output on return; an empty chain leaves it alone. The filters remain
// owned by their CEffect entries.
HRESULT CFilterGraph::ConnectEffectChain(CFxChain* pChain, IPin** ppCurrent, const CMediaType& type, LPCWSTR pszName,
                                         BOOL bLoop) {
  CFpuScope fpu(false);
  for (int i = 0; i < pChain->GetCount(); i++) {
    CEffect* e = pChain->GetEffect(i);
    if (!e || !e->GetFilter()) continue;
    HRESULT hr = m_pBuilder->AddFilter(e->GetFilter(), pszName);
    if (FAILED(hr)) return AudFail(hr);
    hr = m_pBuilder->ConnectDirect(*ppCurrent, e->GetInputPin(), &type);
    if (FAILED(hr) && bLoop) {
      // A loop effect that refuses stereo is tried in mono.
      CMediaType mono;
      WAVEFORMATEX wf{};
      // The retry applies to this one connection. The next effect is offered the stereo type first
      // again.
      hr = InitMediaType32Float((int)m_pDoc->GetSampleRate(), 1, &mono, &wf);
      if (SUCCEEDED(hr)) hr = m_pBuilder->ConnectDirect(*ppCurrent, e->GetInputPin(), &mono);
    }
    if (FAILED(hr)) return AudFail(hr);
    *ppCurrent = e->GetOutputPin();
  }
  return S_OK;
}

// Puts a buffer matcher at the open end of a path. On success the caller owns the reference in
// *ppMatcher. On failure *ppCurrent is unchanged and *ppMatcher is null, so callers can go on
// connecting without it.
HRESULT CFilterGraph::InsertBufferMatcher(IPin** ppCurrent, const CMediaType& type, IBaseFilter** ppMatcher) {
  *ppMatcher = nullptr;
  IBaseFilter* f = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_BufferMatcher, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&f);
  if (FAILED(hr) || !f) return AudFail(FAILED(hr) ? hr : E_NOINTERFACE);
  hr = m_pBuilder->AddFilter(f, u"BufMatch");
  IEnumPins* e = nullptr;
  IPin* pins[2] = {nullptr, nullptr};
  ULONG got = 0;
  if (SUCCEEDED(hr)) hr = f->EnumPins(&e);
  if (SUCCEEDED(hr)) {
    hr = e->Next(2, pins, &got);
    e->Release();
    if (got != 2) hr = E_UNEXPECTED;
  }
  PIN_DIRECTION d = PINDIR_INPUT;
  if (SUCCEEDED(hr)) hr = pins[0]->QueryDirection(&d);
  // The pins may come in either order; the first one's direction decides which is which.
  IPin* in = d == PINDIR_INPUT ? pins[0] : pins[1];
  IPin* out = d == PINDIR_INPUT ? pins[1] : pins[0];
  if (SUCCEEDED(hr)) hr = m_pBuilder->ConnectDirect(*ppCurrent, in, &type);
  if (SUCCEEDED(hr)) *ppCurrent = out;   // lives with the filter, which the graph holds
  for (IPin* p : pins)
    if (p) p->Release();
  if (FAILED(hr)) {
    f->Release();
    return AudFail(hr);
  }
  *ppMatcher = f;
  return S_OK;
}

// Builds a track's path between source and main mixer: active effects, a matcher behind them, then
// the send. The matcher is only tried after an effect chain, and the table keeps its reference
// until ReleaseEffectFilters.
HRESULT CFilterGraph::ConnectTrackPath(CAudTrack* pTrack, IPin** ppCurrent, const CMediaType& type) {
  const int n = pTrack->GetTrackNumber();
  if (CFxChain* c = TrackChain(n)) {
    HRESULT hr = ConnectEffectChain(c, ppCurrent, type, u"xformInsert", FALSE);
    if (FAILED(hr)) return hr;
    IBaseFilter* m = nullptr;
    // A matcher that cannot be made is left out.
    if (SUCCEEDED(InsertBufferMatcher(ppCurrent, type, &m)) && m) m_trackMatchers.SetAt(n, m);
  }
  CMediaType stereo;
  WAVEFORMATEX wf{};
  HRESULT hr = InitMediaType32Float((int)m_pDoc->GetSampleRate(), 2, &stereo, &wf);
  if (FAILED(hr)) return AudFail(hr);
  return ConnectTrackSends(n, ppCurrent, type, stereo);
}

// Connects a track to its splitter, and the splitter to the aux mixers. The track's own type is
// used on the way in and stereo on the way to the buses. Afterwards output 0 is the open end that
// Build joins to the main mixer.
HRESULT CFilterGraph::ConnectTrackSends(int nTrack, IPin** ppCurrent, const CMediaType& type, const CMediaType& stereo) {
  CSubmixSend* s = GetSubmixSend(nTrack);
  if (!HasLoops() || !s) return S_OK;
  HRESULT hr = m_pBuilder->ConnectDirect(*ppCurrent, s->GetInputPin(), &type);
  if (FAILED(hr)) return AudFail(hr);
  for (int i = 1; i < s->GetOutputCount(); i++) {
    CSubmixSendOutputPin* o = s->GetOutput(i);
    if (o->GetAux() < 0) return AudFail(E_UNEXPECTED);
    IFxLoop* loop = Loop(o->GetAux());
    CAuxMixer* a = GetAuxMixer(o->GetAux());
    CAudioMixerIPin* in = a ? a->GetInputPinForSource(nTrack) : nullptr;
    if (!loop || !in) return AudFail(E_UNEXPECTED);
    // Takes the pre- or post-fader choice from the loop's option at build time; ForwardToSends
    // reads it later from the pin.
    o->SetPostFader(loop->GetOption());
    hr = m_pBuilder->ConnectDirect(o, in, &stereo);
    if (FAILED(hr)) return AudFail(hr);
  }
  *ppCurrent = s->GetOutput(0);
  return S_OK;
}

// Leads each aux mixer, through its loop's effects, back into the main mixer of the port the bus
// plays on. That port must have a mixer, which AuxReturnsAt made sure of for every port in range
// and selected.
HRESULT CFilterGraph::ConnectAuxReturns(const CMediaType& stereo) {
  if (!HasLoops()) return S_OK;
  CDict<int, int> next;   // per output port: the next return input
  for (int i = 0; i < m_auxMixers.GetCount(); i++) {
    CAuxMixer* a = m_auxMixers.GetValueAt(i);
    const int b = m_auxMixers.GetKeyAt(i);
    IPin* cur = a->GetOutputPin();
    if (CFxChain* c = ActiveChain(Loop(b) ? Loop(b)->GetChain() : nullptr)) {
      HRESULT hr = ConnectEffectChain(c, &cur, stereo, u"xformLoop", TRUE);
      if (FAILED(hr)) return hr;
      IBaseFilter* m = nullptr;
      if (a->GetInputCount() > 0 && SUCCEEDED(InsertBufferMatcher(&cur, stereo, &m)) && m) m_loopMatchers.SetAt(b, m);
    }
    CMainMixer* mm = nullptr;
    if (!m_mainMixers.Lookup(a->GetOutputPort(), mm) || !mm) return AudFail(E_UNEXPECTED);
    int k = 0;
    next.Lookup(a->GetOutputPort(), k);
    next.SetAt(a->GetOutputPort(), k + 1);
    // The returns lie behind the track inputs: with 4 track inputs the second return of a port
    // takes input 5.
    const int in = mm->GetTrackInputCount() + k;
    HRESULT hr = m_pBuilder->ConnectDirect(cur, mm->GetInputPin(in), &stereo);
    if (FAILED(hr)) return AudFail(hr);
    // A bus no track feeds does not hold its main mixer back.
    mm->GetInputPin(in)->SetRequired(a->GetInputCount() > 0);
    // For a return input the number stored is the bus, not a track.
    if (a->GetInputCount() > 0) mm->SetInputTrack(in, b);
  }
  return S_OK;
}

// Puts a port's master effects between its main mixer and the renderer. A port without a master is
// normal and leaves *ppCurrent as it was. The master's option reaches the mixer even when its
// chain is inactive.
HRESULT CFilterGraph::ConnectMasterChain(int nPort, IPin** ppCurrent, const CMediaType& type) {
  IFxMaster* master = Master(nPort);
  if (!master) return S_OK;
  CMainMixer* mixer = nullptr;
  if (m_mainMixers.Lookup(nPort, mixer) && mixer) mixer->SetMasterOption(master->GetOption());
  CFxChain* c = ActiveChain(master->GetChain());
  if (!c) return S_OK;
  HRESULT hr = ConnectEffectChain(c, ppCurrent, type, u"xformInsert", FALSE);
  if (FAILED(hr)) return hr;
  IBaseFilter* m = nullptr;
  if (SUCCEEDED(InsertBufferMatcher(ppCurrent, type, &m)) && m) m_masterMatchers.SetAt(nPort, m);
  return S_OK;
}

// Gives back the references the tables hold on sends, aux mixers and matchers. The plug-ins are
// not among them: each belongs to its CEffect and lives on in its chain for the next build.
void CFilterGraph::ReleaseEffectFilters() {
  for (int i = 0; i < m_sends.GetCount(); i++) m_sends.GetValueAt(i)->Release();
  m_sends.RemoveAll();
  for (int i = 0; i < m_auxMixers.GetCount(); i++) m_auxMixers.GetValueAt(i)->Release();
  m_auxMixers.RemoveAll();
  for (CDict<int, IBaseFilter*>* d : {&m_trackMatchers, &m_loopMatchers, &m_masterMatchers}) {
    for (int i = 0; i < d->GetCount(); i++) d->GetValueAt(i)->Release();
    d->RemoveAll();
  }
}

// Equals the number of calls CollectSendControls makes, so a caller can size a table from it; both
// leave out output 0. CountAuxMasterControls and CollectAuxMasterControls match in the same way by
// skipping mixers without inputs.
int CFilterGraph::CountSendControls() const {
  int n = 0;
  for (int i = 0; i < m_sends.GetCount(); i++) n += m_sends.GetValueAt(i)->GetOutputCount() - 1;
  return n;
}

int CFilterGraph::CountAuxMasterControls() const {
  int n = 0;
  for (int i = 0; i < m_auxMixers.GetCount(); i++) n += m_auxMixers.GetValueAt(i)->GetInputCount() > 0 ? 1 : 0;
  return n;
}

HRESULT CFilterGraph::CollectSendControls(const ControlFn& fn) const {
  for (int i = 0; i < m_sends.GetCount(); i++) {
    CSubmixSend* s = m_sends.GetValueAt(i);
    for (int k = 1; k < s->GetOutputCount(); k++) {
      CSubmixSendOutputPin* o = s->GetOutput(k);
      // The key joins track and bus: track 3 on bus 2 gives 302. Keys stay distinct as long as bus
      // numbers are below 100.
      HRESULT hr = fn(100 * s->GetTrack() + o->GetAux(), static_cast<IFilterAutomation*>(o), 0);
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

// Here the bus number alone is the key. The first failure of the callback ends the walk, as it
// does for the sends.
HRESULT CFilterGraph::CollectAuxMasterControls(const ControlFn& fn) const {
  for (int i = 0; i < m_auxMixers.GetCount(); i++) {
    CAuxMixer* a = m_auxMixers.GetValueAt(i);
    if (a->GetInputCount() == 0) continue;
    HRESULT hr = fn(m_auxMixers.GetKeyAt(i), static_cast<IBaseFilter*>(a), 0);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Covers main mixers, sends and aux mixers in turn. It stops at the first failure, so the objects
// after that one keep their envelopes.
HRESULT CFilterGraph::ClearAllEnvelopes() {
  for (int i = 0; i < m_mainMixers.GetCount(); i++) {
    HRESULT hr = m_mainMixers.GetValueAt(i)->ClearEnvelopes(nullptr, 0);
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < m_sends.GetCount(); i++) {
    CSubmixSend* s = m_sends.GetValueAt(i);
    for (int k = 1; k < s->GetOutputCount(); k++) {
      HRESULT hr = s->GetOutput(k)->ClearEnvelopes(nullptr, 0);
      if (FAILED(hr)) return hr;
    }
  }
  for (int i = 0; i < m_auxMixers.GetCount(); i++) {
    HRESULT hr = m_auxMixers.GetValueAt(i)->ClearEnvelopes(nullptr, 0);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace sonadrive
