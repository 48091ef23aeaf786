// Sums the mono voices of a set of tracks (one buffer of samples per clip
// run) into a mono or stereo output, each voice with a gain and, in stereo,
// a pan. Offline clients fix the gains when they fill the voices; real-time
// clients hand over a volume/pan entry per track (SetVolPan) and every
// integer mix derives the gains from it afresh, so fader moves take effect
// at the next mix. Each output has its own voices, slots and summing
// routine. Voice memory, blocks and routines are page-locked.
#pragma once

#include "CAudMixRoutine.h"
#include "CDict.h"
#include "CSet.h"
#include "CLockedMemBuf.h"
#include "WaveMix.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Types.h"

// Byte offsets within a voice buffer where its non-silent content starts and
// ends.
struct Range {
  LONG lStart;
  LONG lEnd;
};

class CAudEvent;
class CAudTrack;

class CAudMixer {
 public:
  // A span of song samples [lFirst, lEnd) taken lRepeat times in a row.
  struct Range {
    LONG lFirst;
    LONG lEnd;
    LONG lRepeat;
  };
  // One per track number: volume 0..127 (MIDI scale), pan 0 (hard left)
  // .. 64 (centre) .. 127 (hard right). Values outside are clamped.
  struct VolPan {
    SHORT nVolume;
    WORD wPan;
  };

  // nVoices per output, at most 64 (and twice the engine's track limit when
  // it has one); lVoiceBytes per voice, rounded up to whole pages, or 0 for
  // memory the caller supplies (SetVoiceMemory). A failure leaves theAudHR
  // at E_OUTOFMEMORY and a mixer that refuses to mix.
  CAudMixer(int nChannels, int nVoices, int nOutputs, LONG lVoiceBytes, int bPoly);
  virtual ~CAudMixer();
  CAudMixer(const CAudMixer&) = delete;
  CAudMixer& operator=(const CAudMixer&) = delete;

  // S_OK, E_OUTOFMEMORY or E_INVALIDARG (negative sizes); resets the mixer.
  HRESULT Realloc(int nChannels, int nVoices, int nOutputs, LONG lVoiceBytes);

  // nCount voice buffers of lBytes rounded up to whole pages (reported in
  // *plRounded), or null.
  static CLockedMemBuf* AllocVoiceMemory(int nCount, LONG lBytes, LONG* plRounded);
  static BOOL FreeVoiceMemory(CLockedMemBuf*& pMem);
  // Points an output at memory of the caller's (voices lBytes apart), after
  // releasing memory the mixer owned. The caller keeps it alive.
  HRESULT SetVoiceMemory(int nOutput, char* pMem, LONG lBytes);

  // Reserves nCount more voices at the front of every output for sub-mix
  // nNumber (velocity 32767); the caller fills them (GetVoiceBufPtr).
  BOOL ReserveMoreSubMixVoices(int nNumber, int nCount);

  // No voices, no sub-mix voices, zero slots and zero voice buffers; the
  // clip flag is taken from ClipMix.
  void Reset();

  // Real-time only (E_UNEXPECTED offline): the voice list of an output, for
  // callers that fill the voice buffers themselves. Published whole under
  // the mixer's lock, so a mix on another thread never sees half of it.
  HRESULT SetVoiceTrkVel(int nOutput, const DWORD* pEntries, int nCount);

  // Fills the voices of one output with the clips of the tracks over the
  // ranges of song time, back to back (S samples per voice in all). With a
  // number set only those tracks, in its order; else every track in number
  // order. bWide reads 32-bit words for the float mix, else 16-bit samples.
  // Offline the gains and pans come from the track settings (or the forced
  // values); in real time only the velocities, the gains following at every
  // mix. E_INVALIDARG for a bad output or S outside the voice buffers.
  // Fills without the lock and publishes the voice list under it.
  HRESULT Flatten(int nOutput, const CDict<int, CAudTrack*>* pTracks, const CSet<int>* pNumbers,
                  const Range* pRanges, int nRanges, int bWide);
  HRESULT Flatten(int nOutput, const CDict<int, CAudTrack*>* pTracks, const Range* pRanges, int nRanges,
                  int bWide) {
    return Flatten(nOutput, pTracks, nullptr, pRanges, nRanges, bWide);
  }
  HRESULT Flatten(int nOutput, const CDict<int, CAudTrack*>* pTracks, LONG lFirst, LONG lCount, int bWide) {
    const Range r{lFirst, lFirst + lCount, 1};
    return Flatten(nOutput, pTracks, nullptr, &r, 1, bWide);
  }

