// The first half of the track console's "Insert Track": the tracks from a
// first number on move up by the shift, as one undo action (the document's
// track shift: the song's playback suspended, then hint 18). Its partner,
// the port command, makes the new track in the gap.
#pragma once

#include "CCmdTrackShift.h"

class CConsoleCmdTrackShift : public CCmdTrackShift {
public:
  CConsoleCmdTrackShift(CTarvelinDoc* pDoc, int nFirst, int nShift) : CCmdTrackShift(pDoc), m_nFirstTrack(nFirst), m_nShift(nShift) {}

  // FALSE, with nothing moved, when a track would leave the numbers there
  // are (0 to 255).
  BOOL ShiftTracks();

  int m_nFirstTrack;
  int m_nShift;
};
