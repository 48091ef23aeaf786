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
  // Apply MIDI Effects: the transport does not play and a selected MIDI
  // track's effect insert holds a plug-in.
  static BOOL CanApplyMidiFx(CTarvelinDoc* pDoc);
  // Apply Audio Effects: the transport does not play, events are selected
  // and a selected audio track's effect insert holds an effect.
  static BOOL CanApplyAudioFx(CTarvelinDoc* pDoc);
  // The song holds a track under the document's current track number.
  static BOOL CurrentTrackExists(CTarvelinDoc* pDoc);
};
