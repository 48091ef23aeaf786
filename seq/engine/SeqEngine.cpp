/*
 * Holds the engine's shared state and passes requests about tracks, patches and filters on to the
 * timing core or a MIDI output device. The core comes from SeqGetCore and a device from
 * SeqGetMidiOutPort; when either is null, the request does nothing or reports FALSE. Track states
 * reach the core only while their song plays.
 */
#include "SeqEngine.h"

#include "CSeq.h"
#include "CTrack.h"
#include "CMidiOutDev.h"
#include "ISeqCore.h"
#include "CSysxBank.h"
#include "SeqEngineOpen.h"
#include "SeqSysxBanks.h"

#include <cstring>

SeqEngineState g_SeqEngine;

CSeq* SeqGetPlaySong() { return g_SeqEngine.pPlaySong; }
BOOL SeqIsPlaying() { return g_SeqEngine.bPlaying; }
BOOL SeqIsPlayingSong(const CSeq* pSeq) { return pSeq && g_SeqEngine.bPlaying && g_SeqEngine.pPlaySong == pSeq; }
int SeqGetMaxAudioTracks() { return g_SeqEngine.nMaxAudioTracks; }

// The timing core's thread stores the position atomically; read it the same way.
LONG SeqGetCorePlayTime() {
  // SeqOpen sets this pointer and SeqClose clears it. One local copy serves both the null test and
  // the read.
  LONG* position = g_SeqEngine.pCorePlayPosition;
  return position ? __atomic_load_n(position, __ATOMIC_ACQUIRE) : 0;
}

void SeqUpdateTrackOutputState(CTrack* pTrack) {
  // Does nothing for a song that is not playing, so callers need not check first.
  if (!pTrack || !SeqIsPlayingSong(pTrack->m_pSeq)) return;
  ISeqCore* core = SeqGetCore();
  if (core) core->SetTrackState(pTrack->m_nNumber, pTrack->IsSilent(), pTrack->m_nKeyPlus, pTrack->m_nVelPlus);
}

void SeqUpdateAllTrackOutputStates(CSeq* pSeq) {
  if (!SeqIsPlayingSong(pSeq)) return;
  for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) SeqUpdateTrackOutputState(pSeq->m_Tracks.GetValueAt(i));
}

BOOL SeqMidiOutPortCachesPatches(int nPort) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  return d && d->m_bCanCache;
}

void SeqQueryAndUncachePatches(int nPort, WORD patches[128], WORD drums[128]) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  // The tables stay untouched without a device, so the caller must fill them beforehand.
  if (!d) return;
  d->CachePatches(0, patches, MIDI_CACHE_QUERY);
  WORD scratch[128];
  // The uncache call gets a copy, so the caller's table keeps the query's answer whatever the
  // device does to the array.
  std::memcpy(scratch, patches, sizeof scratch);
  d->CachePatches(0, scratch, MIDI_UNCACHE);
  d->CacheDrumPatches(0, drums, MIDI_CACHE_QUERY);
  std::memcpy(scratch, drums, sizeof scratch);
  d->CacheDrumPatches(0, scratch, MIDI_UNCACHE);
}

BOOL SeqRequestPatchCache(int nPort, const WORD patches[128], int nDrumPatch, const WORD drums[128]) {
  CMidiOutDev* d = nPort >= 0 ? SeqGetMidiOutPort(nPort) : nullptr;
  if (!d) return FALSE;
  WORD p[128], k[128];
  std::memcpy(p, patches, sizeof p);
  std::memcpy(k, drums, sizeof k);
  BOOL ok = d->CachePatches(0, p, MIDI_CACHE_BESTFIT);
  // Drums are requested even when the patches were refused; either refusal gives FALSE.
  if (!d->CacheDrumPatches((UINT)nDrumPatch, k, MIDI_CACHE_BESTFIT)) ok = FALSE;
  return ok;
}

void SeqSetTrackFilter(SeqTrackFilter kind, int nTrack, BOOL bOn, int nChannel, int nNumber) {
  ISeqCore* core = SeqGetCore();
  if (!core) return;
  switch (kind) {
    case SEQ_FILTER_NOTE: core->SetNoteFilter(nTrack, bOn, nChannel, nNumber); break;
    case SEQ_FILTER_KEYAFT: core->SetKeyAftertouchFilter(nTrack, bOn, nChannel, nNumber); break;
    case SEQ_FILTER_CONTROLLER: core->SetControllerFilter(nTrack, bOn, nChannel, nNumber); break;
    case SEQ_FILTER_RPN: core->SetRpnFilter(nTrack, bOn, nChannel, nNumber); break;
    case SEQ_FILTER_NRPN: core->SetNrpnFilter(nTrack, bOn, nChannel, nNumber); break;
    // Wheel and channel aftertouch apply to a whole channel, so nNumber is ignored.
    case SEQ_FILTER_WHEEL: core->SetPitchWheelFilter(nTrack, bOn, nChannel); break;
    case SEQ_FILTER_CHANAFT: core->SetChannelAftertouchFilter(nTrack, bOn, nChannel); break;
  }
}

void SeqSendSysxBankIfMarked(CSysxBank* pBank) {
  if (pBank && pBank->GetSendWithSong()) SeqSendSysxBank(pBank, nullptr);
}
