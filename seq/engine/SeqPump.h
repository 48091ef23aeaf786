// The playback pump: one window of song time at a time, the events of every
// clip that plays go into per-track queues, through each track's MIDI
// plug-in chain (a track without one plays straight through), and merged
// with the tempo and meter changes into one play-out buffer.
//
// The play-out buffer holds at most 4094 events. A window (or a chase) that
// makes more is cut: the buffer ends at the time of the first event that did
// not fit, and the rest stay queued, in order, for the next buffer.
//
// One pump at a time: on the user-interface thread for the first window of
// a start (the play thread is suspended then), on the play thread after.
#pragma once

#include <vector>

#include "CDict.h"
#include "SeqCoreShared.h"
#include "win32/Win32Types.h"

class CSeq;
class CTrack;
class CStream;
class CEvent;
class CMidiEventQueue;

struct SeqPlayContext {
  CSeq* pSeq = nullptr;
  CDict<int, CMidiEventQueue*> inQueues;   // per track: taken from the clips, before plug-ins
  CDict<int, CMidiEventQueue*> outQueues;  // per track: after plug-ins, waiting for their time
  int nTempoIndex = 0;                     // next tempo-map entry to write
  int nMeterIndex = 0;                     // next meter-map entry to write
  // Every clip event before this tick is in the queues (or was written): a
  // buffer cut short never queues the same events twice.
  LONG lFilledTo = 0;
  // Where the last buffer was cut because it was full (INT_MAX: it was not).
  LONG lCarry = 0x7FFFFFFF;
};
SeqPlayContext* SeqGetPlayContext();

BOOL SeqPump(SeqOutputBuffer* pBuf);
BOOL SeqFillTrackQueues(CStream* pClip, LONG lStart, LONG lEnd);
void SeqRunPlugInChains(LONG lStart, LONG lEnd);
void SeqScheduleOutput(SeqOutputBuffer* pBuf);
enum { SEQNOTIFY_START = 0, SEQNOTIFY_LOOP = 1, SEQNOTIFY_STOP = 2 };
void SeqNotifyPlugIns(int nWhat, LONG t1, LONG t2);
// One event into a track's input queue at a tick, as the fill puts it.
BOOL SeqQueueTrackEvent(CTrack* pTrack, LONG lTick, const CEvent& rec);
BOOL SeqGetTrackQueues(int nTrack, CMidiEventQueue** ppIn, CMidiEventQueue** ppOut);
void SeqDeleteTrackQueues();
BOOL SeqAllOutputQueuesEmpty();

// The plug-in host runs a MIDI track's chain over its input queue; it may
// replace the queue (the final one of the chain). Without a host, or for a
// track without a chain, the queue plays straight through.
typedef void (*SEQRUNCHAINPROC)(CTrack* pTrack, LONG lStart, LONG lEnd, CMidiEventQueue** ppQueue);
void SeqSetPlugInChainProc(SEQRUNCHAINPROC pfn);
typedef void (*SEQNOTIFYPROC)(int nWhat, LONG t1, LONG t2);
void SeqSetPlugInNotifyProc(SEQNOTIFYPROC pfn);

// The stream list: the clips that take part, by start time, each with its
// play cursor; clips before the first live index are exhausted. Under the
// stream lock.
void SeqAddStream(CStream* pClip, LONG lTick, BOOL bSorted);
void SeqRemoveStream(CStream* pClip);
void SeqSortStreams();
// A listed clip's start moved (a recording take got its first event): the
// next pump sorts the list again.
void SeqMarkStreamsChanged();
void SeqFindFirstLive(LONG lTick);
void SeqEmptyStreamList();
// TRUE when every listed clip is exhausted.
BOOL SeqAllStreamsExhausted();
const std::vector<CStream*>& SeqGetStreamList();
