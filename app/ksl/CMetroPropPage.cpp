#include "CMetroPropPage.h"

#include <climits>

#include "OptionsRes.h"

CMetroPropPage::CMetroPropPage()
    : CGenPropertyPage(IDD_METRONOME_PAGE),
      m_countIn(0, 0, INT_MAX),
      m_port(1, 1, INT_MAX),
      m_channel(1, 1, 16),
      m_otherKey(0),
      m_otherVelocity(1, 1, 127),
      m_duration(0, 0, INT_MAX),
      m_firstKey(0),
      m_firstVelocity(1, 1, 127) {
  for (CProperty* p : {(CProperty*)&m_playback, (CProperty*)&m_recording, (CProperty*)&m_accent,
                       (CProperty*)&m_countIn, (CProperty*)&m_port, (CProperty*)&m_channel, (CProperty*)&m_otherKey,
                       (CProperty*)&m_otherVelocity, (CProperty*)&m_duration, (CProperty*)&m_speaker,
                       (CProperty*)&m_midiNote, (CProperty*)&m_firstKey, (CProperty*)&m_firstVelocity})
    BindProperty(-1, p);
}
