// The engine's process-wide locks: recursive critical sections that exist
// before any engine code runs and live as long as the process.
//
// Order: a thread takes its own record's lock first; inside it the pump takes
// the stream lock, releases it, then takes the play lock; the delayed-command
// lock is taken inside the stream lock and inside the play lock; the input
// pass takes the host-value lock inside its thread lock.
#pragma once

#include "win32/Win32Sync.h"

// Plug-in chains and the writing of a play-out buffer; moving recording.
LPCRITICAL_SECTION SeqGetPlayLock();
// The list of clips being played.
LPCRITICAL_SECTION SeqGetStreamLock();
// The track whose plug-ins receive live input.
LPCRITICAL_SECTION SeqGetHostValueLock();
// The delayed command queue (MCI commands, system-exclusive sends).
LPCRITICAL_SECTION SeqGetDelayedCommandLock();
// The core's system-exclusive input and echo queues.
LPCRITICAL_SECTION SeqGetSysxLock();
