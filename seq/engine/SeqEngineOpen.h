// Opening and closing the engine: the timing core, loaded at run time by
// library name from the program's own library folder and reached through its
// one interface object; the audio engine; the transport threads; the MIDI
// devices and ports; the name lists and instruments. Also the engine's
// settings file VNXSEQ.INI and the callback the timing core calls.
#pragma once

#include "SeqOptions.h"
#include "win32/Win32Types.h"

class ISeqCore;
class CInstrument;
class CRealNameList;

enum SeqOpenResult {
  SEQOPEN_OK = 0,                // also when the audio engine found no audio hardware
  SEQOPEN_ALREADY_OPEN = 1,      // nothing was changed
  SEQOPEN_NO_AUDIO_LIBRARY = 2,  // results 2..5: MIDI works, no audio
  SEQOPEN_BAD_AUDIO_LIBRARY = 3,
  SEQOPEN_AUDIO_NO_MEMORY = 4,
  SEQOPEN_AUDIO_HARDWARE = 5,
  SEQOPEN_FAILED = 6,            // the start-up ends
};

// The open's result for a status of the audio engine's open.
int SeqMapAudioStatus(int nAudioStatus);

// The caller's texts for the results.
LPCSTR SeqOpenResultText(int nResult);

int SeqOpen(LPCSTR pszDriverPath, int nMaxAudioTracks, BOOL bNoPlayThread);
// What the last SeqOpen has to tell the user beyond its result, one notice a
// line (empty when nothing): today, that the timer runs without real-time
// priority, with what the user can do about it. The log has it too, once.
LPCSTR SeqGetOpenReport();
// Closes everything SeqOpen opened, in order; safe to call whatever was opened.
void SeqClose();
BOOL SeqIsOpen();

// The timing core's interface object while the engine is open, else null.
ISeqCore* SeqGetCore();

// SeqGetOptionInt, SeqSetOptionInt, SeqGetIniFile: SeqOptions.h.
// The full path of VNXSEQ.INI.
LPCSTR SeqGetSettingsPath();

// Bit 0: MIDI input within the last dwWindowMs, bit 1: MIDI output.
WORD SeqGetMidiActivity(DWORD dwWindowMs);

// The no-play-thread flag of the open.
BOOL SeqHasNoPlayThread();

// The timing core's callback. Message 1 rounds a start position up to the
// next sixteenth of the play song: p1 a SMPTE frame count, p2 ticks.
DWORD seq16CallbackProc(UINT uMsg, LONG* p1, LONG* p2);

// The instrument of the audio outputs, named after the driver's file name,
// with the audio engine's controllers as its controller names.
BOOL SeqCreateAudioInstrument(LPCSTR pszDriverPath);
CInstrument* SeqGetAudioInstrument();

// The event handles the core sets (play-out buffer free, input arrived).
HANDLE SeqGetPlayEvent();
HANDLE SeqGetInputEvent();
