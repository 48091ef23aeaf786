/*
 * Switches recording on and off, keeps the auto-punch range and hands song settings to the timing
 * core. Take handling goes through the function table in g_hooks, while the recording, playing and
 * punch state sits in g_SeqEngine, where the recorder also reads the punch-out. Stopping, or
 * changing track during play, closes the take in progress. Settings calls do nothing without a
 * core, and those given a song ignore it unless it is the play song.
 */
#include "SeqRecordSwitches.h"

#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CTimerManager.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqEngineOpen.h"
#include "SeqMmc.h"
#include "SeqTransport.h"
#include "win32/Win32Sync.h"

namespace {

SeqRecorderHooks g_hooks;

// Moving on needs a spare take, so one is asked for before the pass ends and again after it. With
// takes A and B and A filling, the first call adds nothing, the pass moves to B, and the second
// call adds C. A take without events stays current instead.
void CloseTake() {
  CSeq* pSeq = SeqGetPlaySong();
  if (g_hooks.pfnNextTake) g_hooks.pfnNextTake();
  if (g_hooks.pfnNextPass) g_hooks.pfnNextPass(pSeq ? pSeq->GetNow() : 0);
  if (g_hooks.pfnNextTake) g_hooks.pfnNextTake();
}

// TRUE when the click sounds for recording but not for playback: the record switch then has to
// start and stop it in mid-song.
BOOL MetronomeOnlyForRecording(CSeq* pSeq) {
  CTimerManager* tm = g_SeqEngine.pTimerManager;
  return tm && tm->CanClick() && pSeq->m_Metronome.bRecording && !pSeq->m_Metronome.bPlayback;
}

}  // namespace

void SeqSetRecorderHooks(const SeqRecorderHooks& hooks) { g_hooks = hooks; }
const SeqRecorderHooks& SeqGetRecorderHooks() { return g_hooks; }

BOOL SeqStartRecording() {
  CSeq* pSeq = SeqGetPlaySong();
  if (!pSeq || g_SeqEngine.bRecording) return FALSE;
  g_SeqEngine.bRecording = TRUE;
  CTimerManager* tm = g_SeqEngine.pTimerManager;
  if (g_SeqEngine.bPlaying) {
    if (MetronomeOnlyForRecording(pSeq) && SeqGetCore())
      SeqGetCore()->StartMetronome((DWORD)SeqMidiClocksIntoMeasure(pSeq->GetNow()), SeqBuildMetronomeSettings());
  } else if (tm) {
    tm->CheckAudio();
  }
  if (tm) tm->StartRecord(g_SeqEngine.bPlaying);
  return TRUE;
}

BOOL SeqStopRecording() {
  CSeq* pSeq = SeqGetPlaySong();
  if (!pSeq || !g_SeqEngine.bRecording) return FALSE;
  g_SeqEngine.bRecording = FALSE;
  // This only moves on from the take; finished takes become clips of the track later, through
  // pfnFinish.
  CloseTake();
  CTimerManager* tm = g_SeqEngine.pTimerManager;
  if (tm) tm->StopRecord(g_SeqEngine.bPlaying);
  if (MetronomeOnlyForRecording(pSeq) && SeqGetCore()) SeqGetCore()->StopMetronome();
  return TRUE;
}

void SeqSetRecordTrack(int nTrack) {
  // The recorder moves the current take and its spare to the new track, so a take that holds
  // events must be finished first to stay on the old one.
  if (g_SeqEngine.bPlaying) CloseTake();
  CCritSecLock lock(SeqGetPlayLock());
  if (g_hooks.pfnSetTrack) g_hooks.pfnSetTrack(nTrack);
}

CStream* SeqGetRecordStream(int nIndex) { return g_hooks.pfnGetStream ? g_hooks.pfnGetStream(nIndex) : nullptr; }

void SeqSetPunch(LONG lIn, LONG lOut) {
  g_SeqEngine.lPunchIn = lIn;
  g_SeqEngine.lPunchOut = lOut;
  g_SeqEngine.bAutoPunch = TRUE;
}

// The range stays stored, so SeqGetPunch still fills it in while returning FALSE.
void SeqClearPunch() { g_SeqEngine.bAutoPunch = FALSE; }

BOOL SeqGetPunch(LONG* plIn, LONG* plOut) {
  if (plIn) *plIn = g_SeqEngine.lPunchIn;
  if (plOut) *plOut = g_SeqEngine.lPunchOut;
  return g_SeqEngine.bAutoPunch;
}

void SeqApplySyncOutput(const SeqMidiOutOptions& o) {
  ISeqCore* core = SeqGetCore();
  if (!core) return;
  CMidiOutDev* d = o.nSyncPort >= 0 ? SeqGetMidiOutPort(o.nSyncPort) : nullptr;
  core->SetSyncOutput(o.bSendClock, o.bStartNeverContinue, d ? d->GetHandle() : nullptr);
}

void SeqApplyLoop(CSeq* pSeq) {
  ISeqCore* core = SeqGetCore();
  if (!core || !pSeq || pSeq != SeqGetPlaySong()) return;
  core->SetLoop(pSeq->m_Shuttle.bStopAtEnd && pSeq->m_Shuttle.bLoop, pSeq->m_Shuttle.nStart, pSeq->m_Shuttle.nEnd);
}

void SeqApplyInputFilter(CSeq* pSeq) {
  ISeqCore* core = SeqGetCore();
  if (!core || !pSeq || pSeq != SeqGetPlaySong()) return;
  core->SetInputFilter(pSeq->m_InputFilter.dwKindMask, pSeq->m_InputFilter.dwChannelMask);
}

void SeqApplySyncSettings(CSeq* pSeq) {
  if (!pSeq || pSeq != SeqGetPlaySong()) return;
  SeqApplySyncOutput(pSeq->m_MidiOut);
  SeqMmcReset(pSeq);
  SeqMmcSetup(pSeq);
}

void SeqSetRemoteControl(HWND hWnd, int nKey) {
  if (ISeqCore* core = SeqGetCore()) core->SetRemoteControl(hWnd, WM_SEQ_REMOTE, nKey);
}

void SeqClearRemoteControl() {
  if (ISeqCore* core = SeqGetCore()) core->ClearRemoteControl();
}

BOOL SeqGetLastRemoteNote(int* pnKey) {
  ISeqCore* core = SeqGetCore();
  return core ? core->GetLastNote(pnKey) : FALSE;
}
