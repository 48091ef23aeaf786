// The transport's driver for one clock source, and the play-out protocol
// that all four share: the core's control block and its two play-out
// buffers, which the engine fills one window of PumpDataMsec song time at a
// time and the core plays. The engine writes only a buffer whose ready flag
// is 0 and sets the flag last; the core reads only a ready buffer.
//
// Four static managers, one per clock source (internal, MIDI clock, SMPTE,
// audio). Open, Close, Locate, Start, Stop and the record switches run on the
// user-interface thread; Pump on the play thread under its record's lock.
#pragma once

#include "SeqCoreShared.h"
#include "win32/Win32Types.h"

class CSeq;

class CTimerManager {
public:
  virtual ~CTimerManager() = default;
  virtual BOOL IsExternalSync() = 0;
  virtual BOOL CanLoop() = 0;
  virtual BOOL CanCountIn() = 0;
  virtual BOOL CanClick() = 0;
  virtual BOOL CanSendSongPosition() = 0;
  virtual BOOL IsFinished();
  virtual BOOL Open() = 0;
  virtual void Close() = 0;
  virtual void Locate(LONG lTick);
  virtual void Start(LONG lTick) = 0;
  virtual BOOL Pump() = 0;
  virtual void Stop() = 0;
  virtual BOOL StartRecord(BOOL bPlaying);
  virtual BOOL StopRecord(BOOL bPlaying);
  virtual void SetRate(int nRatio64);

  BOOL IsLocated() const { return m_bLocated; }
  BOOL IsAudioActive() const { return m_bAudioActive; }
  BOOL IsVideoActive() const { return m_bVideoActive; }
  void SetAudioActive(BOOL bOn);
  // Decides again whether audio and video take part (a locate does it too).
  void CheckAudio();
  // Fills one buffer from lStart: the window's end on the tempo map, cut at
  // the loop end when the song loops there, then the pump.
  void FillBuffer(SeqOutputBuffer* pBuf, LONG lStart, BOOL bAtLocate, BOOL bAfterLoopJump);

protected:
  // The base bodies every manager runs: Open first, Pump, Stop last.
  BOOL BaseOpen();
  BOOL BasePump();
  void BaseStop();
  // The base pump, then the audio transport's when audio or video takes part.
  BOOL PumpWithAudio();
  // The audio transport's record start or stop when audio takes part.
  BOOL RecordIfAudio(BOOL bStart);
  // The sync settings of the play song's tempo map.
  static SeqSyncSettings SyncSettings(CSeq* pSeq);

  BOOL m_bLocated = FALSE;
  BOOL m_bAudioActive = FALSE;
  BOOL m_bVideoActive = FALSE;
  BOOL m_bLoopBackPending = FALSE;
  LONG m_lLoopBackPos = 0;  // the core's play position when the loop jump was handed over
};

// The manager for a clock source 0..3; null for any other value.
CTimerManager* SeqGetTimerManager(int nClock);

// The play-out control block and buffers as the engine reaches them (null
// until the first Open mapped them).
SeqBufferControl* SeqGetOutputControl();
SeqOutputBuffer* SeqGetOutputBuffer(int nWhich);  // 0 A, 1 B
// TRUE when the song loops: stop-at-end and loop-continuously both set.
BOOL SeqSongLoops(const CSeq* pSeq);
