#include "CStream.h"
#include "CStreamRun.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "CWArray.h"
#include "win32/Win32LargeBlock.h"

#include "CAudEvent.h"
#include "CSeq.h"
#include "CSeqAudBridge.h"
#include "CTrack.h"

// ------------------------------------------------------------ store blocks
//
// Records live in blocks of the store heap. A block carries a small header
// in front of its records; the header links the block into the retired list
// when growth or shrinking replaces it, so retiring never allocates and
// never writes into the records a reader may still be walking.

namespace {

struct BlockHeader {
  BlockHeader* pNext;
  size_t nBytes;  // the whole block, header included (also keeps the records 16-byte aligned)
};

std::atomic<int> g_nReaders{0};
std::atomic<BlockHeader*> g_pRetired{nullptr};
std::atomic<int> g_nRetired{0};
// The last edit serial handed out: every store's serial is new when it is
// made and at each edit of its records, so no two states of any stores share one.
std::atomic<DWORD> g_nEditSerials{0};

// A zeroed block: slots past a clip's count are kept zero. Large ones are
// mappings of their own (huge pages, returned when freed), so a song of big
// clips does not pay a page fault per 4 KB of records as it loads.
CEvent* AllocBlock(int nCapacity) {
  const size_t nBytes = sizeof(BlockHeader) + (size_t)nCapacity * sizeof(CEvent);
  void* p = LargeBlockAlloc(nBytes, true);
  if (!p) return nullptr;
  static_cast<BlockHeader*>(p)->nBytes = nBytes;
  return reinterpret_cast<CEvent*>(static_cast<BYTE*>(p) + sizeof(BlockHeader));
}

void FreeHeader(BlockHeader* h) { LargeBlockFree(h, h->nBytes); }

BlockHeader* HeaderOf(CEvent* pRecords) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<BYTE*>(pRecords) - sizeof(BlockHeader));
}

void PushRetired(BlockHeader* pFirst, BlockHeader* pLast) {
  BlockHeader* head = g_pRetired.load();
  do {
    pLast->pNext = head;
  } while (!g_pRetired.compare_exchange_weak(head, pFirst));
}

void RetireBlock(CEvent* pRecords) {
  if (!pRecords) return;
  BlockHeader* h = HeaderOf(pRecords);
  g_nRetired.fetch_add(1);
  PushRetired(h, h);
}

// A block no reader can see any more (the last clip of a store left it).
void FreeBlock(CEvent* pRecords) {
  if (pRecords) FreeHeader(HeaderOf(pRecords));
}

int CapacityFor(int nCount) { return (nCount / 256 + 1) * 256; }

int g_nRecordLoopPoints = 0;

}  // namespace

CStream::ReadGuard::ReadGuard() { g_nReaders.fetch_add(1); }
CStream::ReadGuard::~ReadGuard() { g_nReaders.fetch_sub(1); }

void CStream::ReclaimRetiredBlocks() {
  BlockHeader* list = g_pRetired.exchange(nullptr);
  if (!list) return;
  if (g_nReaders.load() != 0) {
    // a reader may still hold one of them: put them back for later
    BlockHeader* last = list;
    while (last->pNext) last = last->pNext;
    PushRetired(list, last);
    return;
  }
  while (list) {
    BlockHeader* next = list->pNext;
    FreeHeader(list);
    g_nRetired.fetch_sub(1);
    list = next;
  }
}

int CStream::GetRetiredBlockCount() { return g_nRetired.load(); }

int GetRecordPassCount() { return g_nRecordLoopPoints + 1; }
void SeqCountRecordLoopPoint() { g_nRecordLoopPoints++; }
void SeqResetRecordLoopPoints() { g_nRecordLoopPoints = 0; }

// ------------------------------------------------------------------- Imp

namespace {

// The clips that share one store, in no particular order: each is found by
// a hash and removed by moving the last one into its place, so that a song
// of many linked clips closes in time linear in its clips.
class CStoreClips {
 public:
  int GetCount() const { return (int)m_clips.size(); }
  CStream* GetAt(int i) const { return m_clips[(size_t)i]; }
  BOOL Add(CStream* c, BOOL bFailIfPresent = FALSE) {
    if (m_index.count(c)) return !bFailIfPresent;
    try {
      m_index.emplace(c, m_clips.size());
      m_clips.push_back(c);
    } catch (const std::bad_alloc&) {
      m_index.erase(c);
      return FALSE;
    }
    return TRUE;
  }
  BOOL Remove(CStream* c) {
    auto it = m_index.find(c);
    if (it == m_index.end()) return FALSE;
    size_t at = it->second;
    m_index.erase(it);
    CStream* last = m_clips.back();
    m_clips.pop_back();
    if (last != c) {
      m_clips[at] = last;
      m_index[last] = at;
    }
    return TRUE;
  }

 private:
  std::vector<CStream*> m_clips;
  std::unordered_map<CStream*, size_t> m_index;
};

}  // namespace

class CStream::Imp {
 public:
  Imp() : m_nCount(0), m_nCapacity(0), m_nAllocated(0), m_bHold(FALSE), m_pRecords(nullptr), m_nAudioCount(0), m_crColor((COLORREF)-1) {
    Edited();
  }
  ~Imp() {
    CEvent* p = Records();
    int n = Count();
    for (int i = 0; i < n; i++)
      if (p[i].HasPayload()) p[i].FreePayload();
    FreeBlock(p);
  }

  // Sequentially consistent, like the reader count: a reader that opens its
  // guard after the writer found no reader must see the block published
  // before that check (with acquire/release alone it could still load the
  // replaced block, which the writer is about to free).
  CEvent* Records() const { return m_pRecords.load(std::memory_order_seq_cst); }
  int Count() const { return m_nCount.load(std::memory_order_acquire); }

  // Sets the count, reallocating when the wanted capacity changes. The new
  // block is published before the count so that a reader that sees the new
  // count also sees a block holding that many records.
  // An empty store with room for nHint records.
  BOOL Init(int nHint) {
    if (nHint < 0) nHint = 0;
    if (nHint >= 0x7FFFFF00) return FALSE;
    CEvent* p = AllocBlock(CapacityFor(nHint));
    if (!p) return FALSE;
    m_pRecords.store(p, std::memory_order_release);
    m_nCapacity = m_nAllocated = CapacityFor(nHint);
    m_nCount.store(0, std::memory_order_release);
    return TRUE;
  }

