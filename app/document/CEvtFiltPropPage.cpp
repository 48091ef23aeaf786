#include "CEvtFiltPropPage.h"

#include <cstdint>

#include "CEvent.h"
#include "CEventFilter.h"
#include "EvtFiltRes.h"
#include "MacroRecord.h"

namespace {
struct KindRow {
  int nType;  // CEvent::Type
  const char* pszScript;
  int nControl;
};
const KindRow kKinds[CEvtFiltPropPage::kKindCount] = {
    {CEvent::Note, "NOTE", IDC_FILT_NOTE},
    {CEvent::KeyAft, "KEYAFT", IDC_FILT_KEYAFT},
    {CEvent::Control, "CONTROL", IDC_FILT_CONTROL},
    {CEvent::Patch, "PATCH", IDC_FILT_PATCH},
    {CEvent::ChanAft, "CHANAFT", IDC_FILT_CHANAFT},
    {CEvent::Wheel, "WHEEL", IDC_FILT_WHEEL},
    {CEvent::RPN, "RPN", IDC_FILT_RPN},
    {CEvent::NRPN, "NRPN", IDC_FILT_NRPN},
    {CEvent::SysxBank, "SYSX", IDC_FILT_SYSXBANK},
    {CEvent::SysxData, "SYSXDATA", IDC_FILT_SYSXDATA},
    {CEvent::Text, "TEXT", IDC_FILT_TEXT},
    {CEvent::Lyric, "LYRIC", IDC_FILT_LYRIC},
    {CEvent::Audio, "WAVE", IDC_FILT_AUDIO},
    {CEvent::MCIcmd, "MCI", IDC_FILT_MCI},
    {CEvent::Exprsn, "EXPRESSION", IDC_FILT_EXPRESSION},
    {CEvent::Chord, "CHORD", IDC_FILT_CHORD},
    {CEvent::Hairpin, "HAIRPIN", IDC_FILT_HAIRPIN},
};

// The page shows a range within its limits; a range at both limits is the
// whole extent, which the filter keeps as its 32-bit ends.
void ShowRange(const CEventFilter& f, int field, int offset, CPropInt& lo, CPropInt& hi) {
  auto clamp = [](LONG v, const CPropInt& p) {
    return (int)(v < p.m_nMin ? p.m_nMin : v > p.m_nMax ? p.m_nMax : v);
  };
  lo.m_nValue = clamp(f.lo[field] + (f.lo[field] == INT32_MIN ? 0 : offset), lo);
  hi.m_nValue = clamp(f.hi[field] + (f.hi[field] == INT32_MAX ? 0 : offset), hi);
}

void StoreRange(int nFilter, int field, int offset, const CPropInt& lo, const CPropInt& hi, const CPropBool& exc) {
  const bool whole = lo.m_nValue == lo.m_nMin && hi.m_nValue == hi.m_nMax;
  SetEventFilterRange(nFilter, field, whole ? INT32_MIN : lo.m_nValue - offset,
                      whole ? INT32_MAX : hi.m_nValue - offset, exc.m_bValue);
}

BOOL IsWhole(const CEventFilter& f, int field) {
  return !f.bOutside[field] && f.lo[field] == INT32_MIN && f.hi[field] == INT32_MAX;
}
}  // namespace

CEvtFiltPropPage::CEvtFiltPropPage(int nFilter)
    : CGenPropertyPage(IDD_EVENT_FILTER),
      m_channelMin(1, 1, 16),
      m_channelMax(16, 1, 16),
      m_value1Min(0, 0, 65535),
      m_value1Max(65535, 0, 65535),
      m_value2Min(0, 0, 65535),
      m_value2Max(65535, 0, 65535),
      m_nFilter(nFilter) {
  for (int i = 0; i < kKindCount; i++) BindProperty(kKinds[i].nControl, &m_kinds[i]);
  BindProperty(IDC_FILT_CHANNEL_EXC, &m_channelExc);
  BindProperty(IDC_FILT_CHANNEL_MIN, &m_channelMin);
  BindProperty(IDC_FILT_CHANNEL_MAX, &m_channelMax);
  BindProperty(IDC_FILT_VALUE1_EXC, &m_value1Exc);
  BindProperty(IDC_FILT_VALUE1_MIN, &m_value1Min);
  BindProperty(IDC_FILT_VALUE1_MAX, &m_value1Max);
  BindProperty(IDC_FILT_VALUE2_EXC, &m_value2Exc);
  BindProperty(IDC_FILT_VALUE2_MIN, &m_value2Min);
  BindProperty(IDC_FILT_VALUE2_MAX, &m_value2Max);
  LoadFilter();
}

