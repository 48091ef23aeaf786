#include "CClockPropPage.h"

#include <climits>

#include "SettingsRes.h"

namespace {
constexpr int kTimebases[CClockPropPage::TimebaseCount] = {48, 72, 96, 120, 144, 168, 192, 216, 240, 360, 384, 480};
}  // namespace

int CClockPropPage::TimebaseOf(int index) {
  return index >= 0 && index < TimebaseCount ? kTimebases[index] : kTimebases[TB120];
}

int CClockPropPage::IndexOf(int ticks) {
  for (int i = 0; i < TimebaseCount; ++i)
    if (kTimebases[i] == ticks) return i;
  return TB120;
}

bool CClockPropPage::InTable(int ticks) {
  for (int t : kTimebases)
    if (t == ticks) return true;
  return false;
}

CClockPropPage::CClockPropPage()
    : CGenPropertyPage(IDD_CLOCK_PAGE),
      m_clock(0, 0, 3),
      m_timebase(TB120, 0, TimebaseCount - 1),
      m_format(3, 0, 3),
      m_offset(0, 0, INT_MAX) {
  BindProperty(IDC_CLOCK_INTERNAL, &m_clock);
  BindProperty(IDC_CLOCK_TIMEBASE0, &m_timebase);
  BindProperty(IDC_CLOCK_FORMAT24, &m_format);
  BindProperty(IDC_CLOCK_OFFSET, &m_offset);
}

BOOL CClockPropPage::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && id >= IDC_CLOCK_TIMEBASE0 && id < IDC_CLOCK_TIMEBASE0 + TimebaseCount)
    m_bTimebaseChosen = true;
  return CGenPropertyPage::OnCommand(w, l);
}
