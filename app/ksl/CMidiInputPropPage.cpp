#include "CMidiInputPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMidiInputPropPage::CMidiInputPropPage()
    : CGenPropertyPage(IDD_MIDI_INPUT_PAGE),
      m_echoMode(0, 0, 2),
      m_echoPort(1, 1, INT_MAX),
      m_echoChannel(0, 0, 16),
      m_keyOffset(0, -127, 127),
      m_velocityOffset(0, -127, 127),
      m_localOnPort(0, 0, INT_MAX) {
  for (CPropBool& c : m_channels) BindProperty(-1, &c);
  for (CProperty* p : {(CProperty*)&m_echoMode, (CProperty*)&m_echoPort, (CProperty*)&m_echoChannel,
                       (CProperty*)&m_keyOffset, (CProperty*)&m_velocityOffset, (CProperty*)&m_localOnPort})
    BindProperty(-1, p);
}
