/*
 * Turns one window of song time into a filled play-out buffer. SeqPump moves clip events from the
 * stream list into per-track input queues, lets the plug-in chains work on them, moves them on to
 * the output queues and merges those with the tempo and meter maps. Play cursors, map indices, the
 * fill mark and the carry time persist between calls, so windows must be pumped in playing order.
 * A buffer marked wFirst rebuilds the queues and the stream list, and one marked wLoop rewinds
 * them; other buffers continue where the last stopped. The stream lock guards the clip list, and
 * the play lock covers the chain run and the merge.
 */
#include "SeqPump.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "CEvent.h"
#include "CIMfxBufferFactory.h"
#include "CMeterKeyMap.h"
#include "CMidiEventQueue.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "ISeqCore.h"
#include "SeqChase.h"
#include "SeqDelayedCommands.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqEngineOpen.h"
#include "SeqPatchEvents.h"
#include "SeqRecord.h"
#include "win32/Win32Sync.h"

namespace {

SeqPlayContext g_ctx;
std::vector<CStream*> g_streams;
// Moves forward only over an unbroken run of exhausted clips. A finished clip behind a live one is
// still visited by each fill until the clips before it are done.
int g_nFirstLive = 0;
// Set by any thread under the stream lock, read by the pump.
std::atomic<BOOL> g_bStreamsChanged{FALSE};
SEQRUNCHAINPROC g_pfnChain = nullptr;
SEQNOTIFYPROC g_pfnNotify = nullptr;
// Read positions of the output queues during one merge; kept between pumps
// so that the play thread does not allocate.
std::vector<LONG> g_readPos;

// The first clip time a window from lStart plays: the track's time offset
// moves every event. With a negative offset, the events that it moves before
// 0 play at 0, so a window that starts within the offset reads from 0.
LONG CursorTick(const CStream* pClip, LONG lStart) {
  // With an offset of -100, a window from 40 reads from clip tick 0 and one from 150 reads from
  // 250. With +100, a window from 40 also reads from 0, because 40 - 100 is negative. The 64-bit
  // arithmetic keeps the difference from overflowing.
  CTrack* t = pClip->GetTrack();
  LONG off = t ? t->m_nTimePlus : 0;
  if (off < 0 && (LONGLONG)lStart < -(LONGLONG)off) return 0;
  LONGLONG v = (LONGLONG)lStart - off;
  return v < 0 ? 0 : (LONG)std::min<LONGLONG>(v, INT_MAX);
}

// Needs the list sorted by start; then the clips before the one found have all ended before the
// tick. Both ends of a clip count as inside. If no clip spans the tick the result is 0, so the
// fill looks at the whole list.
int FirstLiveAt(LONG lTick) {
  for (int i = 0; i < (int)g_streams.size(); i++) {
    CStream* s = g_streams[i];
    if (s->GetStart() <= lTick && lTick <= s->GetEndTime()) return i;
  }
  return 0;
}

// A copy of a clip event with the track's time offset and channel.
void TrackCopy(const CTrack* pTrack, const CEvent& src, LONG lTime, CEvent& out) {
  out = src;
  out.SetTime((DWORD)std::clamp<LONG>(lTime, 0, CEvent::MaxTime));
  // A negative track channel leaves each event on its own channel.
  if (pTrack->m_nChannel >= 0 && out.IsChannelEvent()) {
    BOOL keep = FALSE;
    if (pTrack->IsAudioTrack()) {
      int type = out.GetType();
      if (type == CEvent::Control || type == CEvent::RPN || type == CEvent::NRPN) {
        int n = out.GetCtrlNum();
        // On an audio track these two controller numbers keep the channel stored in the event;
        // other channel events take the track's.
        keep = n == 91 || n == 94;
      }
    }
    if (!keep) out.SetChannel(pTrack->m_nChannel);
  }
}

// Negative patch, volume or pan means the track has no setting, and nothing is sent for it. These
// messages go out directly and use no room in the play-out buffer.
void SendOpeningSettings(CTrack* pTrack) {
  if (pTrack->IsAudioTrack()) return;   // audio mixers take their own values from the document
  if (pTrack->m_nChannel < 0) return;
  CEvent e;
  if (pTrack->m_nPatch >= 0) {
    e.Init(CEvent::Patch, 0);
    e.SetByte(4, (BYTE)pTrack->m_nPatch);
    e.SetByte(5, (BYTE)pTrack->m_nBankSelMethod);
    // 0xFFFF marks a patch without a bank; WriteEvent uses the same mark.
    e.SetBank(pTrack->m_nBank >= 0 ? (WORD)pTrack->m_nBank : (WORD)0xFFFF);
    SeqSendTrackEvent(pTrack, e, 0, 0);
  }
  if (pTrack->m_nVolume >= 0) {
    e.Init(CEvent::Control, 0);
    e.SetByte(4, 7);
    e.SetByte(5, (BYTE)(pTrack->m_nVolume & 0x7F));
    SeqSendTrackEvent(pTrack, e, 0, 0);
  }
  if (pTrack->m_nPan >= 0) {
    e.Init(CEvent::Control, 0);
    e.SetByte(4, 10);
    e.SetByte(5, (BYTE)(pTrack->m_nPan & 0x7F));
    SeqSendTrackEvent(pTrack, e, 0, 0);
  }
}

// ---- writing the buffer ----

struct Writer {
  SeqOutputBuffer* pBuf;
  int n;
  // Put does not check the limit, so a caller must know there is room first. Room(0) holds even
  // when the buffer is full, so an event that takes no slot never cuts a buffer.
  BOOL Room(int k) const { return n + k <= SEQ_OUTPUT_EVENTS; }
  void Put(LONG t, DWORD kind, DWORD payload, WORD track, HMIDIOUT h, WORD extra) {
    SeqOutputEvent& e = pBuf->events[n++];
    e.lTime = t;
    e.Set(kind, payload);
    e.wTrack = track;
    e.SetOut(h);
    e.wDuration = extra;
  }
};

// Packs a short MIDI message with the status in the lowest byte: Msg(0x90, 60, 100) gives
// 0x643C90.
DWORD Msg(int status, int d1, int d2) { return (DWORD)(status & 0xFF) | ((DWORD)(d1 & 0x7F) << 8) | ((DWORD)(d2 & 0x7F) << 16); }

// How many buffer slots one queue event takes (0: it is not played).
int SlotsFor(const MfxEvent& e, BOOL bAudio) {
  if (bAudio) return e.m_eType == MfxEvent::Control ? 1 : 0;
  switch (e.m_eType) {
    case MfxEvent::Note: case MfxEvent::KeyAft: case MfxEvent::Control: case MfxEvent::ChanAft:
    case MfxEvent::Wheel: case MfxEvent::RPN: case MfxEvent::NRPN:
      return 1;
    case MfxEvent::Patch:
      // The most a patch can need. WriteEvent may write fewer, but it must never write more than
      // is reserved here, or Put would run past the room that was checked.
      return 3;
    default:
      return 0;
  }
}

void WriteEvent(Writer& w, LONG c, int nTrack, const MfxEvent& e, BOOL bAudio) {
  WORD track = (WORD)(nTrack & 0xFFFF);
  int ch = e.m_byChan & 0x0F;
  if (bAudio) {
    if (e.m_eType == MfxEvent::Control) w.Put(c, SEQEV_AUDIO, Msg(0xB0 | ch, e.m_Bytes.m_by0, e.m_Bytes.m_by1), track, nullptr, 0);
    return;
  }
  CMidiOutDev* pDev = SeqGetMidiOutPort(e.m_byPort);
  HMIDIOUT h = pDev ? pDev->GetHandle() : nullptr;
  if (!h) return;   // the port has no open device
  switch (e.m_eType) {
    case MfxEvent::Note: {
      DWORD d = e.m_Note.m_dwDuration;
      // A note takes one slot: its length travels with the note-on, capped at 65535, and no
      // separate note-off is written.
      w.Put(c, SEQEV_SHORT, Msg(0x90 | ch, e.m_Note.m_byKey, e.m_Note.m_byVel), track, h, (WORD)std::min<DWORD>(d, 0xFFFF));
      break;
    }
    case MfxEvent::KeyAft: w.Put(c, SEQEV_SHORT, Msg(0xA0 | ch, e.m_Bytes.m_by0, e.m_Bytes.m_by1), track, h, 0); break;
    case MfxEvent::Control: w.Put(c, SEQEV_SHORT, Msg(0xB0 | ch, e.m_Bytes.m_by0, e.m_Bytes.m_by1), track, h, 0); break;
    case MfxEvent::ChanAft: w.Put(c, SEQEV_SHORT, Msg(0xD0 | ch, e.m_Bytes.m_by1, 0), track, h, 0); break;
    case MfxEvent::Wheel: {
      short wheel = e.m_nWheel;
      // Shifts the signed wheel to the 14-bit MIDI range 0 to 16383, low seven bits first. A
      // centred wheel of 0 becomes 0x2000 and is sent as data bytes 0 and 0x40.
      int v = std::clamp<int>(wheel, -8192, 8191) + 0x2000;
      w.Put(c, SEQEV_SHORT, Msg(0xE0 | ch, v & 0x7F, v >> 7), track, h, 0);
      break;
    }
    case MfxEvent::RPN:
    case MfxEvent::NRPN:
      // The payload holds the 14-bit value with the channel from bit 16 up; the parameter number
      // goes in the extra field.
      w.Put(c, e.m_eType == MfxEvent::RPN ? SEQEV_RPN : SEQEV_NRPN, ((DWORD)ch << 16) | (e.m_Rpn.m_wVal & 0x3FFF), track, h,
            (WORD)(e.m_Rpn.m_wNum & 0x3FFF));
      break;
    case MfxEvent::Patch: {
      CEvent p;
      p.Init(CEvent::Patch | ch, 0);
      p.SetByte(4, e.m_Patch.m_byPatch);
      p.SetByte(5, e.m_Patch.m_byBankSelMethod);
      p.SetBank(e.m_Patch.m_nBank < 0 ? (WORD)0xFFFF : (WORD)e.m_Patch.m_nBank);
      DWORD msgs[3];
      int k = SeqPatchMessages(p, ch, msgs);
      for (int i = 0; i < k && i < 3; i++) w.Put(c, SEQEV_SHORT, msgs[i] & 0xFFFFFF, track, h, 0);
      break;
    }
    default:
      break;
  }
}

DWORD MeterPayload(const CMeterEntry& m, int nTicksPerClock) {
  // MIDI clocks per beat in the low byte, beats per measure in the next. With 480 ticks per beat,
  // 20 ticks per clock and 4 beats, this gives 24 and 4, or 0x0418.
  DWORD clocks = nTicksPerClock > 0 ? (DWORD)(m.nTicksPerBeat / nTicksPerClock) : 24;
  return (clocks & 0xFF) | (((DWORD)m.nBeats & 0xFF) << 8);
}

}  // namespace

