/*
 * Boosts or cuts ten fixed frequency bands by turning each gain that is not zero into one
 * equaliser record. Dialog, scripts and ApplyToTrack all work on the single property set from
 * Props, so a value changed by one is seen by the others. The index ties everything together: gain
 * i, enabled flag i and row i of kBands belong to the same band.
 */
#include "CCmdAudGraphEq.h"

#include "CGraphicEQPropPage.h"
#include "CSeq.h"
#include "CTrkEvtSelection.h"

namespace {
// Each band begins at the frequency where the one before it ends; the outer two use a single
// frequency and leave the other 0.
const CCmdAudGraphEq::CBand kBands[CGraphEqProps::Count] = {
    {"32Hz", 0, 43, 0, 2},        {"64Hz", 3, 43, 86, 1},       {"130Hz", 3, 86, 172, 1},
    {"260Hz", 3, 172, 344, 1},    {"500Hz", 3, 344, 689, 1},    {"1k", 3, 689, 1378, 1},
    {"2k", 3, 1378, 2756, 1},     {"4k", 3, 2756, 5512, 1},     {"8.3k", 3, 5512, 11025, 1},
    {"16.5k", 1, 11025, 0, 2},
};
}  // namespace

CGraphEqProps::CGraphEqProps() {
  for (int i = 0; i < Count; i++) {
    m_aGain[i].SetRange(-24, 24);
    m_abEnabled[i] = TRUE;
  }
}

CCmdAudGraphEq::CCmdAudGraphEq() {}

GUID CCmdAudGraphEq::GetPresetClassId() {
  GUID g;
  GuidFromString("{93CDCBC0-FBF9-11CF-953F-00AA00A76449}", &g);
  return g;
}

const CCmdAudGraphEq::CBand& CCmdAudGraphEq::GetBand(int i) { return kBands[i]; }

CGraphEqProps& CCmdAudGraphEq::Props() {
  static CGraphEqProps s_props;
  return s_props;
}

// At a rate of 11025 the 4k band is still enabled (2 * 5512 = 11024), while the two above it are
// not. A rate of 0, as Execute passes without a sequence, disables them all.
void CCmdAudGraphEq::UpdateEnabled(LONG lRate) {
  CGraphEqProps& p = Props();
  for (int i = 0; i < CGraphEqProps::Count; i++)
    p.m_abEnabled[i] = 2 * kBands[i].nFreq1 <= lRate && 2 * kBands[i].nFreq2 <= lRate;
}

std::vector<EqParams> CCmdAudGraphEq::MakeBandList(const CGraphEqProps& p) {
  std::vector<EqParams> list;
  for (int i = 0; i < CGraphEqProps::Count; i++) {
    const LONG gain = p.m_aGain[i].m_nValue;
    if (gain == 0) continue;
    const CBand& b = kBands[i];
    // A gain of 6 on the 64Hz band gives {1, 3, 43, 86, 1, 0, 6}.
    list.push_back({1, b.nType, b.nFreq1, b.nFreq2, b.nOrder, 0, gain});
  }
  list.push_back({0, 0, 0, 0, 0, 0, 0});
  return list;
}

int CCmdAudGraphEq::GetScriptProperties(CProperty** ppOut, int nMax) {
  CGraphEqProps& p = Props();
  int n = 0;
  for (; n < CGraphEqProps::Count && n < nMax; n++) ppOut[n] = &p.m_aGain[n];
  return n;
}

int CCmdAudGraphEq::GetOldPresetTable(CAudPresetRecord* pOut, int nMax) {
  // The table is written whole or not at all, unlike GetScriptProperties, which fills as many
  // entries as fit.
  if (nMax < CGraphEqProps::Count) return 0;
  for (int i = 0; i < CGraphEqProps::Count; i++) pOut[i] = {0, 21, 0, -24, 24};
  return CGraphEqProps::Count;
}

BOOL CCmdAudGraphEq::Execute(CTrkEvtSelection* pSel) {
  if (!pSel) return FALSE;
  CSeq* seq = pSel->GetSeq();
  UpdateEnabled(seq ? seq->GetSampleRate() : 0);
  CGraphicEQPropPage page(&Props());
  return ExecuteWithPage(pSel, &page, RecordBeforeDo);
}

BOOL CCmdAudGraphEq::ApplyToTrack(CTrkEvtSelection*) {
  const std::vector<EqParams> list = MakeBandList(Props());
  if (list.size() < 2) return TRUE;   // every gain 0: the audio stays as it is
  CAudFxEq fx(m_lSampleRate, list.data());
  return ApplyPerEvent(fx);
}
