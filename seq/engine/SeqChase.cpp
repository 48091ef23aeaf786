/*
 * Works out which patch, wheel, controller, RPN, NRPN and controller-like note is in force at tick
 * t, and queues one event for each at t. SeqChase walks the playing clips backwards, KeyOf turns
 * an event into a number for what it sets, and Enter keeps one candidate per number in g_keys and
 * g_pool. The track's own patch, volume and pan compete as events at t. Both tables are shared by
 * the whole file and emptied at the start and end of a chase, so two chases must not overlap.
 */
#include "SeqChase.h"

#include <vector>

#include "CDict.h"
#include "CEvent.h"
#include "CInstrument.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SeqPump.h"

namespace {

struct Item {
  CEvent ev;
  LONG lTime;
  CTrack* pTrack;
};

// Items live in a pool that grows by blocks of 64 and is never given back,
// so that a chase on the play thread (after a loop jump) rarely allocates.
std::vector<Item> g_pool;
// Holds pool indexes, not pointers, because NewItem may move the pool when it grows.
CDict<unsigned long, int> g_keys;  // key -> pool index, sorted by key
int g_nUsed = 0;

int NewItem() {
  if (g_nUsed == (int)g_pool.size()) g_pool.resize(g_pool.size() + 64);
  return g_nUsed++;
}

// The chase key of an event on a track; 0 when the kind is not chased.
unsigned long KeyOf(const CEvent& e, const CTrack* pTrack) {
  // Controller 7 on port 1, channel 2 gives 0x30070102. The mask keeps a negative audio port
  // within its byte: -1 becomes 0xFF.
  unsigned long port = (unsigned long)pTrack->m_nPort & 0xFF;
  unsigned long ch = (unsigned long)(pTrack->m_nChannel >= 0 ? pTrack->m_nChannel : e.GetChannel()) & 0x0F;
  switch (e.GetType()) {
    case CEvent::Patch: return 0x10000000ul | port << 8 | ch;
    case CEvent::Wheel: return 0x20000000ul | port << 8 | ch;
    case CEvent::Control: {
      unsigned long n = (unsigned long)e.GetCtrlNum();
      // Controllers 120 to 127 are MIDI channel mode messages, such as all notes off, not settings
      // to restore.
      return n < 120 ? (0x30000000ul | n << 16 | port << 8 | ch) : 0;
    }
    case CEvent::Note: {
      CInstrument* pIns = SeqGetInstrument(pTrack->m_nPort, (int)ch);
      if (!pIns || !pIns->GetUsesNotesAsControllers()) return 0;
      return 0x40000000ul | (unsigned long)e.GetKey() << 16 | port << 8 | ch;
    }
    // The 14-bit number takes bits 12 to 25, so port and channel are packed into the low 12 bits
    // here.
    case CEvent::RPN: return 0x50000000ul | ((unsigned long)e.GetCtrlNum() & 0x3FFF) << 12 | (port & 0xFF) << 4 | ch;
    case CEvent::NRPN: return 0x60000000ul | ((unsigned long)e.GetCtrlNum() & 0x3FFF) << 12 | (port & 0xFF) << 4 | ch;
    default: return 0;
  }
}

// The latest event of a key wins; of events at the same time the first met.
void Enter(const CEvent& e, LONG lTime, CTrack* pTrack) {
  unsigned long key = KeyOf(e, pTrack);
  if (!key) return;
  int idx;
  if (g_keys.Lookup(key, &idx)) {
    Item& it = g_pool[idx];
    // Strictly later only: SeqChase goes backwards, so of equal times within a clip the last in
    // clip order is met first and stays.
    if (it.lTime < lTime) {
      it.ev = e;
      it.lTime = lTime;
      it.pTrack = pTrack;
    }
    return;
  }
  idx = NewItem();
  g_pool[idx].ev = e;
  g_pool[idx].lTime = lTime;
  g_pool[idx].pTrack = pTrack;
  // The slot just taken is the newest, so lowering the count gives it back.
  if (!g_keys.SetAt(key, idx)) g_nUsed--;
}

// Settings enter at t, so they replace a clip event found before t but yield to one already
// entered at t. With t = 1920, a volume event at 960 on the same channel loses to m_nVolume, and
// one at 1920 stays. A negative setting means none; a track without a channel uses 0.
void EnterTrackSettings(CTrack* pTrack, LONG t) {
  CEvent e;
  if (pTrack->m_nPatch >= 0) {
    e.Init(CEvent::Patch | (pTrack->m_nChannel >= 0 ? pTrack->m_nChannel : 0), 0);
    e.SetByte(4, (BYTE)pTrack->m_nPatch);
    e.SetByte(5, (BYTE)pTrack->m_nBankSelMethod);
    e.SetBank(pTrack->m_nBank >= 0 ? (WORD)pTrack->m_nBank : (WORD)0xFFFF);
    Enter(e, t, pTrack);
  }
  if (pTrack->m_nVolume >= 0) {
    e.Init(CEvent::Control | (pTrack->m_nChannel >= 0 ? pTrack->m_nChannel : 0), 0);
    e.SetByte(4, 7);
    e.SetByte(5, (BYTE)(pTrack->m_nVolume & 0x7F));
    Enter(e, t, pTrack);
  }
  if (pTrack->m_nPan >= 0) {
    e.Init(CEvent::Control | (pTrack->m_nChannel >= 0 ? pTrack->m_nChannel : 0), 0);
    e.SetByte(4, 10);
    e.SetByte(5, (BYTE)(pTrack->m_nPan & 0x7F));
    Enter(e, t, pTrack);
  }
}

}  // namespace