SeqPlayContext* SeqGetPlayContext() { return &g_ctx; }
void SeqSetPlugInChainProc(SEQRUNCHAINPROC pfn) { g_pfnChain = pfn; }
void SeqSetPlugInNotifyProc(SEQNOTIFYPROC pfn) { g_pfnNotify = pfn; }

// ---- stream list ----

void SeqAddStream(CStream* pClip, LONG lTick, BOOL bSorted) {
  if (!pClip) return;
  CCritSecLock lock(SeqGetStreamLock());
  // lTick is in clip time, so a caller must already have taken off the track's offset, as SeqPump
  // does with CursorTick.
  pClip->m_nPlayCursor = pClip->FindFirstAtOrAfter(lTick);
  if (g_streams.capacity() == g_streams.size()) g_streams.reserve(g_streams.size() + 16);
  if (!bSorted) {
    g_streams.push_back(pClip);
  } else {
    // Correct only while the list is in order. A clip with the same start as a listed one goes in
    // front of it.
    auto it = std::find_if(g_streams.begin(), g_streams.end(), [&](CStream* s) { return s->GetStart() >= lTick; });
    g_streams.insert(it, pClip);
  }
  g_bStreamsChanged = TRUE;
}

void SeqRemoveStream(CStream* pClip) {
  CCritSecLock lock(SeqGetStreamLock());
  auto it = std::find(g_streams.begin(), g_streams.end(), pClip);
  if (it == g_streams.end()) return;
  int i = (int)(it - g_streams.begin());
  g_streams.erase(it);
  // Keeps the index on the same clip: with 3 as first live, removing entry 1 makes it 2.
  if (i < g_nFirstLive) g_nFirstLive--;
}

