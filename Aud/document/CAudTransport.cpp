/*
 * Forwards each transport command to the wave device and, where it has a part, to the video side,
 * and merges the two results into one BOOL. The state is static: the play document, the loop
 * bounds, the record request and durations cached by SetPlayDocument, PreRoll and EnableScrubbing.
 * GetPosition and PumpData use those durations to decide whether audio or video counts, so they go
 * by the last recalculation. The device's loop jumps arrive through LoopBack, which only leaves a
 * note that a later PumpData hands to the video. Record changes and the pump share one mutex, with
 * a counter beside it that lets the pump step aside.
 */
#include "CAudTransport.h"

#include "IWaveDevOptional.h"
#include <algorithm>

#include "AudLibrary.h"
#include "CAudDataCompactor.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CGraphUtils.h"
#include "CVideoTrack.h"
#include "IAudVideoSide.h"
#include "win32/Win32Time.h"

CAudDocument* CAudTransport::m_pPlayDoc = nullptr;
CAudTimeMaster* CAudTransport::m_pTimeMaster = nullptr;
BOOL CAudTransport::m_bEnableRecord = FALSE;
BOOL CAudTransport::m_bLoopEnabled = FALSE;
// -1 in both bounds means that no loop range is set.
LONG CAudTransport::m_lLoopFrom = -1;
LONG CAudTransport::m_lLoopThru = -1;
LONG CAudTransport::m_lAudDuration = 0;
LONG CAudTransport::m_lVidDuration = 0;
std::atomic<BOOL> CAudTransport::m_bLoopBack{FALSE};
std::atomic<DWORD> CAudTransport::m_dwMsecLoopNotify{0};
std::atomic<LONGLONG> CAudTransport::m_rtLoopDelta{0};
std::mutex CAudTransport::m_lock;
// Counts the threads that hold or wait for m_lock, a running pump included.
std::atomic<int> CAudTransport::m_nLockWanted{0};
CAudTimeAdvise* CAudTransport::m_pTimeAdvise = nullptr;

namespace {
// Constant initialisation puts the null in place before any dynamic initialiser runs, so a side
// set during static start-up is not overwritten later.
constinit IAudVideoSide* g_pVideoSide = nullptr;
}  // namespace

// Dereferenced without a test: AudSetVideoSide must have been given an object before any transport
// call that reaches the video.
IAudVideoSide& AudVideoSide() { return *g_pVideoSide; }
void AudSetVideoSide(IAudVideoSide* side) { g_pVideoSide = side; }

// The counter goes up before the wait for the mutex, so PumpData already sees a thread that is
// still queueing. The mutex is not recursive: a thread must not create a second hold while it has
// one.
CAudTransport::CLockHold::CLockHold() {
  m_nLockWanted.fetch_add(1);
  m_lock.lock();
}

CAudTransport::CLockHold::~CLockHold() {
  // Unlock first, count down second. The other way round a pump could read zero while the mutex is
  // still held, and block on it.
  m_lock.unlock();
  m_nLockWanted.fetch_sub(1);
}

namespace {

// Whether the play document's video track has clips (gaps included).
BOOL HasVideoClips() {
  CAudDocument* doc = CAudTransport::m_pPlayDoc;
  return doc && doc->GetVideoTrack()->GetClipCount(TRUE) > 0;
}

// Samples of the document's rate as 100 ns units, in 64 bits.
LONGLONG SamplesToMediaTime(LONG lSamples, LONG lRate) { return lRate > 0 ? (LONGLONG)lSamples * 10000000LL / lRate : 0; }

}  // namespace

void CAudTransport::RecalcDurations() {
  m_lAudDuration = m_pPlayDoc ? m_pPlayDoc->CalcDuration() : 0;
  m_lVidDuration = GetVideoDuration();
}

LONG CAudTransport::GetVideoDuration() {
  if (!m_pPlayDoc) return 0;
  const LONGLONG d = m_pPlayDoc->GetVideoTrack()->GetDuration(FALSE);
  // Durations come in 100 ns units: 2 s is 20000000, times 44100 over 10000000 gives 88200
  // samples. Multiplying first keeps the fraction of a second that an early division would drop.
  const LONGLONG samples = d * m_pPlayDoc->GetSampleRate() / 10000000LL;
  return (LONG)std::clamp<LONGLONG>(samples, 0, 0x7FFFFFFF);
}

