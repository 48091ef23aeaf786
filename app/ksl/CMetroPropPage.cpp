/*
 * Binds the dialog's controls to typed property members with their ranges and copies the members'
 * values into a song's metronome record. The constructor makes the bindings; StoreTo reads the
 * members and not the controls, so what counts is what has reached the members by then.
 */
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
      m_firstVelocity(1, 1, 127),
      m_countInUnits(0, 0, 1) {
  // Each row pairs a control id with a member of this object. The table itself is gone after the
  // loop, but the addresses passed on are those of members, which live as long as the page.
  const struct {
    int id;
    CProperty* value;
  } bound[] = {{IDC_METRO_PLAYBACK, &m_playback},      {IDC_METRO_RECORDING, &m_recording},
               {IDC_METRO_ACCENT, &m_accent},          {IDC_METRO_COUNTIN, &m_countIn},
               {IDC_METRO_PORT, &m_port},              {IDC_METRO_CHANNEL, &m_channel},
               {IDC_METRO_OTHER_KEY, &m_otherKey},     {IDC_METRO_OTHER_VELOCITY, &m_otherVelocity},
               {IDC_METRO_DURATION, &m_duration},      {IDC_METRO_SPEAKER, &m_speaker},
               {IDC_METRO_MIDINOTE, &m_midiNote},      {IDC_METRO_FIRST_KEY, &m_firstKey},
               {IDC_METRO_FIRST_VELOCITY, &m_firstVelocity}, {IDC_METRO_MEASURES, &m_countInUnits}};
  for (const auto& b : bound) BindProperty(b.id, b.value);
}

void CMetroPropPage::StoreTo(CMetronome& m, BOOL bUnits) const {
  m.bPlayback = m_playback.m_bValue;
  m.bRecording = m_recording.m_bValue;
  m.bAccent = m_accent.m_bValue;
  m.nCountIn = m_countIn.m_nValue;
  m.bSpeaker = m_speaker.m_bValue;
  m.bMidiNote = m_midiNote.m_bValue;
  // The page counts ports and channels from 1, the record from 0: channel 10 here is stored as 9.
  m.nPort = m_port.m_nValue - 1;
  m.nChannel = m_channel.m_nValue - 1;
  m.nFirstKey = m_firstKey.m_nValue;
  m.nOtherKey = m_otherKey.m_nValue;
  m.nFirstVelocity = m_firstVelocity.m_nValue;
  m.nOtherVelocity = m_otherVelocity.m_nValue;
  m.nNoteLength = m_duration.m_nValue;
  if (bUnits) m.eCountInUnits = m_countInUnits.GetInt();
}
