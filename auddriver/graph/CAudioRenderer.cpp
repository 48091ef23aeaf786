/*
 * Passes the blocks that reach its input pins on to the audio devices and runs a service thread
 * that keeps those devices supplied. Pause commits the allocators and opens the devices, Run
 * starts them and resumes the thread, and Stop suspends the thread before it closes them. On a
 * wake, OnThreadWake reads the queue counts and has the track source deliver blocks, which travel
 * through the graph to Receive and from there to RenderBlock. The end-of-stream and completion
 * flags belong to the renderer and are shared by its pins, which change them under the state lock.
 */
#include "CAudioRenderer.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <string>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CAudMemAllocator.h"
#include "CFilterGraph.h"
#include "CLockOrder.h"
#include "CRecordSide.h"
#include "CTrackSource.h"
#include "DriverGraphIds.h"
#include "IGraphDevices.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace sonadrive {

namespace {

// Port 3 gives In3. The buffer holds even the longest int: In-2147483648 is 13 characters and the
// terminator.
std::u16string PortPinName(int nPort) {
  char b[16];
  std::snprintf(b, sizeof b, "In%d", nPort);
  std::u16string w;
  for (const char* p = b; *p; p++) w += (char16_t)*p;
  return w;
}

}  // namespace

// ---- pin ------------------------------------------------------------------------

CAudioRenderPin::CAudioRenderPin(CAudioRenderer* pRenderer, int nPort, HRESULT* phr)
    : CBaseInputPin("CAudioRenderPin", pRenderer, &pRenderer->m_csFilter, phr, PortPinName(nPort).c_str()),
      m_pRenderer(pRenderer),
      m_nPort(nPort) {}

HRESULT CAudioRenderPin::GetAllocator(IMemAllocator** ppAllocator) { return GetPinAudMemAllocator(m_pLock, &m_pAllocator, ppAllocator); }

HRESULT CAudioRenderPin::CheckMediaType(const CMediaType* pmt) {
  return IsValidMediaType(pmt, WAVE_FORMAT_IEEE_FLOAT, 0);
}

HRESULT CAudioRenderPin::CompleteConnect(IPin* pReceivePin) {
  HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
  if (FAILED(hr)) return hr;
  if (IGraphDevices* dev = GetGraphDevices()) dev->SetPortUsed(m_nPort, TRUE);
  return S_OK;
}

HRESULT CAudioRenderPin::BreakConnect() {
  // A connected pin can be taken off only while the renderer is stopped. Past this test, a
  // renderer that is not stopped means an unconnected pin, and the shared flags are then left
  // alone.
  if (IsConnected() && !m_pRenderer->IsStopped()) return AudFail(VFW_E_NOT_STOPPED);
  if (m_pRenderer->IsStopped()) {
    CRankedLock state(&m_pRenderer->m_csState, LOCKRANK_RENDER_STATE);
    m_pRenderer->m_bEndOfStream = FALSE;
    m_pRenderer->m_bCompletionNotified = FALSE;
  }
  HRESULT hr = CBaseInputPin::BreakConnect();
  if (IGraphDevices* dev = GetGraphDevices()) dev->SetPortUsed(m_nPort, FALSE);
  return hr;
}

HRESULT CAudioRenderPin::Receive(IMediaSample* pSample) {
  if (!pSample) return E_POINTER;
  HRESULT hr = CBaseInputPin::Receive(pSample);
  if (hr != S_OK) return AudFail(FAILED(hr) ? hr : E_UNEXPECTED);
  CRankedLock state(&m_pRenderer->m_csState, LOCKRANK_RENDER_STATE);
  // Asked again under the state lock: EndOfStream sets its flag under this lock, so while the flag
  // is set no block gets to RenderBlock.
  if (CheckStreaming() != S_OK || m_pRenderer->m_bEndOfStream) return AudFail(E_UNEXPECTED);
  IGraphDevices* dev = GetGraphDevices();
  if (!dev) return AudFail(E_UNEXPECTED);
  pSample->AddRef();
  hr = dev->RenderBlock(m_nPort, pSample);
  pSample->Release();
  return FAILED(hr) ? AudFail(hr) : S_OK;
}

