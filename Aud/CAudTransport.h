// The transport of the engine: which audio document is playing.
#pragma once

#include "win32/Win32Types.h"

class CAudDocument;
class CAudTimeMaster;

class CAudTransport {
 public:
  // The audio document that plays, null when none.
  static CAudDocument* m_pPlayDoc;
  // The clock the engine's reference clock follows first, null when none.
  static CAudTimeMaster* m_pTimeMaster;

  // Whether nTrack is a track of the playing document, and if so whether it
  // is silenced (muted, or not soloed while others are). FALSE without a
  // playing document.
  static BOOL GetPlayTrackState(int nTrack, BOOL* pbSilenced);
};