void SeqSortStreams() {
  CCritSecLock lock(SeqGetStreamLock());
  int n = (int)g_streams.size();
  // A shell sort in place, which needs no allocation on the play thread. Clips with equal starts
  // may change places. The first live index is not adjusted, so SeqFindFirstLive must follow.
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; i++)
      for (int j = i - gap; j >= 0 && g_streams[j]->GetStart() > g_streams[j + gap]->GetStart(); j -= gap)
        std::swap(g_streams[j], g_streams[j + gap]);
  g_bStreamsChanged = FALSE;
}

void SeqMarkStreamsChanged() { g_bStreamsChanged = TRUE; }

void SeqFindFirstLive(LONG lTick) {
  CCritSecLock lock(SeqGetStreamLock());
  g_nFirstLive = FirstLiveAt(lTick);
}

void SeqEmptyStreamList() {
  CCritSecLock lock(SeqGetStreamLock());
  g_streams.clear();
  g_nFirstLive = 0;
  g_bStreamsChanged = FALSE;
}

BOOL SeqAllStreamsExhausted() {
  CCritSecLock lock(SeqGetStreamLock());
  // An empty list counts as exhausted.
  return g_nFirstLive >= (int)g_streams.size();
}

// Returns the live list, not a copy, so the caller must hold the stream lock for as long as it
// reads.
const std::vector<CStream*>& SeqGetStreamList() { return g_streams; }

