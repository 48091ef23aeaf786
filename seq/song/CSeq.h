// One song in memory: its tracks, system-exclusive banks and MIDI plug-in
// inserts, its three time maps, its audio half (reached through the audio
// bridge) and every song-level setting that the song file stores.
//
// Created and destroyed only through Create and Destroy. While the song is
// the play song and the engine plays, Destroy, Rewind, SetClock and
// SetTimebase do nothing.
#pragma once

#include <string>

#include "CDict.h"
#include "CMidiEcho.h"
#include "CSeqBag.h"
#include "CStringTable.h"
#include "CWArray.h"
#include "SeqKeptChunk.h"
#include "win32/Win32Types.h"

class CTrack;
class CStream;
class CTempoMap;
class CMeterKeyMap;
class CMarkerList;
class CSeqAudBridge;
class CAudDocument;
class CMidiFxInsert;
class CSysxBank;
class CFile;
struct IFxChain;
namespace aud {
struct IFxChain;
}
class IFxLoop;
class IFxMaster;
struct SeqSongLoadReport;

// Loop and auto-shuttle settings.
struct SeqAutoShuttle {
  LONG bStopAtEnd;
  LONG bRewindOnStop;
  LONG bLoop;
  LONG nStart;  // ticks
  LONG nEnd;    // ticks
};

// MIDI input filter: message kinds recorded and echoed, and MIDI channels
// (bit n is channel n+1).
struct SeqInputFilter {
  DWORD dwKindMask;
  DWORD dwChannelMask;
};

// MIDI sync output, MIDI Machine Control and play options.
struct SeqMidiOutOptions {
  LONG bChase;
  LONG bZeroControllers;
  LONG bSendSongPosition;
  LONG bSendClock;
  LONG bStartNeverContinue;
  LONG nSyncPort;
  LONG nLocateDelay;
  LONG bSendMmc;
  LONG nMmcUnit;
};

// The metronome: fourteen 32-bit values in file order.
struct CMetronome {
  enum ECountInUnits { Measures = 0, Beats = 1 };
  LONG bPlayback;
  LONG bRecording;
  LONG bAccent;
  LONG nCountIn;
  LONG eCountInUnits;
  LONG bSpeaker;
  LONG bMidiNote;
  LONG nPort;
  LONG nChannel;
  LONG nFirstKey;
  LONG nOtherKey;
  LONG nFirstVelocity;
  LONG nOtherVelocity;
  LONG nNoteLength;  // MIDI clocks
};
static_assert(sizeof(CMetronome) == 56, "fourteen 32-bit values");

// Fills a record with the metronome's defaults.
void SeqInitMetronomeSettings(CMetronome* pMetronome);

class CSeq {
 public:
  enum Clock { ClockInternal = 0, ClockMidi = 1, ClockSmpte = 2, ClockAudio = 3 };

  static CSeq* Create();
  static void Destroy(CSeq* pSeq);
  CSeq* Clone() const;
  void CopyProperties(CSeq* pDest) const;
  void SwapProperties(CSeq* pOther);

  // --- song files ---
  // Reads a song file (native, Standard MIDI File, RIFF MIDI) from the
  // file's current position into this song: a result code of SongFile.h.
  // pszPath is kept for readers that look beside the file (may be null);
  // pReport (may be null) hears what the load kept or could not make.
  int Load(CFile& file, const char* pszPath, SeqSongLoadReport* pReport = nullptr);
  // Writes the song at the file's position in its file format code.
  int Save(CFile& file);
  // The track of the number; with bCreate made when absent. TRUE when a
  // track is stored in *ppTrack.
  BOOL FindOrCreateTrack(int nNumber, CTrack** ppTrack, BOOL bCreate);
  // Conversions of old files that a load runs.
  void ExpandTrackRepeats(int& nResult);
  void FixAudioLevelsAfterLoad(int& nResult);

  // --- members owned by number ---
  BOOL GetMidiFxInsert(int nTrack, CMidiFxInsert** ppInsert, IFxChain** ppChain, BOOL bCreate);
  void RenumberMidiFxInsert(int nOld, int nNew);
  void RemoveMidiFxInsert(int nTrack);
  void UseTempoMap(CTempoMap* pMap);
  BOOL RestoreOwnTempoMap();
  BOOL EnsureAudioBridge();
  void DestroyAudioBridge();
  BOOL StripAudio();
  CTrack* GetTrack(int nNumber) const;
  CTempoMap* GetTempoMap() const { return m_pTempoMap; }
  CMeterKeyMap* GetMeterKeyMap() const { return m_pMeterKeyMap; }
  CMarkerList* GetMarkers() const { return m_pMarkers; }

