// What the song's time maps read of their owner song, and what they tell it.
//
// The tempo map, the meter/key map and the marker list keep only a pointer to
// their song; its timebase, sample rate and sibling maps are asked for here at
// the moment of each conversion, so a change of the song's timebase or sample
// rate is seen at once. The song model installs one implementation for the
// process (SeqSetMapOwner); the notifications forward to the audio bridge, the
// audio transport and the engine.
//
// Without an installed owner, or for a null song, a song counts as timebase
// 120 at 44100 Hz, has no sibling maps, and notifications go nowhere.
#pragma once

#include <atomic>

#include "win32/Win32Types.h"

class CSeq;
class CTempoMap;
class CMeterKeyMap;
class CAudDocument;

// Where a song keeps its live timebase and sample rate, so that a map can
// read them at each conversion without asking the owner (playback and the
// views convert millions of times a second). A value read there that is 1
// or more is what GetTimebase or GetSampleRate would give at that moment;
// one below 1 sends the map to the owner. Both addresses stay valid as long
// as the song's maps live. When ppAudDoc is set, the rate lives in the
// song's audio document: the addresses hold only while *ppAudDoc is still
// pAudDoc (a song given another audio document is asked again).
struct SeqTimeBasis {
  const int* pTimebase = nullptr;
  const LONG* pSampleRate = nullptr;
  CAudDocument* const* ppAudDoc = nullptr;
  const CAudDocument* pAudDoc = nullptr;
};

class ISeqMapOwner {
 public:
  virtual ~ISeqMapOwner() = default;

  // Ticks per quarter note of the song; always 1 or more.
  virtual int GetTimebase(const CSeq* pSeq) = 0;
  // Samples per second of the song's audio; always 1 or more.
  virtual LONG GetSampleRate(const CSeq* pSeq) = 0;
  virtual CTempoMap* GetTempoMap(const CSeq* pSeq) = 0;
  virtual CMeterKeyMap* GetMeterKeyMap(const CSeq* pSeq) = 0;
  // Where the song keeps its timebase and rate; null addresses (an owner
  // that computes them) make the maps call the two getters above.
  virtual SeqTimeBasis GetTimeBasis(const CSeq* pSeq) { return {}; }

  // The song's tempo map has new elapsed times: its audio events are placed
  // again (when the song has an audio bridge).
  virtual void OnTempoMapRetimed(CSeq* pSeq) {}
  // Entry nIndex of the song's tempo map changed. When the engine plays this
  // song on the internal clock and that entry is in force at Now, the engine
  // hands the tempo to the timing core.
  virtual void OnTempoEntryChanged(CSeq* pSeq, const CTempoMap* pMap, int nIndex) {}
  // The SMPTE format (0..3) or offset changed: the audio transport follows.
  virtual void OnSmpteFormatChanged(CSeq* pSeq, int nFormat) {}
  virtual void OnSmpteOffsetChanged(CSeq* pSeq, int h, int m, int s, int f) {}
  // The selected tempo-ratio preset (in 64ths) for the engine's timer rate.
  virtual void OnTempoRatioChanged(CSeq* pSeq, int nRatio) {}
};

// Installs the process's owner (null restores the defaults); gives the old one.
ISeqMapOwner* SeqSetMapOwner(ISeqMapOwner* pOwner);
// Installs pOwner only while no owner is installed, in one step, so that songs
// made on several threads at once never undo another owner. TRUE when pOwner
// is the owner now.
BOOL SeqInstallMapOwnerIfNone(ISeqMapOwner* pOwner);
// The installed owner, or the built-in default one; never null.
ISeqMapOwner* SeqGetMapOwner();
// The basis of a song as the owner installed now gives it, with that owner
// as installed (null while the built-in one answers) in *ppFrom.
SeqTimeBasis SeqGetTimeBasis(const CSeq* pSeq, const ISeqMapOwner** ppFrom);

// The owner as installed, null while the built-in one answers: a map holding
// a basis checks with it that the owner it had the basis from still answers.
extern std::atomic<ISeqMapOwner*> g_pSeqMapOwner;
inline const ISeqMapOwner* SeqInstalledMapOwner() { return g_pSeqMapOwner.load(std::memory_order_acquire); }
