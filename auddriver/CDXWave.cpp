/*
 * Presents the wave devices and the play document's filter graph to the engine as one driver.
 * Format, loop and meter calls go to theWaveDevices, transport and recording calls to the graph,
 * and controller messages to theWaveCore. The graph comes from the advise sink, which GetPlayGraph
 * first brings in line with the engine's current play document. A normal run goes through
 * SetPosition or PreRoll, then Start, PumpData and Stop; an offline mixdown drives the same steps
 * itself and then hands over files or clips.
 */
#include "CDXWave.h"

#include <mutex>

#include <cstdio>
#include <cstring>
#include <new>

#include "AudError.h"
#include "AudIds.h"
#include "AudLibrary.h"
#include "AudSettings.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CAudAdviseSink.h"
#include "CAudEvent.h"
#include "CAudProgress.h"
#include "CAudioFileRenderer.h"
#include "CAudTransport.h"
#include "CDXConfig.h"
#include "graph/CFilterGraph.h"   // the driver's, not the platform's graph manager
#include "graph/CFxInsert.h"
#include "graph/CFxLoop.h"
#include "graph/CFxMaster.h"
#include "graph/CMixAutomation.h"
#include "CWaveDevices.h"
#include "CClassFactory.h"
#include "SonadriveRes.h"
#include "graph/CRecordSide.h"
#include "graph/CTrackSource.h"
#include "afx/AfxMsg.h"
#include "afx/AfxMsgBox.h"
#include "com/ObjBase.h"
#include "win32/Resources.h"

