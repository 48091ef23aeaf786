// The modal run of an options sheet that remembers its page: a start page
// of -1 opens the remembered one and remembers the page active at the
// close; any other opens that page and leaves the remembered one alone.
#pragma once

#include "Afx.h"

class CGenPropertySheet;

INT_PTR RunOptionsSheet(CGenPropertySheet& sheet, int nStartPage, int* pRemembered);
