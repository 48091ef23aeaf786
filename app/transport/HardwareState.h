// The devices hold one song's state at a time (its patch cache, its banks,
// the audio engine's project). A song's state is sent when it is about to
// play, and three seconds after the user settles on its window, so that
// quick window switches send nothing. Main thread only (timer messages).
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

// Sends at once, unless the transport runs or the document was the last sent.
void SendHardwareState(CTarvelinDoc* pDoc);
// Every timer of the main frame: 1 (500 ms) watches the active song, 2 sends.
void OnHardwareStateTimer(UINT_PTR nId);
void ForgetHardwareStateDocument(CTarvelinDoc* pDoc);
void StartHardwareStateTimer(UINT nMs);
void StopHardwareStateTimer();

// For checks: the sends so far, the document waiting and timer 2's period
// (0 when it does not run).
int GetHardwareStateSendCount();
CTarvelinDoc* GetHardwareStateWaitingDocument();
UINT GetHardwareStateTimerPeriod();