namespace {

// A new effect object with one reference; the library stays loaded while
// it lives (documents may hold it past the driver object).
template <class T, class I>
HRESULT MakeFxObject(I** out) {
  if (!out) return AudFail(E_POINTER);
  *out = new (std::nothrow) T();
  if (!*out) return AudFail(E_OUTOFMEMORY);
  // The pin comes only after the object exists, so a failed allocation does not ask for one.
  DXPinWhileObjectsLive();
  return S_OK;
}

std::string DriverString(UINT id) {
  char buf[256];
  // A string that can not be loaded gives an empty text, and one longer than the buffer is cut.
  int n = LoadString(DXGetModule(), id, buf, sizeof buf);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

}  // namespace

CDXWave::CDXWave(IUnknown* owner) : m_pOwner(owner) {
  // The graph devices are registered before the sink is made and withdrawn after it is deleted, so
  // they are in place for the sink's whole life.
  sonadrive::SetGraphDevices(&m_devices);
  HRESULT hr = S_OK;
  m_pSink = new (std::nothrow) sonadrive::CAudAdviseSink(&hr);
  // If the sink fails, the object still exists but is not registered for any notices; GetPlayGraph
  // then returns null when there is no sink.
  if (m_pSink && SUCCEEDED(hr)) {
    AudSetProjectAdvise(m_pSink);
    AudSetTrackAdvise(m_pSink);
  }
}

CDXWave::~CDXWave() {
  sonadrive::CMixAutomation::Clear();
  // Each global is cleared only while it still names this driver's sink, so another driver's
  // registration is not undone. This comes before the delete, or the engine would hold a dangling
  // pointer.
  if (AudGetProjectAdvise() == m_pSink) AudSetProjectAdvise(nullptr);
  if (AudGetTrackAdvise() == m_pSink) AudSetTrackAdvise(nullptr);
  delete m_pSink;
  if (sonadrive::GetGraphDevices() == &m_devices) sonadrive::SetGraphDevices(nullptr);
}

// Fetch the graph anew in each call and do not keep it: following a new play document may change
// which graph the sink returns.
sonadrive::CFilterGraph* CDXWave::GetPlayGraph() {
  if (!m_pSink) return nullptr;
  // The engine names its play document; the sink follows it.
  if (CAudTransport::m_pPlayDoc != m_pSink->GetPlayDocument()) m_pSink->OnPlayDocChanged(CAudTransport::m_pPlayDoc);
  return m_pSink->GetPlayGraph();
}

HRESULT CDXWave::Initialize() {
  HRESULT hr = theWaveDevices.Initialize();
  if (FAILED(hr)) return hr;
  // Devices that came up without a core can not play, so this counts as a failure too.
  if (!theWaveCore) return AudFail(E_FAIL);
  return S_OK;
}

GUID* CDXWave::GetDriverClass(GUID* clsid) {
  if (clsid) *clsid = CLSID_WaveDX;
  return clsid;
}

HRESULT CDXWave::GetInterface(REFIID iid, void** out) {
  if (!out) return AudFail(E_POINTER);
  // Each interface is a separate base with its own address in the object, so the cast to the exact
  // interface must happen before the pointer becomes void. No reference is added here.
  void* p = nullptr;
  if (iid == IID_IMidiController)
    p = static_cast<IMidiController*>(this);
  else if (iid == IID_IScrub)
    p = static_cast<IScrub*>(this);
  else if (iid == IID_IVUMeter)
    p = static_cast<IVUMeter*>(this);
  else if (iid == IID_IFxFactory)
    p = static_cast<IFxFactory*>(this);
  else if (iid == IID_IOfflineMixdown)
    p = static_cast<IOfflineMixdown*>(this);
  // ISmpte, IMixdown and anything else are not offered.
  if (!p) return AudFail(E_NOINTERFACE);
  *out = p;
  return S_OK;
}

int CDXWave::GetOutputCount() { return theWaveDevices.GetOutputRecordCount(); }

int CDXWave::GetInputCount() {
  const WAVEFORMATEX* f = theWaveDevices.GetFormat();
  // Inputs are counted in channels, not ports. Either a mono device format or a mono format index
  // (5 and up) makes it one channel a port; three stereo ports give 6.
  int channels = f && f->nChannels == 1 ? 1 : (theDXConfig && theDXConfig->m_nFs >= 5 ? 1 : 2);
  return theWaveDevices.GetInputRecordCount() * channels;
}

int CDXWave::GetMainBusCount() { return theWaveDevices.GetOutputRecordCount(); }

HRESULT CDXWave::GetOutputDescription(int index, LPSTR buffer, int cb) {
  return theWaveDevices.GetOutputDescription(index, buffer, cb);
}

HRESULT CDXWave::GetInputDescription(int index, LPSTR buffer, int cb) {
  return theWaveDevices.GetInputDescription(index, buffer, cb);
}

HRESULT CDXWave::GetMainBusDescription(int index, LPSTR buffer, int cb) {
  return GetOutputDescription(index, buffer, cb);
}

BOOL CDXWave::IsCompatibleFormat(const WAVEFORMATEX* format) {
  // Only S_OK counts as support; another success code such as S_FALSE reads as no.
  return theWaveDevices.IsFormatSupported(format) == S_OK;
}

HRESULT CDXWave::SetTrackOutput(CAudTrack*, int) { return S_OK; }

BOOL CDXWave::IsSampleRateSupported(int rate) {
  // These are the five rates of the configuration's rate table, so a new rate has to be added in
  // both places.
  return rate == 96000 || rate == 48000 || rate == 44100 || rate == 22050 || rate == 11025;
}

// A document's depth in this range is accepted even if the devices run at another, because
// SetFormat does not pass it on.
BOOL CDXWave::IsBitDepthSupported(int bits) { return bits >= 16 && bits <= 32; }

HRESULT CDXWave::SetFormat(int rate, int) {
  // The devices always run at the configured depth; the document's is not used.
  if (!theDXConfig) return AudFail(E_FAIL);
  return theWaveDevices.SetFormat(rate, theDXConfig->m_nBitsPerSample);
}

int CDXWave::GetDefaultSampleRate() { return theDXConfig ? CDXConfig::RateOf(theDXConfig->m_nFs) : 44100; }

// This is the depth for files, which is a separate setting from the depth the devices run at.
int CDXWave::GetDefaultBitDepth() { return theDXConfig ? theDXConfig->m_nFileBitDepth : 16; }

// Without a play graph nothing is armed, recorded or moved. The input is
// a record channel: a stereo port has two.
HRESULT CDXWave::ArmRecord(int input, BOOL, DWORD arm) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return S_OK;
  sonadrive::CRecordSide* rec = g->GetRecordSide();
  // More channels than ports means stereo ports. Input 5 is then on port 2, which holds channels 4
  // and 5.
  const int perPort = GetInputCount() > theWaveDevices.GetInputRecordCount() ? 2 : 1;
  const int port = input / perPort;
  HRESULT hr = rec ? rec->Arm(input, arm ? TRUE : FALSE) : S_OK;
  // The record side is armed first; if it refuses, the device port is left alone.
  if (FAILED(hr)) return hr;
  // The port records while any of its channels is armed.
  BOOL any = !!arm;
  // Disarming channel 5 while 4 is still armed leaves any TRUE, so port 2 stays armed.
  for (int k = 0; rec && k < perPort; k++) any = any || rec->IsArmed(port * perPort + k);
  return theWaveDevices.ArmInput(port, any);
}

