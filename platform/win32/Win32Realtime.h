// Real-time scheduling of a thread on Linux: SCHED_FIFO where the process may
// set it itself (root, or a user whose rtprio limit allows it), else asked of
// RTKit over the system bus, as the desktop's audio programs do. When both
// refuse, the thread keeps ordinary scheduling; the first refusal is written
// to the log (standard error) once, and stays readable for the program's own
// reports, with what the user can do about it.
#pragma once

#include <sys/types.h>

#include "Win32Types.h"

enum FmRealtimeState {
  FM_RT_NOT_ASKED = 0,   // no thread has asked yet
  FM_RT_GRANTED = 1,     // the last request was granted (directly or by RTKit)
  FM_RT_REFUSED = 2,     // the last request was refused: ordinary scheduling
};

// Makes the thread (its pthread and kernel thread id) real-time at the given
// SCHED_FIFO priority (1..99; RTKit may grant less). FALSE when refused.
BOOL FmMakeThreadRealtime(unsigned long pthread, pid_t tid, int priority);
FmRealtimeState FmGetRealtimeState();
// How real-time priority was granted ("SCHED_FIFO", "RTKit"), or, after a
// refusal, the notice for the user with the remedy. Empty before any request.
LPCSTR FmRealtimeText();
