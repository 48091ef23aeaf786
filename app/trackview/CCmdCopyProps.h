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
  CPropBool m_bMeters;
  CPropBool m_bMarkers;
  CPropBool m_bSplitAudio;
  CPropBool m_bLinkedClips;

  // The setting "LinkedClipsWhenPossible" under "DragDrop" of the program's
  // root key; 0 when it is absent.
  static BOOL ReadLinkedClipsSetting();
};
