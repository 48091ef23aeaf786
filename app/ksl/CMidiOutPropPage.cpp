#include "CMidiOutPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMidiOutPropPage::CMidiOutPropPage()
    : CGenPropertyPage(IDD_MIDI_OUT_PAGE), m_locateDelay(0, 0, INT_MAX), m_mmcUnit(0, 0, 127), m_port(0, 0, INT_MAX) {
  for (CProperty* p : {(CProperty*)&m_clock, (CProperty*)&m_useStart, (CProperty*)&m_spp, (CProperty*)&m_locateDelay,
                       (CProperty*)&m_zeroControllers, (CProperty*)&m_searchback, (CProperty*)&m_mmc,
                       (CProperty*)&m_mmcUnit, (CProperty*)&m_port})
    BindProperty(-1, p);
}
