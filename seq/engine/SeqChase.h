// Chase: before playback starts in the middle of a song, or after a loop
// jump, the latest patch, wheel, controller (below 120), RPN, NRPN and, where
// the instrument uses notes as controllers, note of every port and channel
// before the start is sent at the start, through the tracks' queues.
#pragma once

#include "win32/Win32Types.h"

void SeqChase(LONG lTick);
// At tick 0: the controllers at or before 0 of audio clips at 0, at once.
void SeqSendAudioStartControllers();
