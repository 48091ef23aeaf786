// The command Paste runs before a paste that replaces or slides over what
// is there: over the selection's tracks and range it removes the selected
// events (a wipe, both slide lengths 0) or moves them later by a length
// given in samples and in ticks (a slide). With split audio a wave event
// that crosses the range's edges is cut there first, so that only its part
// inside the range goes (or, sliding, its part from From on moves). It has
// no menu entry and no script form; it is undone and redone like any
// command.
#pragma once

#include "CCommand.h"
#include "CPendingRemovals.h"
#include "IForEach.h"

class CStream;

// Checks an event for the slide or wipe; FALSE leaves the event alone.
class ISlideOrWipeFilter {
 public:
  virtual BOOL Accept(CStream* pClip, int nIndex) = 0;

 protected:
  ~ISlideOrWipeFilter() = default;
};

// Cuts the wave event at nIndex of a clip in two at a sample time. 0: not a
// wave event, or the time is not strictly inside it; 1: cut, the event at
// nIndex keeps the part before the time and the rest is a new wave event
// appended as the clip's last record (sort the clip before relying on its
// order); 2: the audio engine could not cut one of the parts, and the clip
// is as it was.
int SplitAudioEventAt(CStream* pClip, int nIndex, LONG lSample);

class CCmdSlideOrWipe : public CCommand, public IForEachEvent, public IForEachStream {
 public:
  CCmdSlideOrWipe(BOOL bSplitAudio, ISlideOrWipeFilter* pFilter, LONG lSlideSamples, LONG lSlideTicks);
  UINT GetCommandId() override { return (UINT)-1; }
  BOOL IsWipe() const { return m_lSlideSamples == 0 && m_lSlideTicks == 0; }

  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  BOOL m_bSplitAudio;
  ISlideOrWipeFilter* m_pFilter;  // not owned; may be null
  LONG m_lSlideSamples;
  LONG m_lSlideTicks;

 private:
  // The snapshot's copy of a live clip, with a store of its own.
  CStream* EditableCopy(CStream* pLive);
  // Moves the wave event at nIndex of the copy by the slide length in samples.
  BOOL SlideWave(CStream* pCopy, int nIndex);

  LONG m_lFromSample = 0, m_lThruSample = 0;
  CDuperSwapper* m_pSnapshot = nullptr;
  CStream* m_pLiveClip = nullptr;  // the live clip being handled
  CStream* m_pCopy = nullptr;      // its copy in the snapshot
  int m_nLastIndex = -1;
  BOOL m_bFailed = FALSE;
  CPendingRemovals m_removals;
};
