/*
 * Carries the mixing graph's device requests to the shared device set, the configuration, the core
 * and the load monitors. Preparing, running, stopping, pumping and switching hold the device lock,
 * while the reads of single device fields go without it. The timing calls work on the blocks of
 * the records chosen for output and input timing, and cope with there being none. For a
 * half-duplex card, SwitchToInput and SwitchToOutput run a fixed chain of device steps that ends
 * at the first failure.
 */
#include "CGraphDevices.h"

#include "AudError.h"
#include "CAudFileSys.h"
#include "CAudTransport.h"
#include "CCore32.h"
#include "CDXConfig.h"
#include "CDiskMonitor.h"
#include "CProcessorMonitor.h"
#include "CWaveDevices.h"

#include <cstring>
#include <mutex>

namespace {

// The output timing record's block and timing state while its device is open.
DXDEVBLOCK* OpenTimingBlock() {
  // Null when no record is chosen or its device is closed. Callers take the device lock before
  // this call and keep it while they use the block, so a switch through SwitchToInput can not
  // close the outputs in between.
  CWaveOutDev* rec = theWaveDevices.GetOutputTimingRecord();
  return rec && rec->IsOpen() ? rec->m_pBlock : nullptr;
}

}  // namespace

const sonadrive::CGraphConfig& CGraphDevices::GetGraphConfig() {
  // Every streaming thread asks; the values change only when the settings
  // do. They are written then alone (under the lock), never while merely read.
  std::lock_guard<std::mutex> lock(m_csConfig);
  if (theDXConfig) {
    // Starting from the stored copy keeps members that are not set below equal in the comparison,
    // so they can not cause a write by themselves.
    sonadrive::CGraphConfig c = m_config;
    c.nFs = theDXConfig->m_nFs;
    c.nWaveOutBuffers = theDXConfig->m_nWaveOutBuffers;
    c.nExtraStreamBufs = theDXConfig->m_nExtraStreamBufs;
    c.nNumAuxBusses = theDXConfig->m_nNumAuxBusses;
    // Any non-zero setting becomes 1, so a setting that goes from 1 to 2 does not count as a
    // change.
    c.bAltTiming = theDXConfig->m_nAltTiming != 0;
    c.bLinkSendPan = theDXConfig->m_nLinkSendPan != 0;
    c.nDriverID = theDXConfig->m_nDriverID;
    c.nBitsPerSample = theDXConfig->m_nBitsPerSample;
    c.bUnpackWide = theDXConfig->m_nUnpackWide != 0;
    c.bLeftJustify = theDXConfig->m_nLeftJustify != 0;
    c.nSmpteMode = theDXConfig->m_nSmpteMode;
    if (std::memcmp(&c, &m_config, sizeof c) != 0) m_config = c;
  }
  // Without a configuration object the stored values go out as they stand.
  return m_config;
}

BOOL CGraphDevices::IsScrubbing() { return theWaveDevices.m_bScrub; }
LONG CGraphDevices::GetScrubBytes() { return (LONG)theWaveDevices.m_cbScrub; }
int CGraphDevices::GetOutputPortCount() { return CWaveDevices::GetOutPortCount(); }
int CGraphDevices::GetInputPortCount() { return CWaveDevices::GetInPortCount(); }

const WAVEFORMATEX& CGraphDevices::GetFormat() {
  if (const WAVEFORMATEX* f = theWaveDevices.GetFormat()) return *f;
  // While the device set has no format, 16-bit stereo at 44100 Hz stands in: 2 channels of 2 bytes
  // make a 4-byte frame, and 44100 * 4 gives 176400 bytes per second. The member is filled so that
  // the returned reference outlives the call.
  m_format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
  return m_format;
}

