/*
 * Lets the engine drive the audio library through one static object that Install hands to it.
 * Transport calls go straight to the library's transport and return its answer. Questions about
 * the document fetch the current play document on each call instead of keeping a pointer, so a
 * change of document is seen at once, and having none gives 0 or FALSE.
 */
#include "CSeqAudTransport.h"

#include "AudLibrary.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CAudTransport.h"

namespace {
CSeqAudTransport g_transport;
}

void CSeqAudTransport::Install() { SeqSetAudTransport(&g_transport); }

void CSeqAudTransport::Uninstall() {
  // Takes out only its own object; a different transport set since Install stays in place.
  if (SeqGetAudTransport() == &g_transport) SeqSetAudTransport(nullptr);
}

BOOL CSeqAudTransport::IsHardwareInstalled() { return AudIsHardwareInstalled(); }

BOOL CSeqAudTransport::SetTimeMaster(CAudTimeMaster* pMaster, void*) {
  // The timing core's sync value is an object of this process; the device
  // takes the clock alone.
  return CAudTransport::SetTimeMaster(pMaster, 0);
}

// The second advise object is not used: the library gets the first one with a fixed period.
void CSeqAudTransport::SetTimeAdvise(CAudTimeAdvise* pAdvise, CAudTimeAdvise*) {
  CAudTransport::SetTimeAdvise(pAdvise, kAdvisePeriod);
}

BOOL CSeqAudTransport::EnableLoopPlay(LONG lStart, LONG lEnd) { return CAudTransport::EnableLoopPlay(lStart, lEnd); }
BOOL CSeqAudTransport::DisableLoopPlay() { return CAudTransport::DisableLoopPlay(); }
BOOL CSeqAudTransport::PreRoll() { return CAudTransport::PreRoll(); }
BOOL CSeqAudTransport::Start() { return CAudTransport::Start(); }
BOOL CSeqAudTransport::Stop() { return CAudTransport::Stop(); }
BOOL CSeqAudTransport::StartRecord() { return CAudTransport::StartRecord(); }
BOOL CSeqAudTransport::StopRecord() { return CAudTransport::StopRecord(); }
BOOL CSeqAudTransport::PumpData() { return CAudTransport::PumpData(); }
BOOL CSeqAudTransport::SetPosition(LONG lSamples) { return CAudTransport::SetPosition(lSamples); }
LONG CSeqAudTransport::GetPosition() { return CAudTransport::GetPosition(); }
LONG CSeqAudTransport::GetAudioDuration() { return CAudTransport::GetAudioDuration(); }
BOOL CSeqAudTransport::IsRecordEnabled() { return CAudTransport::IsRecordEnabled(); }
BOOL CSeqAudTransport::IsMoreAudioRemaining() { return CAudTransport::IsMoreAudioRemaining(); }
BOOL CSeqAudTransport::LoopBack(LONGLONG llDistance) { return CAudTransport::LoopBack(llDistance); }

// A result of 0 means there is no play document, so check it before dividing by the rate.
LONG CSeqAudTransport::GetPlaySampleRate() {
  CAudDocument* doc = CAudTransport::GetPlayDocument();
  return doc ? doc->GetSampleRate() : 0;
}

LONG CSeqAudTransport::GetPlayDocNow() {
  CAudDocument* doc = CAudTransport::GetPlayDocument();
  return doc ? doc->GetNow() : 0;
}

// Without a play document the position is dropped, not kept for a later one.
void CSeqAudTransport::SetPlayDocNow(LONG lSamples) {
  if (CAudDocument* doc = CAudTransport::GetPlayDocument()) doc->SetNow(lSamples);
}

// A play document alone is not enough: one whose calculated duration is 0 has nothing to play.
BOOL CSeqAudTransport::HasAudioToPlay() {
  CAudDocument* doc = CAudTransport::GetPlayDocument();
  return doc && doc->CalcDuration() > 0;
}

// The input count is read once before the loop, and the search ends at the first armed input; with
// no inputs the answer is FALSE.
BOOL CSeqAudTransport::IsAnyInputArmed() {
  for (int i = 0, n = CAudChannels::GetInputCount(); i < n; i++)
    if (CAudChannels::IsRecordArmed(i)) return TRUE;
  return FALSE;
}
