// Edit > Slide: moves the selected events, the markers in the selected time
// range, or both, earlier or later by an amount in measures, ticks, seconds
// or SMPTE frames. Nothing moves before the song's start: the whole slide
// stops where the range's start reaches time 0.
#pragma once

#include "CCmdSlideProps.h"
#include "CCommand.h"
#include "IForEach.h"

class CSeq;

class CCmdSlide : public CCommand, public CCmdSlideProps, public IForEachEvent, public IForEachMarker,
                  public IForEachStream {
 public:
  CCmdSlide();
  UINT GetCommandId() override { return 32835; }
  LPCSTR GetKslName() override { return "EditSlide40"; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnMarker(CTrkEvtSelection* pSel, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // The distance in ticks of the amount in its unit, counted from From (FALSE
  // for a unit outside 0..3); not yet limited by the song's start.
  BOOL ComputeDelta(const CSeq* pSeq, LONG nFrom, LONG* pDelta) const;

  // The dialog's values: the last ones used since the program started.
  static CCmdSlideProps& DialogValues();

  LONG m_nDelta;  // ticks, worked out by Body
  LONG m_nFrom;   // ticks, the selection's From
  BOOL m_bSlideLockedMarkers;

 private:
  BOOL m_bOutOfRange;
};
