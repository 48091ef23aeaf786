#include "CTimerManager.h"

#include "CAudioTimerManager.h"
#include "CInternalTimerManager.h"
#include "CMidiTimerManager.h"
#include "CSeq.h"
#include "CSmpteTimerManager.h"
#include "CTempoMap.h"
#include "ISeqAudTransport.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqPump.h"
#include "SeqThreads.h"

#include <atomic>

namespace {

SeqBufferControl* g_pControl = nullptr;
SeqOutputBuffer* g_pBuf[2] = {nullptr, nullptr};
ISeqCore* g_pMappedCore = nullptr;  // the core the mapping was made with

CInternalTimerManager g_internal;
CMidiTimerManager g_midi;
CSmpteTimerManager g_smpte;
CAudioTimerManager g_audio;

// The control block and the buffers' flags are shared with the core's timer
// thread: every access is a whole atomic one. A flag set to 1 publishes what
// was written before it; a buffer's contents are the engine's only while its
// ready flag is 0.
void Publish(WORD& w, WORD v) { std::atomic_ref<WORD>(w).store(v, std::memory_order_release); }
WORD Read(WORD& w) { return std::atomic_ref<WORD>(w).load(std::memory_order_acquire); }
// The read index and the count are read by the core's IsOutputDrained on
// whichever thread polls the end of play.
void Store(WORD& w, WORD v) { std::atomic_ref<WORD>(w).store(v, std::memory_order_relaxed); }
LONG SongTime() { return std::atomic_ref<LONG>(g_pControl->lSongTime).load(std::memory_order_acquire); }

void ResetBuffers() {
  if (!g_pControl) return;
  Publish(g_pControl->wActive, 0);
  Publish(g_pBuf[0]->wReady, 0);
  Publish(g_pBuf[1]->wReady, 0);
}

}  // namespace

CTimerManager* SeqGetTimerManager(int nClock) {
  switch (nClock) {
    case 0: return &g_internal;
    case 1: return &g_midi;
    case 2: return &g_smpte;
    case 3: return &g_audio;
    default: return nullptr;
  }
}

SeqBufferControl* SeqGetOutputControl() { return g_pMappedCore == SeqGetCore() ? g_pControl : nullptr; }
SeqOutputBuffer* SeqGetOutputBuffer(int nWhich) {
  return SeqGetOutputControl() && nWhich >= 0 && nWhich < 2 ? g_pBuf[nWhich] : nullptr;
}

BOOL SeqSongLoops(const CSeq* pSeq) { return pSeq && pSeq->m_Shuttle.bStopAtEnd && pSeq->m_Shuttle.bLoop; }

BOOL CTimerManager::IsFinished() {
  ISeqCore* core = SeqGetCore();
  return core ? core->IsSyncStopped() : TRUE;
}

BOOL CTimerManager::StartRecord(BOOL) { return TRUE; }
BOOL CTimerManager::StopRecord(BOOL) { return TRUE; }
void CTimerManager::SetRate(int) {}

void CTimerManager::SetAudioActive(BOOL bOn) {
  m_bAudioActive = bOn ? TRUE : FALSE;
  if (ISeqCore* core = SeqGetCore()) core->EnableAudioStartAdvise(m_bAudioActive);
}

SeqSyncSettings CTimerManager::SyncSettings(CSeq* pSeq) {
  SeqSyncSettings s{30, 0, 0, 0};
  CTempoMap* map = pSeq ? pSeq->GetTempoMap() : nullptr;
  if (!map) return s;
  BOOL drop = map->GetSmpteFormat() == CTempoMap::Smpte30Drop;
  s.lFramesPerSec = drop ? 30 : map->GetFramesPer100Sec() / 100;
  s.lDropFrame = drop;
  s.lSmpteOffset = map->GetSmpteOffset();
  s.lFormatBits = map->GetMtcRateBits() & 0xFF;
  return s;
}

BOOL CTimerManager::BaseOpen() {
  // Mapped at every open: the core may have been closed and opened again
  // (with new buffers) since the last one.
  ISeqCore* core = SeqGetCore();
  g_pControl = nullptr;
  g_pMappedCore = nullptr;
  if (core) {
    SeqBufferControl* block = core->GetOutputBuffers();
    if (block) block = (SeqBufferControl*)core->MapPointer((DWORD_PTR)block, sizeof(SeqBufferControl), TRUE);
    SeqOutputBuffer* a = block ? (SeqOutputBuffer*)core->MapPointer(block->dwBufferA, sizeof(SeqOutputBuffer), TRUE) : nullptr;
    SeqOutputBuffer* b = block ? (SeqOutputBuffer*)core->MapPointer(block->dwBufferB, sizeof(SeqOutputBuffer), TRUE) : nullptr;
    if (block && a && b) {
      // The engine's own record of each buffer: its handle (an address does
      // not fit the 32-bit field).
      block->dwClientA = block->dwBufferA;
      block->dwClientB = block->dwBufferB;
      g_pControl = block;
      g_pBuf[0] = a;
      g_pBuf[1] = b;
      g_pMappedCore = core;
    }
  }
  SetAudioActive(FALSE);
  m_bVideoActive = FALSE;
  m_bLoopBackPending = FALSE;
  m_bLocated = FALSE;
  return TRUE;
}