BOOL CDXWave::IsRecordArmed(int input) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g && g->GetRecordSide() && g->GetRecordSide()->IsArmed(input);
}

HRESULT CDXWave::GetRecordEvents(int input, CAudTrack* track) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g && g->GetRecordSide() ? g->GetRecordSide()->GetRecordEvents(input, track) : S_OK;
}

HRESULT CDXWave::SetTimeAdvise(CAudTimeAdvise* advise, DWORD cookie) {
  return theWaveDevices.SetTimeAdvise(advise, cookie);
}

HRESULT CDXWave::SetTimeMaster(CAudTimeMaster* master, DWORD cookie) {
  return theWaveDevices.SetTimeMaster(master, cookie);
}

CAudCoreAdvise* CDXWave::GetCoreAdvise() { return theWaveCore ? theWaveCore->GetCoreAdvise() : nullptr; }

HRESULT CDXWave::Start() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return AudFail(E_FAIL);   // never prerolled without a play graph
  // Starting twice is harmless, but a graph that was not prerolled is refused; Start does not
  // preroll by itself.
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING) return S_OK;
  if (g->GetTransportState() != sonadrive::CFilterGraph::TRANSPORT_PREROLLED) return AudFail(E_FAIL);
  return g->Run();
}

HRESULT CDXWave::PumpData() {
  // The sink's graph is taken as it stands, without following the engine's play document. Stop,
  // IsPlaying and IsRecording do the same, so they act on the graph that was in use.
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  return g && g->IsBuilt() ? g->Pump() : S_OK;
}

HRESULT CDXWave::Stop() {
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  if (!g || !g->IsBuilt()) return S_OK;
  const HRESULT hr = g->Stop();
  // A take that could not become a clip is still on disk: the user learns
  // where, once the graph has stopped (the failure itself is the result).
  if (sonadrive::CRecordSide* rec = g->GetRecordSide())
    for (const std::string& path : rec->TakeKeptFiles()) {
      char text[1024];
      // The string resource is the format itself and must take exactly one string, the path.
      std::snprintf(text, sizeof text, DriverString(IDS_DX_TAKEKEPT).c_str(), path.c_str());
      MessageBox(nullptr, text, DriverString(IDS_DX_CAPTION).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
  return hr;
}

BOOL CDXWave::IsPlaying() {
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  return g && g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING;
}

BOOL CDXWave::IsRecording() {
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  return g && g->IsRecording();
}

HRESULT CDXWave::SetPosition(LONG position, DWORD) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return S_OK;
  // A position can only be set in a built graph, so the first call after a change builds it.
  if (!g->IsBuilt()) {
    HRESULT hr = g->Prepare();
    if (FAILED(hr)) return hr;
  }
  return g->SetPosition(position);
}

HRESULT CDXWave::GetPosition(LONG* position) {
  if (!position) return AudFail(E_INVALIDARG);
  // Under the device lock: the renderer's thread may be switching a
  // half-duplex card (timing devices, start position) meanwhile.
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  *position = theWaveDevices.GetPosition();
  return S_OK;
}

HRESULT CDXWave::EnableAutoPunch(LONG from, LONG thru) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g || !g->GetRecordSide()) return S_OK;
  // The punch range is fixed while the transport runs; without a record side the call does nothing
  // and succeeds.
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING) return AudFail(E_FAIL);
  return g->GetRecordSide()->SetAutoPunch(from, thru);
}

