// The transport: which song plays, start (with count-in, or waiting for an
// external MIDI clock or time code), stop, and the poll that finds the end of
// the song. Everything here runs on the user-interface thread.
#pragma once

#include "SeqCoreShared.h"
#include "win32/Win32Types.h"

class CSeq;
class CTempoMap;

// The caller's progress and cancel interface for a start; each operation
// returns nonzero to cancel the start.
class ISeqStartPlayAdvise {
public:
  virtual ~ISeqStartPlayAdvise() = default;
  virtual BOOL OnCountIn(int nBeatsLeft) = 0;
  virtual BOOL OnWaitMidiSync() = 0;
  virtual BOOL OnWaitSmpte(int nFormat) = 0;
  virtual BOOL OnSmptePosition(int h, int m, int s, int f) = 0;
  virtual BOOL OnIdle() = 0;
};

BOOL SeqSetPlaySong(CSeq* pSeq);
void SeqSetPendingPlaySong(CSeq* pSeq);
BOOL SeqStartPlay(ISeqStartPlayAdvise* pAdvise, LONG* plStartTick);
BOOL SeqStopPlay(BOOL bKeepThread);
// 0 nothing changed, 1 playback stopped, 2 stopped and the pending song started.
int SeqPollTransport();
BOOL SeqStopAndPlayPending();
BOOL SeqPlayPending();
void SeqSetTimerRate(CSeq* pSeq, int nRatio64);
// A tempo entry of the playing song changed: when the song runs on the
// internal clock and the entry is in force at Now, the core takes the tempo.
void SeqTempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex);
// The position a wait for time code shows, from the core's quarter frames:
// before zero (the master runs ahead of the song's start) it reads as the
// last minute of the day, 23:59.
void SeqSmpteWaitPosition(const CTempoMap* pMap, LONG lQuarterFrames, int* h, int* m, int* s, int* f);

// Sends Song Position Pointer when the song sends clock and SPP; with bSnap
// Now moves to the sixteenth. The deadline (system ms) is when the receiver
// will have located (the song's locate delay, at most 2 s). Returns Now.
LONG SeqSendSongPosition(BOOL bSnap, DWORD* pdwDeadline);
void SeqZeroControllers();
int SeqMidiClocksIntoMeasure(LONG lTick);
SeqMetronomeSettings* SeqBuildMetronomeSettings();
BOOL SeqIsMetronomeWanted();

// The longest wait for a receiver to locate after Song Position Pointer.
constexpr DWORD SEQ_MAX_SPP_DELAY_MS = 2000;

// The play thread's pump: the current timer manager's Pump (installed in the
// engine's play thread at the first play song).
BOOL SeqPumpTimerManager();
