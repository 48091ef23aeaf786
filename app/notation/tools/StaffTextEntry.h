// Lyrics and expression texts typed in place under a staff: a small edit
// box opens at the target; the key that ends it moves on to the next or
// previous note (lyrics) or text (expressions), so that a verse is typed
// syllable by syllable. Each accepted text is written at once as its own
// undoable step.
#pragma once

#include "StaffHitTest.h"
#include "win32/Win32Types.h"

class CStaffToolHost;
class CTrack;

// The most characters a typed text holds.
constexpr int STAFF_TEXT_MAX = 32;

// Runs the entry from the hit (an existing text when its clip is set);
// bLyric: lyrics, else expression texts. FALSE when a write failed (the
// message was shown and the view's frame closes).
BOOL RunStaffTextEntry(CStaffToolHost* pView, const CStaffHit& target, BOOL bLyric);

// The next (bForward) or previous lyric target of a track from time t: an
// existing lyric (*pbExisting) or a new one at a note; chord notes within
// (timebase + 8) / 16 ticks share one. FALSE when the track has none.
BOOL FindLyricTarget(const CTrack* pTrack, int nTimebase, LONG t, BOOL bForward, LONG* pTime, BOOL* pbExisting);
// The next or previous expression text of a track after or before t.
BOOL FindExpressionTarget(const CTrack* pTrack, LONG t, BOOL bForward, LONG* pTime);
