// The engine's two threads: the play thread keeps the timing core's play-out
// buffers filled, the input thread reads the core's input ring. Both sleep on
// an event the core sets and do nothing while suspended; both start
// suspended. The work of one pass is handed in by the transport (pump) and
// the input processing (input pass).
#pragma once

#include <atomic>

#include "SeqCoreShared.h"
#include "win32/Win32Sync.h"

// The flags are written and read by the thread and by the threads that
// control it: atomics.
struct SeqThreadRecord {
  HANDLE hThread = nullptr;
  std::atomic<BOOL> bStop{FALSE};
  CRITICAL_SECTION lock;            // held around one pass, and to suspend
  std::atomic<BOOL> bSuspended{TRUE};
  int nPriority = THREAD_PRIORITY_NORMAL;   // when resumed
  std::atomic<BOOL> bEndOfPlay{FALSE};  // play thread: a pump failed
  std::atomic<BOOL> bRunning{FALSE};    // the thread function has not returned
};

SeqThreadRecord* SeqGetPlayThreadRecord();
SeqThreadRecord* SeqGetInputThreadRecord();

// One pump of the current timer manager; FALSE ends the play (end-of-play
// flag). Called on the play thread under its record's lock while playing.
typedef BOOL (*SEQPUMPPROC)();
// One pass over the input ring (read index differs from write index).
typedef void (*SEQINPUTPROC)(SeqInputRing* pRing);
void SeqSetPumpProc(SEQPUMPPROC pfn);
void SeqSetInputProc(SEQINPUTPROC pfn);

// Open: pump period, play thread, input ring, input thread. Close: stops
// both threads (play first) and lets the transport forget its timer manager.
BOOL SeqTransportInit();
void SeqTransportClose();

BOOL SeqStartPlayThread();
BOOL SeqStartInputThread();
void SeqStopPlayThread();
void SeqStopInputThread();
void SeqSuspendPlayThread();
void SeqSuspendInputThread();
void SeqResumePlayThread();
void SeqResumeInputThread();

// The input ring as the engine reaches it; null while the transport is closed.
SeqInputRing* SeqGetInputRing();

// PumpDataMsec: one play-out window; values below 20 are taken as 20.
void SeqSetPumpPeriod(int nMsec);
void SeqSetPumpDataMsec(int nMsec);
int SeqGetPumpDataMsec();

// Threads of the engine that exist now (for checks that close ended them).
int SeqGetLiveThreadCount();

// The millisecond clock of the plug-in pulses: the performance counter in ms.
DWORD SeqMsecClock();
// While any plug-in asks for pulses, the input thread calls the pulse
// procedure every 500 ms (it passes an empty input queue through the
// live-input plug-ins); otherwise it sleeps until input arrives.
typedef void (*SEQPULSEPROC)();
void SeqSetInputPulseProc(SEQPULSEPROC pfn);
void SeqBeginInputPulses();
void SeqEndInputPulses();
