// The base of the audio processing commands: its body finds the range of
// the selected audio events and, when there is one, calls the processing
// operation once with it.
#pragma once

#include "CCmdAudBase.h"
#include "IForEach.h"

class CCmdAud : public CCmdAudBase, public IForEachEvent {
 public:
  CCmdAud();
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  // Processes the gathered range (ticks, Thru exclusive). The audio engine's
  // offline effects do the work; without them nothing is processed.
  virtual BOOL Process(CTrkEvtSelection* pSel, LONG nStart, LONG nEnd) { return FALSE; }

  LONG m_nGatherStart;
  LONG m_nGatherEnd;
  int m_nGathered;
};