HRESULT CDXWave::DisableAutoPunch() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g || !g->GetRecordSide()) return S_OK;
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING) return AudFail(E_FAIL);
  return g->GetRecordSide()->ClearAutoPunch();
}

HRESULT CDXWave::StartRecord() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g ? g->StartRecord() : S_OK;
}

HRESULT CDXWave::StopRecord() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g ? g->StopRecord() : S_OK;
}
HRESULT CDXWave::EnableLoopPlay(LONG from, LONG thru) { return theWaveDevices.SetLoop(from, thru); }
// The pair -1, -1 stands for no loop.
HRESULT CDXWave::DisableLoopPlay() { return theWaveDevices.SetLoop(-1, -1); }
HRESULT CDXWave::PreRoll() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return S_OK;
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_PREROLLED) return S_OK;
  // A stream that failed ended its playback, not the transport: once
  // stopped it prerolls again, and the start clears the failure.
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING) return AudFail(E_FAIL);
  // The read cache starts empty at the size the settings give now, and
  // every wave file is open before the streams read: a file that can not be
  // opened stops the preroll here, not in the middle of playback.
  CDosFileSys::SetCacheSize(AudSettingDiskBuffers());
  for (CFileRef* r = CFileRef::GetFirst(); r; r = r->GetNext()) {
    // Files already open are passed over, so prerolling again opens only what is new. Files opened
    // before a failure stay open.
    if (r->IsOpen()) continue;
    HRESULT hr = r->Open();
    if (FAILED(hr)) return hr;
  }
  // Prepare builds the graph for the current settings and has to succeed before PreRoll may fill
  // it.
  HRESULT hr = g->Prepare();
  if (FAILED(hr)) return hr;
  return g->PreRoll();
}
HRESULT CDXWave::EndStop() { return S_OK; }

// --- IMidiController ------------------------------------------------------

HRESULT CDXWave::SendController(int, DWORD entry, DWORD shortMsg) {
  // Without a core the message is dropped and the call still succeeds.
  if (theWaveCore) theWaveCore->Controller((int)entry, shortMsg);
  return S_OK;
}

HRESULT CDXWave::ResetControllers() {
  DXCONTROLLERS* t = theWaveCore ? theWaveCore->GetControllers() : nullptr;
  if (!t) return S_OK;
  // The whole table is cleared first, then the first two values of each entry get 127 and 64. In
  // the other order the clearing would wipe them.
  std::memset(t, 0, sizeof *t);
  for (int i = 0; i < kDXEntries; ++i) {
    t->entry[i][0] = 127;
    t->entry[i][1] = 64;
  }
  return S_OK;
}

// Eight fixed controllers are followed by one for each group of up to eight main buses: 9 buses
// give (9 + 7) / 8 = 2, so 10 in all.
int CDXWave::GetControllerCount() { return 8 + (GetMainBusCount() + 7) / 8; }

HRESULT CDXWave::GetControllerInfo(int index, int* controller, LPSTR name, int cb) {
  static const struct {
    int controller;
    UINT name;
  } kFixed[8] = {{7, IDS_DX_CTL_TRACKVOL},  {10, IDS_DX_CTL_TRACKPAN},  {91, IDS_DX_CTL_SENDVOL},
                 {94, IDS_DX_CTL_SENDPAN},  {92, IDS_DX_CTL_RETURNVOL}, {93, IDS_DX_CTL_RETURNBAL},
                 {95, IDS_DX_CTL_AUXVOL},   {96, IDS_DX_CTL_AUXBAL}};
  if (index < 0 || index >= GetControllerCount()) return AudFail(E_INVALIDARG);
  // From index 8 on the number is the index plus 32: 8 gives controller 40 and 9 gives 41, all
  // with the same name.
  const int c = index < 8 ? kFixed[index].controller : index + 32;
  const UINT id = index < 8 ? kFixed[index].name : IDS_DX_CTL_MAINVOL;
  if (controller) *controller = c;
  if (name && cb > 0) {
    std::string text = DriverString(id);
    // strncpy adds no null when the text fills the space, so the last byte is set by hand. A
    // longer name is cut.
    std::strncpy(name, text.c_str(), (size_t)cb - 1);
    name[cb - 1] = 0;
  }
  return S_OK;
}

