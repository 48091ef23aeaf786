/*
 * Turns a curve chosen in a dialog into a list of fade segments and runs it over each event as one
 * effect. Execute fills m_list before Do and empties it afterwards; ApplyToTrack hands the effect
 * a pointer into that list, so nothing may resize it in between.
 */
#include "CCmdAudFade.h"

#include <new>

#include "AudioCmdRes.h"
#include "CBaseApp.h"
#include "CEnvelopeCtl.h"
#include "CFadeEnvelopeDlg.h"
#include "ReportAudioError.h"

int CCmdAudFade::s_nLastCurve = 2;

CCmdAudFade::CCmdAudFade() {}

std::vector<AudFadeParams> CCmdAudFade::MakeFadeList(const CEnvelopeCtl& env, BOOL bInverse) {
  const CPointArray& n = env.GetNodes();
  std::vector<AudFadeParams> list;
  list.reserve(n.size());
  // Comparing i + 1 keeps an empty node array out of the loop; n.size() - 1 would wrap around,
  // being unsigned.
  for (size_t i = 0; i + 1 < n.size(); i++) {
    const LONG y0 = bInverse ? 10000 - n[i].y : n[i].y, y1 = bInverse ? 10000 - n[i + 1].y : n[i + 1].y;
    // A vertical step (two nodes at one x) has no share of the range.
    if (n[i + 1].x - n[i].x == 0) continue;
    // Nodes (0, 0) and (4000, 10000) give {4000, 0, 10000, 10000}, or {4000, 10000, 0, 10000} when
    // inverted.
    list.push_back({n[i + 1].x - n[i].x, y0, y1, 10000});
  }
  list.push_back({0, 0, 0, 0});
  return list;
}

BOOL CCmdAudFade::ChooseCurve(CEnvelopeCtl& env, int* pnLastCurve, BOOL bCrossfade) {
  env.LoadStockFade(*pnLastCurve);
  CFadeEnvelopeDlg dlg(&env, *pnLastCurve, bCrossfade);
  // Cancel leaves before the type is stored, so the remembered curve stays.
  if (dlg.DoModal() != IDOK) return FALSE;
  *pnLastCurve = dlg.m_nType;
  return TRUE;
}

BOOL CCmdAudFade::Execute(CTrkEvtSelection* pSel) {
  CEnvelopeCtl env(0, 10000, FALSE, FALSE);
  if (!ChooseCurve(env, &s_nLastCurve, FALSE)) return FALSE;
  try {
    m_list = MakeFadeList(env, FALSE);
  } catch (const std::bad_alloc&) {
    if (CBaseApp* app = CBaseApp::Get()) app->MessageBoxId(IDS_AUDERR_NO_MEMORY, 0);
    return FALSE;
  }
  const BOOL bOk = Do(pSel);
  m_list.clear();
  m_list.shrink_to_fit();
  return bOk;
}

BOOL CCmdAudFade::ApplyToTrack(CTrkEvtSelection*) {
  if (m_list.size() < 2) return FALSE;  // no curve: nothing to apply
  CAudFxFade fx(m_list.data());
  return ApplyPerEvent(fx);
}
