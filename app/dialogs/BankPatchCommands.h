// Bank/patch changes put into a song through the Bank/Patch Change dialog:
// editing one patch-change event, and the Insert menu's command.
#pragma once

#include "win32/Win32Types.h"

class CEvent;
class CSeq;
class CTarvelinDoc;
class CWnd;

// Edits the patch, bank and bank-select method of a patch-change event in
// the dialog, for the port and channel of the track (the event's own channel
// when the track plays on any). The event changes only on OK. FALSE when the
// track does not exist or on Cancel. nFocus: CBankPatchDlg::Focus.
BOOL EditPatchEvent(CSeq* pSeq, int nTrack, CEvent& event, CWnd* pParent, int nFocus = 0);

// Insert > Bank/Patch Change at the song's Now on the current track: at the
// start of the song the track's own bank and patch change as one undo step
// named "Insert Bank/Patch"; later the event goes into the clip at Now (or
// the nearest one) as one undo step.
void InsertBankPatchChange(CTarvelinDoc* pDoc);

// Installs the command as the document's Insert > Bank/Patch Change.
void InstallBankPatchCommands();
