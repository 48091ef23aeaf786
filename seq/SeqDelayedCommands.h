// The delayed command queue: the song's MCI commands and system-exclusive
// bank references, and the system-exclusive data of MIDI plug-ins, held
// until the song reaches their time. A binary min-heap on the time of at most
// 127 entries, under the delayed-command lock.
//
// Nothing is dropped silently: a system-exclusive command that finds the
// queue full waits for room when the play thread queues it (the user
// interface's poll keeps running the due entries), and any command that
// still finds no room is refused with FALSE and counted.
#pragma once

#include "win32/Win32Types.h"

class CEvent;
class IMfxBufferFactory;

constexpr int SEQ_DELAYED_COMMANDS = 127;

// pEvent stays the song's; it must live until the entry has run or gone.
BOOL SeqQueueEventCommand(LONG lTick, const CEvent* pEvent);
// Takes one reference on the factory, released when the entry goes.
BOOL SeqQueueDataCommand(LONG lTick, int nPort, IMfxBufferFactory* pFactory, DWORD hData);
void SeqRunDueCommands(LONG lTick);
void SeqRunAllCommands();
void SeqDiscardCommands();
int SeqGetDelayedCommandCount();
// Commands refused since the process started because the queue was full.
int SeqGetRefusedCommandCount();
// Marks the calling thread as one that may wait for room (the play thread).
void SeqSetMayWaitForCommandRoom(BOOL bMay);