  // Integer mix of lCount samples from sample lFirst of every voice: mono
  // writes 16-bit words, stereo 32-bit frames (left in the low half).
  // S_FALSE (and zeros) for an output without voices; E_INVALIDARG for a bad
  // output or a span past the voice buffers.
  HRESULT Mix(DWORD* pOut, int nOutput, LONG lFirst, LONG lCount);
  // The whole voice length from sample 0.
  HRESULT Mix(DWORD* pOut, int nOutput);
  // Float mix of the whole voice length of 32-bit voices (sample in the
  // upper 24 bits), with the configured volume and pan laws; no saturation.
  HRESULT Mix(float* pOut, int nOutput);

  int GetNumVoices(int nOutput) const;   // voices in use
  int GetMaxVoices() const { return m_nVoices; }
  LONG GetVoiceBufLen(int nOutput) const;   // samples per voice to mix
  char* GetVoiceBufPtr(int nOutput, int nVoice) const;
  ::Range GetVoiceBufRange(int nVoice) const;
  int GetVoiceTrackNum(int nOutput, int nVoice) const;
  WaveMix* GetWaveMix(int nOutput) const;
  CAudMixRoutine* GetRoutine(int nOutput) const;
  int GetNumOutputs() const { return m_nOutputs; }
  int GetNumSubMixVoices() const { return m_nSubMixVoices; }
  int GetNumChannels() const { return m_nChannels; }
  int GetPoly() const { return m_bPoly; }
  void SetPoly(int bPoly) { m_bPoly = bPoly; }
  VolPan* GetVolPan() const { return m_pVolPan; }
  void SetVolPan(VolPan* pVolPan) { m_pVolPan = pVolPan; }
  BOOL IsRealtime() const { return m_pVolPan != nullptr; }
  int GetReadMutedTracks() const { return m_bReadMutedTracks; }
  void SetReadMutedTracks(int b) { m_bReadMutedTracks = b; }
  void SetForcedVol(int nVol) { m_nForcedVol = nVol; }
  void SetForcedPan(int nPan) { m_nForcedPan = nPan; }
  int GetForcedVol() const { return m_nForcedVol; }
  int GetForcedPan() const { return m_nForcedPan; }

 private:
  // Everything one output owns, in page-locked memory.
  struct COutput {
    WaveMix block;
    CAudMixRoutine routine;
    DWORD adwSlot[WaveMix::kMaxVoices];
    int nLastVoices;   // of the last voice list set; -1 after Reset
    char* pMem;        // its voices, voice buffer length apart
  };

  void FreeAll();
  // Reads a clip's samples [from, to) as 16-bit samples or 32-bit words.
  static void ReadVoice(const CAudEvent* pEvent, LONG lFrom, LONG lTo, char* pDst, int bWide);
  COutput* Output(int nOutput) const;
  // Gains of a real-time output from the volume/pan entries and mute state.
  void ApplyVolPan(COutput& out);

  CLockedMemBuf m_memOutputs;
  COutput* m_pOutputs;
  int m_nOutputs;
  CLockedMemBuf* m_pVoiceMem;   // null when the caller supplies the memory
  ::Range* m_pRange;            // one per voice
  int m_nChannels;
  int m_nVoices;
  LONG m_lVoiceBytes;
  int m_nForcedVol;
  int m_nForcedPan;
  int m_bPoly;
  int m_bReadMutedTracks;
  int m_nSubMixVoices;
  VolPan* m_pVolPan;
  CRITICAL_SECTION m_cs;
};
