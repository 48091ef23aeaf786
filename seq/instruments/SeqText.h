// Small text helpers shared by the name lists, the instrument map and the
// instrument definition files.
#pragma once

#include "win32/Win32Types.h"

// A leading decimal number as atoi reads it (leading white space, an
// optional sign, digits), but saturated at +-10^12 instead of overflowing.
// *pEnd (when given) is where the digits end. FALSE when there are no digits.
BOOL SeqParseLeadingNumber(LPCSTR text, long long* pValue, LPCSTR* pEnd);

// atoi without undefined behaviour: 0 without digits, clamped to the range
// of int.
int SeqAtoi(LPCSTR text);

#include <string>

// A text as it may stand on one line of a written file: carriage returns and
// line feeds become blanks, and the text is cut to at most nMax bytes so that
// the line reads back as one line.
std::string SeqOneLine(LPCSTR text, size_t nMax);
