#include "SeqRecord.h"

#include "CSeqAudBridge.h"

#include <algorithm>

#include "CEvent.h"
#include "CRpnTranslator.h"
#include "CSeqAudBridge.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqInput.h"
#include "SeqPatchEvents.h"
#include "SeqPump.h"
#include "SeqRecordSwitches.h"
#include "SeqTransport.h"
#include "win32/Win32Sync.h"

namespace {

constexpr int kNoNote = -1;
constexpr WORD kHeld = 0xFFFF;

struct RecordState {
  std::vector<CStream*> takes;   // the take being filled at nTakeIndex, a spare after it
  int nTakeIndex = 0;
  int nTrack = 0;
  BOOL bTrackCreated = FALSE;
  BOOL bFirstEvent = FALSE;
  int nEditNesting = 0;
  std::vector<CStream*> recorded;
  int openNotes[16][128];
  CRpnTranslator rpn;
  RecordState() {
    for (auto& ch : openNotes) std::fill(std::begin(ch), std::end(ch), kNoNote);
  }
};
RecordState g_rec;

LPCRITICAL_SECTION Lock() { return SeqGetStreamLock(); }

CStream* TakeBeingFilled() {
  return g_rec.nTakeIndex >= 0 && g_rec.nTakeIndex < (int)g_rec.takes.size() ? g_rec.takes[g_rec.nTakeIndex] : nullptr;
}

int PassNumber() { return GetRecordPassCount() - 1; }

// A new take on the track, listed with the clips the pump plays from Now.
CStream* MakeTake(CSeq* pSeq, CTrack* pTrack) {
  CStream* p = CStream::Create(pTrack, 64, FALSE);
  if (!p) return nullptr;
  p->m_nRecordPass = PassNumber();
  LONG now = pSeq ? pSeq->GetNow() : 0;
  SeqAddStream(p, now, TRUE);
  SeqFindFirstLive(now);
  return p;
}

void DestroyTake(CStream* p) {
  SeqRemoveStream(p);
  CStream::Destroy(p);
}

void CloseNote(CStream* pTake, int ch, int key, LONG t) {
  int& entry = g_rec.openNotes[ch][key];
  int i = entry;
  entry = kNoNote;
  if (i < 0 || !pTake || i >= pTake->GetEventCount()) return;
  CEvent e;
  pTake->GetEvent(e, i);
  LONG d = std::clamp<LONG>(t - (LONG)e.GetTime(), 0, 0xFFFF);
  e.SetNoteDuration((WORD)d);
  pTake->SetEvent(i, e);
}

// Notes still held end at t, or at punch-out when t lies at or after it.
void CloseAllNotes(CStream* pTake, LONG t) {
  if (g_SeqEngine.bAutoPunch && t >= g_SeqEngine.lPunchOut) t = g_SeqEngine.lPunchOut;
  for (int ch = 0; ch < 16; ch++)
    for (int key = 0; key < 128; key++)
      if (g_rec.openNotes[ch][key] != kNoNote) CloseNote(pTake, ch, key, t);
}

// Each take left in the list after a recording clears its note table.
void ForgetOpenNotes() {
  for (auto& ch : g_rec.openNotes) std::fill(std::begin(ch), std::end(ch), kNoNote);
}

BOOL AddEvent(CStream* pTake, const CEvent& e) {
  // Input arrives in time order: an event is appended unless an earlier
  // edit (a folded bank select) left a later one at the end.
  int n = pTake->GetEventCount();
  if (n == 0 || pTake->GetEventTime(n - 1) <= (LONG)e.GetTime()) return pTake->AddEvent(e);
  // Times that go back within one take (a loop jump that found no spare
  // take) insert: the open notes at or after the place move up with it.
  int at = pTake->FindFirstAfter((LONG)e.GetTime());
  if (!pTake->InsertEvent(at, e)) return FALSE;
  for (auto& ch : g_rec.openNotes)
    for (int& i : ch)
      if (i >= at) i++;
  return TRUE;
}

// A take's first event sets its start: the pump sorts its list again. The
// take carries the pass its events came from: a pass that stayed empty
// handed its take on to the next.
void NoteFirstEvent(CStream* pTake, int nBefore) {
  if (nBefore == 0 && pTake->GetEventCount() > 0) {
    pTake->m_nRecordPass = PassNumber();
    g_rec.bFirstEvent = TRUE;
    SeqMarkStreamsChanged();
  }
}

CTrack* FindOrCreateTrack(CSeq* pSeq, int nTrack, BOOL* pbCreated) {
  CTrack* t = pSeq->GetTrack(nTrack);
  *pbCreated = FALSE;
  if (t) return t;
  t = CTrack::Create(pSeq, nTrack);
  if (t) *pbCreated = TRUE;
  return t;
}

// ---- the transport's hooks ----
BOOL HookBegin() { return SeqBeginRecording(SeqGetPlaySong()); }
void HookFinish(CSeq* pSeq, LONG lNow, BOOL bDiscard) { SeqFinishRecording(pSeq, lNow, bDiscard); }
void HookNextTake() { SeqRecordEnsureSpareTake(SeqGetPlaySong()); }
void HookSetTrack(int n) { SeqRecordChangeTrack(SeqGetPlaySong(), n); }
CStream* HookGetStream(int i) {
  CCritSecLock lock(Lock());
  return i >= 0 && i < (int)g_rec.takes.size() ? g_rec.takes[i] : nullptr;
}

}  // namespace

