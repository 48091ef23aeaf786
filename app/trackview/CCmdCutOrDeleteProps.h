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
  CPropBool m_bMeterKeys;
  CPropBool m_bMarkers;
  CPropBool m_bSplitAudio;
  CPropBool m_bDeleteHole;
  CPropBool m_bAlignToMeasures;

  // The remembered settings of the Cut and Delete dialogs, one block for
  // the program.
  static CCmdCutOrDeleteProps& Remembered();
  // The seven values in their script order (delete hole before split audio).
  int GetList(CProperty** pp) {
    CProperty* all[] = {&m_bEvents, &m_bTempos, &m_bMeterKeys, &m_bMarkers, &m_bDeleteHole, &m_bSplitAudio,
                        &m_bAlignToMeasures};
    for (int i = 0; i < 7; i++) pp[i] = all[i];
    return 7;
  }
  void CopyFrom(const CCmdCutOrDeleteProps& o) {
    m_bEvents = o.m_bEvents;
    m_bTempos = o.m_bTempos;
    m_bMeterKeys = o.m_bMeterKeys;
    m_bMarkers = o.m_bMarkers;
    m_bSplitAudio = o.m_bSplitAudio;
    m_bDeleteHole = o.m_bDeleteHole;
    m_bAlignToMeasures = o.m_bAlignToMeasures;
  }
};