HRESULT CAudioRenderPin::EndOfStream() {
  {
    CRankedLock state(&m_pRenderer->m_csState, LOCKRANK_RENDER_STATE);
    if (CheckStreaming() == S_OK && !m_pRenderer->IsStopped()) {
      m_pRenderer->m_bEndOfStream = TRUE;
      // With four ports, the first pin to end sends EC_COMPLETE and sets the flag; the other three
      // find it set and send nothing.
      if (m_pRenderer->m_bDevicesStarted && !m_pRenderer->m_bCompletionNotified) {
        m_pRenderer->m_bCompletionNotified = TRUE;
        m_pRenderer->NotifyEvent(EC_COMPLETE, 0, 0);
      }
    }
  }
  return CBaseInputPin::EndOfStream();
}

HRESULT CAudioRenderPin::BeginFlush() {
  {
    CRankedLock state(&m_pRenderer->m_csState, LOCKRANK_RENDER_STATE);
    m_pRenderer->m_bEndOfStream = FALSE;
    m_pRenderer->m_bCompletionNotified = FALSE;
  }
  return CBaseInputPin::BeginFlush();
}

HRESULT CAudioRenderPin::EndFlush() { return CBaseInputPin::EndFlush(); }

// ---- filter ---------------------------------------------------------------------

CAudioRenderer::CAudioRenderer(CFilterGraph* pGraph, HRESULT* phr)
    : CBaseFilter("CAudioRenderer", nullptr, &m_csFilter, CLSID_AudioRenderer, phr), m_pOwner(pGraph) {
  IGraphDevices* dev = GetGraphDevices();
  const int nPorts = dev ? dev->GetOutputPortCount() : 0;
  try {
    for (int i = 0; i < nPorts; i++) {
      HRESULT hr = S_OK;
      m_pins.push_back(new CAudioRenderPin(this, i, &hr));
    }
  } catch (const std::bad_alloc&) {
    if (phr) *phr = AudFail(E_OUTOFMEMORY);
    return;
  }
  m_thread.SetClient(this);
  if (!m_thread.Create()) {
    if (phr) *phr = AudFail(E_OUTOFMEMORY);
    return;
  }
  m_thread.SetPriority(THREAD_PRIORITY_IDLE);
  m_thread.SetInterval(20);
}

CAudioRenderer::~CAudioRenderer() {
  // The order matters: no pass may run while the devices stop, and the pins go last because a pass
  // reaches them through Receive.
  SuspendService();
  {
    CRankedLock state(&m_csState, LOCKRANK_RENDER_STATE);
    StopDevices();
  }
  m_thread.Destroy();
  for (CAudioRenderPin* p : m_pins) delete p;
}

CBasePin* CAudioRenderer::GetPin(int n) {
  if (n < 0 || n >= (int)m_pins.size()) return nullptr;
  return m_pins[(size_t)n];
}

void CAudioRenderer::ForEachConnectedAllocator(BOOL bCommit) {
  for (CAudioRenderPin* p : m_pins)
    if (p->IsConnected() && p->PeekAllocator()) {
      if (bCommit)
        p->PeekAllocator()->Commit();
      else
        p->PeekAllocator()->Decommit();
    }
}

HRESULT CAudioRenderer::StopDevices() {
  // A preroll opens the devices without starting them: a stop then closes them too.
  if (!m_bDevicesStarted && !m_bDevicesPrepared) return S_OK;
  IGraphDevices* dev = GetGraphDevices();
  HRESULT hr = dev ? dev->Stop() : S_OK;
  // A failed stop leaves the flags as they are, so a later call tries again.
  if (FAILED(hr)) return AudFail(hr);
  m_bDevicesStarted = FALSE;
  m_bDevicesPrepared = FALSE;
  m_bCompletionNotified = FALSE;
  // With the devices stopped no service pass raises the credits, so the track source's worker is
  // left one; Run sets them back to 0.
  m_lRefillCredits = 1;
  return S_OK;
}

