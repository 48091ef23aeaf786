/*
 * Drains the core's input ring and hands each entry on: to the recorder, to the monitor's
 * observers and, gathered in one queue per pass, to the plug-ins of the live-input track, whose
 * result goes back to the core as delayed output. SeqInstallInputProcessing hooks the pass and a
 * pulse into the input thread. The live track's number is guarded by the host-value lock, which
 * the plug-in part holds from reading it until its output is queued.
 */
#include "SeqInput.h"

#include <algorithm>
#include <atomic>

#include "CEvent.h"
#include "CMidiDataQueue.h"
#include "CMidiEcho.h"
#include "CMidiInputMonitor.h"
#include "CMidiOutDev.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineLocks.h"
#include "SeqEngineOpen.h"
#include "SeqRecord.h"
#include "SeqSysxInput.h"
#include "SeqThreads.h"
#include "win32/Win32Sync.h"

namespace {

int g_nLiveTrack = -1;   // under the host-value lock
std::atomic<SEQLIVECHAINPROC> g_pfnLiveChain{nullptr};
std::atomic<int> g_nLoopPasses{0};

// The input thread's queues, kept between passes so that a pass allocates
// only when input outgrows them.
CMidiDataQueue& PassQueue() {
  static CMidiDataQueue s_q;
  return s_q;
}
// Two queues, since each plug-in reads one and writes the other and the host then swaps the
// pointers.
CMidiDataQueue& PlugInQueueA() {
  static CMidiDataQueue s_q;
  return s_q;
}
CMidiDataQueue& PlugInQueueB() {
  static CMidiDataQueue s_q;
  return s_q;
}
SeqOutputEvent g_out[SEQ_INPUT_ENTRIES];

BOOL InPunch(LONG t) {
  return !g_SeqEngine.bAutoPunch || (g_SeqEngine.lPunchIn <= t && t <= g_SeqEngine.lPunchOut);
}

// A controller of the echo's excluded channel is neither echoed nor recorded.
BOOL Excluded(DWORD dwMsg) {
  if ((dwMsg & 0xF0) != 0xB0) return FALSE;
  CSeq* s = SeqGetPlaySong();
  return s && s->m_Echo.m_nExcludedChannel >= 0 && (LONG)(dwMsg & 0x0F) == s->m_Echo.m_nExcludedChannel;
}

// One completed system-exclusive message for a mark of the ring: recorded
// while playing and recording when it is whole, then offered to the input
// observers, whole or not.
BYTE g_sysxMessage[256];
void PollSysx(LONG lTime, int nDevice) {
  WORD n = SeqPollSysxInput(g_sysxMessage, sizeof g_sysxMessage);
  if (!n) return;
  if (g_SeqEngine.bPlaying && g_SeqEngine.bRecording && g_sysxMessage[0] == 0xF0 && g_sysxMessage[n - 1] == 0xF7)
    SeqRecordSysxData(lTime, g_sysxMessage, n);
  CMidiInputMonitor::DeliverSysx(g_sysxMessage, n, nDevice);
}

// Runs the plug-ins with an empty queue, so that they can give output when no input has arrived.
void Pulse() {
  CMidiDataQueue& q = PassQueue();
  q.RemoveAll();
  SeqPlugInLiveInput(&q, 0);
}

}  // namespace

void SeqInstallInputProcessing() {
  SeqSetInputProc(SeqProcessInput);
  SeqSetInputPulseProc(Pulse);
}

// Unpacks a message with the status in its low byte: 0x00643C90 gives a note on channel 0 with key
// 0x3C = 60 and velocity 0x64 = 100. On FALSE, out is left untouched.
BOOL SeqMakeInputEvent(DWORD dwMsg, LONG lTime, WORD wNoteDuration, CEvent& out) {
  int status = (int)(dwMsg & 0xFF), d1 = (int)((dwMsg >> 8) & 0x7F), d2 = (int)((dwMsg >> 16) & 0x7F);
  int ch = status & 0x0F;
  DWORD t = (DWORD)std::clamp<LONG>(lTime, 0, CEvent::MaxTime);
  switch (status & 0xF0) {
    case 0x90:
      // A note-on with velocity 0 is a note-off in MIDI.
      if (d2 == 0) return FALSE;
      out.Init(CEvent::Note | ch, t);
      out.SetKey(d1);
      out.SetVelocity(d2);
      out.SetNoteDuration(wNoteDuration);
      return TRUE;
    case 0xA0:
    case 0xB0:
      out.InitChannel((status & 0xF0) | ch, d1, d2);
      out.SetTime(t);
      return TRUE;
    case 0xC0:
      out.Init(CEvent::Patch | ch, t);
      out.SetByte(4, (BYTE)d1);
      out.SetByte(5, 0);
      out.SetBank(0xFFFF);
      return TRUE;
    case 0xD0:
      out.Init(CEvent::ChanAft | ch, t);
      out.SetValue(d1);
      return TRUE;
    case 0xE0:
      out.Init(CEvent::Wheel | ch, t);
      out.SetByte(4, (BYTE)d1);
      out.SetByte(5, (BYTE)d2);
      return TRUE;
    default:
      return FALSE;
  }
}