  // Makes the reported capacity right for a new count: (count / 256 + 1) x
  // 256, or larger while held. The block behind it grows by half again at
  // least, so that appending is linear; it shrinks to the reported capacity
  // only once that falls to a quarter of the block (or at once with bTrim),
  // so that removing is linear too. A new block is published before any
  // count that needs it, and the replaced block is retired, not freed.
  BOOL FitCapacity(int nCount, bool bTrim = false) {
    if (nCount < 0 || nCount >= 0x7FFFFF00) return FALSE;
    int nReport = CapacityFor(nCount);
    if (nReport < m_nCapacity && m_bHold) nReport = m_nCapacity;
    int nBlock = m_nAllocated;
    if (nReport > nBlock) {
      LONGLONG nGrown = ((LONGLONG)nBlock + nBlock / 2 + 255) / 256 * 256;
      if (nGrown > 0x7FFFFF00) nGrown = 0x7FFFFF00;
      nBlock = nReport > nGrown ? nReport : (int)nGrown;
    } else if (!m_bHold && (bTrim ? nReport < nBlock : nReport <= nBlock / 4)) {
      nBlock = nReport;
    }
    // growth must succeed; a smaller block is only a saving
    if (nBlock != m_nAllocated && !ReplaceBlock(nBlock) && nReport > m_nAllocated) return FALSE;
    m_nCapacity = nReport;
    return TRUE;
  }
  // A new block of nBlock records holding what fits of the old one, which
  // is retired; FALSE (nothing changed) when memory fails.
  BOOL ReplaceBlock(int nBlock) {
    CEvent* pNew = AllocBlock(nBlock);  // zeroed
    if (!pNew) return FALSE;
    CEvent* pOld = Records();
    int nKeep = Count() < nBlock ? Count() : nBlock;
    if (pOld && nKeep > 0) std::memcpy(static_cast<void*>(pNew), pOld, (size_t)nKeep * sizeof(CEvent));
    m_pRecords.store(pNew, std::memory_order_seq_cst);
    m_nAllocated = nBlock;
    RetireBlock(pOld);
    CStream::ReclaimRetiredBlocks();
    return TRUE;
  }
  // A block of room for nCount records at least, the reported capacity
  // unchanged: the steps of growth, taken at once.
  BOOL Reserve(int nCount) {
    if (nCount < 0 || nCount >= 0x7FFFFF00) return FALSE;
    const int nBlock = CapacityFor(nCount);
    return nBlock <= m_nAllocated || ReplaceBlock(nBlock);
  }
  void SetCount(int n) { m_nCount.store(n, std::memory_order_release); }
  // TRUE when FitCapacity(nCount) would change nothing: the reported
  // capacity stays and the block neither grows nor shrinks. Appends take
  // this test and call FitCapacity only at a step.
  bool Fits(int nCount) const {
    if (nCount < 0 || nCount >= 0x7FFFFF00) return false;
    int nReport = CapacityFor(nCount);
    return m_bHold ? nReport <= m_nCapacity : nReport == m_nCapacity && nReport > m_nAllocated / 4;
  }