HRESULT CAudioRenderer::Pause() {
  CRankedLock filter(&m_csFilter, LOCKRANK_RENDER_FILTER);
  if (m_State == State_Paused) return S_OK;
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) return AudFail(hr);
  {
    CRankedLock state(&m_csState, LOCKRANK_RENDER_STATE);
    StopDevices();
  }
  ForEachConnectedAllocator(TRUE);
  IGraphDevices* dev = GetGraphDevices();
  hr = dev ? dev->Prepare() : E_UNEXPECTED;
  m_bDevicesPrepared = dev != nullptr;   // even a failed prepare may have opened some
  if (FAILED(hr)) return AudFail(hr);
  m_State = State_Paused;
  return S_OK;
}

HRESULT CAudioRenderer::Run(REFERENCE_TIME tStart) {
  bool bResume = false;
  {
    CRankedLock filter(&m_csFilter, LOCKRANK_RENDER_FILTER);
    CRankedLock state(&m_csState, LOCKRANK_RENDER_STATE);
    if (m_State == State_Running) return S_OK;
    HRESULT hr = CBaseFilter::Run(tStart);
    if (FAILED(hr)) return AudFail(hr);
    IGraphDevices* dev = GetGraphDevices();
    if (!dev) return AudFail(E_UNEXPECTED);
    if (!m_bDevicesStarted) {
      m_bCompletionNotified = FALSE;
      // Set before the devices start: if their Run fails after starting some of them, StopDevices
      // still sees that there is something to stop.
      m_bDevicesStarted = TRUE;
      hr = dev->Run();
      if (FAILED(hr)) return AudFail(hr);
      m_lRefillCredits = 0;
    }
    // A half-duplex card that records only needs the service too: it turns
    // the card back to playing once the take is over.
    if (dev->GetOutputDevicesOpen() > 0 || IsRecordOnly(dev)) {
      // With a wave event the interval is 0, since OnThreadWake waits on the event itself; without
      // one the thread polls.
      m_thread.SetInterval(dev->GetWaveEvent() ? 0 : 10);
      m_thread.SetPriority(THREAD_PRIORITY_TIME_CRITICAL);
      bResume = true;
    }
  }
  // Outside the locks: the thread's own lock comes before them in a pass.
  if (bResume) m_thread.Resume();
  return S_OK;
}

// The flag is set before the event, so a pass woken from its wait sees it and returns before it
// takes a lock. It is cleared only after Suspend, when that pass is over. Callers must not hold
// the graph or state lock, as a pass in progress may need them to finish.
HRESULT CAudioRenderer::SuspendService() {
  if (m_thread.IsSuspended()) return S_OK;
  m_thread.SetInterval(10);
  m_bStopping = TRUE;
  IGraphDevices* dev = GetGraphDevices();
  if (dev && dev->GetWaveEvent()) {
    SetEvent(dev->GetWaveEvent());
    Sleep(1);
  }
  m_thread.SetPriority(THREAD_PRIORITY_IDLE);
  m_thread.Suspend();
  m_bStopping = FALSE;
  return S_OK;
}

HRESULT CAudioRenderer::Stop() {
  // Before any lock: a pass in progress may be waiting for the state lock.
  SuspendService();
  CRankedLock filter(&m_csFilter, LOCKRANK_RENDER_FILTER);
  if (m_State == State_Stopped) return S_OK;
  HRESULT hr = CBaseFilter::Stop();
  if (FAILED(hr)) return AudFail(hr);
  ForEachConnectedAllocator(FALSE);
  CRankedLock state(&m_csState, LOCKRANK_RENDER_STATE);
  StopDevices();
  m_bEndOfStream = FALSE;
  return S_OK;
}

BOOL CAudioRenderer::IsRecordOnly(IGraphDevices* dev) {
  int nQueued = 0;
  return dev->IsHalfDuplex() && dev->GetOutputPortsUsed() > 0 && dev->GetInputTiming(&nQueued);
}

