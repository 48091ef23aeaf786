// The tracks a track command works on: the selected tracks, or, when none
// is selected, one number (-1: the document's current track), made in the
// command's snapshot when the song lacks it.
#pragma once

#include "win32/Win32Types.h"

class CCommand;
class CDuperSwapper;
class CTrkEvtSelection;
class IForEachTrack;

BOOL SelectionHoldsTracks(CTrkEvtSelection* pSel);
// The number a command without selected tracks works on.
int TargetTrackOf(CTrkEvtSelection* pSel, int nTrack);
// The one target track into the snapshot (the selection's own snapshot
// covers selected tracks); TRUE when there is nothing to copy.
BOOL SnapshotTargetTrack(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot, int nTrack);
// Each target track to the callback; FALSE when a track cannot be made or
// the callback stops.
BOOL ForEachTargetTrack(CCommand* pCmd, IForEachTrack* pFn, CTrkEvtSelection* pSel, int nTrack);

// A script's port onto the outputs there are: p >= 0 a MIDI port folded
// onto the nMidi ports, p < 0 audio output -1 - p folded onto the nAudio
// outputs; FALSE when the kind it names has none.
BOOL FoldPortOntoOutputs(int nPort, int nMidi, int nAudio, int* pOut);
