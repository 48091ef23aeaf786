// The engine's system-exclusive input and echo queues in the timing core.
// Complete incoming messages wait in the input queue until the input
// processing takes them (SeqPollSysxInput); with echo on, the core also sends
// each one on to the output ports. Both queues are open from engine open to
// engine close and are closed around every change of the ports or options.
#pragma once

#include "win32/Win32Types.h"

// The most system-exclusive buffers a port gets (255 bytes each): the
// queues hold ports x buffers entries, which must stay a sound allocation.
constexpr int SEQ_SYSX_MAX_BUFFERS = 4096;

// At engine open: reads SysxRecordEnabled (1), SysxRecordBuffers (128, at
// least 2, at most SEQ_SYSX_MAX_BUFFERS) and SysxEchoEnabled (0), then opens
// both queues.
void SeqInitSysx();
// At engine close: closes both queues.
void SeqCloseSysx();

void SeqOpenSysxInput();
void SeqCloseSysxInput();
void SeqOpenSysxEcho();
void SeqCloseSysxEcho();
BOOL SeqIsSysxInputOpen();

// Each closes the queue it concerns, stores the value, reopens the queue and
// writes the option when the value changes.
void SeqSetSysxRecordEnabled(BOOL bOn);
void SeqSetSysxEchoEnabled(BOOL bOn);
void SeqSetSysxRecordBuffers(int nBuffers);   // kept within 2..SEQ_SYSX_MAX_BUFFERS
BOOL SeqGetSysxRecordEnabled();
BOOL SeqGetSysxEchoEnabled();
int SeqGetSysxRecordBuffers();

// Takes one completed message from the input queue into pBuf (at least 255
// bytes); its length, 0 when none waits or the queue is closed.
WORD SeqPollSysxInput(BYTE* pBuf, WORD cbBuf);
