// The Metronome page of the project options: the click during playback and
// recording, the accent on the first beat, the count-in, the click note's
// port (1-based) and channel (1..16), the keys and velocities of the first
// and the other beats and the note's length in ticks, and the count-in's
// units (0 measures, 1 beats). Its values are those a script sets with
// SettingsMetronome, in that order; the units are the optional last one.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"
#include "CSeq.h"

class CMetroPropPage : public CGenPropertyPage {
 public:
  CMetroPropPage();
  // The values into the song's record (port and channel 0-based); the
  // count-in units only with bUnits.
  void StoreTo(CMetronome& m, BOOL bUnits) const;

  CPropBool m_playback, m_recording, m_accent;
  CPropInt m_countIn, m_port, m_channel;
  CPropPitch m_otherKey;
  CPropInt m_otherVelocity, m_duration;
  CPropBool m_speaker, m_midiNote;
  CPropPitch m_firstKey;
  CPropInt m_firstVelocity;
  CPropEnum m_countInUnits;
};