// ---- queues ----

BOOL SeqGetTrackQueues(int nTrack, CMidiEventQueue** ppIn, CMidiEventQueue** ppOut) {
  CMidiEventQueue* in = nullptr;
  CMidiEventQueue* out = nullptr;
  // Queues are made in pairs on first use. The output queue is built on the input queue's buffer
  // factory, because events copied between them carry buffer handles along.
  if (!g_ctx.inQueues.Lookup(nTrack, &in) || !g_ctx.outQueues.Lookup(nTrack, &out)) {
    in = new (std::nothrow) CMidiEventQueue();
    out = in ? new (std::nothrow) CMidiEventQueue(in->GetBufferFactory()) : nullptr;
    if (!in || !out || !g_ctx.inQueues.SetAt(nTrack, in) || !g_ctx.outQueues.SetAt(nTrack, out)) {
      // Takes out whatever was stored before the queues are released, so neither dictionary keeps
      // a dead pointer.
      g_ctx.inQueues.RemoveKey(nTrack);
      g_ctx.outQueues.RemoveKey(nTrack);
      if (in) in->Release();
      if (out) out->Release();
      return FALSE;
    }
  }
  if (ppIn) *ppIn = in;
  if (ppOut) *ppOut = out;
  return TRUE;
}

void SeqDeleteTrackQueues() {
  // Each dictionary holds one reference to each of its queues, given up here before the entries
  // go.
  for (int i = 0; i < g_ctx.inQueues.GetCount(); i++) g_ctx.inQueues.GetValueAt(i)->Release();
  for (int i = 0; i < g_ctx.outQueues.GetCount(); i++) g_ctx.outQueues.GetValueAt(i)->Release();
  g_ctx.inQueues.RemoveAll();
  g_ctx.outQueues.RemoveAll();
}

