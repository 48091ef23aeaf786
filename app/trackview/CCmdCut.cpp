/*
 * Passes TRUE as the cut flag, so the shared code fills the clipboard song.
 */
#include "CCmdCut.h"

CCmdCut::CCmdCut() : CCmdCutOrDelete(TRUE) {}
