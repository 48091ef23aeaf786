// The enabling vocabulary that the song document's command handlers share:
// the transport states (read from the application and the engine's play
// song) and the selection tests. Handlers run on the user-interface thread.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

class CDocCmdRules {
 public:
  // The transport plays, whatever song it plays.
  static BOOL IsPlaying();
  // The transport records.
  static BOOL IsRecording();
  // The transport plays the document's song.
  static BOOL IsThisSongPlaying(CTarvelinDoc* pDoc);
  // The current selection holds selected events.
  static BOOL HasSelection(CTarvelinDoc* pDoc);
  // An audio event lies among the selected events.
  static BOOL HasAudioInSelection(CTarvelinDoc* pDoc);
  // A tempo change, a meter/key change or a marker lies within From..Thru.
  static BOOL HasMapItemInRange(CTarvelinDoc* pDoc);
  // The song holds a track under the document's current track number.
  static BOOL CurrentTrackExists(CTarvelinDoc* pDoc);
};
