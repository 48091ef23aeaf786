#include "CDXWave.h"

#include <new>

#include "AudError.h"
#include "AudIds.h"
#include "AudLibrary.h"
#include "AudSettings.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CAudAdviseSink.h"
#include "CAudTransport.h"
#include "CDXConfig.h"
#include "graph/CFilterGraph.h"   // the driver's, not the platform's graph manager
#include "CWaveDevices.h"

CDXWave::CDXWave(IUnknown* owner) : m_pOwner(owner) {
  sonadrive::SetGraphDevices(&m_devices);
  HRESULT hr = S_OK;
  m_pSink = new (std::nothrow) sonadrive::CAudAdviseSink(&hr);
  if (m_pSink && SUCCEEDED(hr)) {
    AudSetProjectAdvise(m_pSink);
    AudSetTrackAdvise(m_pSink);
  }
}

CDXWave::~CDXWave() {
  if (AudGetProjectAdvise() == m_pSink) AudSetProjectAdvise(nullptr);
  if (AudGetTrackAdvise() == m_pSink) AudSetTrackAdvise(nullptr);
  delete m_pSink;
  if (sonadrive::GetGraphDevices() == &m_devices) sonadrive::SetGraphDevices(nullptr);
}

sonadrive::CFilterGraph* CDXWave::GetPlayGraph() {
  if (!m_pSink) return nullptr;
  // The engine names its play document; the sink follows it.
  if (CAudTransport::m_pPlayDoc != m_pSink->GetPlayDocument()) m_pSink->OnPlayDocChanged(CAudTransport::m_pPlayDoc);
  return m_pSink->GetPlayGraph();
}

HRESULT CDXWave::Initialize() {
  HRESULT hr = theWaveDevices.Initialize();
  if (FAILED(hr)) return hr;
  if (!theWaveCore) return AudFail(E_FAIL);
  return S_OK;
}

GUID* CDXWave::GetDriverClass(GUID* clsid) {
  if (clsid) *clsid = CLSID_WaveDX;
  return clsid;
}

HRESULT CDXWave::GetInterface(REFIID, void**) { return AudFail(E_NOINTERFACE); }

int CDXWave::GetOutputCount() { return theWaveDevices.GetOutputRecordCount(); }

int CDXWave::GetInputCount() {
  const WAVEFORMATEX* f = theWaveDevices.GetFormat();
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
  return theWaveDevices.IsFormatSupported(format) == S_OK;
}

HRESULT CDXWave::SetTrackOutput(CAudTrack*, int) { return S_OK; }

BOOL CDXWave::IsSampleRateSupported(int rate) {
  return rate == 96000 || rate == 48000 || rate == 44100 || rate == 22050 || rate == 11025;
}

BOOL CDXWave::IsBitDepthSupported(int bits) { return bits >= 16 && bits <= 32; }

HRESULT CDXWave::SetFormat(int rate, int) {
  // The devices always run at the configured depth; the document's is not used.
  if (!theDXConfig) return AudFail(E_FAIL);
  return theWaveDevices.SetFormat(rate, theDXConfig->m_nBitsPerSample);
}

int CDXWave::GetDefaultSampleRate() { return theDXConfig ? CDXConfig::RateOf(theDXConfig->m_nFs) : 44100; }

int CDXWave::GetDefaultBitDepth() { return theDXConfig ? theDXConfig->m_nFileBitDepth : 16; }

// Without a play graph nothing is armed, recorded or moved.
HRESULT CDXWave::ArmRecord(int, BOOL, DWORD) { return S_OK; }
BOOL CDXWave::IsRecordArmed(int) { return FALSE; }
HRESULT CDXWave::GetRecordEvents(int, CAudTrack*) { return S_OK; }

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
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING) return S_OK;
  if (g->GetTransportState() != sonadrive::CFilterGraph::TRANSPORT_PREROLLED) return AudFail(E_FAIL);
  return g->Run();
}

HRESULT CDXWave::PumpData() {
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  return g && g->IsBuilt() ? g->Pump() : S_OK;
}

HRESULT CDXWave::Stop() {
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  return g && g->IsBuilt() ? g->Stop() : S_OK;
}

BOOL CDXWave::IsPlaying() {
  sonadrive::CFilterGraph* g = m_pSink ? m_pSink->GetPlayGraph() : nullptr;
  return g && g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING;
}

BOOL CDXWave::IsRecording() { return FALSE; }

HRESULT CDXWave::SetPosition(LONG position, DWORD) {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return S_OK;
  if (!g->IsBuilt()) {
    HRESULT hr = g->Prepare();
    if (FAILED(hr)) return hr;
  }
  return g->SetPosition(position);
}

HRESULT CDXWave::GetPosition(LONG* position) {
  if (!position) return AudFail(E_INVALIDARG);
  *position = theWaveDevices.GetPosition();
  return S_OK;
}

HRESULT CDXWave::EnableAutoPunch(LONG, LONG) { return S_OK; }
HRESULT CDXWave::DisableAutoPunch() { return S_OK; }
HRESULT CDXWave::StartRecord() { return S_OK; }
HRESULT CDXWave::StopRecord() { return S_OK; }
HRESULT CDXWave::EnableLoopPlay(LONG from, LONG thru) { return theWaveDevices.SetLoop(from, thru); }
HRESULT CDXWave::DisableLoopPlay() { return theWaveDevices.SetLoop(-1, -1); }
HRESULT CDXWave::PreRoll() {
  sonadrive::CFilterGraph* g = GetPlayGraph();
  if (!g) return S_OK;
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_PREROLLED) return S_OK;
  if (g->GetTransportState() == sonadrive::CFilterGraph::TRANSPORT_RUNNING || g->IsStreamFailed()) return AudFail(E_FAIL);
  // The read cache starts empty at the size the settings give now, and
  // every wave file is open before the streams read: a file that can not be
  // opened stops the preroll here, not in the middle of playback.
  CDosFileSys::SetCacheSize(AudSettingDiskBuffers());
  for (CFileRef* r = CFileRef::GetFirst(); r; r = r->GetNext()) {
    if (r->IsOpen()) continue;
    HRESULT hr = r->Open();
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = g->Prepare();
  if (FAILED(hr)) return hr;
  return g->PreRoll();
}
HRESULT CDXWave::EndStop() { return S_OK; }