void CAudioRenderer::OnThreadWake() {
  IGraphDevices* dev = GetGraphDevices();
  if (!dev || !m_pOwner) return;
  if (HANDLE ev = dev->GetWaveEvent()) {
    const WAVEFORMATEX& wf = dev->GetFormat();
    const LONGLONG frames = wf.nBlockAlign ? dev->GetOutputBufferBytes() / wf.nBlockAlign : 0;
    // Example: 4096 bytes at 4 bytes a frame are 1024 frames, at 44100 Hz 23 ms; with a quarter
    // added the wait ends after 28 ms even if no event comes. A zero block size gives no wait, a
    // zero rate 10 + 2 ms.
    const DWORD t = wf.nSamplesPerSec ? (DWORD)(frames * 1000 / wf.nSamplesPerSec) : 10;
    WaitForSingleObject(ev, t + t / 4);
  }
  if (m_bStopping) return;
  dev->StartProcessorTiming();
  // Taken after the wait, so the pass time holds work and not idle time.
  const auto t0 = std::chrono::steady_clock::now();
  bool bRefilled = false;
  // A half-duplex card changing over between playing and recording.
  enum { kNone, kRecover, kRecordOnly } change = kNone;
  dev->SimulateCompletions();
  if (m_pOwner->IsStreamFailed()) {
    // A failed stream gets no more blocks, but the worker still gets its credit. The processor
    // timing begun above has to end on this path too.
    m_lRefillCredits++;
    dev->StopProcessorTiming();
    return;
  }
  CRankedLock graph(m_pOwner->GetGraphLock(), LOCKRANK_GRAPH);
  {
    CRankedLock state(&m_csState, LOCKRANK_RENDER_STATE);
    if (dev->GetGraphConfig().bAltTiming) dev->PumpTiming();
    int nQueued = 0, nQueueCount = 0, nWakeups = 0;
    if (dev->GetOutputTiming(&nQueued, &nQueueCount, &nWakeups) && nWakeups != 0) {
      bRefilled = true;
      dev->AdjustCompletionInterval(nQueued >= nQueueCount ? 1 : -1);
      if (nQueued == 0 && !dev->IsScrubbing()) {
        CRecordSide* rec = m_pOwner->GetRecordSide();
        if (dev->IsHalfDuplex() && dev->GetOutputPortsUsed() > 0 && rec && rec->GetTakeToCome(nullptr, nullptr)) {
          // It stopped playing where the take begins: it records now.
          change = kRecover;
          bRefilled = false;
        } else {
          // The device ran dry: playback ends; the refill still runs.
          NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
          m_pOwner->SetStreamFailed(TRUE);
        }
      }
    } else if (int nIn = 0; dev->GetInputTiming(&nIn) && nIn == 0 && IsRecordOnly(dev)) {
      // Recording only, the input has run dry past the take: it plays again.
      dev->ClearWakeups();
      change = kRecordOnly;
    }
  }
  // The switches and the blocks take the source's, the mixers' and then our
  // state lock on their way, in the order the preroll's blocks take them.
  if (change == kRecover) {
    // The refill loop, which otherwise raises the credits, is skipped on this path, so a
    // successful change gives the credit here.
    HRESULT hr = m_pOwner->RecoverRecording();
    if (FAILED(hr))
      AudFail(hr);
    else if (m_State == State_Running)
      m_lRefillCredits++;
  } else if (change == kRecordOnly) {
    HRESULT hr = m_pOwner->ServiceRecordOnly();
    if (FAILED(hr)) AudFail(hr);
  }
  if (bRefilled) {
    CTrackSource* source = m_pOwner->GetTrackSource();
    // One turn per wakeup. Say the target is 4, with 2 blocks queued and 2 wakeups, and a delivery
    // queues one block: the first turn brings the queue to 3, the second to 4, and with no wakeup
    // left the pass gives one credit and ends. The test against 4 + 1 lets the queue go one block
    // above the target.
    for (;;) {
      int nQueued = 0, nQueueCount = 0, nWakeups = 0;
      dev->GetOutputTiming(&nQueued, &nQueueCount, &nWakeups);
      if (nQueued < nQueueCount + 1 && source) {
        HRESULT hr = source->DeliverBlocks();
        if (FAILED(hr)) {
          AudFail(hr);
          break;
        }
      }
      dev->ConsumeWakeup();
      // Pause does not suspend the service, so the state can change between two blocks; the loop
      // then ends and gives no credit.
      if (m_State != State_Running) break;
      dev->GetOutputTiming(&nQueued, &nQueueCount, &nWakeups);
      if (nWakeups <= 0) {
        m_lRefillCredits++;
        break;
      }
    }
  }
  if (bRefilled || change != kNone) {
    m_llLastPass = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    m_lPasses++;
  }
  dev->StopProcessorTiming();
}

}  // namespace sonadrive
