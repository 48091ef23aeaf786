// What lies under a point of the staff view, and what a click there would
// enter: the staff, measure and tick under the point, the pitch its height
// means in the staff's clef and key (chromatic placement between
// positions, percussion maps), the note head, lyric, chord name,
// expression, hairpin, pedal event or fret number hit. It reads the layout
// records of the current line and changes no song data; the only outside
// effect is the pointer put back on a percussion position's line while
// stepping through its instruments.
//
// Points are client coordinates; the record's x and y are moved onto what
// was hit (a head's centre, a position's line).
#pragma once

#include "CEvent.h"
#include "StaffRecords.h"
#include "win32/Win32Types.h"

class CStaffToolHost;
class CTrack;

enum StaffHitCode {
  HitNone = 0,
  HitNote = 1,
  HitTiedNote = 2,
  HitEmptyPosition = 3,
  HitLyric = 4,
  HitLyricSlot = 5,
  HitChord = 6,
  HitChordSlot = 7,
  HitExpression = 8,
  HitExpressionSlot = 9,
  HitHairpin = 10,
  HitHairpinSlot = 11,
  HitPedal = 12,
  HitPedalSlot = 13,
  HitRefused = 14,
  HitNothing = 16,
  HitLeftOfMusic = 17,
  HitRightOfWindow = 18,
  HitTabNote = 19,
  HitTabString = 20,
};

struct CStaffHit {
  RhythmSlot slot{};  // copy of the slot that holds the hit note
  // Copy of the hit note; its step, accidental and tablature word double as
  // the hit's staff position, spelling and string/fret; clip and index of
  // the hit event (null and -1 for an empty position).
  NoteNode note{};
  int nHeader = 0;
  int nStaff = 0;
  int nMeasure = 1;  // record of the line, 1-based
  int nTick = 0;     // from the measure's start, not negative
  CTrack* pTrack = nullptr;
  int x = 0, y = 0;  // client position moved onto the hit
  // The hit event, or what a click would insert: kind, absolute time, key,
  // velocity byte carrying the spelling, tablature word.
  CEvent event;
  int nSlotPos = 0;  // the slot's position in its voice (slot units), or a mark's in the Resolution grid
  int nSlotX = 0;
  int nHeadLeft = 0;
  int nHeadKind = 0;
  BOOL bTab = FALSE;
  BOOL bTabDrag = FALSE;
  int nBand = 0;  // STAFF_BAND_* under the point

  CStaffHit() { Clear(); }
  void Clear();
  LONG Time() const { return (LONG)event.GetTime(); }
  int Key() const { return event.GetKey(); }
  CStream* Clip() const { return note.pClip; }
  int Index() const { return note.nEvent; }
};

// The bands around a staff that take text and symbols.
enum { STAFF_BAND_NONE, STAFF_BAND_LYRIC, STAFF_BAND_CHORD, STAFF_BAND_EXPRESSION, STAFF_BAND_PEDAL };

// bSearch asks for note, mark and fret hits; bChromatic is the tool's
// alternate mode; bSnap the view's snapping; bKeepTab a tablature drag of
// the Draw tool (the string under the point, never a node).
int HitTestStaff(CStaffToolHost* pView, int nFirstMeasure, int x, int y, CStaffHit* pHit, BOOL bSearch,
                 BOOL bChromatic, BOOL bSnap, BOOL bKeepTab);
// TRUE when the header is split and the pitch belongs to its other staff.
BOOL IsWrongStaffForPitch(const CStaffToolHost* pView, int nHeader, int nStaff, int nPitch);
// The time under a client x (the hit test without node search).
LONG StaffTimeAtX(CStaffToolHost* pView, int x, BOOL bSnap);
// The line x of a time without scrolling; a time the line does not show
// gives one pixel left of the view when it lies before the view's time,
// else the right edge of the client area.
int StaffTimeToX(CStaffToolHost* pView, LONG lTime);
// The percussion stepping state all staff views share (tests reset it).
void ResetPercussionStepping();
