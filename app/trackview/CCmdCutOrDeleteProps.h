// The options of Cut and Delete: what they remove (events in tracks, tempo
// changes, meter/key changes, markers), whether audio events that cross the
// range are split, whether the hole closes (later material moves back) and
// whether that move keeps to whole measures.
#pragma once

#include "CPropPlain.h"

class CCmdCutOrDeleteProps {
 public:
  CCmdCutOrDeleteProps();
  CPropBool m_bEvents;
  CPropBool m_bTempos;
  CPropBool m_bMeters;
  CPropBool m_bMarkers;
  CPropBool m_bSplitAudio;
  CPropBool m_bDeleteHole;
  CPropBool m_bAlignToMeasures;
};
