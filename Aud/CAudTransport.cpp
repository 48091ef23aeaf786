/*
 * Runs playback and recording of one document by passing commands to the wave device, scrub and
 * SMPTE interfaces and turning their results into BOOL. Its state is static, so the process has
 * one transport. SetPlayDocument comes first: it sets the device format and the stored durations
 * that GetPosition and IsMoreAudioRemaining test, and PreRoll refreshes them before Start. Without
 * a wave device most commands report success, while questions put to it answer FALSE or 0.
 */
#include "CAudTransport.h"

#include "IWaveDevOptional.h"

#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "win32/Win32Time.h"

CAudDocument* CAudTransport::m_pPlayDoc = nullptr;
CAudTimeMaster* CAudTransport::m_pTimeMaster = nullptr;
BOOL CAudTransport::m_bEnableRecord = FALSE;
BOOL CAudTransport::m_bLoopEnabled = FALSE;
LONG CAudTransport::m_lLoopFrom = -1;
LONG CAudTransport::m_lLoopThru = -1;
LONG CAudTransport::m_lAudDuration = 0;
LONG CAudTransport::m_lVidDuration = 0;
std::atomic<BOOL> CAudTransport::m_bLoopBack{FALSE};
std::atomic<DWORD> CAudTransport::m_dwMsecLoopNotify{0};
std::atomic<LONGLONG> CAudTransport::m_rtLoopDelta{0};
std::mutex CAudTransport::m_lock;
// Counts those who hold or wait for m_lock. PumpData reads it to decide whether to step aside.
std::atomic<int> CAudTransport::m_nLockWanted{0};
CAudTimeAdvise* CAudTransport::m_pTimeAdvise = nullptr;

CAudTransport::CLockHold::CLockHold() {
  // Raised before waiting, so new PumpData calls skip their turn instead of competing for the
  // lock.
  m_nLockWanted.fetch_add(1);
  m_lock.lock();
}

CAudTransport::CLockHold::~CLockHold() {
  // Unlocked before the count falls, so a count of zero means no hold still has the lock.
  m_lock.unlock();
  m_nLockWanted.fetch_sub(1);
}

void CAudTransport::RecalcDurations() {
  m_lAudDuration = m_pPlayDoc ? m_pPlayDoc->CalcDuration() : 0;
  m_lVidDuration = 0;
}

BOOL CAudTransport::SetPlayDocument(CAudDocument* pDoc) {
  m_pPlayDoc = pDoc;
  IWaveDev* dev = AudGetWaveDev();
  if (dev && pDoc) dev->SetFormat((int)pDoc->GetSampleRate(), pDoc->GetBitDepth());
  // The solo state is brought up to date before the listener hears of the new document.
  if (pDoc) pDoc->ScanForSoloTracks();
  if (IAudProjectAdvise* a = AudGetProjectAdvise()) a->OnPlayDocChanged(pDoc);
  RecalcDurations();
  return TRUE;
}

BOOL CAudTransport::SetTimeAdvise(CAudTimeAdvise* pAdvise, DWORD dwPeriod) {
  m_pTimeAdvise = pAdvise;
  IWaveDev* dev = AudGetWaveDev();
  if (dev && pAdvise) return SUCCEEDED(AudFail(dev->SetTimeAdvise(pAdvise, dwPeriod)));
  return TRUE;
}

BOOL CAudTransport::SetTimeMaster(CAudTimeMaster* pMaster, DWORD dwValue) {
  m_pTimeMaster = pMaster;
  IWaveDev* dev = AudGetWaveDev();
  return dev ? SUCCEEDED(AudFail(dev->SetTimeMaster(pMaster, dwValue))) : TRUE;
}

// Refuses a negative position and sends one past the loop's end to the loop's start.
BOOL CAudTransport::SetPosition(LONG lPosition) {
  if (lPosition < 0) return FALSE;
  lPosition = LoopTarget(lPosition);
  IWaveDev* dev = AudGetWaveDev();
  // No video: its positioning always succeeds.
  return dev ? SUCCEEDED(AudFail(dev->SetPosition(lPosition, 0))) : TRUE;
}