void CTimerManager::CheckAudio() {
  ISeqAudTransport* at = SeqGetAudTransport();
  BOOL audio = m_bAudioActive || at->HasAudioToPlay() || at->IsAnyInputArmed();
  SetAudioActive(audio);
  m_bVideoActive = m_bVideoActive || at->HasVideo();
}

// The core plays no buffer here: a locate comes while its source is stopped,
// or (external sync) before the source has confirmed the start and begins to
// step the player. The buffers are taken back (not ready, none active) before
// buffer A is written again.
void CTimerManager::Locate(LONG lTick) {
  ISeqCore* core = SeqGetCore();
  if (core) core->Locate(lTick);
  ResetBuffers();
  if (g_pControl) {
    // Buffer A is written whole before it is made active: a running core
    // plays the active buffer at once.
    FillBuffer(g_pBuf[0], lTick, TRUE, FALSE);
    Publish(g_pControl->wStarved, 0);
    Publish(g_pControl->wActive, 1);
  }
  CheckAudio();
  if (m_bAudioActive || m_bVideoActive) {
    ISeqAudTransport* at = SeqGetAudTransport();
    at->SetPosition(at->GetPlayDocNow());
    at->PreRoll();
  }
  m_bLoopBackPending = FALSE;
  m_bLocated = TRUE;
}

void CTimerManager::FillBuffer(SeqOutputBuffer* pBuf, LONG lStart, BOOL bAtLocate, BOOL bAfterLoopJump) {
  CSeq* pSeq = SeqGetPlaySong();
  if (!pBuf || !pSeq) return;
  CTempoMap* map = pSeq->GetTempoMap();
  LONG ms = map->TicksToSamples(lStart, 1000) + SeqGetPumpDataMsec();
  LONG lEnd = map->SamplesToTicks(ms, 1000);
  if (lEnd <= lStart) lEnd = lStart + 1;
  pBuf->wEnd = 0;
  LONG lLoopEnd = pSeq->m_Shuttle.nEnd;
  if (CanLoop() && SeqSongLoops(pSeq) && (LONGLONG)lLoopEnd < 2LL * lEnd - lStart) {
    lEnd = lLoopEnd;
    if (lLoopEnd < lStart) lStart = lLoopEnd;
    pBuf->wEnd = 1;
  }
  pBuf->lStart = lStart;
  pBuf->lEnd = lEnd;
  pBuf->wFirst = bAtLocate ? 1 : 0;
  pBuf->wLoop = bAfterLoopJump ? 1 : 0;
  Store(pBuf->wRead, 0);
  Store(pBuf->wCount, 0);
  SeqPump(pBuf);
  Publish(pBuf->wReady, 1);
}

BOOL CTimerManager::BasePump() {
  if (!SeqIsPlaying()) return TRUE;
  if (!g_pControl) return FALSE;
  if (Read(g_pControl->wStarved)) return FALSE;
  CSeq* pSeq = SeqGetPlaySong();
  WORD cur = Read(g_pControl->wActive);
  if (cur == 1 || cur == 2) {
    SeqOutputBuffer* playing = g_pBuf[cur - 1];
    SeqOutputBuffer* next = g_pBuf[2 - cur];
    if (!Read(next->wReady)) {
      if (CanLoop() && SeqSongLoops(pSeq) && playing->wEnd) {
        FillBuffer(next, pSeq->m_Shuttle.nStart, FALSE, TRUE);
        if (m_bVideoActive) {
          m_lLoopBackPos = SongTime();
          m_bLoopBackPending = TRUE;
        }
      } else {
        FillBuffer(next, playing->lEnd, FALSE, FALSE);
      }
    }
  }
  if (m_bLoopBackPending && pSeq) {
    LONG t = SongTime();
    LONG ls = pSeq->m_Shuttle.nStart, le = pSeq->m_Shuttle.nEnd;
    LONG d = t == ls ? -1 : t == le ? 0 : t < m_lLoopBackPos ? ls - t - 1 : le - t;
    if (d >= 10) {
      m_lLoopBackPos = t;
      return TRUE;
    }
    m_bLoopBackPending = FALSE;
    SeqGetAudTransport()->LoopBack(d == 0 ? 0 : pSeq->GetTempoMap()->TicksToRefTime(d));
  }
  return TRUE;
}

void CTimerManager::BaseStop() {
  ISeqAudTransport* at = SeqGetAudTransport();
  if (m_bAudioActive || m_bVideoActive) at->Stop();
  CSeq* pSeq = SeqGetPlaySong();
  if (m_bVideoActive && pSeq) at->StopVideo(pSeq->GetTempoMap()->TicksToRefTime(pSeq->m_nNow));
  ResetBuffers();
  m_bLocated = FALSE;
  m_bLoopBackPending = FALSE;
  SetAudioActive(FALSE);
  m_bVideoActive = FALSE;
}

BOOL CTimerManager::PumpWithAudio() {
  if (!BasePump()) return FALSE;
  if ((m_bAudioActive || m_bVideoActive) && !SeqGetAudTransport()->PumpData()) return FALSE;
  return TRUE;
}

BOOL CTimerManager::RecordIfAudio(BOOL bStart) {
  if (!m_bAudioActive) return TRUE;
  return bStart ? SeqGetAudTransport()->StartRecord() : SeqGetAudTransport()->StopRecord();
}