BOOL SeqAllOutputQueuesEmpty() {
  // The play thread fills and empties the queues under the play lock; the
  // user interface asks from its poll.
  CCritSecLock lock(SeqGetPlayLock());
  for (int i = 0; i < g_ctx.outQueues.GetCount(); i++)
    if (g_ctx.outQueues.GetValueAt(i)->GetCount()) return FALSE;
  return TRUE;
}

BOOL SeqQueueTrackEvent(CTrack* pTrack, LONG lTick, const CEvent& rec) {
  CMidiEventQueue* in = nullptr;
  if (!pTrack || !SeqGetTrackQueues(pTrack->m_nNumber, &in, nullptr)) return FALSE;
  CEvent e;
  // lTick replaces the event's own time, and the track's time offset is not added here.
  TrackCopy(pTrack, rec, lTick, e);
  return SeqEventsToMfxQueue(in, e, pTrack->IsAudioTrack() ? 0 : pTrack->m_nPort);
}

void SeqNotifyPlugIns(int nWhat, LONG t1, LONG t2) {
  if (g_pfnNotify) g_pfnNotify(nWhat, t1, t2);
}

// ---- the pump ----

BOOL SeqFillTrackQueues(CStream* pClip, LONG lStart, LONG lEnd) {
  // Returns TRUE when the clip has nothing left to give, also when it has no track or its queues
  // cannot be made. The play cursor, not lStart, decides where reading begins.
  CTrack* pTrack = pClip->GetTrack();
  CMidiEventQueue* in = nullptr;
  if (!pTrack || !SeqGetTrackQueues(pTrack->m_nNumber, &in, nullptr)) return TRUE;
  BOOL audio = pTrack->IsAudioTrack();
  BOOL silent = pTrack->IsSilent();
  LONG off = pTrack->m_nTimePlus;
  int port = audio ? 0 : pTrack->m_nPort;
  CStream::ReadGuard guard;
  int n = pClip->GetEventCount();
  int i = pClip->m_nPlayCursor;
  if (i < 0) i = 0;
  CEvent copy;
  for (; i < n; i++) {
    LONG t;
    const CEvent* ev = pClip->GetEventRef(i, &t);
    LONGLONG at = (LONGLONG)t + off;
    // Events are in time order, so the first one at or past the end stops the loop. With an offset
    // of 30, an event at 100 plays at 130; a window ending at 130 leaves it, and the cursor, for
    // the next fill.
    if (at >= lEnd) break;
    (void)lStart;
    int type = ev->GetType();
    if (type == CEvent::MCIcmd || type == CEvent::SysxBank) {
      // These events bypass the queues, so a silent track has to be checked here. Its other events
      // are queued as usual; SeqPump tells the core which tracks are silent.
      if (!silent) SeqQueueEventCommand((LONG)std::max<LONGLONG>(0, at), ev);
      continue;
    }
    TrackCopy(pTrack, *ev, (LONG)std::max<LONGLONG>(0, at), copy);
    SeqEventsToMfxQueue(in, copy, port);
  }
  pClip->m_nPlayCursor = i;
  return i >= n;
}