LONG CGraphDevices::GetOutputBufferBytes() { return (LONG)theWaveDevices.m_cbWaveBuf; }
HANDLE CGraphDevices::GetWaveEvent() { return CCore32::GetWaveEvent(); }
void CGraphDevices::SetPortUsed(int nPort, BOOL bUsed) { theWaveDevices.SetPortUsed(nPort, bUsed); }
int CGraphDevices::GetOutputPortsUsed() { return theWaveDevices.m_nPortsUsed; }
int CGraphDevices::GetOutputDevicesOpen() { return theWaveDevices.m_nOpenOutputs; }
HRESULT CGraphDevices::RenderBlock(int nPort, IMediaSample* pSample) { return theWaveDevices.RenderBlock(nPort, pSample); }
// The transport's changes of the devices take the device lock: the engine
// reads the position under it while the renderer's thread may switch a
// half-duplex card.
HRESULT CGraphDevices::Prepare() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  return theWaveDevices.Prepare();
}
HRESULT CGraphDevices::Run() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  return theWaveDevices.Run();
}
HRESULT CGraphDevices::Stop() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  return theWaveDevices.Stop();
}
// The renderer's thread takes the completed buffers while the engine may
// switch a half-duplex card (which starts the outputs' queues anew).
void CGraphDevices::SimulateCompletions() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  theWaveDevices.SimulateCompletions();
}
void CGraphDevices::PumpTiming() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  theWaveDevices.PumpTiming();
}
void CGraphDevices::StartProcessorTiming() { theProcessorMonitor.StartTiming(); }
void CGraphDevices::StopProcessorTiming() { theProcessorMonitor.StopTiming(); }
void CGraphDevices::StartDiskTiming() { theDiskMonitor.StartTiming(); }
void CGraphDevices::StopDiskTiming() { theDiskMonitor.StopTiming(); }

// On FALSE the three results are left untouched, so the caller must test the return value before
// using them. An open device whose block has no timing state still gives TRUE, with 0 wake-ups.
BOOL CGraphDevices::GetOutputTiming(int* pnQueued, int* pnQueueCount, int* pnWakeups) {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  DXDEVBLOCK* b = OpenTimingBlock();
  if (!b) return FALSE;
  *pnQueued = DXLoad(b->nQueued);
  *pnQueueCount = b->nQueue;
  *pnWakeups = b->pTiming ? DXLoad(b->pTiming->wWakeups) : 0;
  return TRUE;
}

void CGraphDevices::AdjustCompletionInterval(int nDelta) {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  DXDEVBLOCK* b = OpenTimingBlock();
  // The stored word is read as a signed number, so the interval can pass through zero: 0xFFFE
  // counts as -2, and a delta of 3 makes it 1. Without timing state the delta is dropped.
  if (b && b->pTiming) b->pTiming->wInterval = (WORD)((SHORT)b->pTiming->wInterval + nDelta);
}

// Gives only the queued count of the input timing record; on FALSE the result is left untouched.
BOOL CGraphDevices::GetInputTiming(int* pnQueued) {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  CWaveInDev* rec = theWaveDevices.GetInputTimingRecord();
  DXDEVBLOCK* b = rec && rec->IsOpen() ? rec->m_pBlock : nullptr;
  if (!b) return FALSE;
  *pnQueued = DXLoad(b->nQueued);
  return TRUE;
}

void CGraphDevices::ClearWakeups() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  // Both records are cleared in one pass, which is why they are cast to their common base. IsOpen
  // is not asked here, so a closed record that still has its block and timing state is cleared
  // too.
  for (CWaveDev* rec : {static_cast<CWaveDev*>(theWaveDevices.GetOutputTimingRecord()),
                        static_cast<CWaveDev*>(theWaveDevices.GetInputTimingRecord())})
    if (rec && rec->m_pBlock && rec->m_pBlock->pTiming) DXStore(rec->m_pBlock->pTiming->wWakeups, (WORD)0);
}

BOOL CGraphDevices::IsTakeVaultOn() { return theWaveDevices.m_bTakeVault; }

