// The player: walks the engine's two play-out buffers and sends each event
// at its song time, through the per-track state and filters; keeps the heap
// of pending note-offs, the list of delayed outputs, the loop and the input
// ring. It is also the core's clock as the audio engine reads it.
#pragma once

#include "CAudCoreAdvise.h"
#include "CAudTimeMaster.h"
#include "CRelaxed.h"
#include "CSeqTrackFilter.h"
#include "SeqCoreShared.h"

struct SeqCoreClient;
class CSyncSource;

class CSeqPlayer : public CAudTimeMaster {
public:
  explicit CSeqPlayer(SeqCoreClient* client) : m_client(client) {}
  ~CSeqPlayer();
  CSeqPlayer(const CSeqPlayer&) = delete;
  CSeqPlayer& operator=(const CSeqPlayer&) = delete;

  bool AllocateBuffers();
  SeqOutputBuffer* Buffer(DWORD handle) const;

  // Called by the source with the ticks since its previous call; the ticks
  // until it wants to be called again (at least 1).
  LONG Step(LONG elapsed, BOOL running);
  BOOL Locate(LONG ticks);
  BOOL IsDrained() const;
  void FlushNoteOffs();

  CSeqTrackFilter* Track(int track);   // made on first use; null for a bad number or no memory
  void SetLoop(BOOL on, LONG start, LONG end);

  void QueueDelayed(int count, const SeqOutputEvent* events);
  void CountDownDelayed(DWORD periodMs);

  // The input ring: an entry stamped from its arrival time (PutStamped) or
  // at a given song time. A full ring drops the new entry and counts it.
  void PutStamped(DWORD msg, DWORD timeMs);
  void PutInput(LONG time, DWORD msg);
  CRelaxed<DWORD> m_ringDrops = 0;

  // CAudTimeMaster
  DWORD GetClockCount() override;
  DWORD GetClockPeriod() override;
  DWORD GetClocksPerSec() override;
  DWORD GetSampleTime() override { return 0; }
  DWORD GetAbsoluteMsecTime() override { return 0; }

  CRelaxed<CSyncSource*> m_source = nullptr;
  CRelaxed<LONG> m_inputTime = 0;
  CRelaxed<LONG> m_countIn = 0;
  // Shared with the engine, which reads and writes its fields as whole
  // atomic values: aligned for that, whatever the block's packing.
  alignas(8) SeqBufferControl m_control = {};
  SeqInputRing m_ring = {};
  std::atomic<CSeqTrackFilter*> m_tracks[256] = {};   // made by client threads, read by the timer
  CRelaxed<CAudCoreAdvise*> m_audioAdvise = nullptr;
  CRelaxed<BOOL> m_audioStartAdvise = 0;
  CRelaxed<BOOL> m_jumpPending = 0;
  CRelaxed<LONG> m_jumpTime = 0;

  CRelaxed<BOOL> m_loopOn = 0;
  CRelaxed<LONG> m_loopStart = 0;
  CRelaxed<LONG> m_loopEnd1 = 1;
  CRelaxed<BOOL> m_shortLoop = 0;

private:
  struct CNoteOff {
    LONG time;
    HMIDIOUT out;
    WORD msg;
  };
  void PlayEvent(const SeqOutputEvent& ev);
  void PushNoteOff(LONG time, HMIDIOUT out, WORD msg);
  void PopNoteOff();
  bool SwitchBuffers(WORD active, LONG* nextStart);   // true when it made a loop jump

  SeqCoreClient* m_client;
  SeqOutputBuffer* m_bufA = nullptr;
  SeqOutputBuffer* m_bufB = nullptr;
  CNoteOff m_heap[256] = {};   // slots 1..m_heapCount form a min-heap by time
  CRelaxed<int> m_heapCount = 0;   // read whole by IsDrained on client threads
  alignas(8) SeqOutputEvent m_delayed[512] = {};   // the times are atomic owner flags (QueueDelayed)
  CRelaxed<int> m_delayedInUse = 0;
};
