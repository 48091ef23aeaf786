// Input processing: one pass of the input thread over the timing core's
// input ring. Each short message is recorded when recording (within the
// punch range), handed to the input monitor's observers and collected for
// the MIDI plug-ins of the live-input track, whose output goes straight back
// out through the core. A loop marker starts the next recording pass; a
// system-exclusive marker has the system-exclusive poll take one message.
//
// Runs on the input thread under its record's lock; the plug-in part holds
// the host-value lock as well. The ring's read index is written only here.
#pragma once

#include "SeqCoreShared.h"
#include "win32/Win32Types.h"

class CEvent;
class CTrack;
class CMidiDataQueue;

// Installs the pass and the plug-in pulse into the input thread (at open).
void SeqInstallInputProcessing();

void SeqProcessInput(SeqInputRing* pRing);
// Passes the queue through the live-input track's plug-ins and sends what
// they give; base tick: the earliest input time of the queue.
void SeqPlugInLiveInput(CMidiDataQueue* pQueue, LONG lBaseTick);
void SeqSetPlugInHostValue(int nTrack);
int SeqGetPlugInHostValue();

// The plug-in host runs a track's chain over live input: each plug-in's
// OnInput from *ppIn into *ppOut, swapping the two after each; *ppIn holds
// the result. Without a host, live input passes through no plug-in.
typedef void (*SEQLIVECHAINPROC)(CTrack* pTrack, CMidiDataQueue** ppIn, CMidiDataQueue** ppOut);
void SeqSetLiveInputChainProc(SEQLIVECHAINPROC pfn);

// The song event of one short channel message at a time (key and channel
// aftertouch, wheel with its second byte limited to 7 bits, a plain
// controller, a patch event with the program, or a note with the duration):
// FALSE for a status outside 0x80..0xEF and for note-offs.
BOOL SeqMakeInputEvent(DWORD dwMsg, LONG lTime, WORD wNoteDuration, CEvent& out);

// The loop passes counted since recording began (for checks).
int SeqGetInputLoopPasses();
