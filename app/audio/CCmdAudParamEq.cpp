/*
 * Applies a single adjustable filter to the selected audio through the equaliser effect. The
 * dialog, scripts and ApplyToTrack share the one property set from Props, and ApplyToTrack builds
 * its band record from the values held there at that moment.
 */
#include "CCmdAudParamEq.h"

#include <algorithm>

#include "CBandmereDlg.h"
#include "CSeq.h"
#include "CTrkEvtSelection.h"

// This order is the script order, and the rows of GetOldPresetTable follow it too; change them
// together.
CProperty* CBandmereProps::At(int i) {
  CProperty* all[Count] = {&m_freq1, &m_freq2, &m_quality, &m_type, &m_gain, &m_cut};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

// A rate of 44100 gives a maximum of 22050; a rate of 0 gives 1, so the maximum never drops below
// the minimum. Only the limits move here, not the values held.
void CBandmereProps::LimitToRate(LONG lRate) {
  const int top = (int)std::max<LONG>(lRate / 2, 1);
  m_freq1.m_nMax = std::max(top, m_freq1.m_nMin);
  m_freq2.m_nMax = std::max(top, m_freq2.m_nMin);
}

void CBandmereProps::MakeBandList(EqParams* pTwo) const {
  // The default values give {2, 0, 2000, 4000, 2, 0, -96}.
  pTwo[0] = {2, m_type.GetInt(), m_freq1.m_nValue, m_freq2.m_nValue, m_quality.m_nValue, m_gain.m_nValue,
             m_cut.m_nValue};
  pTwo[1] = {0, 0, 0, 0, 0, 0, 0};
}

CCmdAudParamEq::CCmdAudParamEq() {}

GUID CCmdAudParamEq::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC1-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}

CBandmereProps& CCmdAudParamEq::Props() {
  static CBandmereProps s_props;
  return s_props;
}

int CCmdAudParamEq::GetScriptProperties(CProperty** ppOut, int nMax) {
  int n = 0;
  for (; n < CBandmereProps::Count && n < nMax; n++) ppOut[n] = Props().At(n);
  return n;
}

int CCmdAudParamEq::GetOldPresetTable(CAudPresetRecord* pOut, int nMax) {
  if (nMax < CBandmereProps::Count) return 0;
  // The last three numbers of each row repeat the property's default, minimum and maximum from
  // CBandmereProps.
  pOut[0] = {1299, 1, 2000, 1, 32767};
  pOut[1] = {1301, 1, 4000, 1, 32767};
  pOut[2] = {1302, 1, 2, 1, 200};
  pOut[3] = {1295, 18, 0, 0, 3};
  pOut[4] = {1304, 1, 0, -32768, 32767};
  pOut[5] = {1303, 1, -96, -32768, 32767};
  return CBandmereProps::Count;
}

BOOL CCmdAudParamEq::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CSeq* seq = pSel->GetSeq();
  CBandmereDlg page(&Props(), seq ? seq->GetSampleRate() : 0);
  return ExecuteWithPage(pSel, &page, RecordBeforeDo);
}

KslValue* CCmdAudParamEq::ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                                            KslContext* pCtx) {
  CSeq* seq = pSel ? pSel->GetSeq() : nullptr;
  // The limits are set before the base class is given the script's tokens.
  if (seq) Props().LimitToRate(seq->GetSampleRate());
  return CCmdAud::ExecuteFromScript(pResult, pSel, nTokens, ppTokens, pCtx);
}

BOOL CCmdAudParamEq::ApplyToTrack(CTrkEvtSelection*) {
  EqParams list[2];
  Props().MakeBandList(list);
  CAudFxEq fx(m_lSampleRate, list);
  return ApplyPerEvent(fx);
}
