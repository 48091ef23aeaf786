/*
 * Keeps the song's MIDI output and sync choices as bound properties, greys the controls that
 * depend on others, and copies the values into the song's sync options. Enabling follows the check
 * boxes on screen, while StoreTo reads the bound members whatever is greyed, so a locate delay is
 * stored even with the clock off.
 */
#include "CMidiOutPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMidiOutPropPage::CMidiOutPropPage()
    : CGenPropertyPage(IDD_MIDI_OUT_PAGE), m_locateDelay(0, 0, INT_MAX), m_mmcUnit(0, 0, 127), m_port(0, 0, INT_MAX) {
  const struct {
    int id;
    CProperty* value;
  } bound[] = {{IDC_MIDIOUT_CLOCK, &m_clock},
               {IDC_MIDIOUT_USE_START, &m_useStart},
               {IDC_MIDIOUT_SPP, &m_spp},
               {IDC_MIDIOUT_LOCATE_DELAY, &m_locateDelay},
               {IDC_MIDIOUT_ZERO_CONTROLLERS, &m_zeroControllers},
               {IDC_MIDIOUT_SEARCHBACK, &m_searchback},
               {IDC_MIDIOUT_MMC, &m_mmc},
               {IDC_MIDIOUT_MMC_UNIT, &m_mmcUnit},
               {IDC_MIDIOUT_PORT, &m_port}};
  for (const auto& b : bound) BindProperty(b.id, b.value);
}

BOOL CMidiOutPropPage::OnInitDialog() {
  CGenPropertyPage::OnInitDialog();
  UpdateEnabling();
  return TRUE;
}

void CMidiOutPropPage::UpdateEnabling() {
  auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  const bool clock = checked(IDC_MIDIOUT_CLOCK);
  enable(IDC_MIDIOUT_USE_START, clock);
  enable(IDC_MIDIOUT_SPP, clock);
  // Two conditions: with the pointer box ticked but the clock box clear, the delay stays greyed.
  enable(IDC_MIDIOUT_LOCATE_DELAY, clock && checked(IDC_MIDIOUT_SPP));
  enable(IDC_MIDIOUT_PORT, clock);
  enable(IDC_MIDIOUT_MMC_UNIT, checked(IDC_MIDIOUT_MMC));
}

BOOL CMidiOutPropPage::OnCommand(WPARAM w, LPARAM l) {
  // The base class handles the click first; then the three boxes that others depend on bring the
  // greying up to date.
  BOOL done = CGenPropertyPage::OnCommand(w, l);
  const UINT id = LOWORD(w);
  if (HIWORD(w) == BN_CLICKED && (id == IDC_MIDIOUT_CLOCK || id == IDC_MIDIOUT_SPP || id == IDC_MIDIOUT_MMC))
    UpdateEnabling();
  return done;
}

void CMidiOutPropPage::StoreTo(SeqMidiOutOptions& o) const {
  o.bChase = m_searchback.m_bValue;
  o.bZeroControllers = m_zeroControllers.m_bValue;
  o.bSendSongPosition = m_spp.m_bValue;
  o.bSendClock = m_clock.m_bValue;
  o.bStartNeverContinue = m_useStart.m_bValue;
  // The page's port 0 is stored as -1, port 1 as 0.
  o.nSyncPort = m_port.m_nValue - 1;
  o.nLocateDelay = m_locateDelay.m_nValue;
  o.bSendMmc = m_mmc.m_bValue;
  o.nMmcUnit = m_mmcUnit.m_nValue;
}
