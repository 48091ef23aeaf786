// The chord library: a song file, CHORDS.LIW, whose tracks are the chord
// groups (the track name is the group's) and whose chords are the chord
// events of each group's one clip, at time 0, in chord-name order. The
// user's copy is in the settings folder; the installed one in the data
// folder is only read, as the default, and never written.
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CEvent;
class CSeq;
class CStream;

// The user's copy (written); the file to read: that copy when it exists,
// else the installed default, else the user's path.
std::string ChordLibraryPath();
std::string ChordLibraryReadPath();
// A new song with the file read into it (empty when it cannot be read);
// null only when no song can be made.
CSeq* LoadChordLibrary(LPCSTR pszPath);
// The whole song written beside the file and renamed over it: TRUE only
// when the writer succeeded; on failure the old file stays whole.
BOOL SaveChordLibrary(CSeq* pLibrary, LPCSTR pszPath);
// Stores a chord (at time 0) in a group: after the chords of names below
// it; among those of the same name one with an equal grid is replaced,
// otherwise the chord goes after them. FALSE when it cannot be stored.
BOOL StoreChordInGroup(CStream* pGroup, const CEvent& chord);
// The lowest track number the library has no track at (from 0).
int FirstFreeChordGroup(CSeq* pLibrary);

// The library of the run: read from ChordLibraryReadPath on first use and
// kept; null only when no song can be made. Discarding it (a failed import)
// makes the next use read the file again.
CSeq* GetChordLibrary();
void DiscardChordLibrary();
