// The transport of the engine: which audio document is playing.
#pragma once

#include "CDict.h"
#include "win32/Win32Types.h"

#include <atomic>
#include <mutex>

class CAudDocument;
class CAudTrack;
class IFxInsert;
class IFxLoop;
class IFxMaster;
class CAudTimeAdvise;
class CAudTimeMaster;

// The host's one way to the wave-device driver's transport: the play
// document, position, preroll, start, pump, stop, loop, punch and record.
// Without a driver, commands answer TRUE and queries FALSE or 0. The play
// document's video track is kept in step through the video player; a
// track without clips takes part in nothing.
class CAudTransport {
 public:
  // The document whose audio the driver plays (null: none); the driver
  // takes its format, the document its solo state, the project advise hears
  // of it and the durations are taken. TRUE.
  static BOOL SetPlayDocument(CAudDocument* pDoc);
  static CAudDocument* GetPlayDocument() { return m_pPlayDoc; }
  // The play document's tracks, effect inserts (by track number), effect
  // loops and masters; null without a play document.
  static CDict<int, CAudTrack*>* GetTracks();
  static CDict<int, IFxInsert*>* GetFxInserts();
  static IFxLoop** GetFxLoops();
  static IFxMaster** GetFxMasters();
  static BOOL SetTimeAdvise(CAudTimeAdvise* pAdvise, DWORD dwPeriod);
  static BOOL SetTimeMaster(CAudTimeMaster* pMaster, DWORD dwValue);
  // FALSE for a negative position; inside a loop a position past its end
  // goes to its start.
  static BOOL SetPosition(LONG lPosition);
  // Samples, -1 when the driver cannot tell; folded into the loop.
  static LONG GetPosition();
  // The two loop rules apart from the device: a position read past the loop
  // end folds back into the loop; one set past it goes to the loop start.
  static LONG FoldIntoLoop(LONG lPosition);
  static LONG LoopTarget(LONG lPosition);
  static LONG GetAudioDuration();
  // The video track's length in samples of the document's rate.
  static LONG GetVideoDuration();
  // Audio or video plays.
  static BOOL IsPlaying();
  static BOOL IsPlayingAudio();
  static BOOL IsPlayingVideo();
  static BOOL IsRecordEnabled() { return m_bEnableRecord; }
  static BOOL IsRecording();
  static BOOL PreRoll();
  static BOOL Start();
  // Skipped (TRUE) while another thread holds or waits for the transport
  // lock: a pump never waits behind a record change.
  static BOOL PumpData();
  static BOOL IsMoreAudioRemaining();
  // While the video plays, TRUE before the start of its last frame.
  static BOOL IsMoreVideoRemaining();
  // Clears the record request in every case.
  static BOOL Stop();
  // An empty range (from >= thru) is no loop: FALSE, loop play off.
  static BOOL EnableLoopPlay(LONG lFrom, LONG lThru);
  static BOOL DisableLoopPlay();
  static BOOL IsLoopPlayEnabled() { return m_bLoopEnabled; }
  static LONG GetLoopFrom() { return m_lLoopFrom; }
  static LONG GetLoopThru() { return m_lLoopThru; }
  // The driver's report of a jump back to the loop start (distance in
  // 100-ns units); kept for the video to follow. TRUE.
  static BOOL LoopBack(LONGLONG llDelta);
  static BOOL IsLoopBackPending() { return m_bLoopBack; }
  static BOOL EnableAutoPunch(LONG lFrom, LONG lThru);
  static BOOL DisableAutoPunch();
  static void BeginStartRecord() { m_bEnableRecord = TRUE; }
  static BOOL StartRecord();
  static BOOL StopRecord();
  // Scrubbing: TRUE only when both the driver and the video scrub (a video
  // without clips scrubs by doing nothing). Turning it on takes the
  // durations again.
  static BOOL EnableScrubbing(BOOL bOn);
  static BOOL ScrubTo(LONG lPosition);
  // SMPTE settings, the host's transport codes passed on unchanged; TRUE
  // when the driver has no SMPTE interface.
  typedef int SmpteMode;
  typedef int FrameRate;
  static BOOL SetSmpteMode(SmpteMode nMode);
  static BOOL SetSmpteFormat(FrameRate nRate);
  static BOOL SetSmpteOffset(int nHours, int nMinutes, int nSeconds, int nFrames, int nSubframes);

  // The transport lock: record and monitor changes hold it around the
  // driver call.
  class CLockHold {
   public:
    CLockHold();
    ~CLockHold();
    CLockHold(const CLockHold&) = delete;
    CLockHold& operator=(const CLockHold&) = delete;
  };

  // The audio document that plays, null when none.
  static CAudDocument* m_pPlayDoc;
  // The clock the engine's reference clock follows first, null when none.
  static CAudTimeMaster* m_pTimeMaster;

  // Whether nTrack is a track of the playing document, and if so whether it
  // is silenced (muted, or not soloed while others are). FALSE without a
  // playing document.
  static BOOL GetPlayTrackState(int nTrack, BOOL* pbSilenced);

  static BOOL m_bEnableRecord;
  static BOOL m_bLoopEnabled;
  static LONG m_lLoopFrom, m_lLoopThru;
  static LONG m_lAudDuration;
  static LONG m_lVidDuration;
  static std::atomic<BOOL> m_bLoopBack;
  static std::atomic<DWORD> m_dwMsecLoopNotify;
  static std::atomic<LONGLONG> m_rtLoopDelta;

 private:
  static void RecalcDurations();
  static std::mutex m_lock;
  static std::atomic<int> m_nLockWanted;
  static CAudTimeAdvise* m_pTimeAdvise;
};
