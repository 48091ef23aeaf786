// Patch events and the bank-select runs that carry them on the wire: the
// folding of bank-select controllers (0, 32) or a bank program change (100
// and above) into the following patch event, and the expansion back.
#pragma once

#include "CEvent.h"
#include "win32/Win32Types.h"

class CStream;

// The events that carry the patch event (bank select by its method, then
// the program change), at its time and on its channel; their number. A
// method above 3 or a method-0 bank outside 0..16383 gives 0 events.
int SeqExpandPatchEvent(const CEvent& rec, CEvent out[3]);
// Inserts the patch event at the index, folding the bank selects of its
// channel just before it into its bank and method (removed from the clip
// when no note sounded after them and bRemove).
BOOL SeqAddPatchEvent(const CEvent& rec, CStream* pClip, int nIndex, BOOL bRemove);
BOOL SeqFindBankController(const CEvent& patch, int nNumber, CStream* pClip, int* pnIndex, BOOL* pbRemove);
BOOL SeqFindBankPatchChange(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove);
