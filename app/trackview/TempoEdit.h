// What the tempo-changing edit commands share: the tempo limits of the
// edits (8.00..250.00 BPM), the scaling of the tempos of a range so that it
// ends at a new time, and the audio side's hooks that would make audio
// follow a changed tempo map (they accept and change nothing: audio events
// keep their times when tempos change).
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CTempoMap;
class ISongDocument;

constexpr LONG kEditMinTempo = 800;
constexpr LONG kEditMaxTempo = 25000;

inline BOOL IsEditTempo(LONGLONG nTempo) { return nTempo >= kEditMinTempo && nTempo <= kEditMaxTempo; }

// Every tempo in force from nFrom through nThru times (nThru - nFrom) /
// (nNewThru - nFrom), truncated, in 64 bits, so that the range plays in the
// time its new length took before; the tempo after the range is kept (an
// entry at nThru + 1), and one at nFrom is made when nFrom > 0. Tells the
// user and changes nothing when either length is below 1 ("Invalid
// value.") or a scaled tempo would leave the limits; FALSE then, and when
// memory fails ("Out of memory."). nNewThru equal to nThru changes nothing.
BOOL ScaleTemposToFit(CTempoMap* pMap, LONG nFrom, LONG nThru, LONG nNewThru);

// The audio retiming of Tempo Change with Stretch Audio (the tempos before
// and after the command).
BOOL AlwaysTrueTempo(ISongDocument* pDoc, const CTempoMap* pBefore, const CTempoMap* pAfter);
// The same step of Fit to Time.
BOOL AlwaysTrue3(const CTempoMap* pBefore, const CTempoMap* pAfter, CSeq* pSeq);
