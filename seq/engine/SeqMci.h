// The song's MCI command events and system-exclusive bank references as the
// engine sends them. An MCI command is data from a song file: only the safe
// subset of the platform's MCI runs it (play, stop and close of a media file
// in the play song's folder or the user's media folders); any other text is
// ignored and stays in the song as it was.
#pragma once

#include "win32/Win32Types.h"

class CSysxBank;

// The folder of the song the engine plays (set by the document that owns
// it); "" for none.
void SeqSetPlaySongFolder(LPCSTR pszFolder);
LPCSTR SeqGetPlaySongFolder();

// Runs one MCI command text through the safe subset; the platform's MCI
// result (0 when it ran).
DWORD SeqRunMciCommand(LPCSTR pszCommand);

// Sends the play song's bank of that number, when there is a play song and
// the bank exists, through the sender the system-exclusive banks install.
typedef void (*SEQSENDSYSXBANKPROC)(CSysxBank* pBank);
void SeqSetSysxBankSender(SEQSENDSYSXBANKPROC pfn);
void SeqSendPlaySongSysxBank(int nBank);
// The bank's messages to its own port at once.
void SeqSendSysxBankNow(CSysxBank* pBank);
