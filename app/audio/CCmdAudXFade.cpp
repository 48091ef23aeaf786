/*
 * Crossfades overlapping neighbours on the scratch track: the earlier event fades out while the
 * later one fades in. Execute builds both fade lists from the chosen curve and runs the command,
 * which reaches ApplyToTrack. That sorts the track and calls WalkPairs twice, first to count
 * progress steps and then to fade. m_bAnyPair carries back whether a pair was found, and without
 * one Execute undoes the run.
 */
#include "CCmdAudXFade.h"

#include <algorithm>
#include <new>

#include "AudLibrary.h"
#include "AudioCmdRes.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CBaseApp.h"
#include "CCmdAudFade.h"
#include "CEnvelopeCtl.h"
#include "CNestedAudAdvise.h"
#include "CSingleAudAdvise.h"
#include "ReportAudioError.h"

int CCmdAudXFade::s_nLastCurve = 3;

CCmdAudXFade::CCmdAudXFade() : m_bAnyPair(FALSE) {}

BOOL CCmdAudXFade::Execute(CTrkEvtSelection* pSel) {
  CEnvelopeCtl env(0, 10000, FALSE, TRUE);
  if (!CCmdAudFade::ChooseCurve(env, &s_nLastCurve, TRUE)) return FALSE;
  try {
    m_fadeOut = CCmdAudFade::MakeFadeList(env, FALSE);
    m_fadeIn = CCmdAudFade::MakeFadeList(env, TRUE);
  } catch (const std::bad_alloc&) {
    if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_AUDERR_NO_MEMORY, 0);
    return FALSE;
  }
  m_bAnyPair = FALSE;
  AudSetProgressAdvise(GetNestedAudAdvise());
  BOOL bOk = Do(pSel);
  GetNestedAudAdvise()->Close();
  // The usual progress sink returns before the result is tested, so failure restores it too.
  AudSetProgressAdvise(GetSingleAudAdvise());
  m_fadeOut.clear();
  m_fadeIn.clear();
  if (!bOk) return ReportAudioError();
  if (!m_bAnyPair) {
    // Nothing was faded: the song gets its own clips back and the command
    // goes without an undo entry.
    Undo();
    if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_XFADE_NO_OVERLAP, 0);
    return FALSE;
  }
  return TRUE;
}

// With A over [0, 1000) and B over [600, 1500), both inside the range, c is 600 and b is 1000, so
// both fades cover [600, 1000). Without bApply the same search only counts two steps per pair.
BOOL CCmdAudXFade::WalkPairs(BOOL bApply, int* pnSteps) {
  CAudTrack* t = GetScratchTrack();
  CAudDocument* doc = t->GetDocument();
  CAudFxFade fadeOut(m_fadeOut.data()), fadeIn(m_fadeIn.data());
  const int n = t->GetLength();
  for (int i = 0; i + 1 < n; i++) {
    LONG sA = 0;
    CAudEvent* A = t->GetAt(i, &sA, nullptr);
    if (!A) continue;
    const LONG a = std::max(m_lFrom, sA), b = std::min(m_lThru, sA + A->GetDuration());
    for (int j = i + 1; j < n; j++) {
      LONG sB = 0;
      CAudEvent* B = t->GetAt(j, &sB, nullptr);
      if (!B) continue;
      const LONG c = std::max(m_lFrom, sB), e = std::min(m_lThru, sB + B->GetDuration());
      // This relies on the sort: later events start no earlier than B, so none of them can overlap
      // A either.
      if (c >= b) break;  // A has no partner
      if (!(c <= a || e >= b)) continue;  // B lies inside A: try the next
      *pnSteps += 2;
      m_bAnyPair = TRUE;
      if (bApply && (!fadeOut.Apply(doc, t->GetPositionAt(i), A, c, b) ||
                     !fadeIn.Apply(doc, t->GetPositionAt(j), B, c, b)))
        return FALSE;
      break;
    }
  }
  return TRUE;
}

BOOL CCmdAudXFade::ApplyToTrack(CTrkEvtSelection*) {
  // A list ends with a segment of length 0, so fewer than two entries hold no curve.
  if (m_fadeOut.size() < 2 || m_fadeIn.size() < 2) return FALSE;  // no curve: nothing to apply
  GetScratchTrack()->Sort();
  // The step total has to be set before the pass that does the fading.
  for (BOOL bApply : {FALSE, TRUE}) {
    int nSteps = 0;
    m_bAnyPair = FALSE;
    if (!WalkPairs(bApply, &nSteps)) return FALSE;
    GetNestedAudAdvise()->SetSteps(nSteps, 0);
  }
  return TRUE;
}