void CGraphDevices::ConsumeWakeup() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  DXDEVBLOCK* b = OpenTimingBlock();
  // Takes one wake-up off the count. Zero is tested first because the count is an unsigned word:
  // one less than 0 would read as 65535 waiting wake-ups.
  if (b && b->pTiming && DXLoad(b->pTiming->wWakeups)) DXAdd(b->pTiming->wWakeups, -1);
}

void CGraphDevices::GetLoop(LONG* plFrom, LONG* plThru) { theWaveDevices.GetLoop(plFrom, plThru); }

// Reports success whatever the device set does with the position.
HRESULT CGraphDevices::SetStartPosition(LONG lSample) {
  theWaveDevices.SetStartPosition(lSample);
  return S_OK;
}

void CGraphDevices::ClearTimingFlags() { theWaveDevices.ClearTimingFlags(); }
HRESULT CGraphDevices::ProcessInputs() {
  // Under the device lock: the renderer's thread switches a half-duplex
  // card (opening, priming and stopping the inputs) while the engine pumps.
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  return theWaveDevices.ProcessInputs();
}

// Reading the request uses it up: the first call after one is set gives TRUE and clears it, and
// further calls give FALSE until it is set again.
BOOL CGraphDevices::TakeStartRequest() {
  if (!theCore32.m_wStartRequest) return FALSE;
  theCore32.m_wStartRequest = 0;
  return TRUE;
}

void CGraphDevices::SetRecordContext(IDXRecordContext* pContext) { theWaveDevices.SetRecordContext(pContext); }
IDXRecordContext* CGraphDevices::GetRecordContext() { return theWaveDevices.GetRecordContext(); }
BOOL CGraphDevices::IsHalfDuplex() { return theWaveDevices.m_bHalfDuplex; }
BOOL CGraphDevices::HasTimeMaster() { return theWaveDevices.HasTimeMaster(); }

HRESULT CGraphDevices::ChaseCorrection(LONG lFrames, LONG* plCorrection, LONG* plDrift) {
  // The device set's call has a fourth result that the graph's interface does not pass on, so it
  // lands here and is dropped.
  LONG raw = 0;
  return theWaveDevices.ChaseCorrection(lFrames, plCorrection, plDrift, &raw);
}

HRESULT CGraphDevices::AddChaseSample(LONG lDrift) { return theWaveDevices.AddChaseSample(lDrift); }
LONG CGraphDevices::GetTransportPosition() { return CAudTransport::GetPosition(); }

BOOL CGraphDevices::GetDiskFree(LONGLONG* pllFree) {
  LONGLONG total = 0;
  // A null pointer gives FALSE before the file system is asked; the total size is fetched only
  // because the call returns both.
  return pllFree && CAudFileSys::GetDiskFree(&total, pllFree);
}

// The outputs close first, since a half-duplex card can not play and record at once. The timing
// devices are then chosen anew, the inputs primed, and only then is the set run. Each step needs
// the one before: if PrimeInputs fails, Run is skipped and the failure code is returned. One lock
// spans the whole chain, so calls that take it, such as PumpTiming, never meet a half-made switch.
HRESULT CGraphDevices::SwitchToInput() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  HRESULT hr = theWaveDevices.CloseOutputs();
  if (SUCCEEDED(hr)) hr = theWaveDevices.ChooseTimingDevices();
  if (SUCCEEDED(hr)) hr = theWaveDevices.PrimeInputs();
  if (SUCCEEDED(hr)) hr = theWaveDevices.Run();
  return hr;
}

// The way back: the inputs stop before the timing devices are chosen and the outputs prepared.
// Unlike SwitchToInput, this does not call Run itself; its last step is PrepareOutputs, whose
// result is returned if the earlier steps succeed.
HRESULT CGraphDevices::SwitchToOutput() {
  std::lock_guard<std::recursive_mutex> lock(theWaveDevices.m_lock);
  HRESULT hr = theWaveDevices.StopInputs();
  if (SUCCEEDED(hr)) hr = theWaveDevices.ChooseTimingDevices();
  if (SUCCEEDED(hr)) hr = theWaveDevices.PrepareOutputs();
  return hr;
}
