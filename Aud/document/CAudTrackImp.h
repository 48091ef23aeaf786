// The play-time half of an audio track: the clips placed on it in an array,
// and the cursor that turns a range of track time into play nodes (which
// clip sounds over which part of the range).
//
// Lookups by sample (IndexForSampleGE/GT) bisect the stored positions; play
// walks the entries in array order by start and end sample. The two orders
// agree whenever every clip of the track has the same anchor plus hot spot.
// The Prepare operations run once per mixing block: once the node list and
// the event stack have grown they allocate nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "CDict.h"
#include "IFile.h"
#include "mme/MmReg.h"
#include "win32/Win32Types.h"

class CAudEvent;
class CAudTrack;
class CAudFxImp;
struct CFxCtx;

// A clip placed on a track. The position is the song time of the clip's
// reference point; its audio starts anchor point plus hot spot earlier.
// Start and end stop at the ends of the sample range instead of wrapping
// round (a song can place a clip anywhere a position can be stored).
struct CAudEventInTrack {
  CAudEvent* m_pEvent = nullptr;
  LONG m_lPosition = 0;

  LONG GetStartSample() const;
  LONG GetEndSample() const { return ClampSample((int64_t)GetStartSample() + GetDuration()); }
  LONG GetDuration() const;

  static LONG ClampSample(int64_t l) {
    return l < INT32_MIN ? INT32_MIN : l > INT32_MAX ? INT32_MAX : (LONG)l;
  }
};

// One clip sounding over [from, to) of track time; nEvent indexes the track.
struct AudFlatNode {
  int32_t nEvent;
  int32_t lFrom;
  int32_t lTo;
};

class CAudTrackImp {
 public:
  // The nodes of the last Prepare call.
  class CPlayNodes {
   public:
    CPlayNodes() { m_a.reserve(16); }
    int GetCount() const { return (int)m_a.size(); }
    const AudFlatNode& operator[](int i) const { return m_a[(size_t)i]; }
    const AudFlatNode* GetData() const { return m_a.data(); }
    void Add(int nEvent, LONG lFrom, LONG lTo) { m_a.push_back(AudFlatNode{nEvent, lFrom, lTo}); }
    void RemoveAll() { m_a.clear(); }

   private:
    std::vector<AudFlatNode> m_a;
  };
  // Earlier clips that still sound while a later one plays, bottom to top.
  class CEventStack {
   public:
    CEventStack() { m_a.reserve(32); }
    int GetDepth() const { return (int)m_a.size(); }
    int operator[](int i) const { return m_a[(size_t)i]; }
    void Push(int n) { m_a.push_back(n); }
    void RemoveAll() { m_a.clear(); }
    // Drops every stacked clip that has ended by lSample (end <= lSample).
    void PopAllBefore(const CAudTrackImp& imp, LONG lSample);

   private:
    std::vector<int> m_a;
  };

  CAudTrackImp() { m_a.reserve(4); }
  virtual ~CAudTrackImp() = default;
  CAudTrackImp(const CAudTrackImp&) = delete;
  CAudTrackImp& operator=(const CAudTrackImp&) = delete;

  int GetSize() const { return (int)m_a.size(); }
  const CAudEventInTrack& GetAt(int i) const { return m_a[(size_t)i]; }
  void SetAt(int i, const CAudEventInTrack& e) { m_a[(size_t)i] = e; }
  LONG GetStart(int i) const { return m_a[(size_t)i].GetStartSample(); }
  LONG GetEnd(int i) const { return m_a[(size_t)i].GetEndSample(); }
  // Returns FALSE when the array cannot grow.
  BOOL InsertAt(int i, const CAudEventInTrack& e);
  void RemoveAt(int i, int n);
  // Shortens the array; the duration is recomputed when it shrinks.
  virtual void SetLength(int n);
  // Entries [first, end) of src over those from at on.
  BOOL Copy(int at, const CAudTrackImp& src, int first, int end);
  // Shell sort by start sample, longer clips first among equal starts.
  void Sort();

  // The first index whose position is >= (GE) or > (GT) lPosition.
  int IndexForSampleGE(LONG lPosition) const;
  int IndexForSampleGT(LONG lPosition) const;

  // The largest end sample of all clips; 0 for none.
  LONG GetDuration() const { return m_lDuration; }
  void SetDuration(LONG l) { m_lDuration = l; }
  LONG RecalcDuration();

  int GetPlayIndex() const { return m_nPlayIndex; }
  void SetPlayIndex(int n) { m_nPlayIndex = n; }
  const CEventStack& GetEventStack() const { return m_stack; }
  const CPlayNodes& GetPlayNodes() const { return m_nodes; }
  void ClearPlayNodes() { m_nodes.RemoveAll(); }

  // Puts the cursor at lSample: the play index is the next clip to start,
  // the stack holds the earlier clips still sounding there.
  void SetPlayPosition(LONG lSample);
  // One clip at a time: a later clip cuts in over an earlier one, which
  // resumes where the later one ends. Always TRUE.
  BOOL PrepareMono(LONG lFrom, LONG lTo);
  // Every sounding clip gets a node of its own. Always TRUE.
  BOOL PreparePoly(LONG lFrom, LONG lTo);

  // The regions mono playback of the whole track visits; silent ones only
  // with bIncludeSilent.
  int GetRegionCount(BOOL bIncludeSilent);
  // The first clip's format with a non-zero tag; else the device's default
  // (PCM mono); FALSE without clips of a format and without a device.
  BOOL GetWaveFormat(WAVEFORMATEX* pFormat, int nSize) const;

  // The track's step of an offline effect: every clip's part of the
  // context's range, in array order, up to the first clip placed beyond it.
  // FALSE (E_FAIL unless cancelled) when a part fails.
  BOOL ApplyFx(CAudFxImp* pFx, CFxCtx& ctx);

  // The offline mix of the tracks over [from, to) into an open wave file:
  // 16-bit integers, or 24-bit through floats when the file is deeper than
  // 16 bits (other depths: AUDERR_BADFORMAT). With bMono the left channel
  // of every frame only. The file stays as far as it was written on failure.
  static BOOL Mix(IFile* pOut, const CDict<int, CAudTrack*>* pTracks, LONG lFrom, LONG lTo, BOOL bPoly,
                  BOOL bMono);

 private:
  std::vector<CAudEventInTrack> m_a;
  CPlayNodes m_nodes;
  CEventStack m_stack;
  int m_nPlayIndex = 0;
  LONG m_lDuration = 0;
};
