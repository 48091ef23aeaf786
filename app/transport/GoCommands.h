// The main frame's Go commands (Now to a time, the selection's ends, the
// song's ends, the measures around Now) and the Solo bar's all-track
// switches. They act on the transport song: the engine's play song while
// the transport runs, else the active song. All on the main thread.
#pragma once

class CCmdTarget;
class CSeq;

// The start of the measure after the one holding the tick, and the start of
// the measure holding it (of the one before, when the tick is a measure's start).
long NextMeasureStart(const CSeq* pSeq, long nTick);
long PreviousMeasureStart(const CSeq* pSeq, long nTick);

// Installs the commands and their update handlers into the frame's map.
void InstallGoCommands(CCmdTarget* pFrame);
