// Reading of the time texts that users type: measure:beat:tick and SMPTE.
#pragma once

#include "win32/Win32Types.h"

// Splits the text at any character of ": |." (runs of them count as one) and
// reads the first nMax pieces as decimal numbers. pbRead[i] is FALSE for a
// missing piece and for one longer than five characters (pValues[i] then 0).
// Gives the number of pieces found.
int SeqSplitTimeText(const char* psz, int* pValues, BOOL* pbRead, int nMax);
