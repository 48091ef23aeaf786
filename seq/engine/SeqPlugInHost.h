// The MIDI plug-in host: the song's inserts by track number, and the three
// places where the engine runs a track's chain: each playback window (the
// pump, on the play thread under the play lock), the transport's start, loop
// and stop notifications, and live input with the input pulses (the input
// thread under its lock). A track without plug-ins plays straight through.
//
// Installed into the pump and the input path at engine open (with the
// component layer initialised), removed at close.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CTrack;
class CMidiFxChain;

void SeqInstallPlugInHost();
void SeqRemovePlugInHost();

// The chain of the track's insert when it exists and holds plug-ins
// (none is created here); null otherwise, and for audio tracks.
CMidiFxChain* SeqGetRunningChain(CTrack* pTrack);
