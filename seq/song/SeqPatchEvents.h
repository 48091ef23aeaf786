// Patch events and the bank-select runs that carry them on the wire.
//
// A patch event (kind 0xC0 + channel) holds the program in byte 4 (255 =
// none), the bank-select method in byte 5 and the bank in bytes 6-7 (0xFFFF
// = none). Methods, and how the bank travels before the program change:
//   0  controller 0 = bank >> 7, then controller 32 = bank & 127 (bank 0..16383)
//   1  controller 0 = bank & 127
//   2  controller 32 = bank when 127 or less, else (bank >> 7) & 127
//   3  a program change of min(bank + 100, 127) before the real one
// A bank outside 0..16383 or a method above 3 cannot travel: only the bank
// part is dropped, and the program change still plays and is saved.
// Times of events handed in and out are absolute ticks.
#pragma once

#include <vector>

#include "CEvent.h"
#include "SeqRecordArray.h"
#include "win32/Win32Types.h"

class CStream;

// The events that carry a patch event, at its time and on its channel, into
// out[0..2]: the bank events of its method, then the program change (when it
// has a program). Gives their number.
int SeqExpandPatchEvent(const CEvent& patch, CEvent out[3]);

// The short MIDI messages (status | data1 << 8 | data2 << 16) that send a
// patch event at once on a channel (0..15), the same run as the expansion
// gives; for the engine's sending of a patch event to a device. Gives their
// number.
int SeqPatchMessages(const CEvent& patch, int nChannel, DWORD msgs[3]);

// Inserts a patch event into a clip at nIndex, first folding into its bank
// the bank-select run just before it: a program change of 100..127 within 15
// ticks (method 3), or controllers 32 and 0 within 480 ticks (methods 2, 1 or
// 0). The folded events leave the clip while bRemove holds and no note lies
// between them and the patch. The result of the insertion. A caller that
// knows the clip holds no controller 0 or 32 of the patch's channel passes
// bControllers FALSE and the search for them is left out.
BOOL SeqAddPatchEvent(const CEvent& patch, CStream* pClip, int nIndex, BOOL bRemove, BOOL bControllers = TRUE);
// The same at the end of records a reader gathers before a clip takes them
// (absolute times, in order of time); FALSE when memory fails.
BOOL SeqAddPatchEventToRecords(const CEvent& patch, SeqRecordArray& recs, BOOL bRemove, BOOL bControllers = TRUE);

// Searches from *pnIndex - 1 down for a plain controller nNumber on the
// patch's channel no more than 480 ticks before it; on TRUE *pnIndex is
// where it lies. A note between the controller found and the patch clears
// *pbRemove; a search that finds nothing leaves it as it was.
BOOL SeqFindBankController(const CEvent& patch, int nNumber, CStream* pClip, int* pnIndex, BOOL* pbRemove);
// The same for a program change of 100..127 no more than 15 ticks before.
BOOL SeqFindBankPatchChange(const CEvent& patch, CStream* pClip, int* pnIndex, BOOL* pbRemove);

// Inserts the events that carry bank (-1 none) and program (-1 none) with a
// method at consecutive indexes from nIndex. FALSE when an insertion failed.
BOOL SeqInsertPatchEvents(int nMethod, int nBank, int nProgram, int nChannel, CStream* pClip, LONG lTime, int nIndex);
// The same for a patch event: its method, bank and program, channel and time.
BOOL SeqInsertPatchEventsOf(const CEvent& patch, CStream* pClip, int nIndex);
