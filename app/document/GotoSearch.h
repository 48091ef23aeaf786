// Go > Search and Search Next: Now moves to the next event that the search
// filter (event filter 1) passes, among the track view's current track and
// the tracks selected there (a song without a track view finds nothing). One process-wide time, the last match, lets Search Next go past
// an event found before when Now was not moved since.
#pragma once

#include "win32/Win32Types.h"

class ISongDocument;

// The first passing event from nFrom up to (not including) nTo; FALSE
// without a track view.
BOOL SearchEvents(ISongDocument* pDoc, LONG nFrom, LONG nTo, LONG* pTime);
// From Now (with bNext one tick after a match found at Now); when nothing
// is found the user may search again from the song's start. TRUE when Now
// moved to a match.
BOOL GotoSearch(ISongDocument* pDoc, BOOL bNext);
// The menu commands: Search asks for the search filter first (FALSE on
// Cancel); both record themselves for the macro recorder.
BOOL RunGotoSearch(ISongDocument* pDoc);
BOOL RunGotoSearchNext(ISongDocument* pDoc);
// The song document's Go menu calls these.
void InstallGotoSearch();
// No match remembered (the state at start-up).
void ForgetLastSearchMatch();
