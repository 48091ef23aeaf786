// Edit > Audio > Fade/Envelope: a curve drawn in its dialog becomes a fade
// list, and every selected event's part of the range gets the whole curve.
// The list exists only while Execute runs; run without its dialog (from a
// script) the command has no curve and fails without a change.
#pragma once

#include <vector>

#include "CAudFx.h"
#include "CCmdAud.h"

class CEnvelopeCtl;

class CCmdAudFade : public CCmdAud {
 public:
  CCmdAudFade();
  UINT GetCommandId() override { return 32862; }
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL ApplyToTrack(CTrkEvtSelection* pSel) override;

  // The fade list of a curve's n nodes: n - 1 segments {x[i+1] - x[i], y[i],
  // y[i+1], 10000} and the terminator; with bInverse the levels are
  // 10000 - y (the rising half of a crossfade).
  static std::vector<AudFadeParams> MakeFadeList(const CEnvelopeCtl& env, BOOL bInverse);
  // Runs the curve dialog over the control, starting from *pnLastCurve;
  // after OK the chosen type is remembered there and TRUE.
  static BOOL ChooseCurve(CEnvelopeCtl& env, int* pnLastCurve, BOOL bCrossfade);
  // The curve the next run starts from (the last one chosen in this run of
  // the program; "Linear Fade In" at first).
  static int s_nLastCurve;

  std::vector<AudFadeParams> m_list;  // during Execute only
};
