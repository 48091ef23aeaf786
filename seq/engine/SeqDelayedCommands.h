// The delayed command queue: the song's MCI commands and system-exclusive
// bank references, and the system-exclusive data of MIDI plug-ins, held
// until their time comes. A binary min-heap on the time of at most 127
// entries. Every access holds the delayed-command lock.
//
// Nothing is dropped silently: a system-exclusive command (plug-in data or a
// bank reference) that the play thread queues while the queue is full waits
// for room, which the user interface's poll makes as it runs what is due;
// what still finds no room is refused with FALSE and counted.
#pragma once

#include "MfxEvent.h"
#include "win32/Win32Types.h"

class CEvent;

enum { SEQ_DELAYED_COMMANDS = 127 };

// A song event (MCI command or bank reference) owned by the song. FALSE when
// the queue is full (the entry is refused).
BOOL SeqQueueEventCommand(LONG lTick, const CEvent* pEvent);
// A copy of an event that the queue keeps until the entry goes (for sends
// whose event may not outlive them).
BOOL SeqQueueEventCopyCommand(LONG lTick, const CEvent& rec);
// Plug-in data: sent as system-exclusive data to the port's device. Takes a
// reference on the factory, released when the entry goes however it goes.
BOOL SeqQueueDataCommand(LONG lTick, int nPort, IMfxBufferFactory* pFactory, MFX_HBUFFER hData);

// Runs and removes every entry due at or before the tick, earliest first.
void SeqRunDueCommands(LONG lTick);
// Runs and removes every entry in time order.
void SeqRunAllCommands();
// Removes every entry without running it.
void SeqDiscardCommands();
int SeqGetDelayedCommandCount();

// Commands refused since the process started because the queue was full.
int SeqGetRefusedCommandCount();
// Marks the calling thread as one that may wait for room (the play thread).
void SeqSetMayWaitForCommandRoom(BOOL bMay);
