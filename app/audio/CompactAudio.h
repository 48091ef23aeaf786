// Tools > Compact Audio Data and Tools > Change Audio Format: the song's
// audio rewritten into one new wave file of its audio data folder, only
// what its clips still use (and at another bit depth for the second).
// Neither can be undone: once the new file is written the undo history and
// the Clipboard go, so that nothing refers to the audio left behind. A
// failure or a cancel leaves the clips, the history and the Clipboard as
// they were. The command returns once the clips read the new file; the disk
// is made to hold it afterwards, and whatever depends on that waits for it
// (CAudDataCompactor::Settle): until then the old files, the history and
// the Clipboard are kept aside, and a failure of the disk then puts the
// clips back on the old files, gives history and Clipboard back and shows
// the failure as the command's own.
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

// The idle step of the user-interface thread: a run whose new file the
// disk now holds is finished (the old files go, or after a failure the song
// is put back and told). TRUE while one still waits (never settled during
// playback, which started after the last settle).
BOOL CompactAudioIdle(BOOL bPlaying);

// Installs both as the song document's Tools commands.
void InstallCompactAudioCommands();