void SeqInstallRecorder() {
  SeqRecorderHooks h;
  h.pfnBegin = HookBegin;
  h.pfnFinish = HookFinish;
  h.pfnNextTake = HookNextTake;
  h.pfnNextPass = SeqRecordNextPass;
  h.pfnSetTrack = HookSetTrack;
  h.pfnEditBegins = SeqRecordEditBegin;
  h.pfnEditEnds = SeqRecordEditEnd;
  h.pfnGetStream = HookGetStream;
  SeqSetRecorderHooks(h);
}

BOOL SeqBeginRecording(CSeq* pSeq) {
  if (g_rec.nEditNesting > 0) return TRUE;   // resumed after an edit: the takes stay
  if (!pSeq) return FALSE;
  g_rec.recorded.clear();
  g_rec.bFirstEvent = FALSE;
  g_rec.rpn.Reset();
  ForgetOpenNotes();
  BOOL created = FALSE;
  CTrack* t = FindOrCreateTrack(pSeq, g_rec.nTrack, &created);
  if (!t) return FALSE;
  g_rec.bTrackCreated = created;
  CCritSecLock lock(Lock());
  SeqResetRecordLoopPoints();
  g_rec.takes.reserve(16);
  CStream* a = MakeTake(pSeq, t);
  CStream* b = a ? MakeTake(pSeq, t) : nullptr;
  if (!a || !b) {
    if (a) DestroyTake(a);
    g_rec.nTakeIndex = 0;
    return FALSE;
  }
  g_rec.takes.push_back(a);
  g_rec.takes.push_back(b);
  g_rec.nTakeIndex = 0;
  return TRUE;
}

void SeqRecordInputEvent(LONG lTime, DWORD dwMsg) {
  CCritSecLock lock(Lock());
  CStream* take = TakeBeingFilled();
  if (!take) return;
  if (lTime < 0) lTime = 0;
  int status = (int)(dwMsg & 0xFF);
  if (status < 0x80 || status > 0xEF) return;
  int ch = status & 0x0F, d1 = (int)((dwMsg >> 8) & 0x7F), d2 = (int)((dwMsg >> 16) & 0x7F);
  int kind = status & 0xF0;
  if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
    CloseNote(take, ch, d1, lTime);
    return;
  }
  int before = take->GetEventCount();
  CEvent e;
  switch (kind) {
    case 0x90:
      SeqMakeInputEvent(dwMsg, lTime, kHeld, e);
      if (AddEvent(take, e)) {
        // A second note-on before the note-off ends the first one here.
        if (g_rec.openNotes[ch][d1] != kNoNote) CloseNote(take, ch, d1, lTime);
        g_rec.openNotes[ch][d1] = take->FindFirstAfter(lTime) - 1;
      }
      break;
    case 0xB0:
      if (d1 == 123) return;   // All Notes Off is never recorded
      g_rec.rpn.AddToStream(lTime, ch, d1, d2, take, before);
      break;
    case 0xC0:
      SeqMakeInputEvent(dwMsg, lTime, 0, e);
      SeqAddPatchEvent(e, take, before, TRUE);
      break;
    default:
      SeqMakeInputEvent(dwMsg, lTime, 0, e);
      AddEvent(take, e);
      break;
  }
  NoteFirstEvent(take, before);
}