void SeqRunPlugInChains(LONG lStart, LONG lEnd) {
  CSeq* pSeq = g_ctx.pSeq;
  for (int q = 0; q < g_ctx.inQueues.GetCount(); q++) {
    int nTrack = g_ctx.inQueues.GetKeyAt(q);
    CMidiEventQueue* in = g_ctx.inQueues.GetValueAt(q);
    CTrack* pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr;
    if (pTrack && !pTrack->IsAudioTrack() && g_pfnChain) {
      CMidiEventQueue* result = in;
      g_pfnChain(pTrack, lStart, lEnd, &result);
      if (result && result != in) {
        // The dictionary takes over the chain's reference to the new queue, and the old queue is
        // released here. The chain must therefore not release the queue it was given.
        g_ctx.inQueues.SetValueAt(q, result);
        in->Release();
        in = result;
      }
    }
    CMidiEventQueue* out = nullptr;
    if (!g_ctx.outQueues.Lookup(nTrack, &out)) continue;
    // Appends behind events still waiting from earlier windows.
    for (LONG i = 0; i < in->GetCount(); i++) out->Add(in->GetAt(i));
    in->RemoveAll();
    // Data made by plug-ins goes out through the delayed command queue.
    BOOL silent = pTrack ? pTrack->IsSilent() : TRUE;
    // The index stays put after a removal, because the next event moves into the freed place.
    for (LONG i = 0; i < out->GetCount();) {
      MfxEvent* e = out->GetAt(i);
      if (e->m_eType == MfxEvent::Sysx) {
        // Queued before the removal, since e points into the queue.
        if (!silent) SeqQueueDataCommand(e->m_lTime, e->m_byPort, out->GetBufferFactory(), e->m_hBuffer);
        out->RemoveAt(i, 1);
      } else {
        i++;
      }
    }
  }
}

