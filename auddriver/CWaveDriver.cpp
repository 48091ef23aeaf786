/*
 * Keeps a wave device by bookkeeping alone: transport calls set flags and a frame position, and
 * time passes only when Advance is called. Advance cuts its frames at period and loop ends, then
 * reports completed periods to the time advise. Position, loop and advise are guarded by m_lock,
 * which Start, Stop and Advance release before they call the advise. The exported functions at the
 * end reach the driver through s_pCurrent.
 */
#include "CWaveDriver.h"

#include <cstdio>
#include <vector>

#include "AudError.h"
#include "AudIds.h"
#include "win32/Win32Registry.h"

std::atomic<LONG> CWaveDriver::s_cObjects{0};
std::atomic<CWaveDriver*> CWaveDriver::s_pCurrent{nullptr};

namespace {

const char kSettingsKey[] = "Software\\Tarvelin Music Software\\Sonadrive";
const int kRates[] = {44100, 48000, 96000};

// The index counts from 0 and the text from 1, so index 1 of "Out" gives "Virtual Out 2". A short
// buffer gets a cut but terminated text and still S_OK.
HRESULT Describe(LPSTR buffer, int cb, int index, int count, const char* kind) {
  if (!buffer || cb <= 0 || index < 0 || index >= count) return E_INVALIDARG;
  snprintf(buffer, (size_t)cb, "Virtual %s %d", kind, index + 1);
  return S_OK;
}

// Only a nonzero REG_DWORD counts as set: a missing key or value, another type or data too long
// for the DWORD all give FALSE.
BOOL NoHardwareSetting() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return FALSE;
  DWORD value = 0, cb = sizeof value, type = 0;
  LONG rc = RegQueryValueEx(key, "NoHardware", nullptr, &type, (LPBYTE)&value, &cb);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

}  // namespace

// The file system gets the IConfig base as its outer object, the same pointer QueryInterface
// returns for IUnknown, so both agree on the object's identity.
CWaveDriver::CWaveDriver() : m_pFileSys(new CDosFileSys(static_cast<IConfig*>(this))) {
  s_cObjects++;
  s_pCurrent = this;
}

CWaveDriver::~CWaveDriver() {
  m_pFileSys->GetInner()->Release();
  CWaveDriver* self = this;
  // Clears the pointer only while it still names this driver, so a driver made later stays current
  // when this one goes.
  s_pCurrent.compare_exchange_strong(self, nullptr);
  s_cObjects--;
}

HRESULT CWaveDriver::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IConfig) {
    *out = static_cast<IConfig*>(this);
  } else if (iid == IID_IWaveDev) {
    *out = static_cast<IWaveDev*>(this);
  } else if (iid == IID_IFileSys) {
    // Returns directly because the inner QueryInterface counts the reference it hands out; falling
    // through to AddRef would count it twice.
    return m_pFileSys->GetInner()->QueryInterface(iid, out);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CWaveDriver::Release() {
  ULONG n = --m_cRef;
  if (n == 0) delete this;
  return n;
}

HRESULT CWaveDriver::UserConfigure(HWND) {
  // The virtual device has nothing to choose yet.
  m_nConfigure++;
  return S_OK;
}

HRESULT CWaveDriver::Initialize() { return NoHardwareSetting() ? AudFail(AUDERR_NOHARDWARE) : S_OK; }

GUID* CWaveDriver::GetDriverClass(GUID* clsid) {
  if (clsid) *clsid = CLSID_WaveDX;
  return clsid;
}

HRESULT CWaveDriver::GetInterface(REFIID, void**) { return E_NOINTERFACE; }

HRESULT CWaveDriver::GetOutputDescription(int index, LPSTR buffer, int cb) {
  return Describe(buffer, cb, index, 2, "Out");
}
HRESULT CWaveDriver::GetInputDescription(int index, LPSTR buffer, int cb) { return Describe(buffer, cb, index, 2, "In"); }
HRESULT CWaveDriver::GetMainBusDescription(int index, LPSTR buffer, int cb) {
  return Describe(buffer, cb, index, 1, "Main");
}

BOOL CWaveDriver::IsSampleRateSupported(int framesPerSec) {
  for (int r : kRates)
    if (r == framesPerSec) return TRUE;
  return FALSE;
}

BOOL CWaveDriver::IsBitDepthSupported(int bits) { return bits == 16 || bits == 24; }

BOOL CWaveDriver::IsCompatibleFormat(const WAVEFORMATEX* f) {
  // The block size must match too: stereo at 24 bits needs 2 * 24 / 8 = 6 bytes per frame.
  return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
         IsSampleRateSupported((int)f->nSamplesPerSec) && IsBitDepthSupported(f->wBitsPerSample) &&
         f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

HRESULT CWaveDriver::SetFormat(int framesPerSec, int bits) {
  if (!IsSampleRateSupported(framesPerSec) || !IsBitDepthSupported(bits)) return AudFail(AUDERR_BADFORMAT);
  std::lock_guard<std::mutex> lock(m_lock);
  m_nRate = framesPerSec;
  m_nBits = bits;
  return S_OK;
}

HRESULT CWaveDriver::ArmRecord(int input, BOOL arm, DWORD) {
  if (input < 0 || input >= 2) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_bArmed[input] = arm != FALSE;
  return S_OK;
}

BOOL CWaveDriver::IsRecordArmed(int input) {
  std::lock_guard<std::mutex> lock(m_lock);
  return input >= 0 && input < 2 && m_bArmed[input];
}

HRESULT CWaveDriver::SetTimeAdvise(CAudTimeAdvise* advise, DWORD period) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pTimeAdvise = advise;
  m_dwPeriod = period;
  // Restarting the count keeps m_dwSincePeriod below any new nonzero period; Advance subtracts the
  // two as DWORDs and would wrap if, say, 80 frames were carried into a period of 50.
  m_dwSincePeriod = 0;
  return S_OK;
}

HRESULT CWaveDriver::SetTimeMaster(CAudTimeMaster* master, DWORD) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pTimeMaster = master;
  return S_OK;
}