BOOL CAudTransport::SetPlayDocument(CAudDocument* pDoc) {
  // Set before anything else, because HasVideoClips and RecalcDurations below read the member and
  // not the argument.
  m_pPlayDoc = pDoc;
  IWaveDev* dev = AudGetWaveDev();
  if (dev && pDoc) dev->SetFormat((int)pDoc->GetSampleRate(), pDoc->GetBitDepth());
  if (pDoc) pDoc->ScanForSoloTracks();
  if (IAudProjectAdvise* a = AudGetProjectAdvise()) a->OnPlayDocChanged(pDoc);
  if (pDoc) {
    // The play document's video runs on the engine's clock: the device's
    // position while audio leads, else the time master's (a song without
    // audio). Kept by the graph over its reconnections.
    IReferenceClock* clock = nullptr;
    if (SUCCEEDED(CGraphUtils::GetReferenceClock(&clock))) {
      AudVideoSide().SetGraphSyncSource(pDoc->GetVideoGraph(), clock);
      clock->Release();
    }
    // A clip whose file cannot be opened leaves the video unbuilt; the
    // audio plays all the same.
    if (HasVideoClips()) AudVideoSide().ConnectGraph(pDoc->GetVideoGraph(), FALSE);
    RecalcDurations();
  }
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

BOOL CAudTransport::SetPosition(LONG lPosition) {
  if (lPosition < 0) return FALSE;
  // Redirected once, before both seeks, so that video and device land on the same sample.
  lPosition = LoopTarget(lPosition);
  IWaveDev* dev = AudGetWaveDev();
  // The video goes first; without clips its positioning succeeds.
  const BOOL video = SUCCEEDED(AudVideoSide().SetVideoPosition(nullptr, lPosition, TIME_FORMAT_SAMPLE));
  // The device is moved only after the video has accepted the position; without a device the
  // video's result stands alone.
  const BOOL ok = dev && video ? SUCCEEDED(AudFail(dev->SetPosition(lPosition, 0))) : video;
  // The play document's now is the transport's again.
  if (ok && m_pPlayDoc) m_pPlayDoc->FollowTransport();
  return ok;
}

LONG CAudTransport::GetPosition() {
  LONG r = 0;
  IWaveDev* dev = AudGetWaveDev();
  // The record request counts as well as the duration: a first take in an empty song has no audio
  // length yet, but its position still comes from the device.
  if (dev && (m_bEnableRecord || m_lAudDuration > 0)) {
    LONG pos = 0;
    r = SUCCEEDED(AudFail(dev->GetPosition(&pos))) ? pos : -1;
  } else if (m_lVidDuration > 0) {
    LONGLONG pos = 0;
    r = SUCCEEDED(AudVideoSide().GetVideoPosition(nullptr, &pos, TIME_FORMAT_SAMPLE))
            ? (LONG)std::clamp<LONGLONG>(pos, 0, 0x7FFFFFFF)
            : -1;
  }
  // -1 is the error value and must get past the fold unchanged.
  return r == -1 ? r : FoldIntoLoop(r);
}

LONG CAudTransport::FoldIntoLoop(LONG lPosition) {
  // With a loop from 1000 to 5000, position 9500 is 4500 past the end; 4500 % 4000 = 500, so it
  // reads as 1500. Position 5000 itself is not folded. The last test keeps the divisor above zero.
  if (m_bLoopEnabled && lPosition > m_lLoopThru && m_lLoopThru > m_lLoopFrom)
    return m_lLoopFrom + (lPosition - m_lLoopThru) % (m_lLoopThru - m_lLoopFrom);
  return lPosition;
}

LONG CAudTransport::LoopTarget(LONG lPosition) {
  return m_bLoopEnabled && lPosition > m_lLoopThru ? m_lLoopFrom : lPosition;
}

// Asks the document anew instead of returning m_lAudDuration, which can be older than the last
// edit.
LONG CAudTransport::GetAudioDuration() { return m_pPlayDoc ? m_pPlayDoc->CalcDuration() : 0; }

BOOL CAudTransport::IsPlaying() { return IsPlayingAudio() || IsPlayingVideo(); }

BOOL CAudTransport::IsPlayingAudio() {
  IWaveDev* dev = AudGetWaveDev();
  return dev && dev->IsPlaying();
}

BOOL CAudTransport::IsPlayingVideo() { return m_pPlayDoc && AudVideoSide().IsPlaying(nullptr); }

BOOL CAudTransport::IsRecording() {
  IWaveDev* dev = AudGetWaveDev();
  return dev && dev->IsRecording();
}

BOOL CAudTransport::PreRoll() {
  if (!m_pPlayDoc) return FALSE;
  // Clips are never put back under a playing engine: a compaction still
  // waiting for the disk settles before playback starts.
  CAudDataCompactor::Settle();
  // While scrubbing, the durations taken when scrubbing was turned on stay in force.
  if (!AudVideoSide().IsScrubbing()) RecalcDurations();
  AudVideoSide().PreRoll(nullptr);
  IWaveDev* dev = AudGetWaveDev();
  return dev ? SUCCEEDED(AudFail(dev->PreRoll())) : TRUE;
}

BOOL CAudTransport::Start() {
  const BOOL video = m_pPlayDoc ? SUCCEEDED(AudVideoSide().Start(nullptr)) : TRUE;
  IWaveDev* dev = AudGetWaveDev();
  // With a device its result alone is returned; a video that failed to start does not show in it.
  return dev ? SUCCEEDED(AudFail(dev->Start())) : video;
}

BOOL CAudTransport::PumpData() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return TRUE;
  BOOL ok = TRUE;
  // Only the caller that finds the counter at zero pumps. A pump called from within a record
  // change on the same thread is therefore skipped instead of locking the mutex twice. Each path
  // from here must reach the matching decrement, or no later pump would run.
  if (m_nLockWanted.fetch_add(1) == 0) {
    std::lock_guard<std::mutex> g(m_lock);
    CAudDocument* doc = m_pPlayDoc;
    const BOOL video = doc && m_lVidDuration > 0 && !AudVideoSide().IsScrubbing();
    // A paused video is started again by the next pump unless scrubbing is on, so a pause does not
    // last while pumps keep coming.
    if (video && AudVideoSide().IsPaused(nullptr)) AudVideoSide().Start(nullptr);
    ok = SUCCEEDED(AudFail(dev->PumpData()));
    // The exchange stands last so that the report is consumed only when the video has a loop to
    // follow it with; otherwise it stays pending.
    if (doc && m_lVidDuration > 0 && AudVideoSide().GetLoopFrom() >= 0 && m_bLoopBack.exchange(FALSE)) {
      // The audio jumped back at the report; the video follows, less the
      // time since.
      const LONGLONG since = (LONGLONG)(timeGetTime() - m_dwMsecLoopNotify.load()) * 10000;
      AudVideoSide().Loop(TRUE, m_rtLoopDelta.load() - since);
      m_rtLoopDelta = 0;
    }
  }
  m_nLockWanted.fetch_sub(1);
  return ok;
}