void SeqScheduleOutput(SeqOutputBuffer* pBuf) {
  CSeq* pSeq = g_ctx.pSeq;
  Writer w{pBuf, 0};
  // Read whole by the core's IsOutputDrained on the thread that polls.
  std::atomic_ref<WORD>(pBuf->wCount).store(0, std::memory_order_relaxed);
  if (!pSeq) return;
  CTempoMap* tm = pSeq->GetTempoMap();
  CMeterKeyMap* mm = pSeq->GetMeterKeyMap();
  ISeqCore* core = SeqGetCore();
  LONG start = pBuf->lStart;
  int tpc = pSeq->m_nTicksPerClock;
  // At a start the tempo and meter in force are set in the core directly. The indices then point
  // past those entries, so the merge does not write them again.
  if (pBuf->wFirst) {
    int ti = std::max(0, tm->FindIndex(start));
    const CTempoEntry* te = tm->GetEntry(ti);
    int mi = std::max(0, mm->FindIndex(start));
    const CMeterEntry* me = mm->GetEntry(mi);
    if (core) {
      core->SetTimebase((DWORD)pSeq->m_nTimebase);
      core->SetTempo(te->nTempo);
      LONGLONG clock = te->nElapsed + (LONGLONG)CTempoMap::UsPerQuarter(te->nTempo) * (start - te->nTick);
      core->SetStartClock((DWORD)clock);
      core->SetBeatsPerMeasure((DWORD)me->nBeats);
      core->SetClocksPerBeat(tpc > 0 ? (DWORD)(me->nTicksPerBeat / tpc) : 24);
    }
    g_ctx.nTempoIndex = ti + 1;
    g_ctx.nMeterIndex = mi + 1;
  }
  if (pBuf->wLoop) {
    int ti = std::max(0, tm->FindIndex(start));
    int mi = std::max(0, mm->FindIndex(start));
    // After a jump back the core still has the tempo and meter of the loop's end, so those at its
    // start are written as events. The buffer is empty at this point, so room needs no check.
    w.Put(start, SEQEV_TEMPO, tm->GetEntry(ti)->nTempo & 0xFFFF, 0, nullptr, 0);
    w.Put(start, SEQEV_METER, MeterPayload(*mm->GetEntry(mi), tpc), 0, nullptr, 0);
    g_ctx.nTempoIndex = ti + 1;
    g_ctx.nMeterIndex = mi + 1;
  }
  int nq = g_ctx.outQueues.GetCount();
  if ((int)g_readPos.size() < nq) g_readPos.resize(nq + 16);
  for (int q = 0; q < nq; q++) g_readPos[q] = 0;
  // What the last buffer could not hold goes first, at its own time (the
  // core plays it as soon as this buffer begins).
  LONG c = (pBuf->wFirst || pBuf->wLoop) ? start : std::min(start, g_ctx.lCarry);
  g_ctx.lCarry = INT_MAX;
  BOOL full = FALSE;
  // Each pass writes everything due at time c and finds the earliest later time, which becomes the
  // next c. Tempo comes first, then meter, then the tracks, so at equal times a tempo change
  // precedes the notes.
  for (;;) {
    LONG next = INT_MAX;
    while (g_ctx.nTempoIndex < tm->GetCount() && tm->GetEntry(g_ctx.nTempoIndex)->nTick <= c) {
      // Stops before the index moves on, so the entry is written in the next buffer.
      if (!w.Room(1)) { full = TRUE; break; }
      w.Put(c, SEQEV_TEMPO, tm->GetEntry(g_ctx.nTempoIndex)->nTempo & 0xFFFF, 0, nullptr, 0);
      g_ctx.nTempoIndex++;
    }
    if (!full && g_ctx.nTempoIndex < tm->GetCount()) next = std::min(next, tm->GetEntry(g_ctx.nTempoIndex)->nTick);
    while (!full && g_ctx.nMeterIndex < mm->GetCount() && mm->GetEntry(g_ctx.nMeterIndex)->nTick <= c) {
      if (!w.Room(1)) { full = TRUE; break; }
      w.Put(c, SEQEV_METER, MeterPayload(*mm->GetEntry(g_ctx.nMeterIndex), tpc), 0, nullptr, 0);
      g_ctx.nMeterIndex++;
    }
    if (!full && g_ctx.nMeterIndex < mm->GetCount()) next = std::min(next, mm->GetEntry(g_ctx.nMeterIndex)->nTick);
    for (int q = 0; q < nq && !full; q++) {
      int nTrack = g_ctx.outQueues.GetKeyAt(q);
      CTrack* pTrack = pSeq->GetTrack(nTrack);
      if (!pTrack) continue;
      CMidiEventQueue* out = g_ctx.outQueues.GetValueAt(q);
      BOOL audio = pTrack->IsAudioTrack();
      LONG& r = g_readPos[q];
      LONG cnt = out->GetCount();
      while (r < cnt) {
        const MfxEvent* e = out->GetAt(r);
        LONG et = e->m_lTime;   // the record is packed: read by value
        if (et > c) {
          // Relies on each queue being in time order: nothing behind this event can be due.
          next = std::min(next, et);
          break;
        }
        if (et == c) {
          int k = SlotsFor(*e, audio);
          // The read position stays on the event that did not fit, so it remains queued.
          if (!w.Room(k)) { full = TRUE; break; }
          if (k) WriteEvent(w, c, nTrack, *e, audio);
        }
        r++;   // written, or late (before the current time): dropped
      }
    }
    if (full) {
      // The rest waits for the next buffer. A buffer never ends where it
      // starts: the core would have to pass two buffers at once.
      pBuf->lEnd = c > pBuf->lStart ? c : pBuf->lStart + 1;
      // A window that was to be the last no longer is, since its remainder has still to be played.
      pBuf->wEnd = 0;
      g_ctx.lCarry = c;
      break;
    }
    if (next == INT_MAX) break;
    c = next;
    // The end is exclusive: an event exactly at lEnd belongs to the next buffer.
    if (c >= pBuf->lEnd) break;
  }
  // Removes only what was written or dropped, in one step per queue, so read positions stay valid
  // during the merge.
  for (int q = 0; q < nq; q++)
    if (g_readPos[q]) g_ctx.outQueues.GetValueAt(q)->RemoveAt(0, g_readPos[q]);
  std::atomic_ref<WORD>(pBuf->wCount).store((WORD)w.n, std::memory_order_relaxed);
}

