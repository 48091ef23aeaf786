// One track of a song: its clips and the properties with which its events are
// played, recorded, mixed and shown. A port of 0 or above is a MIDI output
// port; a negative port is an audio output, which makes the track an audio
// track.
//
// Setters store first, then tell what must hear of the change at once: the
// playing engine (for the play song), the audio-engine track through the
// song's audio bridge, or nobody when the engine's pump reads the value at
// every window anyway.
#pragma once

#include <string>

#include "CWArray.h"
#include "SeqKeptChunk.h"
#include "win32/Win32Types.h"

class CSeq;
class CStream;
class CPercussionMap;
class CTrackTuning;
class CAudTrack;
class CMidiFxInsert;
class IFxInsert;
struct IFxChain;
namespace aud {
struct IFxChain;
}

class CTrack {
 public:
  static CTrack* Create(CSeq* pSeq, int nNumber);
  // clipMode 0: no clips, 1: linked clips, 2: copied clips.
  CTrack* Clone(CSeq* pSeq, int nClipMode, int nCopyProps);
  static void Delete(CTrack* pTrack);

  void CopyProperties(CTrack* pDest);
  void SwapProperties(CTrack* pOther);
  void MoveToSong(CSeq* pSeq);
  void SetNumber(int nNumber);

  // --- setters ---
  void SetName(const char* psz);
  void SetPort(int nPort);
  void SetChannel(int nChannel);
  void SetTimePlus(int nTicks);
  void SetMute(BOOL bOn);
  void SetArchive(BOOL bOn);
  void SetSolo(BOOL bOn);
  void SetKeyPlus(int n);
  void SetVelPlus(int n);
  void SetBankSelMethod(int m);
  void SetBank(int b);
  void SetPatch(int p);
  void SetVolume(int v);
  void SetPan(int v);
  void SetRecordArm(BOOL bOn);
  void SetRecordInput(int nInput);
  void SetRecordInputMask(DWORD dwBits, DWORD dwClear);
  void SetTuning(CTrackTuning* pTuning);
  void SetPercMap(CPercussionMap* pMap);

  // --- queries ---
  BOOL IsAudioTrack() const { return m_nPort < 0; }
  BOOL IsSilent() const;
  // TRUE when the track belongs to the song the engine is set to play.
  BOOL IsInPlaySong() const;
  CAudTrack* GetAudTrack() const;
  // A MIDI track's plug-in insert (a CMidiFxInsert) and its MIDI chain; an
  // audio track has none (FALSE): its insert comes with the audio chain.
  BOOL GetFxInsert(void** ppInsert, IFxChain** ppChain, BOOL bCreate);
  // An audio track's effect insert in the song's audio document and its audio
  // chain (no references added); a MIDI track has none (FALSE).
  BOOL GetFxInsert(IFxInsert** ppInsert, aud::IFxChain** ppChain, BOOL bCreate);
  void SetUseAuxBus(int nBus, BOOL bOn);
  BOOL GetUseAuxBus(int nBus) const;
  int GetAudioControllerValue(int nChannel, int nController) const;
  int GetEventCount();
  void ResetEventCount() { m_nEventCount = -1; }
  LONG GetLastEventTime() const;
  LONG GetEndTime() const;
  void SortClips();
  CStream* FindClipAt(LONG nTick) const;
  BOOL GetNoteRange(int* pLow, int* pHigh, int* pSum, int* pCount) const;
  BOOL GetNoteRangeInTime(LONG from, LONG to, int* pLow, int* pHigh, int* pSum, int* pCount) const;
  int FindClipsByNamePrefix(const char* pszPrefix, CWArray<CStream*>& list) const;
  int GetClipCount() const { return m_Clips.GetSize(); }
  CStream* GetClip(int i) const { return m_Clips.GetAt(i); }

  // --- playback filters of the timing core (play song only) ---
  void SetNoteFilter(BOOL bOn, int nChannel, int nKey);
  void SetKeyAftFilter(BOOL bOn, int nChannel, int nKey);
  void SetControllerFilter(BOOL bOn, int nChannel, int nController);
  void SetRpnFilter(BOOL bOn, int nChannel, int nNumber);
  void SetNrpnFilter(BOOL bOn, int nChannel, int nNumber);
  void SetWheelFilter(BOOL bOn, int nChannel);
  void SetChanAftFilter(BOOL bOn, int nChannel);

  // Members, read directly by views, the song files and the engine.
  CSeq* m_pSeq;
  CWArray<CStream*> m_Clips;  // owned
  std::string m_strName;
  int m_nNumber;
  int m_nPort;
  int m_nChannel;  // -1: each event on its own channel
  int m_nTimePlus;
  int m_nVolume;  // -1: not set
  int m_nPan;     // -1: not set
  BOOL m_bMute;
  BOOL m_bArchive;
  BOOL m_bSolo;
  BOOL m_bArmed;
  BOOL m_bConsoleAutomation;
  int m_nKeyPlus;
  int m_nVelPlus;
  int m_nBankSelMethod;
  int m_nBank;   // -1: none
  int m_nPatch;  // -1: none
  int m_nEventCount;  // -1: not yet counted
  LONGLONG m_nClef;   // staff layout code; -127: chosen by the staff view
  CPercussionMap* m_pPercMap;  // owned, may be null
  CTrackTuning* m_pTuning;     // owned
  int m_nRecInput;             // audio input of an audio track; -1 none
  DWORD m_nRecInputMask;       // MIDI inputs; bit 31: armed without a choice
  // The track's chunks of the file kept unread (plug-in inserts), in order.
  std::vector<SeqKeptChunk> m_KeptChunks;

 private:
  CTrack(CSeq* pSeq, int nNumber);
  ~CTrack();
  CTrack(const CTrack&) = delete;
  CTrack& operator=(const CTrack&) = delete;

  void TellEngine();
  void TakeBankSelMethodFromInstrument();
  void SendPatchIfPlaying();
  BOOL SendControllerIfPlaying(int nController, int nValue);
};
