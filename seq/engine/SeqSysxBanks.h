// Sending a system-exclusive bank in paced packets and receiving one from an
// instrument's dump (CSysxBank::Send and CSysxBank::Receive).
//
// A send runs on the caller's thread (the user interface, the delayed
// command thread for bank events, the play preparation) and blocks while
// the core sends each packet; the waits between packets are sleeps of a few
// milliseconds during which the progress object is asked again, so a send
// from the user interface keeps answering and can be cancelled. The time
// the last packet's send returned is shared by every bank of the process.
#pragma once

#include "win32/Win32Types.h"

class CSysxBank;
class ISysxSend;
class ISysxReceive;

int SeqSendSysxBank(CSysxBank* pBank, ISysxSend* pProgress);
int SeqReceiveSysxBank(CSysxBank* pBank, ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength);
// Reads the three send options again (they are read once, on first use).
void SeqReloadSysxSendOptions();