// --- IScrub ------------------------------------------------------------------

HRESULT CDXWave::EnableScrub(BOOL on) {
  if (!on && theWaveDevices.m_bScrub && !CAudTransport::Stop())
    return FAILED(theAudHR.load()) ? theAudHR.load() : E_FAIL;
  // A scrubbing graph has blocks of the scrub size and no effects: the
  // play graph is built again for the new mode.
  if (!!on != !!theWaveDevices.m_bScrub)
    if (sonadrive::CFilterGraph* g = GetPlayGraph()) g->Invalidate();
  // The mode changes only after a successful stop and after the old graph was invalidated; when
  // the stop fails, scrubbing stays on.
  theWaveDevices.m_bScrub = on ? TRUE : FALSE;
  return S_OK;
}

HRESULT CDXWave::ScrubTo(LONG position) {
  // One scrub at a time: starting the transport, setting the start position and moving the streams
  // must not mix with those of a second call.
  std::lock_guard<std::mutex> g(m_csScrub);
  if (!theWaveDevices.m_bScrub) return AudFail(E_FAIL);
  sonadrive::CFilterGraph* graph = GetPlayGraph();
  if (!graph) return AudFail(E_FAIL);
  if (graph->GetTransportState() != sonadrive::CFilterGraph::TRANSPORT_RUNNING) {
    // The first scrub after a stop brings the transport up through the engine, so its state agrees
    // with the graph's.
    if (!CAudTransport::PreRoll() || !CAudTransport::Start()) return FAILED(theAudHR.load()) ? theAudHR.load() : E_FAIL;
  }
  // The device's start position and the streams below must be given the same position, or the
  // reported time would not match the sound.
  theWaveDevices.SetStartPosition(position);
  if (sonadrive::CTrackSource* src = graph->GetTrackSource()) {
    // The worker fills from the streams' positions: it rests while they move.
    src->PauseWorker();
    src->ScrubTo(position);
    src->ResumeWorker();
  }
  return S_OK;
}

// --- IVUMeter ----------------------------------------------------------------

int CDXWave::GetOutputMeterCount() {
  const WAVEFORMATEX* f = theWaveDevices.GetFormat();
  return (f ? f->nChannels : 0) * GetOutputCount();
}

int CDXWave::GetInputMeterCount() { return GetInputCount(); }

HRESULT CDXWave::GetOutputMeters(float* levels) { return theWaveDevices.GetOutputLevels(levels); }

HRESULT CDXWave::GetInputMeters(float* levels) { return theWaveDevices.GetInputLevels(levels); }

HRESULT CDXWave::EnableInputMonitor(BOOL on) {
  // Both sides are reduced to 0 or 1, since any nonzero BOOL means on and a plain comparison could
  // see a change where there is none.
  if (!!on == !!theWaveDevices.m_bMonitor) return S_OK;
  if (on) {
    theWaveDevices.m_bMonitor = TRUE;
    // The flag is set before the devices are prepared and cleared only after they have stopped, so
    // both steps run with monitoring marked as on.
    if (SUCCEEDED(theWaveDevices.Prepare())) theWaveDevices.Run();
  } else {
    theWaveDevices.Stop();
    theWaveDevices.m_bMonitor = FALSE;
  }
  return S_OK;
}

// --- IFxFactory ----------------------------------------------------------------

int CDXWave::GetPlugInCount() { return m_pSink ? m_pSink->GetFilterCount() : 0; }

HRESULT CDXWave::GetPlugInInfo(int index, FXPLUGININFO* info) {
  // The index must be below the sink's filter count, which is also what GetPlugInCount reports.
  if (!m_pSink || !info || index < 0 || index >= m_pSink->GetFilterCount()) return AudFail(E_INVALIDARG);
  m_pSink->GetFilterInfo(index, info);
  return S_OK;
}

