#include "CMidiPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMidiPropPage::CMidiPropPage() : CGenPropertyPage(IDD_MIDI_PAGE), m_sysxBuffers(2, 2, INT_MAX) {
  for (CProperty* p : {(CProperty*)&m_notes, (CProperty*)&m_keyAftertouch, (CProperty*)&m_controllers,
                       (CProperty*)&m_patches, (CProperty*)&m_channelAftertouch, (CProperty*)&m_wheel,
                       (CProperty*)&m_sysx, (CProperty*)&m_sysxBuffers})
    BindProperty(-1, p);
}

DWORD CMidiPropPage::GetKindMask() const {
  return (m_notes.m_bValue ? 3u : 0u) | (m_keyAftertouch.m_bValue ? 4u : 0u) | (m_controllers.m_bValue ? 8u : 0u) |
         (m_patches.m_bValue ? 16u : 0u) | (m_channelAftertouch.m_bValue ? 32u : 0u) | (m_wheel.m_bValue ? 64u : 0u);
}
