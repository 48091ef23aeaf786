// The transport commands of the main frame: Play, Stop, Record, Rewind, the
// loop and punch commands, markers, tempo ratios and the MIDI reset; the
// start and stop that every other part of the program goes through, and
// the poll that notices a song ending by itself. All on the main thread.
//
// The transport song is the engine's play song while the transport runs,
// else the active song.
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CCmdTarget;
class CSeq;
class CTarvelinDoc;
struct SeqAutoShuttle;

CSeq* GetTransportSeq();

// Starts playback (pStartTime, when given, learns the tick playback started
// at); returns the new playing flag.
BOOL TransportStartPlay(CSeq* pSeq, LONG* pStartTime, BOOL bSetPlaySong);
// Stops playback and recording; bByCommand for the user's Stop and the
// commands that stop first.
void TransportStop(BOOL bByCommand);
void BeginRecording();
void EndRecording(CSeq* pSeq, BOOL bStopEngineRecording);
// While the song plays, recording moves to the document's new current track
// (made with the record track's settings when the song lacks it); an
// overwrite mutes the new track in place of the old and starts a new range.
void RecordFollowsCurrentTrack(CTarvelinDoc* pDoc, int nTrack);
// The idle work's poll while playing.
void PollTransport();
// The five loop values of the song, through the engine.
void SetLoopSettings(CSeq* pSeq, const SeqAutoShuttle& loop);

// For the tests of a step that cannot be finished: the snapshot of the
// nth track (from 0) an auto punch clears fails; -1 for none.
void SetAutoPunchFailureForTest(int nTrackIndex);

// The commands by id, and their enabling; the frame's handlers call these.
void OnTransportPlay();

// The open play list's part in the transport: 0 Play is about to start
// (TRUE: the list chose the engine's play song), 1 playback started, 2 the
// engine started a pending song, 3 the song ended or the program stopped it
// (TRUE: the list goes on and the song's own end actions are left out),
// 4 the user pressed Stop. FALSE without a play list.
BOOL NotifyPlayListTransport(int nEvent);
// Set by the play list's view while it exists.
std::function<BOOL(int)>& PlayListTransportHook();
void OnTransportRecord();
void OnTransportRewind();
void OnTransportPanic();
// Installs the commands and their update handlers into the frame's map, and
// the shell's transport hooks.
void InstallTransportCommands(CCmdTarget* pFrame);
