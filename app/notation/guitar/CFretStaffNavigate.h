// The chords of one measure of the staff view's laid-out line for one track,
// by voice and rhythmic position: what the fretboard bar shows as the notes
// at Now and steps through with Play Previous and Play Next. Every voice of
// every staff of the track (both staves of a split track) gets a row of
// positions; position p holds the first note of the chord that starts there.
// Positions count 32nds at the voice's tuplet scale: when the scale changes
// from one slot to the next, the running position is converted to the new
// scale first.
#pragma once

#include <vector>

#include "StaffRecords.h"

class CStaffLayout;

class CFretStaffNavigate {
 public:
  // nRecord: the measure record of the line (1 .. measures in line).
  CFretStaffNavigate(const CStaffLayout* pLayout, int nTrack, int nRecord);
  virtual ~CFretStaffNavigate() = default;

  BOOL IsValid() const { return m_bValid; }
  int GetVoiceCount() const { return (int)m_Voices.size(); }
  int GetPositionCount() const { return m_nPositions; }
  // The first and the last position holding a chord (-1 when none does).
  int GetFirst() const { return m_nFirst; }
  int GetLast() const { return m_nLast; }
  // The first note of the chord voice v starts at position p, or null.
  const NoteNode* ChordAt(int v, int p) const;
  // Whether any voice has a chord at p.
  BOOL HasChordAt(int p) const;
  // Whether any note of the chord at (v, p) carries one of the flags.
  BOOL ChordHasFlag(int v, int p, BYTE nFlag) const;
  // The position of a note of the measure, -1 when it is not there.
  int PositionOf(const CStream* pClip, int nEvent) const;
  int GetRecord() const { return m_nRecord; }

 private:
  int m_nTrack, m_nRecord;
  BOOL m_bValid = FALSE;
  std::vector<std::vector<const NoteNode*>> m_Voices;
  int m_nPositions = 32;
  int m_nFirst = -1, m_nLast = -1;
};

// The staves (one or two) of a track in the laid-out line; 0 when the line
// does not show the track.
int FretTrackStaves(const CStaffLayout* pLayout, int nTrack, int* pFirstStaff);