void SeqRecordSysxData(LONG lTime, const BYTE* pData, DWORD dwLength) {
  if (!pData || !dwLength) return;
  CEvent e;
  e.InitSysxData(CEvent::SysxData, pData, (int)(dwLength & 0xFFFF));
  e.SetTime((DWORD)std::max<LONG>(0, lTime));
  {
    CCritSecLock lock(Lock());
    if (CStream* take = TakeBeingFilled()) {
      int before = take->GetEventCount();
      if (AddEvent(take, e)) NoteFirstEvent(take, before);   // the store keeps its own copy
    }
  }
  if (e.HasPayload()) e.FreePayload();
}

void SeqRecordNextPass(LONG lTime) {
  CCritSecLock lock(Lock());
  CStream* take = TakeBeingFilled();
  if (!take || take->GetEventCount() == 0) return;   // an empty pass keeps its take
  CloseAllNotes(take, lTime);
  // Two loop ends within one poll of the transport find no spare: the
  // current take goes on filling rather than touching any other clip.
  if (g_rec.nTakeIndex + 1 >= (int)g_rec.takes.size()) return;
  g_rec.nTakeIndex++;
  g_rec.takes[g_rec.nTakeIndex]->m_nRecordPass = PassNumber();
}

void SeqRecordEnsureSpareTake(CSeq* pSeq) {
  if (!pSeq) return;
  CTrack* t = pSeq->GetTrack(g_rec.nTrack);
  {
    CCritSecLock lock(Lock());
    if (!TakeBeingFilled() || g_rec.nTakeIndex + 1 != (int)g_rec.takes.size() || !t) return;
  }
  // The clip is made outside the lock (it allocates), then listed under it.
  CStream* p = CStream::Create(t, 64, FALSE);
  BOOL ok = FALSE;
  if (p) {
    CCritSecLock lock(Lock());
    p->m_nRecordPass = PassNumber();
    try {
      g_rec.takes.push_back(p);
      ok = TRUE;
    } catch (...) {
    }
    if (ok) {
      SeqAddStream(p, pSeq->GetNow(), TRUE);
      SeqFindFirstLive(pSeq->GetNow());
    }
  }
  if (!ok) {
    CStream::Destroy(p);
    SeqStopPlay(FALSE);
  }
}

void SeqFinishRecording(CSeq* pSeq, LONG lTime, BOOL bDiscard) {
  if (g_rec.nEditNesting > 0) return;
  CCritSecLock lock(Lock());
  if (CStream* take = TakeBeingFilled()) {
    CloseAllNotes(take, lTime);
    if (!bDiscard && take->GetEventCount() > 0) {
      g_rec.nTakeIndex++;
    } else {
      DestroyTake(take);
      g_rec.takes.erase(g_rec.takes.begin() + g_rec.nTakeIndex);
    }
    if (g_rec.nTakeIndex < (int)g_rec.takes.size()) {
      DestroyTake(g_rec.takes[g_rec.nTakeIndex]);
      g_rec.takes.erase(g_rec.takes.begin() + g_rec.nTakeIndex);
    }
  }
  // Whatever lies past the take index was never filled.
  while ((int)g_rec.takes.size() > g_rec.nTakeIndex) {
    DestroyTake(g_rec.takes.back());
    g_rec.takes.pop_back();
  }
  if (pSeq && g_rec.bTrackCreated && g_rec.takes.empty()) {
    CTrack* t = pSeq->GetTrack(g_rec.nTrack);
    if (t && t->GetClipCount() == 0) CTrack::Delete(t);
    g_rec.bTrackCreated = FALSE;
  }
  for (CStream* p : g_rec.takes) {
    SeqRemoveStream(p);
    p->AddToTrack(TRUE);
    g_rec.recorded.push_back(p);
  }
  g_rec.takes.clear();
  g_rec.nTakeIndex = 0;
  ForgetOpenNotes();
  // The audio engine's takes join the MIDI ones.
  if (pSeq && pSeq->m_pAudBridge) pSeq->m_pAudBridge->TakeRecordedAudio(bDiscard, &g_rec.recorded);
}