BOOL CAudTransport::IsMoreAudioRemaining() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return FALSE;
  // A recording can run past the end of the existing audio, so the duration sets no limit here.
  if (dev->IsRecording()) return TRUE;
  if (!dev->IsPlaying()) return FALSE;
  LONG pos = 0;
  return SUCCEEDED(dev->GetPosition(&pos)) && pos < m_lAudDuration;
}

BOOL CAudTransport::IsMoreVideoRemaining() { return AudVideoSide().IsMoreVideoRemaining(nullptr, nullptr); }

BOOL CAudTransport::Stop() {
  BOOL ok = TRUE;
  IWaveDev* dev = AudGetWaveDev();
  if (dev && m_pPlayDoc) {
    ok = SUCCEEDED(AudFail(dev->Stop()));
    // The call stands left of && so that EndStop runs even when Stop has failed.
    ok = SUCCEEDED(AudFail(dev->EndStop())) && ok;
    // A cut list keeps its graph built when paused.
    const HRESULT hr = AudVideoSide().IsUsingCutList(nullptr) ? AudVideoSide().Pause(nullptr)
                                                               : AudVideoSide().Stop(nullptr);
    ok = SUCCEEDED(hr) && ok;
  }
  m_bEnableRecord = FALSE;
  return ok;
}

BOOL CAudTransport::EnableLoopPlay(LONG lFrom, LONG lThru) {
  // An empty range would fold positions by zero.
  if (lFrom < 0 || lThru <= lFrom) {
    m_bLoopEnabled = FALSE;
  } else if (IWaveDev* dev = AudGetWaveDev()) {
    m_bLoopEnabled = SUCCEEDED(AudFail(dev->EnableLoopPlay(lFrom, lThru)));
  } else {
    m_bLoopEnabled = TRUE;
  }
  // Stored only once the device has accepted the range. After a refusal the old bounds remain, but
  // the loop rules ignore them while m_bLoopEnabled is FALSE.
  if (m_bLoopEnabled) m_lLoopFrom = lFrom, m_lLoopThru = lThru;
  if (m_bLoopEnabled && HasVideoClips()) {
    const LONG rate = m_pPlayDoc->GetSampleRate();
    m_bLoopEnabled = SUCCEEDED(AudVideoSide().SetLoop(SamplesToMediaTime(lFrom, rate), SamplesToMediaTime(lThru, rate)));
  }
  // A jump reported for the previous range would otherwise shift the video by a distance that no
  // longer applies.
  m_bLoopBack = FALSE;
  m_rtLoopDelta = 0;
  return m_bLoopEnabled;
}

