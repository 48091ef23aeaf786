// Edit > Audio > Combine: per track, the selected audio events that lie
// wholly within the selected time range become one event. Events that do
// not overlap and have one level are joined as they are (silence between
// them); otherwise the engine renders them into new audio, overlapping
// parts mixed polyphonically or monophonically as the user chooses once a
// run. A track with fewer than two such events is left alone.
#pragma once

#include <vector>

#include "CCmdAudBase.h"
#include "IForEach.h"

class CAudEvent;
class CAudTrack;
class CStream;

class CCmdAudJoinEvents : public CCmdAudBase, public IForEachTrack, public IForEachStream {
 public:
  CCmdAudJoinEvents();
  UINT GetCommandId() override { return 32853; }

  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // The mix of overlapping parts (1 polyphonic, 0 monophonic) and whether
  // the user was asked in this run.
  int m_nMode = 1;
  BOOL m_bAsked = FALSE;
  // Tests answer the mode question here (null: the dialog asks); -1 cancels.
  static int (*s_pfnAskMode)();

 private:
  struct Taken {
    CStream* pClip;
    CAudEvent* pEvent;
    LONG lStart, lEnd;  // song samples of the audio
  };
  BOOL TakesEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex, LONG* pStart, LONG* pEnd) const;
  // The taken events into the render target; FALSE after a failure or a
  // Cancel (m_bCancelled).
  BOOL Render(CTrkEvtSelection* pSel, std::vector<Taken>& taken, CAudEvent* pTarget, LONG lMin, LONG lMax,
              BOOL bOverlap, BOOL bSameLevel, int nMaxLevel);
  BOOL AskMode();
  BOOL m_bCancelled = FALSE;
};
