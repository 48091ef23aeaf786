// MIDI recording: while the transport plays with recording on, what arrives
// at the inputs becomes song events in takes, one clip per pass, on the
// record track. Notes are paired from note-on and note-off into single note
// events (a held note carries duration 0xFFFF until its note-off), controller
// runs fold into RPN/NRPN events and bank selects into patch events. When
// recording ends the takes that hold events become clips of the record track
// and are listed for the command that records the undo step.
//
// Threads: the input thread records (SeqRecordInputEvent, SeqRecordSysxData,
// SeqRecordNextPass at a loop marker); the user-interface thread begins,
// finishes, adds spare takes, moves and drops takes. Every change of a take
// and of the take list happens under the stream lock, which the pump also
// holds while it reads the clips it plays, so a take the pump plays is never
// read while it grows. The lock is held for one message at a time.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CSeq;
class CStream;

// Installs the recorder into the transport's hooks (at engine open).
void SeqInstallRecorder();

BOOL SeqBeginRecording(CSeq* pSeq);
void SeqFinishRecording(CSeq* pSeq, LONG lTime, BOOL bDiscard);
// lTime in ticks; dwMsg a packed short message.
void SeqRecordInputEvent(LONG lTime, DWORD dwMsg);
void SeqRecordSysxData(LONG lTime, const BYTE* pData, DWORD dwLength);
void SeqRecordNextPass(LONG lTime);
void SeqRecordEnsureSpareTake(CSeq* pSeq);
void SeqRecordChangeTrack(CSeq* pSeq, int nTrack);
BOOL SeqGetCurrentTake(CStream** ppTake);
// Removes the last finished take; the new take index.
int SeqDropLastTake();
// TRUE when at least one take is finished.
BOOL SeqIsRecordingTakes();
// The clips the last recording added to the song.
const std::vector<CStream*>* SeqGetRecordedClips();
// The command that made the undo step has taken them over.
void SeqForgetRecordedClips();
// The song's clips leave the list (the song is going).
void SeqForgetRecordedClipsOf(const CSeq* pSeq);
void SeqRecordEditBegin();
void SeqRecordEditEnd();

// The pump lists the takes with the clips it plays when it starts a window
// from scratch (its list was emptied).
void SeqRecordListTakes(LONG lTick);

// State for checks: the number of takes, the take index, the record track.
int SeqGetTakeCount();
int SeqGetTakeIndex();
int SeqGetRecordTrackNumber();