// This side is the ring's reader: the acquire load of the write index makes the entries before it
// visible, and the release store of the read index gives a slot back.
void SeqProcessInput(SeqInputRing* pRing) {
  if (!pRing) return;
  LONG earliest = 0x7FFFFFFF;
  CMidiDataQueue& q = PassQueue();
  q.RemoveAll();
  std::atomic_ref<WORD> write(pRing->wWrite), read(pRing->wRead);
  WORD r = read.load(std::memory_order_relaxed);
  while (r != write.load(std::memory_order_acquire)) {
    // Copied before the read index moves on, because the slot may be written again after that.
    SeqInputEntry e = pRing->entries[r];
    r = (WORD)((r + 1) % SEQ_INPUT_ENTRIES);
    read.store(r, std::memory_order_release);
    earliest = std::min(earliest, e.lTime);
    const int device = SeqInputDevice(e.dwMsg);
    switch (SeqInputKind(e.dwMsg)) {
      case 1:
        g_nLoopPasses++;
        {
          // Recording reads the count when it makes a take.
          CCritSecLock lock(SeqGetStreamLock());
          SeqCountRecordLoopPoint();
        }
        if (g_SeqEngine.bRecording) SeqRecordNextPass(e.lTime);
        break;
      case 2:
        PollSysx(e.lTime, device);
        break;
      default: {
        const DWORD msg = SeqInputShortMsg(e.dwMsg);
        // Queued whatever the recording state: the punch range and the excluded channel limit only
        // what is recorded here.
        MfxData d{e.lTime, msg};
        q.Add(&d);
        if (g_SeqEngine.bPlaying && g_SeqEngine.bRecording && InPunch(e.lTime) && !Excluded(msg))
          SeqRecordInputEvent(e.lTime, msg);
        CMidiInputMonitor::Deliver(msg, device);
        break;
      }
    }
  }
  if (q.GetCount()) SeqPlugInLiveInput(&q, earliest);
}

void SeqPlugInLiveInput(CMidiDataQueue* pQueue, LONG lBaseTick) {
  CCritSecLock lock(SeqGetHostValueLock());
  CSeq* pSeq = SeqGetPlaySong();
  SEQLIVECHAINPROC chain = g_pfnLiveChain.load();
  if (!pSeq || !pQueue || !chain) return;
  CTrack* pTrack = pSeq->GetTrack(g_nLiveTrack);
  if (!pTrack || pTrack->IsAudioTrack()) return;
  CMidiDataQueue* in = &PlugInQueueA();
  CMidiDataQueue* out = &PlugInQueueB();
  in->RemoveAll();
  out->RemoveAll();
  // Works on copies, so the caller's queue keeps its events. The track's channel replaces the
  // message's own: with channel 3, 0x00643C90 becomes 0x00643C93; a negative one leaves it.
  for (LONG i = 0; i < pQueue->GetCount(); i++) {
    MfxData d = *pQueue->GetAt(i);
    if (pTrack->m_nChannel >= 0) d.m_dwData = (d.m_dwData & ~0x0Fu) | (DWORD)(pTrack->m_nChannel & 0x0F);
    in->Add(&d);
  }
  // The chain swaps the two pointers, so the result is read through in afterwards. For a track
  // without plug-ins the host returns at once and the input goes out as it came.
  chain(pTrack, &in, &out);
  ISeqCore* core = SeqGetCore();
  CMidiOutDev* dev = SeqGetMidiOutPort(pTrack->m_nPort);
  HMIDIOUT h = dev ? dev->GetHandle() : nullptr;
  // Checked only after the chain, so the plug-ins get the input even when there is nowhere to send
  // it.
  if (!core || !h || !in->GetCount()) return;
  CTempoMap* tm = pSeq->GetTempoMap();
  LONG t0 = tm->TicksToSamples(lBaseTick, 1000);
  int n = 0;
  for (LONG i = 0; i < in->GetCount() && n < SEQ_INPUT_ENTRIES; i++) {
    MfxData d = *in->GetAt(i);
    SeqOutputEvent& ev = g_out[n++];
    // Times go out in milliseconds after the base tick: with the base at 500 ms, an event at 510
    // ms gets 10, and one at the base gets 1, the least delay used.
    ev.lTime = std::max<LONG>(1, tm->TicksToSamples(d.m_lTime, 1000) - t0);
    ev.Set(SEQEV_SHORT, d.m_dwData);
    ev.wTrack = (WORD)(pTrack->m_nNumber & 0xFFFF);
    ev.SetOut(h);
    ev.wDuration = 0;
  }
  core->QueueDelayedOutput(n, g_out);
}

// Waits for a plug-in pass under way on the input thread, so the track does not change in the
// middle of it.
void SeqSetPlugInHostValue(int nTrack) {
  CCritSecLock lock(SeqGetHostValueLock());
  g_nLiveTrack = nTrack;
}

int SeqGetPlugInHostValue() {
  CCritSecLock lock(SeqGetHostValueLock());
  return g_nLiveTrack;
}

void SeqSetLiveInputChainProc(SEQLIVECHAINPROC pfn) { g_pfnLiveChain = pfn; }
int SeqGetInputLoopPasses() { return g_nLoopPasses.load(); }