// --- IFxFactory: effect objects (chains and mix automation) ---
HRESULT CDXWave::CreateFxInsert(IFxInsert** out) { return MakeFxObject<sonadrive::CFxInsert>(out); }
HRESULT CDXWave::CreateFxLoop(IFxLoop** out) { return MakeFxObject<sonadrive::CFxLoop>(out); }
HRESULT CDXWave::CreateFxMaster(IFxMaster** out) { return MakeFxObject<sonadrive::CFxMaster>(out); }
HRESULT CDXWave::CreateMixAutomation(IMixAutomation** out) { return MakeFxObject<sonadrive::CMixAutomation>(out); }
// --- end of the effect objects ---

int CDXWave::GetFxLoopCount() { return theWaveDevices.m_nAuxBusses; }

int CDXWave::GetFxMasterCount() { return GetOutputCount(); }

HRESULT CDXWave::DisableTakeVault() {
  theWaveDevices.m_bTakeVault = FALSE;
  // The result 1 is a success code other than S_OK, so FAILED does not catch it.
  return 1;
}

// --- IOfflineMixdown -------------------------------------------------------------

HRESULT CDXWave::EnableOfflineMixdown(int bus, BOOL on) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g ? g->SelectMixdownOutput(bus, on) : AudFail(E_FAIL);
}

HRESULT CDXWave::SetOfflineMixdownFormat(const WAVEFORMATEX* format, BOOL filePerChannel) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g ? g->SetMixdownFormat(format, filePerChannel) : AudFail(E_FAIL);
}

// Renders the selected buses on the calling thread: rewind, preroll, start, then one MixdownStep
// after another until the track source reports no more progress. After success the mixdown is not
// ended here, so its files and clips can still be fetched; AbortOfflineMixdown ends it.
HRESULT CDXWave::DoOfflineMixdown() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g || !g->IsInMixdown()) return AudFail(E_FAIL);
  // Whatever ends the mixdown early leaves no partial file behind.
  auto abandon = [g](HRESULT hr) {
    g->EndMixdown();
    return hr;
  };
  // The inner block closes the progress display before the final check of the files.
  HRESULT hr = S_OK;
  {
    CAudProgress progress(DriverString(IDS_DX_MIXINGDOWN).c_str(), 0);
    // A cancel before the start is a cancel too (S_FALSE), never a finished mixdown.
    if (!progress.Update(0, 1)) return abandon(S_FALSE);
    // Each step runs only if the one before succeeded, and hr keeps the first failure.
    if (FAILED(hr = SetPosition(0, 0)) || FAILED(hr = PreRoll()) || FAILED(hr = Start())) {
      // Stop comes before the mixdown is ended, here and below, and its own result is ignored so
      // that the first error is the one returned.
      Stop();
      return abandon(AudFail(hr));
    }
    sonadrive::CTrackSource* src = g->GetTrackSource();
    BOOL cancelled = FALSE;
    LONG done = 0, total = 0;
    while (src && src->GetMixdownProgress(&done, &total)) {
      if (!progress.Update(done, total)) {
        cancelled = TRUE;
        // A cancel leaves the loop with hr still a success, so the stop below runs as usual; its
        // failure would take precedence over the cancel.
        break;
      }
      hr = g->MixdownStep();
      if (FAILED(hr)) {
        Stop();
        return abandon(AudFail(hr));
      }
    }
    hr = Stop();
    if (FAILED(hr)) return abandon(AudFail(hr));
    // A cancel that arrives during the last step or the stop still counts.
    if (!progress.Update(1, 1)) cancelled = TRUE;
    if (cancelled) return abandon(S_FALSE);
  }
  hr = g->IsMixdownBusy();
  // Any success code becomes S_OK here, so S_FALSE from this method means a cancel and nothing
  // else.
  return FAILED(hr) ? abandon(AudFail(hr)) : S_OK;
}

HRESULT CDXWave::AbortOfflineMixdown() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  return g && g->IsInMixdown() ? g->EndMixdown() : S_OK;
}