BOOL SeqPump(SeqOutputBuffer* pBuf) {
  CSeq* pSeq = SeqGetPlaySong();
  if (!pBuf || !pSeq) return FALSE;
  LONG start = pBuf->lStart;
  ISeqCore* core = SeqGetCore();
  // Must come before the fill, which skips every clip below the first live index.
  if (g_bStreamsChanged) {
    SeqSortStreams();
    SeqFindFirstLive(start);
  }
  if (pBuf->wFirst) {
    g_ctx.pSeq = pSeq;
    SeqDeleteTrackQueues();
    SeqEmptyStreamList();
    SeqNotifyPlugIns(SEQNOTIFY_START, pSeq->m_nNow, 0);
    // Settings are sent only when playing from the top or from a moved position, not when it
    // resumes where it stopped.
    BOOL opening = start == 0 || pSeq->m_bNowChanged;
    for (int i = 0; i < pSeq->m_Tracks.GetCount(); i++) {
      CTrack* pTrack = pSeq->m_Tracks.GetValueAt(i);
      if (pTrack->m_bArchive) continue;
      for (int k = 0; k < pTrack->GetClipCount(); k++) {
        CStream* pClip = pTrack->GetClip(k);
        // Added unsorted, because one sort after all tracks is enough.
        SeqAddStream(pClip, CursorTick(pClip, start), FALSE);
      }
      if (core) core->SetTrackState(pTrack->m_nNumber, pTrack->IsSilent(), pTrack->m_nKeyPlus, pTrack->m_nVelPlus);
      if (!pTrack->IsSilent() && opening) SendOpeningSettings(pTrack);
    }
    SeqRecordListTakes(start);
    SeqSortStreams();
    SeqFindFirstLive(start);
    g_ctx.lFilledTo = start;
    if (pSeq->m_MidiOut.bChase && opening) SeqChase(start);
    // Cleared only now, after the settings and the chase have both depended on it.
    pSeq->m_bNowChanged = FALSE;
  }
  if (pBuf->wLoop) {
    // The queues may hold events read ahead from past the loop end, which must not play after the
    // jump. The factories are reset last, once no queued event refers to their buffers.
    for (int i = 0; i < g_ctx.inQueues.GetCount(); i++) {
      g_ctx.inQueues.GetValueAt(i)->RemoveAll();
      g_ctx.outQueues.GetValueAt(i)->RemoveAll();
      g_ctx.inQueues.GetValueAt(i)->GetBufferFactory()->Reset();
    }
    SeqNotifyPlugIns(SEQNOTIFY_LOOP, pSeq->m_Shuttle.nStart, pSeq->m_Shuttle.nEnd);
    {
      CCritSecLock lock(SeqGetStreamLock());
      for (CStream* s : g_streams) s->m_nPlayCursor = s->FindFirstAtOrAfter(CursorTick(s, start));
    }
    SeqFindFirstLive(start);
    // Without this the fill mark would still stand near the loop end, and nothing would be read
    // for the repeat.
    g_ctx.lFilledTo = start;
    if (pSeq->m_MidiOut.bChase) SeqChase(start);
  }
  // The queues run up to four quarter notes ahead of the buffers, so that
  // plug-ins see a little of what comes.
  LONG ahead = 4 * pSeq->m_nTimebase;
  LONG fs = (pBuf->wFirst || pBuf->wLoop) ? start : start + ahead;
  // The last window before an end or a loop reads nothing beyond it.
  LONG fe = pBuf->wEnd ? pBuf->lEnd : pBuf->lEnd + ahead;
  // After a cut buffer the next window overlaps what is already queued; starting at the mark
  // leaves that part out.
  fs = std::max(fs, g_ctx.lFilledTo);
  if (fe > fs) {
    // Held only for this block, so it is released before the play lock is taken.
    CCritSecLock lock(SeqGetStreamLock());
    for (int i = g_nFirstLive; i < (int)g_streams.size(); i++)
      if (SeqFillTrackQueues(g_streams[i], fs, fe) && i == g_nFirstLive) g_nFirstLive++;
    g_ctx.lFilledTo = fe;
  }
  // SeqAllOutputQueuesEmpty takes the same lock, so it cannot see the queues halfway through being
  // filled or emptied.
  CCritSecLock lock(SeqGetPlayLock());
  SeqRunPlugInChains(start, pBuf->lEnd);
  SeqScheduleOutput(pBuf);
  return TRUE;
}
