// The engine's link to the audio engine library, opened by its library name
// from the program's library folder. The library is reached through plain C
// entry points that it exports under the names below; while the library or
// its AudOpen entry is missing, the engine runs without audio (the open then
// reports a missing audio library) and every call here answers as "no audio".
#pragma once

#include "win32/Win32Types.h"

class CAudCoreAdvise;
class IMidiOutPorts;
class CAudTrack;

typedef int AudStatus;
// AudOpen results the engine tells apart.
constexpr AudStatus AUD_OK = 0;
constexpr AudStatus AUD_NO_HARDWARE = 3;
constexpr AudStatus AUD_DRIVER_NOT_FOUND = 9;
constexpr AudStatus AUD_DRIVER_BAD = 10;
constexpr AudStatus AUD_FAILED = 11;
constexpr AudStatus AUD_NO_MEMORY = 12;
constexpr AudStatus AUD_NULL_PATH = 13;

// The library's name and its entry points.
#define SEQ_AUDIO_LIBRARY "Sonacore"
extern "C" {
typedef AudStatus (*AUDOPENPROC)(LPCSTR pszDriverPath, BOOL bLimited, int nMaxTracks);
typedef void (*AUDCLOSEPROC)();
typedef BOOL (*AUDGETCOREADVISEPROC)(CAudCoreAdvise** ppAdvise);
typedef void (*AUDSETMIDIOUTPORTSPROC)(IMidiOutPorts* pPorts);
typedef int (*AUDGETCOUNTPROC)();
typedef BOOL (*AUDGETOUTPUTDESCPROC)(int nOutput, LPSTR pszBuf, int cbBuf);
typedef BOOL (*AUDGETCONTROLLERINFOPROC)(int nIndex, int* pnController, LPSTR pszBuf, int cbBuf);
typedef void (*AUDONCONTROLLERPROC)(int nOutput, int nChannel, int nController, int nValue);
typedef void (*AUDVOIDPROC)();
typedef BOOL (*AUDBOOLPROC)();
typedef void (*AUDTRACKONCONTROLLERPROC)(CAudTrack* pTrack, int nChannel, int nController, int nValue);
typedef LONG (*AUDLONGPROC)();
}

// The library the link opens, SEQ_AUDIO_LIBRARY unless a test names
// another of the library folder; takes effect at the next open.
void SeqSetAudioLibraryName(LPCSTR pszName);

// Opens the library (once), hands it the MIDI output ports and calls
// AudOpen. AUD_DRIVER_NOT_FOUND when the library or its entry is not there.
AudStatus SeqAudioOpen(IMidiOutPorts* pPorts, LPCSTR pszDriverPath, BOOL bLimited, int nMaxTracks);
// AudClose when AudOpen was called; then the library is let go.
void SeqAudioClose();
BOOL SeqAudioIsLinked();

void SeqAudioSetMidiOutPorts(IMidiOutPorts* pPorts);
BOOL SeqAudioGetCoreAdvise(CAudCoreAdvise** ppAdvise);
// CAudChannels.
int SeqAudioGetOutputCount();
BOOL SeqAudioGetOutputDescription(int nOutput, LPSTR pszBuf, int cbBuf);
int SeqAudioGetControllerCount();
BOOL SeqAudioGetControllerInfo(int nIndex, int* pnController, LPSTR pszBuf, int cbBuf);
void SeqAudioOnController(int nOutput, int nChannel, int nController, int nValue);
// Every MIDI controller of the audio outputs back to its rest value (the
// MIDI reset's last step).
void SeqAudioResetControllers();
// CAudTrack::OnController.
void SeqAudioTrackOnController(CAudTrack* pTrack, int nChannel, int nController, int nValue);
// CAudTransport, as the clock reads it.
BOOL SeqAudioIsRecordEnabled();
LONG SeqAudioGetAudioDuration();
LONG SeqAudioGetPosition();
LONG SeqAudioGetPlaySampleRate();   // of the play document; 0 without one