  // A record was added, removed, replaced or moved in time.
  void Edited() { m_nEditSerial.store(g_nEditSerials.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

  CStoreClips m_Clips;
  std::atomic<DWORD> m_nEditSerial{0};
  std::atomic<int> m_nCount;
  int m_nCapacity;   // what GetCapacity reports
  int m_nAllocated;  // records the block holds: never less than m_nCapacity
  BOOL m_bHold;
  std::atomic<CEvent*> m_pRecords;
  int m_nAudioCount;
  std::string m_strName;
  COLORREF m_crColor;
  std::vector<BYTE> m_KeptRecords;
  DWORD m_nKeptRecords = 0;
  int m_nKeptForm = 0;

  CStream* ClipAt(int i) const { return m_Clips.GetAt(i); }
  int ClipCount() const { return m_Clips.GetCount(); }
};

namespace {

// Copies a record into a cleared slot: 12 bytes, or deep when it owns a payload.
void CopyInto(CEvent* pSlot, const CEvent& rec) {
  std::memset(static_cast<void*>(pSlot), 0, sizeof(CEvent));
  if (rec.HasPayload())
    pSlot->Copy(rec);
  else
    std::memcpy(static_cast<void*>(pSlot), &rec, sizeof(CEvent));
}

// A record AppendEvents may copy with the others of its run: no payload
// and not before the clip's start (so its relative time needs no clamping).
bool IsPlainAfter(const CEvent& rec, LONG nStart) { return !rec.HasPayload() && (LONG)rec.GetTime() >= nStart; }

LONG ClampTime(LONGLONG t) {
  if (t < 0) return 0;
  if (t > CEvent::MaxTime) return CEvent::MaxTime;
  return (LONG)t;
}

CSeqAudBridge* BridgeOf(const CStream* pClip) {
  CSeq* s = pClip->GetSeq();
  return s ? s->m_pAudBridge : nullptr;
}

}  // namespace

// --------------------------------------------------------------- lifetime

CStream::CStream()
    : m_nRecordPass(0),
      m_nPlayCursor(0),
      m_pTrack(nullptr),
      m_bInTrack(FALSE),
      m_nStart(0),
      m_nEndTime(0),
      m_bEndStale(FALSE),
      m_pImp(nullptr),
      m_bNotifying(FALSE),
      m_bNotifyingEvents(FALSE) {}

CStream::~CStream() = default;

CSeq* CStream::GetSeq() const { return m_pTrack ? m_pTrack->m_pSeq : nullptr; }

CStream* CStream::Create(CTrack* pTrack, int nHint, BOOL bAddToTrack) {
  CStream* p = new (std::nothrow) CStream();
  if (!p) return nullptr;
  Imp* imp = new (std::nothrow) Imp();
  if (!imp || !imp->Init(nHint) || !imp->m_Clips.Add(p)) {
    delete imp;
    delete p;
    return nullptr;
  }
  p->m_pImp = imp;
  p->m_pTrack = pTrack;
  if (bAddToTrack && pTrack) {
    if (!pTrack->m_Clips.Add(p)) {
      delete imp;
      delete p;
      return nullptr;
    }
    p->m_bInTrack = TRUE;
  }
  return p;
}

CStream* CStream::Clone(CTrack* pTrack, int nMode, BOOL) {
  if (nMode < CloneEmpty || nMode > CloneCopy) return nullptr;
  CStream* p = new (std::nothrow) CStream();
  if (!p) return nullptr;
  p->m_pTrack = pTrack;
  p->m_bInTrack = m_bInTrack;
  p->m_nRecordPass = m_nRecordPass;
  p->m_nStart = m_nStart;
  p->m_nEndTime = m_nEndTime;
  p->m_bEndStale = m_bEndStale;
  p->m_nPlayCursor = m_nPlayCursor;
  if (pTrack && !pTrack->m_Clips.Add(p)) {
    delete p;
    return nullptr;
  }
  BOOL ok = FALSE;
  if (nMode == CloneEmpty) {
    Imp* imp = new (std::nothrow) Imp();
    ok = imp && imp->Init(0) && imp->m_Clips.Add(p);
    if (ok)
      p->m_pImp = imp;
    else
      delete imp;
  } else if (nMode == CloneLinked) {
    ok = p->JoinStore(m_pImp);
    if (ok) p->m_pImp = m_pImp;
  } else {
    Imp* imp = nullptr;
    ok = CopyStoreFor(p, &imp);
    if (ok) p->m_pImp = imp;
  }
  if (!ok) {
    if (pTrack) {
      int n = pTrack->m_Clips.GetSize();
      if (n > 0 && pTrack->m_Clips[n - 1] == p) pTrack->m_Clips.RemoveAt(n - 1);
    }
    delete p;
    return nullptr;
  }
  if (p->m_pImp->Count() > 0) p->ResetTrackEventCount();
  return p;
}

void CStream::Destroy(CStream* pClip) {
  if (!pClip) return;
  pClip->m_bNotifying = TRUE;
  for (int i = 0; i < pClip->m_Sinks.GetCount(); i++) pClip->m_Sinks.GetAt(i)->OnStreamDestroyed(pClip);
  pClip->m_bNotifying = FALSE;
  if (pClip->m_bInTrack && pClip->m_pTrack) {
    if (pClip->m_pImp->Count() > 0) pClip->ResetTrackEventCount();
    // A track that goes destroys its clips from the last: found at once.
    CWArray<CStream*>& clips = pClip->m_pTrack->m_Clips;
    int last = clips.GetSize() - 1;
    if (last >= 0 && clips[last] == pClip)
      clips.RemoveAt(last);
    else
      clips.Remove(pClip);
  }
  pClip->LeaveStore(pClip->m_pImp);
  pClip->m_pImp = nullptr;
  delete pClip;
}

void CStream::AddToTrack(BOOL bFlag) {
  if (!bFlag || m_bInTrack || !m_pTrack) return;
  if (m_pTrack->m_Clips.Add(this)) m_bInTrack = TRUE;
}

void CStream::MoveToTrack(CTrack* pNewTrack, BOOL bMoveInArrays) {
  CTrack* pOld = m_pTrack;
  RemoveAudioFromBridge();
  if (bMoveInArrays && m_bInTrack) {
    if (pOld) pOld->m_Clips.Remove(this);
    if (!pNewTrack || !pNewTrack->m_Clips.Add(this)) m_bInTrack = FALSE;
  }
  m_pTrack = pNewTrack;
  AddAudioToBridge();
  if (pOld) pOld->m_nEventCount = -1;
  if (pNewTrack) pNewTrack->m_nEventCount = -1;
}

void CStream::Swap(CStream* pOther) {
  if (!pOther || pOther == this) return;
  BOOL bBridges = BridgeOf(this) && BridgeOf(pOther);
  if (bBridges) {
    RemoveAudioFromBridge();
    pOther->RemoveAudioFromBridge();
  }
  Imp* a = m_pImp;
  Imp* b = pOther->m_pImp;
  if (a != b) {
    a->m_Clips.Remove(this);
    b->m_Clips.Remove(pOther);
    a->m_Clips.Add(pOther);
    b->m_Clips.Add(this);
  }
  std::swap(m_nStart, pOther->m_nStart);
  std::swap(m_pImp, pOther->m_pImp);
  std::swap(m_nEndTime, pOther->m_nEndTime);
  std::swap(m_bEndStale, pOther->m_bEndStale);
  std::swap(m_bInTrack, pOther->m_bInTrack);
  std::swap(m_nRecordPass, pOther->m_nRecordPass);
  std::swap(m_nPlayCursor, pOther->m_nPlayCursor);
  std::swap(m_bNotifying, pOther->m_bNotifying);
  std::swap(m_bNotifyingEvents, pOther->m_bNotifyingEvents);
  if (bBridges) {
    AddAudioToBridge();
    pOther->AddAudioToBridge();
  }
  ResetTrackEventCount();
  pOther->ResetTrackEventCount();
}

// ---------------------------------------------------------------- sharing

BOOL CStream::JoinStore(Imp* imp) {
  if (!imp->m_Clips.Add(this, TRUE)) return FALSE;
  if (CSeqAudBridge* br = BridgeOf(this)) {
    const CEvent* r = imp->Records();
    for (int i = 0; i < imp->Count() && imp->m_nAudioCount > 0; i++)
      if (r[i].GetType() == CEvent::Audio) br->AddAudioEvent(this, r[i]);
  }
  return TRUE;
}

void CStream::LeaveStore(Imp* imp) {
  if (imp->ClipCount() <= 1) {
    Imp* keep = m_pImp;
    m_pImp = imp;
    int n = imp->Count();
    if (n > 0) StoreRemove(0, n);
    m_pImp = keep;
    imp->m_Clips.Remove(this);
    delete imp;
    return;
  }
  imp->m_Clips.Remove(this);
  if (CSeqAudBridge* br = BridgeOf(this)) {
    const CEvent* r = imp->Records();
    for (int i = 0; i < imp->Count() && imp->m_nAudioCount > 0; i++)
      if (r[i].GetType() == CEvent::Audio) br->RemoveAudioEvent(this, r[i]);
  }
}

BOOL CStream::CopyStoreFor(CStream* pClip, Imp** ppNew) const {
  const Imp* src = m_pImp;
  if (src->m_bHold) return FALSE;
  Imp* imp = new (std::nothrow) Imp();
  if (!imp) return FALSE;
  int n = src->Count();
  if (!imp->Init(n > 0 ? n : 0) || !imp->m_Clips.Add(pClip)) {
    delete imp;
    return FALSE;
  }
  imp->m_strName = src->m_strName;
  imp->m_crColor = src->m_crColor;
  try {
    imp->m_KeptRecords = src->m_KeptRecords;
  } catch (const std::bad_alloc&) {
    delete imp;
    return FALSE;
  }
  imp->m_nKeptRecords = src->m_nKeptRecords;
  imp->m_nKeptForm = src->m_nKeptForm;
  const CEvent* from = src->Records();
  CEvent* to = imp->Records();
  CSeqAudBridge* br = BridgeOf(pClip);
  for (int i = 0; i < n; i++) {
    CopyInto(&to[i], from[i]);
    if (to[i].GetType() == CEvent::Audio) {
      imp->m_nAudioCount++;
      if (br) br->AddAudioEvent(pClip, to[i]);
    }
  }
  imp->SetCount(n);
  *ppNew = imp;
  return TRUE;
}

BOOL CStream::MoveToCopyOf(Imp* pOld, Imp** ppCopy) {
  if (!*ppCopy) {
    Imp* imp = nullptr;
    if (!CopyStoreFor(this, &imp)) return FALSE;
    *ppCopy = imp;
  } else if (!JoinStore(*ppCopy)) {
    return FALSE;
  }
  LeaveStore(pOld);
  m_pImp = *ppCopy;
  return TRUE;
}

int CStream::GetShareCount() const { return m_pImp->ClipCount(); }

int CStream::CountLinkedInSong() const {
  CSeq* s = GetSeq();
  int n = 0;
  for (int i = 0; i < m_pImp->ClipCount(); i++) {
    CStream* c = m_pImp->ClipAt(i);
    if (c != this && c->GetSeq() == s) n++;
  }
  return n;
}

BOOL CStream::Unlink() {
  if (m_pImp->ClipCount() <= 1) return TRUE;
  Imp* copy = nullptr;
  return MoveToCopyOf(m_pImp, &copy);
}

BOOL CStream::UnlinkClips(const CSet<CStream*>& clips) {
  CSet<Imp*> handled;
  for (int i = 0; i < clips.GetCount(); i++) {
    CStream* c = clips.GetAt(i);
    Imp* old = c->m_pImp;
    if (handled.Contains(old)) continue;
    CWArray<CStream*> mine;
    for (int j = 0; j < clips.GetCount(); j++)
      if (clips.GetAt(j)->m_pImp == old && !mine.Add(clips.GetAt(j))) return FALSE;
    if (mine.GetSize() == old->ClipCount()) {
      if (!handled.Add(old)) return FALSE;
      continue;
    }
    Imp* copy = nullptr;
    for (int j = 0; j < mine.GetSize(); j++)
      if (!mine[j]->MoveToCopyOf(old, &copy)) return FALSE;
    if (!handled.Add(copy)) return FALSE;
  }
  return TRUE;
}

void CStream::UnshareWithOtherSongs() {
  if (m_pImp->ClipCount() == 1) return;  // the store is this clip's alone
  CSeq* s = GetSeq();
  Imp* old = m_pImp;
  Imp* copy = nullptr;
  int i = 0;
  while (i < old->ClipCount()) {
    CStream* c = old->ClipAt(i);
    if (c == this || c->GetSeq() == s) {
      i++;
      continue;
    }
    // the clip leaves the set, so the walk stays where it is
    if (!c->MoveToCopyOf(old, &copy)) return;
  }
}

// ------------------------------------------------------------------ sinks

BOOL CStream::Advise(IStreamAdviseSink* pSink) {
  if (m_bNotifying || !pSink) return FALSE;
  return m_Sinks.Add(pSink, TRUE);
}

BOOL CStream::Unadvise(IStreamAdviseSink* pSink) {
  if (m_bNotifying) return FALSE;
  return m_Sinks.Remove(pSink);
}

BOOL CStream::AdviseEvents(IStreamEventsAdviseSink* pSink) {
  if (m_bNotifyingEvents || !pSink) return FALSE;
  return m_EventSinks.Add(pSink, TRUE);
}

BOOL CStream::UnadviseEvents(IStreamEventsAdviseSink* pSink) {
  if (m_bNotifyingEvents) return FALSE;
  return m_EventSinks.Remove(pSink);
}

void CStream::NotifyInserted(int i, int n) {
  m_bNotifyingEvents = TRUE;
  for (int k = 0; k < m_EventSinks.GetCount(); k++) m_EventSinks.GetAt(k)->OnEventsInserted(this, i, n);
  m_bNotifyingEvents = FALSE;
}

void CStream::NotifyRemoved(int i, int n) {
  m_bNotifyingEvents = TRUE;
  for (int k = 0; k < m_EventSinks.GetCount(); k++) m_EventSinks.GetAt(k)->OnEventsRemoved(this, i, n);
  m_bNotifyingEvents = FALSE;
}

void CStream::NotifyExchanged(int a, int b) {
  m_bNotifyingEvents = TRUE;
  for (int k = 0; k < m_EventSinks.GetCount(); k++) m_EventSinks.GetAt(k)->OnEventsExchanged(this, a, b);
  m_bNotifyingEvents = FALSE;
}

void CStream::ResetTrackEventCount() {
  if (m_pTrack) m_pTrack->m_nEventCount = -1;
}

void CStream::AddAudioToBridge() {
  CSeqAudBridge* br = BridgeOf(this);
  if (!br || !m_pImp || m_pImp->m_nAudioCount == 0) return;
  const CEvent* r = m_pImp->Records();
  for (int i = 0; i < m_pImp->Count(); i++)
    if (r[i].GetType() == CEvent::Audio) br->AddAudioEvent(this, r[i]);
}

void CStream::RemoveAudioFromBridge() {
  CSeqAudBridge* br = BridgeOf(this);
  if (!br || !m_pImp || m_pImp->m_nAudioCount == 0) return;
  const CEvent* r = m_pImp->Records();
  for (int i = 0; i < m_pImp->Count(); i++)
    if (r[i].GetType() == CEvent::Audio) br->RemoveAudioEvent(this, r[i]);
}

// Each distinct song among the store's clips rebuilds its audio tracks.
void CStream::RebuildBridges() {
  if (m_pImp->m_nAudioCount == 0) return;
  CSet<CSeq*> done;
  for (int i = 0; i < m_pImp->ClipCount(); i++) {
    CSeq* s = m_pImp->ClipAt(i)->GetSeq();
    if (!s || !s->m_pAudBridge || done.Contains(s)) continue;
    done.Add(s);
    s->m_pAudBridge->RebuildAudioTracks();
  }
}

// ------------------------------------------------------- store-level edits

BOOL CStream::StoreInsert(int i, const CEvent& rec, LONG rel, int n) {
  Imp* imp = m_pImp;
  int c = imp->Count();
  if (i < 0 || i > c || n < 0) return FALSE;
  if (n == 0) return TRUE;
  if (c + n < c || !imp->FitCapacity(c + n)) return FALSE;
  CEvent* r = imp->Records();
  std::memmove(static_cast<void*>(r + i + n), r + i, (size_t)(c - i) * sizeof(CEvent));
  for (int k = 0; k < n; k++) {
    CopyInto(&r[i + k], rec);
    r[i + k].SetTime((DWORD)rel);
  }
  imp->SetCount(c + n);
  imp->Edited();
  if (rec.GetType() == CEvent::Audio) {
    for (int k = 0; k < n; k++) {
      imp->m_nAudioCount++;
      for (int j = 0; j < imp->ClipCount(); j++) {
        CStream* cl = imp->ClipAt(j);
        if (CSeqAudBridge* br = BridgeOf(cl)) br->AddAudioEvent(cl, r[i + k]);
      }
    }
  }
  for (int j = 0; j < imp->ClipCount(); j++) {
    CStream* cl = imp->ClipAt(j);
    cl->ResetTrackEventCount();
    cl->m_bEndStale = TRUE;
    cl->NotifyInserted(i, n);
  }
  return TRUE;
}

BOOL CStream::StoreAppend(const CEvent& rec, LONG rel) {
  Imp* imp = m_pImp;
  int c = imp->Count();
  if (!imp->Fits(c + 1) && !imp->FitCapacity(c + 1)) return FALSE;
  CEvent* r = imp->Records();
  if (rec.HasPayload())
    CopyInto(&r[c], rec);
  else
    std::memcpy(static_cast<void*>(&r[c]), &rec, sizeof(CEvent));  // every byte of the slot
  r[c].SetTime((DWORD)rel);
  if (rec.GetType() == CEvent::Audio) imp->m_nAudioCount++;
  imp->SetCount(c + 1);  // the record is whole before a reader can see it
  imp->Edited();
  for (int j = 0; j < imp->ClipCount(); j++) {
    CStream* cl = imp->ClipAt(j);
    cl->ResetTrackEventCount();
    cl->m_bEndStale = TRUE;
    // a clip with no event sinks is never inside a notification: nothing to tell
    if (cl->m_EventSinks.GetCount() > 0) cl->NotifyInserted(c, 1);
  }
  return TRUE;
}

void CStream::StoreReplace(int i, const CEvent& rec, LONG rel) {
  Imp* imp = m_pImp;
  CEvent* slot = &imp->Records()[i];
  if (slot->GetType() == CEvent::Audio) {
    imp->m_nAudioCount--;
    for (int j = 0; j < imp->ClipCount(); j++) {
      CStream* cl = imp->ClipAt(j);
      if (CSeqAudBridge* br = BridgeOf(cl)) br->RemoveAudioEvent(cl, *slot);
    }
  }
  if (&rec != slot) {
    if (slot->HasPayload()) slot->FreePayload();
    CopyInto(slot, rec);
  }
  slot->SetTime((DWORD)rel);
  imp->Edited();
  if (slot->GetType() == CEvent::Audio) {
    imp->m_nAudioCount++;
    for (int j = 0; j < imp->ClipCount(); j++) {
      CStream* cl = imp->ClipAt(j);
      if (CSeqAudBridge* br = BridgeOf(cl)) br->AddAudioEvent(cl, *slot);
    }
  }
  for (int j = 0; j < imp->ClipCount(); j++) imp->ClipAt(j)->m_bEndStale = TRUE;
}

BOOL CStream::StoreRemove(int i, int n) {
  Imp* imp = m_pImp;
  int c = imp->Count();
  if (i < 0 || n < 0 || i + n > c) return FALSE;
  if (n == 0) return TRUE;
  CEvent* r = imp->Records();
  for (int k = i; k < i + n; k++) {
    if (r[k].GetType() == CEvent::Audio) {
      imp->m_nAudioCount--;
      for (int j = 0; j < imp->ClipCount(); j++) {
        CStream* cl = imp->ClipAt(j);
        if (CSeqAudBridge* br = BridgeOf(cl)) br->RemoveAudioEvent(cl, r[k]);
      }
    }
    if (r[k].HasPayload()) r[k].FreePayload();
  }
  std::memmove(static_cast<void*>(r + i), r + i + n, (size_t)(c - i - n) * sizeof(CEvent));
  std::memset(static_cast<void*>(r + c - n), 0, (size_t)n * sizeof(CEvent));
  imp->SetCount(c - n);
  imp->Edited();
  imp->FitCapacity(c - n);  // shrinking cannot lose records; a failure keeps the larger block
  for (int j = 0; j < imp->ClipCount(); j++) {
    CStream* cl = imp->ClipAt(j);
    cl->ResetTrackEventCount();
    cl->m_bEndStale = TRUE;
    cl->NotifyRemoved(i, n);
  }
  return TRUE;
}

// Every record from relative time relFrom on moves by d ticks (kept inside
// 0..0xFFFFFF rather than wrapped round, which would scatter them).
void CStream::TimeShift(LONG relFrom, LONG d) {
  Imp* imp = m_pImp;
  CEvent* r = imp->Records();
  int c = imp->Count();
  int first = 0;
  while (first < c && (LONG)r[first].GetTime() < relFrom) first++;
  for (int k = first; k < c; k++) r[k].SetTime((DWORD)ClampTime((LONGLONG)r[k].GetTime() + d));
  imp->Edited();
  if (d < 0 && first > 0) {
    SortEvents();
  } else {
    for (int j = 0; j < imp->ClipCount(); j++) imp->ClipAt(j)->m_bEndStale = TRUE;
  }
  RebuildBridges();
}

LONG CStream::MakeRelative(LONG T) {
  LONGLONG r = (LONGLONG)T - m_nStart;
  if (r >= 0) return ClampTime(r);
  LONGLONG s = r;
  for (int j = 0; j < m_pImp->ClipCount(); j++) {
    LONGLONG lim = -(LONGLONG)m_pImp->ClipAt(j)->m_nStart;
    if (lim > s) s = lim;
  }
  if (s < 0) {
    for (int j = 0; j < m_pImp->ClipCount(); j++) m_pImp->ClipAt(j)->m_nStart += (LONG)s;
    TimeShift(0, (LONG)-s);
  }
  return 0;
}

// -------------------------------------------------------------- reading

int CStream::GetEventCount() const { return m_pImp->Count(); }
int CStream::GetCapacity() const { return m_pImp->m_nCapacity; }
int CStream::GetAudioCount() const { return m_pImp->m_nAudioCount; }
DWORD CStream::GetEditSerial() const { return m_pImp->m_nEditSerial.load(std::memory_order_relaxed); }

BOOL CStream::AddKeptRecords(const BYTE* p, size_t nSize, DWORD nRecords, int nForm) {
  try {
    m_pImp->m_KeptRecords.insert(m_pImp->m_KeptRecords.end(), p, p + nSize);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  m_pImp->m_nKeptRecords += nRecords;
  m_pImp->m_nKeptForm = nForm;
  return TRUE;
}

const std::vector<BYTE>& CStream::GetKeptRecords() const { return m_pImp->m_KeptRecords; }
DWORD CStream::GetKeptRecordCount() const { return m_pImp->m_nKeptRecords; }
int CStream::GetKeptRecordForm() const { return m_pImp->m_nKeptForm; }

int CStream::FindFirstAtOrAfter(LONG t) const {
  const CEvent* r = m_pImp->Records();
  int c = m_pImp->Count();
  if (c == 0) return 0;
  LONGLONG rel = (LONGLONG)t - m_nStart;
  if ((LONGLONG)r[c - 1].GetTime() < rel) return c;
  if (rel <= (LONGLONG)r[0].GetTime()) return 0;
  int lo = 0, hi = c - 1;  // r[lo] < rel <= r[hi]
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if ((LONGLONG)r[mid].GetTime() < rel)
      lo = mid;
    else
      hi = mid;
  }
  return hi;
}

int CStream::FindFirstAfter(LONG t) const {
  const CEvent* r = m_pImp->Records();
  int c = m_pImp->Count();
  if (c == 0) return 0;
  LONGLONG rel = (LONGLONG)t - m_nStart;
  if ((LONGLONG)r[c - 1].GetTime() == rel) return c;
  int i = FindFirstAtOrAfter(t);
  while (i < c && (LONGLONG)r[i].GetTime() == rel) i++;
  return i;
}

const CEvent* CStream::GetEventRef(int nIndex, LONG* pTime) const {
  const CEvent* r = &m_pImp->Records()[nIndex];
  if (pTime) *pTime = m_nStart + (LONG)r->GetTime();
  return r;
}

SStreamRecordRun GetStreamRecordRun(const CStream* pClip) {
  const CStream::Imp* imp = pClip->GetImp();
  const int count = imp->Count();
  return SStreamRecordRun{imp->Records(), count, pClip->GetStart(), imp->m_nEditSerial.load(std::memory_order_relaxed)};
}

LONG CStream::GetEventTime(int nIndex) const { return m_nStart + (LONG)m_pImp->Records()[nIndex].GetTime(); }

CEvent& CStream::GetEvent(CEvent& out, int nIndex) const {
  const CEvent& r = m_pImp->Records()[nIndex];
  // An event read into again lets go of what it held.
  if (&out != &r && out.HasPayload()) out.FreePayload();
  if (r.HasPayload())
    out.Copy(r);
  else
    std::memcpy(static_cast<void*>(&out), &r, sizeof(CEvent));
  out.SetTime((DWORD)(m_nStart + (LONG)r.GetTime()));
  return out;
}

const CEvent* CStream::GetEventSpan(int nIndex, LONG* pStart, LONG* pEnd) const {
  const CEvent* r = &m_pImp->Records()[nIndex];
  const CSeq* s = GetSeq();
  LONG t = m_nStart + (LONG)r->GetTime();
  LONG start = SeqTicksToSamples(s, t);
  LONG end;
  if (const CAudEvent* a = r->GetAudEvent()) {
    start -= a->m_lAnchorPoint + a->m_lHotSpot;
    end = start + a->GetDuration();
  } else {
    LONG dur = 0;
    if (r->GetType() == CEvent::Note || r->GetType() == CEvent::Hairpin) dur = r->GetNoteDuration();
    end = SeqTicksToSamples(s, t + dur);
  }
  if (pStart) *pStart = start;
  if (pEnd) *pEnd = end;
  return r;
}

LONG CStream::GetStartTime() const {
  if (m_pImp->Count() == 0) return m_nStart;
  const CEvent* r = m_pImp->Records();
  if (r[0].GetType() == CEvent::Audio && r[0].GetAudEvent()) {
    LONG start;
    GetEventSpan(0, &start, nullptr);
    return SeqSamplesToTicks(GetSeq(), start);
  }
  return m_nStart + (LONG)r[0].GetTime();
}

LONG CStream::GetEndTime() {
  if (!m_bEndStale) return m_nEndTime;
  LONG end = GetStartTime();
  const CEvent* r = m_pImp->Records();
  int c = m_pImp->Count();
  for (int i = 0; i < c; i++) {
    LONG e;
    if (r[i].GetType() == CEvent::Audio) {
      LONG se;
      GetEventSpan(i, nullptr, &se);
      e = SeqSamplesToTicks(GetSeq(), se);
    } else {
      e = m_nStart + (LONG)r[i].GetTime();
      if (r[i].GetType() == CEvent::Note || r[i].GetType() == CEvent::Hairpin) e += r[i].GetNoteDuration();
    }
    if (e > end) end = e;
  }
  m_nEndTime = end;
  m_bEndStale = FALSE;
  return end;
}

LONG CStream::GetLastEventTime() const {
  int c = m_pImp->Count();
  if (c == 0) return GetStartTime();
  return m_nStart + (LONG)m_pImp->Records()[c - 1].GetTime();
}

const CEvent* CStream::FindFirstNote() const {
  const CEvent* r = m_pImp->Records();
  for (int i = 0; i < m_pImp->Count(); i++)
    if (r[i].GetType() == CEvent::Note) return &r[i];
  return nullptr;
}

BOOL CStream::GetNoteKeyStats(LONG from, LONG to, int* pLow, int* pHigh, int* pSum, int* pCount) const {
  const CEvent* r = m_pImp->Records();
  int lo = 127, hi = 0, sum = 0, n = 0;
  for (int i = FindFirstAtOrAfter(from); i < m_pImp->Count(); i++) {
    LONG t = m_nStart + (LONG)r[i].GetTime();
    if (t >= to) break;
    if (r[i].GetType() != CEvent::Note) continue;
    int k = r[i].GetKey();
    if (k < lo) lo = k;
    if (k > hi) hi = k;
    sum += k;
    n++;
  }
  if (pLow) *pLow = lo;
  if (pHigh) *pHigh = hi;
  if (pSum) *pSum = sum;
  if (pCount) *pCount = n;
  return n > 0;
}

BOOL CStream::GetAllNoteKeyStats(int* pLow, int* pHigh, int* pSum, int* pCount) const {
  return GetNoteKeyStats(-0x7FFFFFFF, 0x7FFFFFFF, pLow, pHigh, pSum, pCount);
}

const char* CStream::GetName() const { return m_pImp->m_strName.c_str(); }
void CStream::SetName(const char* psz) { m_pImp->m_strName = psz ? psz : ""; }
COLORREF CStream::GetColor() const { return m_pImp->m_crColor; }
void CStream::SetColor(COLORREF c) { m_pImp->m_crColor = c; }

// -------------------------------------------------------------- editing

BOOL CStream::InsertEvent(int nIndex, const CEvent& rec, int n) {
  if (m_pImp->ClipCount() > 1) UnshareWithOtherSongs();
  if (nIndex < 0 || nIndex > m_pImp->Count() || n < 0) return FALSE;
  if (m_pImp->Count() == 0) m_nStart = (LONG)rec.GetTime();
  LONG rel = MakeRelative((LONG)rec.GetTime());
  // One record at the end, as loaders add them: an append (audio records go
  // the long way, which tells the bridge).
  if (n == 1 && nIndex == m_pImp->Count() && rec.GetType() != CEvent::Audio) return StoreAppend(rec, rel);
  return StoreInsert(nIndex, rec, rel, n);
}

BOOL CStream::AppendEvents(const CEvent* pRecs, int n) {
  int i = 0;
  if (n > 0 && m_pImp->Count() == 0) {
    if (!InsertEvent(0, pRecs[0])) return FALSE;  // sets the clip's start
    i = 1;
  }
  while (i < n) {
    // A store of this clip alone with no event sinks takes plain records in
    // one step: no other clip or sink could see them arrive one by one. A
    // record the store must tell others of (a payload, audio), or that would
    // move the clip's start, goes the long way, and the run goes on after it.
    Imp* imp = m_pImp;
    if (imp->ClipCount() != 1 || m_EventSinks.GetCount() != 0) {
      for (; i < n; i++)
        if (!InsertEvent(m_pImp->Count(), pRecs[i])) return FALSE;
      return TRUE;
    }
    // The plain records from here on, then room for exactly them: the block
    // only ever grows during the run. Where the block already has room for
    // the rest, each record is copied as it is found plain, into slots past
    // the count that no reader looks at (copied again should the block move).
    int k = 0;
    const int c = imp->Count();
    const DWORD nStart = (DWORD)m_nStart;
    CEvent* pFree = imp->Records() + c;
    const bool bCopied = imp->m_nAllocated - c >= n - i;
    if (bCopied && nStart == 0) {  // (every time is at or after a start of 0, and stays as it is)
      for (; i + k < n && !pRecs[i + k].HasPayload(); k++)
        std::memcpy(static_cast<void*>(pFree + k), pRecs + i + k, sizeof(CEvent));
    } else if (bCopied) {
      for (; i + k < n && IsPlainAfter(pRecs[i + k], m_nStart); k++) {
        std::memcpy(static_cast<void*>(pFree + k), pRecs + i + k, sizeof(CEvent));
        pFree[k].SetTime(pFree[k].GetTime() - nStart);
      }
    } else {
      while (i + k < n && IsPlainAfter(pRecs[i + k], m_nStart)) k++;
    }
    if (k > 0) {
      if (c + k < c || !imp->FitCapacity(c + k)) {
        if (bCopied) std::memset(static_cast<void*>(pFree), 0, (size_t)k * sizeof(CEvent));  // slots past the count stay clear
        return FALSE;
      }
      CEvent* r = imp->Records() + c;
      if (!bCopied || r != pFree) {
        std::memcpy(static_cast<void*>(r), pRecs + i, (size_t)k * sizeof(CEvent));
        for (int j = 0; j < k; j++) r[j].SetTime(r[j].GetTime() - nStart);
      }
      imp->SetCount(c + k);  // the records are whole before a reader can see them
      imp->Edited();
      ResetTrackEventCount();
      m_bEndStale = TRUE;
    }
    i += k;
    if (i < n && !InsertEvent(m_pImp->Count(), pRecs[i++])) return FALSE;
  }
  return TRUE;
}

BOOL CStream::AddEvent(const CEvent& rec) {
  if (m_pImp->Count() == 0) m_nStart = (LONG)rec.GetTime();
  return StoreAppend(rec, ClampTime((LONGLONG)rec.GetTime() - m_nStart));
}

BOOL CStream::SetEvent(int nIndex, const CEvent& rec) {
  UnshareWithOtherSongs();
  if (nIndex < 0 || nIndex >= m_pImp->Count()) return FALSE;
  LONG rel = MakeRelative((LONG)rec.GetTime());
  StoreReplace(nIndex, rec, rel);
  return TRUE;
}

BOOL CStream::RemoveEvents(int nIndex, int n) {
  UnshareWithOtherSongs();
  if (!StoreRemove(nIndex, n)) return FALSE;
  Imp* imp = m_pImp;
  if (imp->Count() > 0) {
    LONG r = (LONG)imp->Records()[0].GetTime();
    if (r > 0) {
      for (int j = 0; j < imp->ClipCount(); j++) imp->ClipAt(j)->m_nStart += r;
      CEvent* rec = imp->Records();
      for (int k = 0; k < imp->Count(); k++) rec[k].SetTime(rec[k].GetTime() - (DWORD)r);
      imp->Edited();
    }
  }
  return TRUE;
}

BOOL CStream::RemoveAllEvents() { return RemoveEvents(0, m_pImp->Count()); }

BOOL CStream::InsertEventsFrom(CStream* pSource, int nCount, LONG nOffset) {
  if (!pSource) return FALSE;
  if (pSource->m_pImp == m_pImp && pSource != this && !Unlink()) return FALSE;
  if (nCount > pSource->GetEventCount()) nCount = pSource->GetEventCount();
  for (int i = 0; i < nCount; i++) {
    CEvent e;
    pSource->GetEvent(e, i);
    LONG t = ClampTime((LONGLONG)e.GetTime() + nOffset);
    e.SetTime((DWORD)t);
    if (!InsertEvent(FindFirstAfter(t), e)) return FALSE;
  }
  return TRUE;
}

void CStream::SortEvents() {
  UnshareWithOtherSongs();
  Imp* imp = m_pImp;
  CEvent* r = imp->Records();
  int c = imp->Count();
  // Files and most edits leave the records in order: one pass finds that,
  // and a Shell sort of sorted records would exchange (and notify) nothing.
  int nFirstOut = 1;
  while (nFirstOut < c && r[nFirstOut - 1].GetTime() <= r[nFirstOut].GetTime()) nFirstOut++;
  for (int gap = nFirstOut < c ? c / 2 : 0; gap > 0; gap /= 2) {
    for (int i = gap; i < c; i++) {
      for (int j = i - gap; j >= 0 && r[j + gap].GetTime() < r[j].GetTime(); j -= gap) {
        BYTE tmp[sizeof(CEvent)];  // records move bitwise: payloads keep one owner
        std::memcpy(tmp, &r[j], sizeof tmp);
        std::memcpy(static_cast<void*>(&r[j]), &r[j + gap], sizeof tmp);
        std::memcpy(static_cast<void*>(&r[j + gap]), tmp, sizeof tmp);
        for (int k = 0; k < imp->ClipCount(); k++) imp->ClipAt(k)->NotifyExchanged(j, j + gap);
      }
    }
  }
  if (nFirstOut < c) imp->Edited();
  for (int k = 0; k < imp->ClipCount(); k++) imp->ClipAt(k)->m_bEndStale = TRUE;
}

void CStream::InsertTime(LONG t, LONG n) {
  if (t > GetStartTime()) {
    UnshareWithOtherSongs();
    TimeShift(t - m_nStart, n);
  } else {
    SetStartTime(t + n);
  }
  m_bEndStale = TRUE;
}

void CStream::SetStartTime(LONG t) {
  LONGLONG s = (LONGLONG)m_nStart + t - GetStartTime();
  m_nStart = s < 0 ? 0 : (LONG)s;  // no clip starts before tick 0
  m_bEndStale = TRUE;
  CSeq* song = GetSeq();
  if (m_pImp->m_nAudioCount > 0 && song && song->m_pAudBridge) song->m_pAudBridge->RebuildAudioTracks();
}

void CStream::SetStartSampleTime(LONG lSample) {
  CSeq* song = GetSeq();
  if (m_pImp->m_nAudioCount == 0) {
    SetStartTime(SeqSamplesToTicks(song, lSample));
    return;
  }
  LONG oldStart = m_nStart;
  LONGLONG s = (LONGLONG)m_nStart + SeqSamplesToTicks(song, lSample) - GetStartTime();
  m_nStart = s < 0 ? 0 : (LONG)s;
  m_bEndStale = TRUE;
  if (song && song->m_pAudBridge && m_pImp->Count() > 0) {
    LONG first;
    GetEventSpan(0, &first, nullptr);
    song->m_pAudBridge->MoveAudioEvents(this, oldStart, lSample - first);
  }
}

BOOL CStream::ReserveWhileHeld(int nMore) {
  if (!m_pImp->m_bHold || nMore <= 0) return FALSE;
  const int c = m_pImp->Count();
  return c + nMore >= c && m_pImp->Reserve(c + nMore);
}

CEvent* CStream::GetAppendRoom(int* pnRoom) {
  Imp* imp = m_pImp;
  const int c = imp->Count();
  *pnRoom = 0;
  if (!imp->m_bHold || c == 0 || imp->ClipCount() != 1 || m_EventSinks.GetCount() != 0) return nullptr;
  // One slot is left over: a count that reaches the block's end would step
  // the reported capacity past it, and the block would move under the
  // records written in place. (Blocks hold a multiple of 256 records, so any
  // count below the block's size reports a capacity within it; while held,
  // the block never shrinks.)
  const int nRoom = imp->m_nAllocated - c - 1;
  if (nRoom <= 0) return nullptr;
  *pnRoom = nRoom;
  return imp->Records() + c;
}

void CStream::CommitAppendRoom(int n) {
  if (n <= 0) return;
  Imp* imp = m_pImp;
  const int c = imp->Count();
  imp->FitCapacity(c + n);  // within the block (see GetAppendRoom): only the reported capacity may step
  imp->SetCount(c + n);     // the records are whole before a reader can see them
  imp->Edited();
  ResetTrackEventCount();
  m_bEndStale = TRUE;
}

void CStream::HoldCapacity(BOOL bHold) {
  m_pImp->m_bHold = bHold ? TRUE : FALSE;
  if (!bHold) m_pImp->FitCapacity(m_pImp->Count(), true);
}

int CStream::StripWaveEvents(BOOL bKeepPayloads) {
  int n = 0;
  for (int i = m_pImp->Count() - 1; i >= 0 && m_pImp->m_nAudioCount > 0; i--) {
    CEvent* r = &m_pImp->Records()[i];
    if (r->GetType() != CEvent::Audio) continue;
    if (bKeepPayloads) {
      for (int j = 0; j < m_pImp->ClipCount(); j++) {
        CStream* cl = m_pImp->ClipAt(j);
        if (CSeqAudBridge* br = BridgeOf(cl)) br->RemoveAudioEvent(cl, *r);
      }
      m_pImp->m_nAudioCount--;
      std::memset(static_cast<void*>(r), 0, sizeof(CEvent));
    }
    RemoveEvents(i, 1);
    n++;
  }
  return n;
}