LONG CAudTransport::GetPosition() {
  LONG r = 0;
  IWaveDev* dev = AudGetWaveDev();
  // With nothing to play and recording off, the device is not asked and the position is 0. A
  // failed query gives -1, which is returned without folding.
  if (dev && (m_bEnableRecord || m_lAudDuration > 0)) {
    LONG pos = 0;
    r = SUCCEEDED(AudFail(dev->GetPosition(&pos))) ? pos : -1;
  }
  return r == -1 ? r : FoldIntoLoop(r);
}

// Maps a position that has run past the loop's end back inside it. With a loop from 1000 to 5000,
// 6000 becomes 2000 and 10000 also becomes 2000, while 5000 itself stays. The last test keeps the
// divisor above zero.
LONG CAudTransport::FoldIntoLoop(LONG lPosition) {
  if (m_bLoopEnabled && lPosition > m_lLoopThru && m_lLoopThru > m_lLoopFrom)
    return m_lLoopFrom + (lPosition - m_lLoopThru) % (m_lLoopThru - m_lLoopFrom);
  return lPosition;
}

// Unlike FoldIntoLoop, this drops the overshoot: with the same loop, 6000 becomes 1000.
LONG CAudTransport::LoopTarget(LONG lPosition) {
  return m_bLoopEnabled && lPosition > m_lLoopThru ? m_lLoopFrom : lPosition;
}

LONG CAudTransport::GetAudioDuration() { return m_pPlayDoc ? m_pPlayDoc->CalcDuration() : 0; }

BOOL CAudTransport::IsPlaying() {
  IWaveDev* dev = AudGetWaveDev();
  return dev && dev->IsPlaying();
}

BOOL CAudTransport::IsRecording() {
  IWaveDev* dev = AudGetWaveDev();
  return dev && dev->IsRecording();
}

BOOL CAudTransport::PreRoll() {
  if (!m_pPlayDoc) return FALSE;
  RecalcDurations();
  IWaveDev* dev = AudGetWaveDev();
  return dev ? SUCCEEDED(AudFail(dev->PreRoll())) : TRUE;
}

BOOL CAudTransport::Start() {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? SUCCEEDED(AudFail(dev->Start())) : TRUE;
}

// Pumps only when nobody else holds or wants the lock. Otherwise the turn is skipped and TRUE
// returned, so a pump does not queue up behind another pump or behind a recording change.
BOOL CAudTransport::PumpData() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return TRUE;
  BOOL ok = TRUE;
  if (m_nLockWanted.fetch_add(1) == 0) {
    std::lock_guard<std::mutex> g(m_lock);
    ok = SUCCEEDED(AudFail(dev->PumpData()));
  }
  // Runs after the guard's scope has ended, keeping the order of unlock first and count second.
  m_nLockWanted.fetch_sub(1);
  return ok;
}

// Recording has no set end, so it always has more to come. A position that cannot be read counts
// as nothing remaining.
BOOL CAudTransport::IsMoreAudioRemaining() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return FALSE;
  if (dev->IsRecording()) return TRUE;
  if (!dev->IsPlaying()) return FALSE;
  LONG pos = 0;
  return SUCCEEDED(dev->GetPosition(&pos)) && pos < m_lAudDuration;
}

BOOL CAudTransport::Stop() {
  BOOL ok = TRUE;
  IWaveDev* dev = AudGetWaveDev();
  if (dev && m_pPlayDoc) {
    ok = SUCCEEDED(AudFail(dev->Stop()));
    // EndStop stands left of the && so that it runs even when Stop failed.
    ok = SUCCEEDED(AudFail(dev->EndStop())) && ok;
  }
  m_bEnableRecord = FALSE;
  return ok;
}

// Returns whether looping is now on. The new bounds are stored only on success; after a refusal
// the old ones remain but have no effect while looping is off. A pending loop-back is cleared
// either way.
BOOL CAudTransport::EnableLoopPlay(LONG lFrom, LONG lThru) {
  // An empty range would fold positions by zero.
  if (lFrom < 0 || lThru <= lFrom) {
    m_bLoopEnabled = FALSE;
  } else if (IWaveDev* dev = AudGetWaveDev()) {
    m_bLoopEnabled = SUCCEEDED(AudFail(dev->EnableLoopPlay(lFrom, lThru)));
  } else {
    m_bLoopEnabled = TRUE;
  }
  if (m_bLoopEnabled) m_lLoopFrom = lFrom, m_lLoopThru = lThru;
  m_bLoopBack = FALSE;
  m_rtLoopDelta = 0;
  return m_bLoopEnabled;
}

