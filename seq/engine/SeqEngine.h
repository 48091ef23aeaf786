// The engine's operations on songs and tracks, and the engine state they
// read. The song model reaches them only through ISeqSongEngine.h, which the
// engine installs while open (CSeqSongEngine). The engine is one
// process-wide object; until it is opened there is no timing core, no MIDI
// or audio output and no play song, so these operations play nothing and
// send nothing.
#pragma once

#include <atomic>

#include "ISeqSongEngine.h"
#include "win32/Win32Types.h"

class CSeq;
class CTrack;
class CEvent;
class CMidiOutDev;
class CTimerManager;

// Process-wide engine state that the song model reads. Written only on the
// user-interface thread.
struct SeqEngineState {
  // A flag the user-interface thread sets and the input and play threads
  // read while it changes. What was set up before it was raised is seen by a
  // thread that sees it raised (release, acquire). Copied as a value, so that
  // the state can be reset as a whole while no other thread runs.
  class Flag {
  public:
    Flag(BOOL b = FALSE) : m_b(b) {}
    Flag(const Flag& o) : m_b((BOOL)o) {}
    Flag& operator=(const Flag& o) { return *this = (BOOL)o; }
    Flag& operator=(BOOL b) {
      m_b.store(b, std::memory_order_release);
      return *this;
    }
    operator BOOL() const { return m_b.load(std::memory_order_acquire); }

  private:
    std::atomic<BOOL> m_b;
  };

  BOOL bOpen = FALSE;
  CSeq* pPlaySong = nullptr;        // the song the engine is set to play
  Flag bPlaying = FALSE;
  Flag bRecording = FALSE;
  int nMaxAudioTracks = 0x7FFFFFFF;  // the audio-track limit; this value means none
  int nAudioOutputs = 0;             // audio outputs of the audio engine
  int nMidiOutPorts = 0;
  LONG* pCorePlayPosition = nullptr;  // the play position the timing core writes

  // Transport state (changed only while not playing, on the UI thread).
  CSeq* pPendingPlaySong = nullptr;
  CSeq* pLastPlaySong = nullptr;      // to mark a newly chosen song
  CTimerManager* pTimerManager = nullptr;  // the timer manager in force
  void (*pfnCloseTimerManager)() = nullptr;  // closes it at engine close
  int nAudioClockSource = -1;          // clock source last given to the audio transport
  int nPollResult = 0;
  BOOL bPollResultPending = FALSE;
  BOOL bAutoPunch = FALSE;
  LONG lPunchIn = 0;
  LONG lPunchOut = 0;
};
extern SeqEngineState g_SeqEngine;

CSeq* SeqGetPlaySong();
BOOL SeqIsPlaying();
// TRUE while pSeq is the play song and the engine plays.
BOOL SeqIsPlayingSong(const CSeq* pSeq);
int SeqGetMaxAudioTracks();

// The play position (ticks) that the timing core writes while playing.
LONG SeqGetCorePlayTime();

// Track state in the timing core (silent, key and velocity offsets).
void SeqUpdateTrackOutputState(CTrack* pTrack);
void SeqUpdateAllTrackOutputStates(CSeq* pSeq);

// Sends one event through a track's output at once.
void SeqSendTrackEvent(CTrack* pTrack, const CEvent& rec, int nKeyPlus, int nVelPlus);

// Ports: a negative port is an audio output.
int SeqGetAudioOutputCount();
int SeqPortToAudioOutput(int nPort);
int SeqWrapAudioPort(int n);
int SeqGetMidiOutPortCount();
CMidiOutDev* SeqGetMidiOutPort(int nPort);
// TRUE when the device can cache patches.
BOOL SeqMidiOutPortCachesPatches(int nPort);
// The patches (bank 0) and drum keys (drum patch 0) the port's device has
// cached, as channel masks added to the tables; then they are uncached.
void SeqQueryAndUncachePatches(int nPort, WORD patches[128], WORD drums[128]);
// Asks the device to cache the tables (best fit); FALSE when it refused.
BOOL SeqRequestPatchCache(int nPort, const WORD patches[128], int nDrumPatch, const WORD drums[128]);

// The timing core's per-track event filters (SeqTrackFilter: ISeqSongEngine.h).
void SeqSetTrackFilter(SeqTrackFilter kind, int nTrack, BOOL bOn, int nChannel, int nNumber);

// Objects of the plug-in host that a song owns by number, and sending a
// song's system-exclusive bank. Their classes belong to those parts of the
// engine; the song model makes and frees inserts only through these hooks.
// (SeqPlugInHost.cpp.)
class CMidiFxInsert;
class CSysxBank;
struct IFxChain;
CMidiFxInsert* SeqCreateMidiFxInsert(CSeq* pSeq);
void SeqDestroyMidiFxInsert(CMidiFxInsert* pInsert);
IFxChain* SeqGetMidiFxChain(CMidiFxInsert* pInsert);
// Sends the bank when its send-on-play flag is set.
void SeqSendSysxBankIfMarked(CSysxBank* pBank);