const char* CEvtFiltPropPage::KindScriptName(int i) { return i >= 0 && i < kKindCount ? kKinds[i].pszScript : ""; }

void CEvtFiltPropPage::SelectFilter(int nFilter) {
  m_nFilter = nFilter;
  LoadFilter();
  if (m_hWnd) UpdateData(FALSE);
}

void CEvtFiltPropPage::LoadFilter() {
  const CEventFilter* f = GetEventFilter(m_nFilter);
  if (!f) return;
  for (int i = 0; i < kKindCount; i++) m_kinds[i].m_bValue = (f->dwKinds & CEventFilter::TypeBit(kKinds[i].nType)) != 0;
  // Channels are kept from 0 and shown from 1.
  ShowRange(*f, CEventFilter::FieldChannel, 1, m_channelMin, m_channelMax);
  ShowRange(*f, CEventFilter::FieldValue1, 0, m_value1Min, m_value1Max);
  ShowRange(*f, CEventFilter::FieldValue2, 0, m_value2Min, m_value2Max);
  m_channelExc.m_bValue = f->bOutside[CEventFilter::FieldChannel];
  m_value1Exc.m_bValue = f->bOutside[CEventFilter::FieldValue1];
  m_value2Exc.m_bValue = f->bOutside[CEventFilter::FieldValue2];
}

void CEvtFiltPropPage::StoreFilter() const {
  for (int i = 0; i < kKindCount; i++) SetEventFilterKind(m_nFilter, kKinds[i].nType, m_kinds[i].m_bValue);
  StoreRange(m_nFilter, CEventFilter::FieldChannel, 1, m_channelMin, m_channelMax, m_channelExc);
  StoreRange(m_nFilter, CEventFilter::FieldValue1, 0, m_value1Min, m_value1Max, m_value1Exc);
  StoreRange(m_nFilter, CEventFilter::FieldValue2, 0, m_value2Min, m_value2Max, m_value2Exc);
}

void CEvtFiltPropPage::RecordFilterScript() const {
  const CEventFilter* f = GetEventFilter(m_nFilter);
  if (!f) return;
  MacroRecordf("(ResetFilter %d %d)", m_nFilter, 1);
  for (int i = 0; i < kKindCount; i++)
    if (!(f->dwKinds & CEventFilter::TypeBit(kKinds[i].nType)))
      MacroRecordf("(SetFilterKind %d %s %d)", m_nFilter, kKinds[i].pszScript, 0);
  // The script's ranges are words: the page's ranges always fit.
  for (int field : {(int)CEventFilter::FieldChannel, (int)CEventFilter::FieldValue1, (int)CEventFilter::FieldValue2}) {
    if (IsWhole(*f, field)) continue;
    const LONG lo = f->lo[field] < 0 ? 0 : f->lo[field] > 65535 ? 65535 : f->lo[field];
    const LONG hi = f->hi[field] < 0 ? 0 : f->hi[field] > 65535 ? 65535 : f->hi[field];
    MacroRecordf("(SetFilterRange %d %d %d %u %u)", m_nFilter, field, f->bOutside[field] ? 0 : 1, (unsigned)lo,
                 (unsigned)hi);
  }
}

BOOL CEvtFiltPropPage::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_FILT_ALL || id == IDC_FILT_NONE)) {
    for (const KindRow& k : kKinds) CheckDlgButton(k.nControl, id == IDC_FILT_ALL ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  return CGenPropertyPage::OnCommand(w, l);
}