HRESULT CWaveDriver::PreRoll() { return S_OK; }

HRESULT CWaveDriver::Start() {
  CAudTimeAdvise* advise;
  LONG pos;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_bPlaying) return S_OK;
    m_bPlaying = TRUE;
    m_dwSincePeriod = 0;
    advise = m_pTimeAdvise;
    pos = m_lPosition;
  }
  // Called after the lock is released: m_lock is not recursive, so an advise that calls
  // GetPosition from here would otherwise deadlock.
  if (advise) advise->OnStart((DWORD)pos);
  return S_OK;
}

HRESULT CWaveDriver::Stop() {
  CAudTimeAdvise* advise;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bPlaying) return S_OK;
    m_bPlaying = FALSE;
    // Stopping also ends recording, but the position stays, so the next Start goes on from there.
    m_bRecording = FALSE;
    advise = m_pTimeAdvise;
  }
  if (advise) advise->OnStop();
  return S_OK;
}

HRESULT CWaveDriver::SetPosition(LONG position, DWORD) {
  if (position < 0) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_lPosition = position;
  return S_OK;
}

HRESULT CWaveDriver::GetPosition(LONG* position) {
  if (!position) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  *position = m_lPosition;
  return S_OK;
}

HRESULT CWaveDriver::StartRecord() {
  if (!m_bPlaying) return E_FAIL;
  m_bRecording = TRUE;
  return S_OK;
}

HRESULT CWaveDriver::StopRecord() {
  m_bRecording = FALSE;
  return S_OK;
}

HRESULT CWaveDriver::EnableLoopPlay(LONG from, LONG thru) {
  if (from < 0 || thru <= from) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_lLoopFrom = from;
  m_lLoopThru = thru;
  m_bLoop = true;
  return S_OK;
}

HRESULT CWaveDriver::DisableLoopPlay() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bLoop = false;
  return S_OK;
}

void CWaveDriver::Advance(DWORD frames) {
  // Times to tell, gathered under the lock and told outside it.
  std::vector<LONG> ticks;
  CAudTimeAdvise* advise;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bPlaying) return;
    advise = m_pTimeAdvise;
    // Each pass runs to the nearest of period end, loop end and last frame. With period 100 just
    // begun, loop 0 to 1000, position 950 and 120 frames: 50 frames reach 1000 and fold to 0, 50
    // more complete the period and tick at 50, and the last 20 leave position 70.
    while (frames > 0) {
      DWORD step = frames;
      if (m_dwPeriod) step = std::min(step, m_dwPeriod - m_dwSincePeriod);
      // A position already past the loop end is left out, as the negative difference would wrap to
      // a huge DWORD.
      if (m_bLoop && m_lPosition < m_lLoopThru) step = std::min(step, (DWORD)(m_lLoopThru - m_lPosition));
      m_lPosition += (LONG)step;
      frames -= step;
      if (m_bLoop && m_lPosition >= m_lLoopThru) m_lPosition = m_lLoopFrom;
      if (m_dwPeriod && (m_dwSincePeriod += step) == m_dwPeriod) {
        m_dwSincePeriod = 0;
        // Recorded after the fold, so a period that completes exactly at the loop end reports the
        // loop start.
        ticks.push_back(m_lPosition);
      }
    }
  }
  if (advise)
    for (LONG t : ticks) advise->OnNewTime((DWORD)t, 0);
}

// Entry points a test reaches by name.
extern "C" __attribute__((visibility("default"))) BOOL SonadriveAdvance(DWORD frames) {
  CWaveDriver* d = CWaveDriver::GetCurrent();
  if (!d) return FALSE;
  d->Advance(frames);
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) int SonadriveConfigureCount() {
  CWaveDriver* d = CWaveDriver::GetCurrent();
  return d ? d->GetConfigureCount() : -1;
}
