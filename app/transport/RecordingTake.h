// What becomes of a recording when the transport stops: the engine's takes
// are named, split by channel onto the armed tracks, dropped where they must
// not stay, spread onto new tracks for loop passes, and what an overwrite
// replaced is cut out, all as one "Recording" step of the undo history.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CStream;
class CTrack;
class CTarvelinDoc;

// Armed, with an audio input or a MIDI input mask.
BOOL IsTrackArmedWithInput(const CTrack* pTrack);
BOOL AnyTrackArmed(const CSeq* pSeq);
// Some armed track has an audio input.
BOOL AnyAudioTrackArmed(const CSeq* pSeq);

// Cuts the MIDI events of ticks t0..t1 (inclusive) and the audio that lies
// in samples s0..s1 out of the clip; an audio event the range cuts keeps
// its head and its tail. TRUE when the clip changed.
BOOL WipeClipRange(CStream* pClip, LONG t0, LONG t1, LONG s0, LONG s1);
BOOL WipeClipRangeTicks(CStream* pClip, LONG t0, LONG t1);
BOOL WipeClipRangeSamples(CStream* pClip, LONG s0, LONG s1);

// Turns the engine's finished takes into the song's final state and one
// undo step; bFailedStart is TRUE for a start that did not happen. Every way
// into the stopped state calls it exactly once.
void FinishRecordingTake(CTarvelinDoc* pDoc, BOOL bFailedStart);
