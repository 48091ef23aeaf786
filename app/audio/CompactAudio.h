// Tools > Compact Audio Data and Tools > Change Audio Format: the song's
// audio rewritten into one new wave file of its audio data folder, only
// what its clips still use (and at another bit depth for the second).
// Neither can be undone: once the new file is written the undo history and
// the Clipboard go, so that nothing refers to the audio left behind. A
// failure or a cancel leaves the clips, the history and the Clipboard as
// they were.
#pragma once

#include "win32/Win32Types.h"

class CSeq;

// TRUE when finished or cancelled, FALSE after a failure (shown) and,
// doing nothing, while a song plays.
BOOL CompactAudioData(CSeq* pSeq);
BOOL ChangeAudioBitDepth(CSeq* pSeq);

// Hands every wave event of the song to the open compaction and finishes
// it. TRUE on success and when the user cancelled the scan or the writing
// (then *pbAborted, when given, is TRUE and the compaction is abandoned);
// FALSE after a failure, which is shown.
BOOL CompactWalk(CSeq* pSeq, BOOL* pbAborted);

// The scan's progress display: ShowPercentDone's form over the main window,
// with Cancel (FALSE once the user cancelled; a total of 0 closes it). A
// test puts its own in; null gives the real one back.
typedef BOOL (*CompactProgressFn)(DWORD nDone, DWORD nTotal, LPCSTR pszText);
void SetCompactProgress(CompactProgressFn pfn);

// Installs both as the song document's Tools commands.
void InstallCompactAudioCommands();
