// The named note lengths the resolution boxes offer ("Quarter", "Eighth
// Triplet", ...): each a divisor of a whole note, so that its length in
// ticks is 4 x timebase / divisor (integer division).
#pragma once

#include "win32/Win32Types.h"

int GetNoteValueCount();
// Loads the entry's name into the buffer (cut to fit, always ended); its
// length. 0 and an empty buffer for an index outside the table.
int GetNoteValueName(int nIndex, LPSTR pszBuf, int nBufSize);
// The entry's divisor; 0 for an index outside the table.
int GetNoteValueDivisor(int nIndex);
// The divisor of the first entry whose name equals the text, ignoring case;
// 0 when none does.
int FindNoteValueByName(LPCSTR pszText);
// The entry's length in ticks at a timebase.
inline LONG NoteValueTicks(int nTimebase, int nDivisor) { return nDivisor > 0 ? (LONG)4 * nTimebase / nDivisor : 0; }
