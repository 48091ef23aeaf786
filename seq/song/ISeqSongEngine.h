// The engine as the song model sees it. The model includes no header of the
// engine: where a change of a song must reach the engine (a setter of the
// play song, a track's output state, the echo) or the model reads the
// engine's state (the play song, the play time, the ports), it goes through
// this interface. The engine implements it and installs it while it is open
// (from the end of a successful SeqOpen to the end of SeqClose).
//
// With none installed the engine is closed: no song is set to play and none
// plays, the play time is 0, there are no output ports, no audio outputs and
// no limit of audio tracks, nothing is sent and no plug-in insert can be
// made.
//
// The pushes are made on the user-interface thread. GetState() is also
// called on the engine's own threads (the time master reads a song's play
// time), so an implementation answers it without a lock or an allocation.
// The engine decides for itself whether a push concerns its play song; the
// model pushes whenever the value changed.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class CTrack;
class CEvent;
class CTempoMap;
class CSysxBank;
class ISysxSend;
class ISysxReceive;
class CMidiFxInsert;
struct CMidiEcho;
struct IFxChain;

// The timing core's per-track event filters (kind, track, on, channel, number).
enum SeqTrackFilter {
  SEQ_FILTER_NOTE,
  SEQ_FILTER_KEYAFT,
  SEQ_FILTER_CONTROLLER,
  SEQ_FILTER_RPN,
  SEQ_FILTER_NRPN,
  SEQ_FILTER_WHEEL,
  SEQ_FILTER_CHANAFT,
};

// A song's setting that the engine applies while the song is its play song.
enum SeqSongSetting {
  SEQ_SETTING_LOOP,          // CSeq::m_Shuttle
  SEQ_SETTING_INPUT_FILTER,  // CSeq::m_InputFilter
  SEQ_SETTING_SYNC_OUTPUT,   // CSeq::m_MidiOut
};

// What the model reads of the engine, as one snapshot.
struct SeqSongEngineState {
  CSeq* pPlaySong = nullptr;         // the song the engine is set to play, playing or not
  BOOL bPlaying = FALSE;
  LONG lPlayTime = 0;                // ticks the timing core has reached while playing
  int nMaxAudioTracks = 0x7FFFFFFF;  // sounding audio tracks allowed; this value means no limit
  int nAudioOutputs = 0;             // outputs of the audio engine
};

class ISeqSongEngine {
 public:
  virtual SeqSongEngineState GetState() = 0;

  // A track's output state in the timing core (silent, key and velocity
  // offsets) follows the track.
  virtual void TrackOutputChanged(CTrack* pTrack) = 0;
  // Sends one event through the track's output at once.
  virtual void SendTrackEvent(CTrack* pTrack, const CEvent& event) = 0;
  virtual void SetTrackFilter(SeqTrackFilter kind, int nTrack, BOOL bOn, int nChannel, int nNumber) = 0;
  virtual void SongSettingChanged(CSeq* pSeq, SeqSongSetting setting) = 0;
  // An entry of the song's tempo map, or the tempo ratio (64 = as written).
  virtual void TempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex) = 0;
  virtual void TempoRatioChanged(CSeq* pSeq, int nRatio64) = 0;
  // Hands the echo options and the local-on port (-1 none) to the timing core.
  virtual void ApplyEcho(const CMidiEcho& echo, int nLocalOnPort) = 0;
  // Sends the bank when its send-on-play flag is set.
  virtual void SendSysxBankIfMarked(CSysxBank* pBank) = 0;
  // CSysxBank::Send and CSysxBank::Receive, done by the engine's ports and
  // inputs. A closed engine has no port (3) and receives nothing (2).
  virtual int SendSysxBank(CSysxBank* pBank, ISysxSend* pProgress);
  virtual int ReceiveSysxBank(CSysxBank* pBank, ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength);

  // Output devices that cache patches: whether any does, and caching what
  // the song needs (CSeq::GetPatchCacheNeeds) on each; FALSE when a device
  // refused.
  virtual BOOL AnyPortCachesPatches() = 0;
  virtual BOOL UpdatePatchCache(const CSeq* pSeq) = 0;

  // The bank-select method (CInstrument::BankSelMethod) of the instrument
  // that plays the port and channel; -1 when there is none.
  virtual int GetBankSelMethod(int nPort, int nChannel) = 0;

  // The plug-in host's objects that a song owns by number. An insert is
  // freed through the engine that made it.
  virtual CMidiFxInsert* CreateMidiFxInsert(CSeq* pSeq) = 0;
  virtual void DestroyMidiFxInsert(CMidiFxInsert* pInsert) = 0;
  virtual IFxChain* GetMidiFxChain(CMidiFxInsert* pInsert) = 0;
  // A song is about to be destroyed: the engine lets go of what it keeps of
  // it (the clips of its last recording).
  virtual void SongDestroyed(CSeq* pSeq) {}

  // --- reads built on GetState() ---
  // TRUE when pSeq is the song the engine is set to play.
  BOOL IsPlaySong(const CSeq* pSeq);
  // TRUE while pSeq is the play song and the engine plays.
  BOOL IsPlayingSong(const CSeq* pSeq);
  // The audio output (0 up) of a track's port; -1 for a MIDI port or a
  // port beyond the outputs.
  int PortToAudioOutput(int nPort);
  // The port of audio output n, wrapped into the outputs there are (0 when
  // there are none).
  int WrapAudioPort(int n);

  // The same, given the number of audio outputs; negative ports count down
  // from the last output (-1 is the last).
  static int AudioOutputOfPort(int nPort, int nAudioOutputs);
  static int AudioPortOf(int n, int nAudioOutputs);

 protected:
  ~ISeqSongEngine() = default;
};

// Songs outlive the engine: the engine registers how its inserts are
// reached and freed (once, for the process's life), so that the closed
// engine can still save a song's plug-ins and free them with the song.
typedef void (*SEQDESTROYINSERTPROC)(CMidiFxInsert* pInsert);
typedef IFxChain* (*SEQINSERTCHAINPROC)(CMidiFxInsert* pInsert);
void SeqSetMidiFxInsertProcs(SEQDESTROYINSERTPROC pfnDestroy, SEQINSERTCHAINPROC pfnChain);

// The installed engine, or the closed engine when none is. Never null.
ISeqSongEngine* SeqSongEngine();
// Installs pEngine (null: none, the engine is closed); returns the one
// installed before.
ISeqSongEngine* SeqSetSongEngine(ISeqSongEngine* pEngine);
