// The layout records of one line of staff notation. The layout engine
// (CStaffLayout) builds them from a song's events each time a line is shown
// or printed; the painter, the printer and the staff tools read them and
// nothing else.
//
// Units: while events are gathered, times and durations are song ticks;
// after rhythm spelling a slot's duration is in 32nd notes at its tuplet
// scale (32 plain, 48 triplet: d at scale s lasts d x 32 / s real 32nds).
// Steps are diatonic steps from C of MIDI octave -1 (middle C = 35), half a
// staff space each, growing upwards. Positions are device units.
#pragma once

#include "win32/Win32Types.h"

class CStream;

// Staff clefs; the top staff line's step is 35 plus the code's offset.
enum ClefCode : signed char {
  CLEF_TREBLE = 10,
  CLEF_TREBLE_8VB = 3,  // guitar: treble sounding an octave lower
  CLEF_ALTO = 4,
  CLEF_TENOR = 2,
  CLEF_BASS = -2,
  CLEF_BASS_8VB = -9,
  CLEF_PERC_ONE_LINE = 126,
  CLEF_PERC_FIVE_LINE = 127,
};
// The clef a track stores when the staff view chooses it.
constexpr int CLEF_AUTOMATIC = -127;

// The normalised clef (unknown codes become treble) and its top-line step.
int NormalizeClef(int nClef);
int ClefTopStep(int nClef);
// The step the key signature's glyphs are placed from; -1 for percussion.
int ClefKeyReferenceStep(int nClef);
inline BOOL IsPercussionClef(int nClef) { return nClef == CLEF_PERC_ONE_LINE || nClef == CLEF_PERC_FIVE_LINE; }

constexpr int STAFF_MAX_HEADERS = 24;
constexpr int STAFF_MAX_STAVES = 24;
constexpr int STAFF_MAX_MEASURES = 32;  // record 0 and up to 31 measures
constexpr int STAFF_SCALE_PLAIN = 32;
constexpr int STAFF_SCALE_TRIPLET = 48;

// Accidental codes of a note (bit 7: not printed).
constexpr BYTE ACC_DOUBLE_FLAT = 0x22, ACC_FLAT = 0x62, ACC_NONE = 0x20, ACC_SHARP = 0x23,
               ACC_DOUBLE_SHARP = 0x78, ACC_HIDDEN = 0x80;

// Note flags.
constexpr BYTE NOTE_SIDE_MASK = 0x03, NOTE_SIDE_NORMAL = 1, NOTE_SIDE_DISPLACED = 2, NOTE_TIE_FORWARD = 0x08,
               NOTE_TIE_BACK = 0x10;

// Tablature word: bits 0-3 string, 4-8 fret (30 missing, 31 none), 9-14 attribute.
constexpr int TAB_FRET_MISSING = 30, TAB_FRET_NONE = 31;
inline WORD MakeTabWord(int nString, int nFret, int nAttr) {
  return (WORD)((nString & 0x0F) | ((nFret & 0x1F) << 4) | ((nAttr & 0x3F) << 9));
}
inline int TabWordString(WORD w) { return w & 0x0F; }
inline int TabWordFret(WORD w) { return (w >> 4) & 0x1F; }

struct StaffHeader {
  WORD nTrack;
  BYTE nFirstStaff;  // index of the track's first StaffRecord
  BYTE nSplit;       // 0 one staff; else notes below this pitch go to the second staff
};

struct StaffRecord {
  int y;            // top line within the line
  BYTE nTopStep;
  signed char nClef;
  int nInkTop, nInkBottom;
  // The last lyric and expression text before the line (index -1 = none).
  CStream* pLyricClip;
  int nLyricIndex;
  BOOL bLyricHyphen;
  LONG lLyricTime;
  CStream* pExprClip;
  int nExprIndex;
  BOOL bExprContinues;
  LONG lExprTime;
  BOOL bHasTab;
  int nTabY;
  int nStrings;
  int nAbove, nBelow;
};

struct NoteNode {
  NoteNode* pNext;  // next note of the chord (higher step)
  signed char nStep;
  BYTE nAccidental;
  WORD wTab;
  CStream* pClip;
  int nEvent;
  BYTE nPercAttr;  // bits 0-2 head, 3-5 second attribute, 6 flag, 7 ghost (velocity < 32)
  BYTE nFlags;
};

// One rhythmic position of a voice; a voice's slots follow each other
// without gaps and fill the measure. Durations are ticks while gathering
// (kept wider than the sixteen bits of a 32nd-note count, so that long
// measures at fine timebases fit), 32nds at nScale after spelling.
struct RhythmSlot {
  RhythmSlot* pNext;
  int nDuration;
  BYTE nScale;
  NoteNode* pNotes;         // chord, low to high; null for a rest
  RhythmSlot* pSharedRest;  // a coinciding rest of another voice, drawn once
  BYTE nRestShare;
  BYTE nRestOrdinal;
};

struct VoiceNode {
  VoiceNode* pNext;
  RhythmSlot* pSlots;
  int nChannel;  // MIDI channel of its notes, -1 while it holds none
};

struct EventMark {
  EventMark* pNext;
  CStream* pClip;
  int nEvent;
  int nOffset;  // ticks from the measure's start
};

// Flags of a measure record.
constexpr BYTE MEAS_SHOW_METER = 0x01, MEAS_COMPOUND = 0x02, MEAS_KEY_COUNT_SHIFT = 2, MEAS_KEY_COUNT_MASK = 0x1C;
// Key change byte: bits 0-2 count, bit 3 naturals cancelling flats.
constexpr BYTE KEYCHG_COUNT_MASK = 0x07, KEYCHG_NATURALS_OF_FLATS = 0x08;

struct MeasureRecord {
  VoiceNode* pVoices[STAFF_MAX_STAVES];
  EventMark* pMarks[STAFF_MAX_STAVES];
  int x;      // where the first note column stands, relative to the line
  int lead;   // space between the bar line and the first note column
  int scale;  // device units per whole note
  signed char nNumerator;
  BYTE nUnit;  // the beat in 32nds
  BYTE nFlags;
  signed char nKey[STAFF_MAX_STAVES];
  BYTE nKeyChange[STAFF_MAX_STAVES];
  int nMeasure;  // the song's measure number
  LONG lTick;    // the song time of its start
  int Length32() const { return (nNumerator > 0 ? nNumerator : 0) * nUnit; }
};
