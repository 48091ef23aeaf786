// What Copy and Cut share: the rules by which selected material goes onto
// the clipboard song. Every time there is made relative to the selection's
// From (ticks, or samples for wave events), so that the clipboard starts at
// tick 0 and measure 1. A writer that is not active (Delete) takes every
// call and writes nothing.
#pragma once

#include "CDict.h"
#include "CSet.h"
#include "win32/Win32Types.h"

class CSeq;
class CStream;
class CTrack;
class CEvent;
class CTrkEvtSelection;
struct CMeterEntry;
struct CMarkerEntry;

// The clips a drag copied or cut whole; Paste finds them there.
extern CSet<CStream*> g_DragClips;

class CClipboardWriter {
 public:
  // The settings only drag and drop gives: the tracks that may be copied
  // (null: all), whether wholly copied clips are collected in g_DragClips,
  // whether a wholly copied clip with audio is placed by its sample time.
  struct DragSettings {
    const CDict<int, int>* pTracks = nullptr;
    BOOL bCollect = FALSE;
    BOOL bPlaceBySamples = FALSE;
  };

  // A run over a selection of pSong; bActive FALSE writes nothing.
  void Begin(CSeq* pSong, const CTrkEvtSelection* pSel, BOOL bActive, const DragSettings& drag);
  // A new clipboard song with its length, its measure count (bMeasures) and
  // the tempo in force at From at tick 0 followed by the tempo changes of
  // the range; *pbTempos tells whether one lay in the range. FALSE (the
  // clipboard empty) when the song cannot be made.
  BOOL Open(BOOL bMeasures, BOOL* pbTempos);
  // A clip met for the first time: closes the last partial copy, applies
  // the track filter and gives the clipboard the clip's track. FOREACH_NEXT
  // to go on with the clip, FOREACH_SKIP_CLIP, or FOREACH_STOP on failure.
  int BeginClip(CStream* pClip);
  // The whole clip onto the clipboard, sharing its store when bLinked.
  BOOL CopyWholeClip(CStream* pClip, BOOL bLinked);
  // An empty clip on the clipboard for the selected events of the clip.
  BOOL OpenPartial();
  void ClosePartial();
  // An event with its absolute time into the partial copy, at time - From.
  BOOL AppendTicks(CEvent& e);
  // A wave event into the partial copy at a sample start (song samples).
  BOOL AppendWave(CEvent& e, LONG lStartSample);
  // A wave event trimmed to From..Thru (samples) on a copy of its audio;
  // *plStart is its sample start after the trim.
  static BOOL TrimWave(CEvent& e, LONG lStart, LONG lFromSample, LONG lThruSample, LONG* plStart);
  BOOL CopyTrack(const CTrack* pTrack);
  BOOL CopyMeter(const CMeterEntry& entry);
  BOOL CopyMarker(const CMarkerEntry& entry, LONG lTicks);
  // Done: tells the clipboard of the change when something was copied,
  // else (and on failure) empties it.
  void Finish(BOOL bOk);

  BOOL IsActive() const { return m_bActive; }
  CSeq* ClipSeq() const;
  LONG m_lFrom = 0, m_lThru = 0, m_lFromSample = 0, m_lThruSample = 0;
  int m_nFromMeasure = 1, m_nThruMeasure = 1;
  BOOL m_bCopied = FALSE;
  CStream* m_pSource = nullptr;   // the clip being copied from
  CStream* m_pPartial = nullptr;  // its partial copy on the clipboard

 private:
  static BOOL OutOfMemory();
  CTrack* ClipTrack(int nNumber);

  CSeq* m_pSong = nullptr;
  BOOL m_bActive = FALSE;
  DragSettings m_drag;
};
