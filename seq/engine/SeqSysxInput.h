// The engine's side of the timing core's system-exclusive input and echo
// queues: incoming messages are collected into buffers of 255 bytes per
// input port ("SysxRecordBuffers" of VNXSEQ.INI, at least 2), and echoed to
// the outputs when "SysxEchoEnabled" asks for it. The input thread's poll
// takes one completed message for each system-exclusive mark of the input
// ring: it is recorded while playing and recording and then handed to the
// input monitor's observers.
//
// The queues and the poll are serialised by the system-exclusive lock. The
// queues are open from engine open to engine close, closed around every
// change of the ports and of these options.
#pragma once

#include "win32/Win32Types.h"

// At engine open: reads the options, opens the input and the echo queue.
void SeqInitSysx();
// At engine close (and when open fails).
void SeqCloseSysx();
void SeqOpenSysxInput();
void SeqCloseSysxInput();
void SeqOpenSysxEcho();
void SeqCloseSysxEcho();
void SeqSetSysxRecordEnabled(BOOL bOn);
void SeqSetSysxEchoEnabled(BOOL bOn);
void SeqSetSysxRecordBuffers(int nBuffers);
BOOL SeqGetSysxRecordEnabled();
BOOL SeqGetSysxEchoEnabled();
int SeqGetSysxRecordBuffers();
BOOL SeqIsSysxInputOpen();
// One completed message from the input queue, at the mark's time (ticks).
void SeqPollSysxInput(LONG lTime);