BOOL CAudTransport::DisableLoopPlay() {
  m_bLoopEnabled = FALSE;
  IWaveDev* dev = AudGetWaveDev();
  BOOL ok = dev ? SUCCEEDED(AudFail(dev->DisableLoopPlay())) : TRUE;
  if (HasVideoClips()) {
    AudVideoSide().ResetLoop();
    ok = TRUE;
  }
  m_bLoopBack = FALSE;
  m_rtLoopDelta = 0;
  m_lLoopFrom = m_lLoopThru = -1;
  return ok;
}

BOOL CAudTransport::LoopBack(LONGLONG llDelta) {
  m_rtLoopDelta = llDelta;
  m_dwMsecLoopNotify = timeGetTime();
  // Raised last: the pump tests this flag first and then reads the distance and the time, which
  // must both be in place by then.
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
  // Held until the driver has answered; pumps arriving meanwhile return TRUE without touching the
  // device. m_bEnableRecord is not changed here: BeginStartRecord sets it and Stop clears it.
  CLockHold hold;
  return SUCCEEDED(AudFail(dev->StartRecord()));
}

BOOL CAudTransport::StopRecord() {
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return TRUE;
  CLockHold hold;
  return SUCCEEDED(AudFail(dev->StopRecord()));
}

BOOL CAudTransport::EnableScrubbing(BOOL bOn) {
  if (bOn) RecalcDurations();
  IScrub* scrub = AudGetScrub();
  // Both sides are called before the results are joined, so the video still switches when the
  // audio fails. Unlike most commands here, a missing scrub interface gives FALSE.
  const BOOL audio = scrub && SUCCEEDED(AudFail(scrub->EnableScrub(bOn)));
  const BOOL video = SUCCEEDED(AudVideoSide().EnableScrubbing(bOn));
  return audio && video;
}

BOOL CAudTransport::ScrubTo(LONG lPosition) {
  IScrub* scrub = AudGetScrub();
  const BOOL audio = scrub && SUCCEEDED(AudFail(scrub->ScrubTo(lPosition)));
  const BOOL video = SUCCEEDED(AudVideoSide().ScrubTo(lPosition));
  return audio && video;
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

CDict<int, CAudTrack*>* CAudTransport::GetTracks() { return m_pPlayDoc ? &m_pPlayDoc->GetTracks() : nullptr; }
CDict<int, IFxInsert*>* CAudTransport::GetFxInserts() { return m_pPlayDoc ? &m_pPlayDoc->GetFxInserts() : nullptr; }
IFxLoop** CAudTransport::GetFxLoops() { return m_pPlayDoc ? m_pPlayDoc->GetFxLoops() : nullptr; }
IFxMaster** CAudTransport::GetFxMasters() { return m_pPlayDoc ? m_pPlayDoc->GetFxMasters() : nullptr; }

BOOL CAudTransport::GetPlayTrackState(int nTrack, BOOL* pbSilenced) {
  // Cleared up front so that the caller has a defined value on the FALSE paths too; the pointer
  // itself may be null.
  if (pbSilenced) *pbSilenced = FALSE;
  CAudTrack* pTrack = nullptr;
  if (!m_pPlayDoc || !m_pPlayDoc->GetTracks().Lookup(nTrack, &pTrack) || !pTrack) return FALSE;
  if (pbSilenced) *pbSilenced = pTrack->IsMuteOrNotSolo();
  return TRUE;
}

// The entry points the MIDI engine's clock looks up by name.
extern "C" {
// C linkage and default visibility keep these names findable at run time. Renaming one breaks the
// lookup without any compile error.
__attribute__((visibility("default"))) BOOL AudTransportIsRecordEnabled() { return CAudTransport::IsRecordEnabled(); }
__attribute__((visibility("default"))) LONG AudTransportGetAudioDuration() { return CAudTransport::GetAudioDuration(); }
__attribute__((visibility("default"))) LONG AudTransportGetPosition() { return CAudTransport::GetPosition(); }
__attribute__((visibility("default"))) LONG AudTransportGetPlaySampleRate() {
  // 0 without a play document, so a caller has to test the rate before dividing by it.
  return CAudTransport::m_pPlayDoc ? CAudTransport::m_pPlayDoc->GetSampleRate() : 0;
}
}