HRESULT CDXWave::SetOfflineMixdownFiles(int bus, LPCSTR first, LPCSTR second) {
  if (bus < 0) return AudFail(E_INVALIDARG);
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return AudFail(E_FAIL);
  CAudioFileRenderer* r = nullptr;
  HRESULT hr = g->GetMixdownRenderer(bus, &r);
  if (FAILED(hr) || !r) return hr;
  // A null name leaves that file as it is. When the second name is refused, the first has already
  // been set.
  if (first && FAILED(hr = r->SetFileName(0, first))) return hr;
  if (second && FAILED(hr = r->SetFileName(1, second))) return hr;
  return S_OK;
}

HRESULT CDXWave::GetOfflineMixdownFiles(int bus, LPSTR* first, LPSTR* second) {
  // The results are cleared before any check, so a caller can rely on null after an early return.
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return AudFail(E_FAIL);
  CAudioFileRenderer* r = nullptr;
  HRESULT hr = g->GetMixdownRenderer(bus, &r);
  if (FAILED(hr) || !r) return hr;
  LPSTR* outs[2] = {first, second};
  // With a single file the second result stays null. The strings handed out are released with
  // CoTaskMemFree by the caller.
  for (int i = 0; i < 2 && i < r->GetFileCount(); i++) {
    if (!outs[i]) continue;
    hr = r->GetFileName(i, outs[i]);
    if (FAILED(hr)) {
      // The caller gets both names or neither: a name already handed out is freed again, and the
      // rendered files are cleaned up.
      for (LPSTR* o : outs)
        if (o && *o) {
          CoTaskMemFree(*o);
          *o = nullptr;
        }
      r->CleanupDestFiles();
      return hr;
    }
  }
  return S_OK;
}

HRESULT CDXWave::GetOfflineMixdownEvents(int bus, CAudEvent** left, CAudEvent** right) {
  if (left) *left = nullptr;
  if (right) *right = nullptr;
  if (bus < 0) return AudFail(E_INVALIDARG);
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return AudFail(E_FAIL);
  CAudioFileRenderer* r = nullptr;
  HRESULT hr = g->GetMixdownRenderer(bus, &r);
  // Nothing has been created yet at this point, so both results stay null.
  if (FAILED(hr) || !r || r->IsError()) return hr;
  CAudEvent* events[2] = {nullptr, nullptr};
  char* path = nullptr;
  // Common way out on failure: it drops both clips, the current path and the rendered files, so
  // the caller has nothing to release.
  auto fail = [&](HRESULT e) {
    for (CAudEvent*& ev : events) {
      CAudEvent::Destroy(ev);
      ev = nullptr;
    }
    if (left) *left = nullptr;
    if (right) *right = nullptr;
    CoTaskMemFree(path);
    r->CleanupDestFiles();
    return AudFail(e);
  };
  const int files = r->GetFileCount();
  for (int i = 0; i < files && i < 2; i++) {
    hr = r->GetFileName(i, &path);
    if (FAILED(hr)) return fail(hr);
    events[i] = CAudEvent::Create();
    // One file of both channels gives both clips at once.
    if (files == 1) events[1] = CAudEvent::Create();
    if (!events[i] || (files == 1 && !events[1])) return fail(E_OUTOFMEMORY);
    // The path is still needed for the import and is freed after it. A single file fills events[1]
    // in the same call, while two files are imported one clip at a time.
    if (!events[i]->ImportNative(g->GetDocument(), path, files == 1 ? events[1] : nullptr)) return fail(E_FAIL);
    CoTaskMemFree(path);
    // Clearing the pointer keeps fail from freeing the same string again if the next file goes
    // wrong.
    path = nullptr;
  }
  if (files == 1 && events[1] && events[1]->GetDuration() == 0) {
    // A mono file: one clip only.
    CAudEvent::Destroy(events[1]);
    events[1] = nullptr;
  }
  // A clip passes to the caller when its result pointer is given; otherwise it is destroyed here,
  // as nothing else would own it.
  if (left) *left = events[0];
  else CAudEvent::Destroy(events[0]);
  if (right) *right = events[1];
  else CAudEvent::Destroy(events[1]);
  return S_OK;
}
