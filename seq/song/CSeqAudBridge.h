// The link from a song to its audio document: song track n, audio-engine
// track n and effect insert n share the number. Every mirror of the song's
// tracks and wave events into the audio engine passes through here.
//
// A song whose audio document is absent (no audio engine joined it, or the
// audio was stripped) keeps its bridge, and every mirror simply does
// nothing: no audio-engine track is made, nothing plays.
#pragma once

#include <map>
#include <vector>

#include "win32/Win32Types.h"

class CSeq;
class CTrack;
class CStream;
class CEvent;
class CAudDocument;
class CAudTrack;
class CFile;
class IUnknown;
class IMixAutomation;
class IFxInsert;
class IFxLoop;
class IFxMaster;
namespace aud {
struct IFxChain;
}
struct SeqAutoShuttle;

class CSeqAudBridge {
 public:
  static CSeqAudBridge* Create(CSeq* pSeq);
  static CSeqAudBridge* CreateForClone(CSeq* pSeq);
  static void Destroy(CSeqAudBridge* pBridge);

  CSeq* GetSeq() const { return m_pSeq; }
  CAudDocument* GetAudDocument() const { return m_pAudDoc; }

  // --- tracks ---
  BOOL CreateAudTrack(CTrack* pTrack, CAudTrack** ppAudTrack);
  void OnTrackAdded(CTrack* pTrack);
  void DestroyTrack(CTrack* pTrack);
  void RenumberTrack(int nOld, int nNew);
  void SwapTrack(int nTrack, CSeqAudBridge* pOther);
  void OnMuteChanged(CTrack* pTrack);
  void OnArchiveChanged(CTrack* pTrack);
  void OnSoloChanged(CTrack* pTrack);
  void OnPortChanged(CTrack* pTrack);
  void OnVelPlusChanged(CTrack* pTrack);
  void OnVolumeChanged(CTrack* pTrack);
  void OnPanChanged(CTrack* pTrack);
  void CopyTrackProps(CTrack* pSrc, CTrack* pDest);
  void SwapTrackProps(CTrack* pA, CTrack* pB);
  void SetUseAuxBus(CTrack* pTrack, int nBus, BOOL bOn);
  BOOL GetUseAuxBus(CTrack* pTrack, int nBus);
  CAudTrack* GetAudioTrack(CTrack* pTrack);
  // The audio-engine track's last value of a controller; -1 when it has
  // none or there is no audio-engine track.
  int GetControllerValue(CTrack* pTrack, int nChannel, int nController);
  // Holds (bHold) or releases the play document's mix automation of the
  // track's volume (controller 7) or pan (10); a release applies the
  // audio-engine track's current value of the controller again.
  void HoldTrackAutomation(CTrack* pTrack, int nChannel, int nController, BOOL bHold);
  // The audio document's effect objects and their audio chains (no
  // references added); out pointers may be null.
  BOOL GetFxInsert(int nTrack, IFxInsert** ppInsert, aud::IFxChain** ppChain, BOOL bCreate);
  BOOL GetFxLoop(int nIndex, IFxLoop** ppLoop, aud::IFxChain** ppChain);
  BOOL GetFxMaster(int nIndex, IFxMaster** ppMaster, aud::IFxChain** ppChain);
  int GetFxMasterCount() const;
  BOOL HasAudio();
  BOOL TrackHasAudio(int nTrack);

  // --- wave events (called by the clip code) ---
  BOOL AddAudioEvent(CStream* pClip, const CEvent& rec);
  void RemoveAudioEvent(CStream* pClip, const CEvent& rec);
  void MoveAudioEvents(CStream* pClip, LONG nOldStart, LONG lShift);
  void RetimeAudioEvents();
  void RebuildAudioTracks();

  // --- effects of the song file ---
  // The document's effect loops with the track inserts, and its master
  // effects, as their song-file bodies. FALSE as soon as a plug-in's
  // settings cannot be written.
  BOOL SaveFxLoops(CFile& file);
  BOOL SaveFxMasters(CFile& file);
  // 0 done, 1 something could not be restored (its record is kept for the
  // next save), 2 an old plug-in was replaced or dropped; kFxBodyDamaged
  // when the body does not hold together: nothing is made and the caller
  // keeps the body as read.
  static constexpr int kFxBodyDamaged = -1;
  int LoadFxLoops(CFile& file);
  int LoadFxMasters(CFile& file);
  // --- recording ---
  // What the audio engine recorded becomes clips: for every input, each
  // recorded take a new clip (take number by equal starts) on every armed
  // track recording that input, appended to *pRecorded. With bDiscard the
  // takes are only dropped. The recorded clips are destroyed either way.
  void TakeRecordedAudio(BOOL bDiscard, std::vector<CStream*>* pRecorded);

  // --- transport ---
  // The play document's mix automation filled from the song: bus and
  // track levels, the clips' controller events as points, the tracks' pan
  // envelopes. FALSE without mix automation or when a point cannot be set.
  BOOL LoadMixAutomation();
  void SetPlayDocument();
  void ClearPlayDocument();
  void SetLoop(const SeqAutoShuttle& shuttle);

 private:
  CSeqAudBridge(CSeq* pSeq, CAudDocument* pDoc) : m_pSeq(pSeq), m_pAudDoc(pDoc) {}
  ~CSeqAudBridge() { ReleaseKept(); }
  CSeqAudBridge(const CSeqAudBridge&) = delete;
  CSeqAudBridge& operator=(const CSeqAudBridge&) = delete;
  // The sample of a song tick at the document's rate.
  LONG SampleOf(LONG lTick) const;

  CSeq* m_pSeq;
  CAudDocument* m_pAudDoc;  // owned by the song; may be null

  // Plug-in records a load could not restore, kept in their places for the
  // next save: by the insert, loop or master whose chain they belonged to
  // (one reference held on it, so the key stays that object), each with its
  // position among the chain's records and its bytes as read.
  struct KeptPlugIn {
    int nPosition;
    std::vector<BYTE> record;
  };
  std::map<IUnknown*, std::vector<KeptPlugIn>> m_keptPlugIns;
  // Whole loop and master records whose index this driver has no slot for,
  // written back as read.
  std::vector<std::vector<BYTE>> m_keptLoops, m_keptMasters;
  void ReleaseKept();
  BOOL LoadTrackAutomation(IMixAutomation* a, CTrack* t, LONG lRate, int nLoops);
  friend class CFxBodyIO;
};