void SeqChase(LONG t) {
  g_keys.RemoveAll();
  g_nUsed = 0;
  {
    CStream::ReadGuard guard;
    for (CStream* pClip : SeqGetStreamList()) {
      CTrack* pTrack = pClip->GetTrack();
      if (!pTrack || pTrack->m_bMute) continue;
      int n = pClip->GetEventCount();
      if (n > 0 && pClip->GetStart() <= t) {
        int i = pClip->m_nPlayCursor;
        // The search only goes back from the cursor, so on an audio track it first moves to the
        // last event at t.
        if (pTrack->IsAudioTrack() && i < n && pClip->GetEventTime(i) == t)
          while (i + 1 < n && pClip->GetEventTime(i + 1) == t) i++;
        if (i >= n) i = n - 1;
        while (i >= 0 && pClip->GetEventTime(i) > t) i--;
        for (; i >= 0; i--) {
          LONG et;
          const CEvent* e = pClip->GetEventRef(i, &et);
          Enter(*e, et, pTrack);
        }
      }
      EnterTrackSettings(pTrack, t);
    }
  }
  for (int k = 0; k < g_keys.GetCount(); k++) {
    Item& it = g_pool[g_keys.GetValueAt(k)];
    // Key order queues patches first, then wheels, controllers, notes, RPNs and NRPNs.
    SeqQueueTrackEvent(it.pTrack, t, it.ev);
  }
  g_keys.RemoveAll();
  g_nUsed = 0;
  if (t == 0) SeqSendAudioStartControllers();
}

void SeqSendAudioStartControllers() {
  CStream::ReadGuard guard;
  for (CStream* pClip : SeqGetStreamList()) {
    CTrack* pTrack = pClip->GetTrack();
    if (!pTrack || !pTrack->IsAudioTrack() || pTrack->IsSilent() || pClip->GetStart() != 0) continue;
    if (!pClip->GetAudioCount()) continue;
    // Relies on events in time order: the first one later than 0 ends the loop.
    for (int i = 0; i < pClip->GetEventCount() && pClip->GetEventTime(i) <= 0; i++) {
      const CEvent* e = pClip->GetEventRef(i);
      if (e->GetType() == CEvent::Control) SeqSendTrackEvent(pTrack, *e, 0, 0);
    }
  }
}
