/*
 * Answers the song model's calls by handing them to the engine's free functions, the timing core
 * and the ports. Most methods pass their arguments straight on; the echo and patch cache calls do
 * work of their own, turning port numbers into handles and going through the ports one by one. The
 * object has no fields: its answers come from g_SeqEngine, the core and the port list as they
 * stand at the call.
 */
#include "CSeqSongEngine.h"

#include "CInstrument.h"
#include "CMidiEcho.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqRecord.h"
#include "SeqRecordSwitches.h"
#include "SeqSysxBanks.h"
#include "SeqTransport.h"

namespace {
// A negative number or a port without a device gives a null handle, so callers can pass "no port"
// through unchecked.
HMIDIOUT HandleOfPort(int nPort) {
  if (nPort < 0) return nullptr;
  CMidiOutDev* d = SeqGetMidiOutPort(nPort);
  return d ? d->GetHandle() : nullptr;
}
}  // namespace

CSeqSongEngine& CSeqSongEngine::Get() {
  static CSeqSongEngine engine;
  return engine;
}

void CSeqSongEngine::Install() { SeqSetSongEngine(&Get()); }

void CSeqSongEngine::Uninstall() {
  // The setter returns the object it replaces, so this one is taken out first and looked at
  // afterwards. If it was another object, it is put back.
  ISeqSongEngine* old = SeqSetSongEngine(nullptr);
  if (old != &Get()) SeqSetSongEngine(old);
}

// The caller gets a copy, so later changes in the engine do not show in it. The play time comes
// from the core, the other fields from g_SeqEngine.
SeqSongEngineState CSeqSongEngine::GetState() {
  SeqSongEngineState s;
  s.pPlaySong = g_SeqEngine.pPlaySong;
  s.bPlaying = g_SeqEngine.bPlaying;
  s.lPlayTime = SeqGetCorePlayTime();
  s.nMaxAudioTracks = g_SeqEngine.nMaxAudioTracks;
  s.nAudioOutputs = g_SeqEngine.nAudioOutputs;
  return s;
}

void CSeqSongEngine::TrackOutputChanged(CTrack* pTrack) { SeqUpdateTrackOutputState(pTrack); }

void CSeqSongEngine::SendTrackEvent(CTrack* pTrack, const CEvent& event) { SeqSendTrackEvent(pTrack, event, 0, 0); }

void CSeqSongEngine::SetTrackFilter(SeqTrackFilter kind, int nTrack, BOOL bOn, int nChannel, int nNumber) {
  SeqSetTrackFilter(kind, nTrack, bOn, nChannel, nNumber);
}

void CSeqSongEngine::SongSettingChanged(CSeq* pSeq, SeqSongSetting setting) {
  // A setting outside these three cases is passed over without effect.
  switch (setting) {
    case SEQ_SETTING_LOOP: SeqApplyLoop(pSeq); break;
    case SEQ_SETTING_INPUT_FILTER: SeqApplyInputFilter(pSeq); break;
    case SEQ_SETTING_SYNC_OUTPUT: SeqApplySyncSettings(pSeq); break;
  }
}

void CSeqSongEngine::TempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex) {
  SeqTempoEntryChanged(pSeq, pMap, nIndex);
}

void CSeqSongEngine::TempoRatioChanged(CSeq* pSeq, int nRatio64) { SeqSetTimerRate(pSeq, nRatio64); }

void CSeqSongEngine::ApplyEcho(const CMidiEcho& echo, int nLocalOnPort) {
  ISeqCore* core = SeqGetCore();
  // Without a core there is nothing to set, and the echo is not remembered here. It has to be
  // applied again once a core exists.
  if (!core) return;
  core->SetEcho(echo.m_nMode, HandleOfPort(echo.m_nPort), echo.m_nChannel, echo.m_nKeyOffset,
                echo.m_nVelocityOffset, nLocalOnPort != -1 ? HandleOfPort(nLocalOnPort) : nullptr,
                echo.m_nExcludedChannel);
}

void CSeqSongEngine::SendSysxBankIfMarked(CSysxBank* pBank) { SeqSendSysxBankIfMarked(pBank); }

int CSeqSongEngine::SendSysxBank(CSysxBank* pBank, ISysxSend* pProgress) { return SeqSendSysxBank(pBank, pProgress); }

int CSeqSongEngine::ReceiveSysxBank(CSysxBank* pBank, ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength) {
  return SeqReceiveSysxBank(pBank, pProgress, pRequest, nRequestLength);
}

BOOL CSeqSongEngine::AnyPortCachesPatches() {
  for (int p = 0; p < SeqGetMidiOutPortCount(); p++)
    if (SeqMidiOutPortCachesPatches(p)) return TRUE;
  return FALSE;
}

// Rebuilds the patch cache of each port that has one. pSeq must not be null, as it is used without
// a check.
BOOL CSeqSongEngine::UpdatePatchCache(const CSeq* pSeq) {
  BOOL ok = TRUE;
  for (int p = 0; p < SeqGetMidiOutPortCount(); p++) {
    if (!SeqMidiOutPortCachesPatches(p)) continue;
    // Zeroed afresh for each port, so one port's patches do not leak into the next one's request.
    WORD patches[128] = {}, drums[128] = {};
    // The order matters: the old cache is queried and released, the song adds its needs to the
    // same arrays, and only then is the new set requested.
    SeqQueryAndUncachePatches(p, patches, drums);
    int drumPatch = 0;
    pSeq->GetPatchCacheNeeds(p, patches, drums, &drumPatch);
    // A refusal is noted but does not end the loop, so the remaining ports still get their
    // patches.
    if (!SeqRequestPatchCache(p, patches, drumPatch, drums)) ok = FALSE;
  }
  return ok;
}

int CSeqSongEngine::GetBankSelMethod(int nPort, int nChannel) {
  CInstrument* ins = SeqGetInstrument(nPort, nChannel);
  // -1 means that no instrument is assigned to this port and channel, as distinct from a method
  // number.
  return ins ? ins->GetBankSelMethod() : -1;
}

CMidiFxInsert* CSeqSongEngine::CreateMidiFxInsert(CSeq* pSeq) { return SeqCreateMidiFxInsert(pSeq); }

void CSeqSongEngine::DestroyMidiFxInsert(CMidiFxInsert* pInsert) { SeqDestroyMidiFxInsert(pInsert); }

IFxChain* CSeqSongEngine::GetMidiFxChain(CMidiFxInsert* pInsert) { return SeqGetMidiFxChain(pInsert); }

void CSeqSongEngine::SongDestroyed(CSeq* pSeq) { SeqForgetRecordedClipsOf(pSeq); }
