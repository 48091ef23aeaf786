// The Track menu's operations that need no command object: the flag toggles
// (Mute, Archive, Solo, Arm) with their state queries, and the tests that
// enable the track commands. They act on the tracks the selection names, and
// on the current track when it exists.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CTarvelinDoc;
class CTrack;

class CTrackCommands {
 public:
  enum Flag { Muted, Archived, Soloed, Armed };

  // The tracks a toggle acts on: every track of the song that is selected or
  // is the current track, in track order, each once.
  static std::vector<CTrack*> TargetTracks(CTarvelinDoc* pDoc);
  // TRUE when there is at least one target track and each has the flag.
  static BOOL GetFlagState(CTarvelinDoc* pDoc, Flag eFlag);
  // Sets the flag on every target track, or clears it when all had it.
  static void ToggleFlag(CTarvelinDoc* pDoc, Flag eFlag);
  // One track's flag turned over, with the line that sets what it became.
  static void ToggleTrackFlag(CTarvelinDoc* pDoc, CTrack* pTrack, Flag eFlag);
  // Over every track of the song, selected or not (the Solo bar's switches);
  // the set sends HINT_TRACK_SETTINGS with -1.
  static BOOL AnyTrackHasFlag(CTarvelinDoc* pDoc, Flag eFlag);
  static void SetFlagOnAllTracks(CTarvelinDoc* pDoc, Flag eFlag, BOOL bOn);

  // FALSE while the transport records; else TRUE when the selection names a
  // track or the current track exists.
  static BOOL CanRunTrackCommand(CTarvelinDoc* pDoc);
};