  // --- time and position ---
  LONG GetNow();
  void SetNow(LONG nTicks);
  void Rewind();
  LONG GetLastEventTime() const;
  LONG GetEndTime() const;
  void SetClock(Clock eClock);
  // FALSE (the song as it was) while playing, and for a timebase no song
  // can take (IsUsableTimebase).
  BOOL SetTimebase(int nTicks);
  // The timebases a song takes: at least one whole tick per MIDI clock (the
  // engine counts clocks and beats in them), and no more than a Standard
  // MIDI File's division can carry in ticks per quarter note.
  enum { MinTimebase = 24, MaxTimebase = 0x7FFF };
  static BOOL IsUsableTimebase(int nTicks) { return nTicks >= MinTimebase && nTicks <= MaxTimebase; }
  // The nearest of the timebases the MIDI file reader gives a song.
  static int RoundTimebase(int nValue);

  // --- audio ---
  BOOL HasAudio() const;
  BOOL IsAudioTrackCountAllowed() const;
  // How many audio tracks may sound at once (0x7FFFFFFF: no limit).
  int GetAudioTrackLimit() const;
  void EnforceAudioTrackLimit();
  int GetAudioControllerValue(int nPort, int nChannel, int nController) const;
  // The audio document's effect loops and masters with their audio chains.
  BOOL GetFxLoop(int nIndex, IFxLoop** ppLoop, aud::IFxChain** ppChain);
  BOOL GetFxMaster(int nIndex, IFxMaster** ppMaster, aud::IFxChain** ppChain);
  int GetFxMasterCount() const;
  void SetSampleRate(LONG nRate);
  void SetBitDepth(int nBits);
  LONG GetSampleRate() const;
  int GetBitDepth() const;

  // --- solo ---
  BOOL AnySolo() const { return m_nSoloCount != 0; }
  void CountSolo(BOOL bOn) { m_nSoloCount += bOn ? 1 : -1; }

  // --- MIDI output preparation ---
  void SendMarkedSysxBanks();
  BOOL AnyPortCachesPatches() const;
  BOOL UpdatePatchCache();
  // The patch and drum-key tables (masks of MIDI channels) that the song
  // needs cached on one output port; the drum patch to cache, or 0.
  void GetPatchCacheNeeds(int nPort, WORD patches[128], WORD drums[128], int* pDrumPatch) const;

  // --- settings applied by the engine ---
  void SetLoop(const SeqAutoShuttle& shuttle);
  void SetInputFilter(const SeqInputFilter& filter);
  void SetSyncSettings(const SeqMidiOutOptions& options);

  // --- information ---
  BOOL GetMarkForMediaPlayer() const { return m_bMarkForMediaPlayer; }
  void SetMarkForMediaPlayer(BOOL b) { m_bMarkForMediaPlayer = b ? TRUE : FALSE; }
  int FindClipsByNamePrefix(const char* pszPrefix, CWArray<CStream*>& list) const;

  // Members, in the song file's terms; dialogs and files read them directly.
  int m_nMidiFxCount;
  CSeqAudBridge* m_pAudBridge;  // owned; null after the audio was stripped
  CAudDocument* m_pAudDoc;      // owned; null while the song has no audio half
  CDict<int, CMidiFxInsert*> m_MidiFxInserts;  // owned
  CDict<int, CTrack*> m_Tracks;                // owned, ascending number
  CDict<int, CSysxBank*> m_SysxBanks;          // owned
  CMeterKeyMap* m_pMeterKeyMap;
  CTempoMap* m_pTempoMap;  // owned unless borrowed
  CMarkerList* m_pMarkers;
  BOOL m_bTempoMapBorrowed;
  SeqAutoShuttle m_Shuttle;
  SeqInputFilter m_InputFilter;
  SeqMidiOutOptions m_MidiOut;
  struct {
    BOOL bSet;
    BYTE nTrack[16];
  } m_LegacyRecChannels;
  CMetronome m_Metronome;
  CMidiEcho m_Echo;
  LONG m_nNow;
  BOOL m_bNowChanged;
  Clock m_eClock;
  int m_nTimebase;
  int m_nTicksPerClock;
  int m_nFileFormat;
  BOOL m_bMarkForMediaPlayer;
  std::string m_strTitle;
  std::string m_strSubtitle;
  std::string m_strInstructions;
  std::string m_strAuthor;
  std::string m_strCopyright;
  std::string m_strKeywords;
  std::string m_strComments;
  BOOL m_bShowInfoOnOpen;
  CStringTable m_pStrings;
  CSeqBagArray m_Bags;
  // Song-level chunks of the file kept unread, in file order.
  std::vector<SeqKeptChunk> m_KeptChunks;
  BOOL m_bAudioLimitMuted;
  int m_nSoloCount;
  BOOL m_bHadAudio;
  BOOL m_bRecOverwrite;
  int m_eLoopRecord;
  BOOL m_bRecAutoPunch;
  LONG m_nPunchIn;
  LONG m_nPunchOut;

 private:
  CSeq();
  ~CSeq();
  CSeq(const CSeq&) = delete;
  CSeq& operator=(const CSeq&) = delete;
};

// Tick and sample conversions through a song's tempo map at its sample
// rate. A clip outside any song converts as a new song would.
LONG SeqTicksToSamples(const CSeq* pSeq, LONG nTicks);
LONG SeqSamplesToTicks(const CSeq* pSeq, LONG nSamples);
