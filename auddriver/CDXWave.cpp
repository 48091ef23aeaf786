#include "CDXWave.h"

#include "AudError.h"
#include "AudIds.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"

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

HRESULT CDXWave::Start() { return AudFail(E_FAIL); }   // never prerolled without a play graph
HRESULT CDXWave::PumpData() { return S_OK; }
HRESULT CDXWave::Stop() { return S_OK; }
BOOL CDXWave::IsPlaying() { return FALSE; }
BOOL CDXWave::IsRecording() { return FALSE; }
HRESULT CDXWave::SetPosition(LONG, DWORD) { return S_OK; }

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
HRESULT CDXWave::PreRoll() { return S_OK; }
HRESULT CDXWave::EndStop() { return S_OK; }
