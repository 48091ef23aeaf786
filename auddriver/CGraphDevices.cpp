#include "CGraphDevices.h"

#include "AudError.h"
#include "CAudFileSys.h"
#include "CAudTransport.h"
#include "CCore32.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"

#include <mutex>

namespace {

// The output timing record's block and timing state while its device is open.
DXDEVBLOCK* OpenTimingBlock() {
  CWaveOutDev* rec = theWaveDevices.GetOutputTimingRecord();
  return rec && rec->IsOpen() ? rec->m_pBlock : nullptr;
}

}  // namespace

const sonadrive::CGraphConfig& CGraphDevices::GetGraphConfig() {
  if (theDXConfig) {
    m_config.nFs = theDXConfig->m_nFs;
    m_config.nWaveOutBuffers = theDXConfig->m_nWaveOutBuffers;
    m_config.nExtraStreamBufs = theDXConfig->m_nExtraStreamBufs;
    m_config.nNumAuxBusses = theDXConfig->m_nNumAuxBusses;
    m_config.bAltTiming = theDXConfig->m_nAltTiming != 0;
    m_config.bLinkSendPan = theDXConfig->m_nLinkSendPan != 0;
    m_config.nDriverID = theDXConfig->m_nDriverID;
    m_config.nBitsPerSample = theDXConfig->m_nBitsPerSample;
    m_config.bUnpackWide = theDXConfig->m_nUnpackWide != 0;
    m_config.bLeftJustify = theDXConfig->m_nLeftJustify != 0;
  }
  return m_config;
}

BOOL CGraphDevices::IsScrubbing() { return theWaveDevices.m_bScrub; }
LONG CGraphDevices::GetScrubBytes() { return (LONG)theWaveDevices.m_cbScrub; }
int CGraphDevices::GetOutputPortCount() { return CWaveDevices::GetOutPortCount(); }
int CGraphDevices::GetInputPortCount() { return CWaveDevices::GetInPortCount(); }

const WAVEFORMATEX& CGraphDevices::GetFormat() {
  if (const WAVEFORMATEX* f = theWaveDevices.GetFormat()) return *f;
  m_format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
  return m_format;
}

LONG CGraphDevices::GetOutputBufferBytes() { return (LONG)theWaveDevices.m_cbWaveBuf; }
HANDLE CGraphDevices::GetWaveEvent() { return CCore32::GetWaveEvent(); }
void CGraphDevices::SetPortUsed(int nPort, BOOL bUsed) { theWaveDevices.SetPortUsed(nPort, bUsed); }
int CGraphDevices::GetOutputPortsUsed() { return theWaveDevices.m_nPortsUsed; }
int CGraphDevices::GetOutputDevicesOpen() { return theWaveDevices.m_nOpenOutputs; }
HRESULT CGraphDevices::RenderBlock(int nPort, IMediaSample* pSample) { return theWaveDevices.RenderBlock(nPort, pSample); }
HRESULT CGraphDevices::Prepare() { return theWaveDevices.Prepare(); }
HRESULT CGraphDevices::Run() { return theWaveDevices.Run(); }
HRESULT CGraphDevices::Stop() { return theWaveDevices.Stop(); }
void CGraphDevices::SimulateCompletions() { theWaveDevices.SimulateCompletions(); }
void CGraphDevices::PumpTiming() { theWaveDevices.PumpTiming(); }

BOOL CGraphDevices::GetOutputTiming(int* pnQueued, int* pnQueueCount, int* pnWakeups) {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  DXDEVBLOCK* b = OpenTimingBlock();
  if (!b) return FALSE;
  *pnQueued = b->nQueued;
  *pnQueueCount = b->nQueue;
  *pnWakeups = b->pTiming ? b->pTiming->wWakeups : 0;
  return TRUE;
}

void CGraphDevices::AdjustCompletionInterval(int nDelta) {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  DXDEVBLOCK* b = OpenTimingBlock();
  if (b && b->pTiming) b->pTiming->wInterval = (WORD)((SHORT)b->pTiming->wInterval + nDelta);
}

void CGraphDevices::ConsumeWakeup() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  DXDEVBLOCK* b = OpenTimingBlock();
  if (b && b->pTiming && b->pTiming->wWakeups) b->pTiming->wWakeups--;
}

void CGraphDevices::GetLoop(LONG* plFrom, LONG* plThru) { theWaveDevices.GetLoop(plFrom, plThru); }

HRESULT CGraphDevices::SetStartPosition(LONG lSample) {
  theWaveDevices.SetStartPosition(lSample);
  return S_OK;
}

void CGraphDevices::ClearTimingFlags() { theWaveDevices.ClearTimingFlags(); }
HRESULT CGraphDevices::ProcessInputs() { return theWaveDevices.ProcessInputs(); }

BOOL CGraphDevices::TakeStartRequest() {
  if (!theCore32.m_wStartRequest) return FALSE;
  theCore32.m_wStartRequest = 0;
  return TRUE;
}

void CGraphDevices::SetRecordContext(IDXRecordContext* pContext) { theWaveDevices.SetRecordContext(pContext); }
BOOL CGraphDevices::IsHalfDuplex() { return theWaveDevices.m_bHalfDuplex; }
BOOL CGraphDevices::HasTimeMaster() { return theWaveDevices.HasTimeMaster(); }
LONG CGraphDevices::GetTransportPosition() { return CAudTransport::GetPosition(); }

BOOL CGraphDevices::GetDiskFree(LONGLONG* pllFree) {
  LONGLONG total = 0;
  return pllFree && CAudFileSys::GetDiskFree(&total, pllFree);
}

HRESULT CGraphDevices::SwitchToInput() {
  HRESULT hr = theWaveDevices.CloseOutputs();
  if (SUCCEEDED(hr)) hr = theWaveDevices.ChooseTimingDevices();
  if (SUCCEEDED(hr)) hr = theWaveDevices.PrimeInputs();
  if (SUCCEEDED(hr)) hr = theWaveDevices.Run();
  return hr;
}

HRESULT CGraphDevices::SwitchToOutput() {
  HRESULT hr = theWaveDevices.StopInputs();
  if (SUCCEEDED(hr)) hr = theWaveDevices.ChooseTimingDevices();
  if (SUCCEEDED(hr)) hr = theWaveDevices.PrepareOutputs();
  return hr;
}
