// The codes of a song document's change notification (ISongDocument::
// NotifyViews) and what their parameter carries. Views react to the code;
// the codes that change the song mark the document modified.
#pragma once

enum DocHint {
  HINT_MARKERS = 1,           // the marker list; a time in ticks or -1
  HINT_TEMPO = 2,             // the tempo map; a tick or -1
  HINT_METERKEY = 3,          // the meter/key map; -1
  HINT_TRACK_SETTINGS = 6,    // a track's properties; its number
  HINT_SELECTION_RANGE = 12,  // the selection; a pointer to two CSelRange, previous first
  HINT_NOW_TIME = 13,          // Now moved; the new time in ticks
  HINT_TRACK_CONTENTS = 14,   // a track's clips or events; its number
  HINT_TIMEBASE = 15,         // ticks per quarter; old in the low 16 bits, new in the high
  HINT_CLIP_REMOVED = 16,     // a clip replaced or removed; the CStream pointer
  HINT_TRACK_REMOVED = 17,    // a track removed; its number
  HINT_TRACKS_SHIFTED = 18,   // first number in the low 16 bits, signed shift in the high
  HINT_TRACKS_RENUMBERED = 19,  // a pointer to 256 ints: the new number of each old one
  HINT_EFFECTS = 22,          // the effect inserts of tracks changed; a track number or -1
  HINT_INSTRUMENTS = 23,      // instrument assignments, definitions or ports changed; -1
  HINT_APPEARANCE = 24,       // the screen colours changed; -1
  HINT_AUDIO_CONFIG = 26,     // the audio engine's configuration changed; -1
};
