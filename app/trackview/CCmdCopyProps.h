// The options of Copy: what it copies (events in tracks, tempo changes,
// meter/key changes, markers), whether audio events that cross the range are
// split at its ends, and whether whole clips are copied as clips linked to
// the originals (the "DragDrop" setting "LinkedClipsWhenPossible").
#pragma once

#include "CPropPlain.h"

class CCmdCopyProps {
 public:
  CCmdCopyProps();
  CPropBool m_bEvents;
  CPropBool m_bTempos;
  CPropBool m_bMeterKeys;
  CPropBool m_bMarkers;
  CPropBool m_bSplitAudio;
  CPropBool m_bLinkedClips;

  // The setting "LinkedClipsWhenPossible" under "DragDrop" of the program's
  // root key; 0 when it is absent.
  static BOOL ReadLinkedClipsSetting();
  // The Copy dialog's remembered settings, one block for the program.
  static CCmdCopyProps& Remembered();
  // The six values in their script order.
  int GetList(CProperty** pp) {
    CProperty* all[] = {&m_bEvents, &m_bTempos, &m_bMeterKeys, &m_bMarkers, &m_bSplitAudio, &m_bLinkedClips};
    for (int i = 0; i < 6; i++) pp[i] = all[i];
    return 6;
  }
  void CopyFrom(const CCmdCopyProps& o) {
    m_bEvents = o.m_bEvents;
    m_bTempos = o.m_bTempos;
    m_bMeterKeys = o.m_bMeterKeys;
    m_bMarkers = o.m_bMarkers;
    m_bSplitAudio = o.m_bSplitAudio;
    m_bLinkedClips = o.m_bLinkedClips;
  }
};