BOOL CAudTransport::DisableLoopPlay() {
  m_bLoopEnabled = FALSE;
  IWaveDev* dev = AudGetWaveDev();
  BOOL ok = dev ? SUCCEEDED(AudFail(dev->DisableLoopPlay())) : TRUE;
  m_bLoopBack = FALSE;
  m_rtLoopDelta = 0;
  m_lLoopFrom = m_lLoopThru = -1;
  return ok;
}

BOOL CAudTransport::LoopBack(LONGLONG llDelta) {
  m_rtLoopDelta = llDelta;
  m_dwMsecLoopNotify = timeGetTime();
  // Set last, so a thread that sees the flag also finds the new delta and time in place.
  m_bLoopBack = TRUE;
  return TRUE;
}

BOOL CAudTransport::EnableAutoPunch(LONG lFrom, LONG lThru) {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? SUCCEEDED(AudFail(dev->EnableAutoPunch(lFrom, lThru))) : TRUE;
}

BOOL CAudTransport::DisableAutoPunch() {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? SUCCEEDED(AudFail(dev->DisableAutoPunch())) : TRUE;
}

BOOL CAudTransport::StartRecord() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return TRUE;
  // Keeps PumpData away from the device while recording starts; StopRecord does the same.
  CLockHold hold;
  return SUCCEEDED(AudFail(dev->StartRecord()));
}

BOOL CAudTransport::StopRecord() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return TRUE;
  CLockHold hold;
  return SUCCEEDED(AudFail(dev->StopRecord()));
}

// Refreshes the durations only when scrubbing is switched on. A missing scrub interface is a
// failure here, whereas the SMPTE setters below count a missing interface as success.
BOOL CAudTransport::EnableScrubbing(BOOL bOn) {
  if (bOn) RecalcDurations();
  IScrub* scrub = AudGetScrub();
  return scrub && SUCCEEDED(AudFail(scrub->EnableScrub(bOn)));
}

BOOL CAudTransport::ScrubTo(LONG lPosition) {
  IScrub* scrub = AudGetScrub();
  return scrub && SUCCEEDED(AudFail(scrub->ScrubTo(lPosition)));
}

BOOL CAudTransport::SetSmpteMode(SmpteMode nMode) {
  ISmpte* smpte = AudGetSmpte();
  return !smpte || SUCCEEDED(AudFail(smpte->SetSmpteMode(nMode)));
}

BOOL CAudTransport::SetSmpteFormat(FrameRate nRate) {
  ISmpte* smpte = AudGetSmpte();
  return !smpte || SUCCEEDED(AudFail(smpte->SetSmpteFormat(nRate)));
}

BOOL CAudTransport::SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames, int nSubframes) {
  ISmpte* smpte = AudGetSmpte();
  return !smpte || SUCCEEDED(AudFail(smpte->SetSmpteOffset(nHours, nMinutes, nSeconds, nFrames, nSubframes)));
}

BOOL CAudTransport::GetPlayTrackState(int nTrack, BOOL* pbSilenced) {
  // Cleared first, so an unknown track reads as not silenced. CAudMixer::ApplyVolPan uses the
  // return value to tell tracks from sub-mixes.
  if (pbSilenced) *pbSilenced = FALSE;
  CAudTrack* pTrack = nullptr;
  if (!m_pPlayDoc || !m_pPlayDoc->GetTracks().Lookup(nTrack, &pTrack) || !pTrack) return FALSE;
  if (pbSilenced) *pbSilenced = pTrack->IsMuteOrNotSolo();
  return TRUE;
}

// The entry points the MIDI engine's clock looks up by name.
extern "C" {
// C linkage keeps the names unmangled and default visibility keeps them exported; a lookup by name
// needs both.
__attribute__((visibility("default"))) BOOL AudTransportIsRecordEnabled() { return CAudTransport::IsRecordEnabled(); }
__attribute__((visibility("default"))) LONG AudTransportGetAudioDuration() { return CAudTransport::GetAudioDuration(); }
__attribute__((visibility("default"))) LONG AudTransportGetPosition() { return CAudTransport::GetPosition(); }
__attribute__((visibility("default"))) LONG AudTransportGetPlaySampleRate() {
  return CAudTransport::m_pPlayDoc ? CAudTransport::m_pPlayDoc->GetSampleRate() : 0;
}
}