void SeqRecordChangeTrack(CSeq* pSeq, int nTrack) {
  if (nTrack == g_rec.nTrack) return;
  CCritSecLock lock(Lock());
  if (!g_rec.takes.empty() && pSeq) {
    BOOL created = FALSE;
    CTrack* t = FindOrCreateTrack(pSeq, nTrack, &created);
    if (!t) return;
    CTrack* old = pSeq->GetTrack(g_rec.nTrack);
    BOOL oldCreated = g_rec.bTrackCreated;
    g_rec.bTrackCreated = created;
    for (int i = g_rec.nTakeIndex; i < (int)g_rec.takes.size() && i <= g_rec.nTakeIndex + 1; i++)
      g_rec.takes[i]->MoveToTrack(t, FALSE);
    if (old && oldCreated && old->GetClipCount() == 0 && old->m_strName.empty()) {
      BOOL finishedHere = FALSE;
      for (int i = 0; i < g_rec.nTakeIndex; i++)
        if (g_rec.takes[i]->GetTrack() == old) finishedHere = TRUE;
      if (!finishedHere) CTrack::Delete(old);
    }
  }
  g_rec.nTrack = nTrack;
}

BOOL SeqGetCurrentTake(CStream** ppTake) {
  CCritSecLock lock(Lock());
  CStream* t = TakeBeingFilled();
  if (ppTake) *ppTake = t;
  return t != nullptr;
}

int SeqDropLastTake() {
  CCritSecLock lock(Lock());
  if (g_rec.nTakeIndex < 1) return g_rec.nTakeIndex;
  CStream* p = g_rec.takes[g_rec.nTakeIndex - 1];
  g_rec.takes.erase(g_rec.takes.begin() + g_rec.nTakeIndex - 1);
  DestroyTake(p);
  return --g_rec.nTakeIndex;
}

BOOL SeqIsRecordingTakes() { return g_rec.nTakeIndex > 0; }
const std::vector<CStream*>* SeqGetRecordedClips() { return &g_rec.recorded; }
void SeqForgetRecordedClips() { g_rec.recorded.clear(); }
void SeqForgetRecordedClipsOf(const CSeq* pSeq) {
  auto& r = g_rec.recorded;
  r.erase(std::remove_if(r.begin(), r.end(),
                         [pSeq](CStream* c) { return !c->GetTrack() || c->GetTrack()->m_pSeq == pSeq; }),
          r.end());
}
void SeqRecordEditBegin() { g_rec.nEditNesting++; }
void SeqRecordEditEnd() {
  if (g_rec.nEditNesting > 0) g_rec.nEditNesting--;
}

void SeqRecordListTakes(LONG lTick) {
  CCritSecLock lock(Lock());
  for (CStream* p : g_rec.takes) SeqAddStream(p, lTick, FALSE);
}

int SeqGetTakeCount() {
  CCritSecLock lock(Lock());
  return (int)g_rec.takes.size();
}
int SeqGetTakeIndex() { return g_rec.nTakeIndex; }
int SeqGetRecordTrackNumber() { return g_rec.nTrack; }
