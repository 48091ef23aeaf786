/*
 * Maps a duration code or an event kind to a newly allocated palette entry, which the caller owns
 * and can delete through the base's virtual destructor.
 */
#include "CStaffPalette.h"

CStaffPaletteButton* CStaffPaletteButton::ForLength(int nCode) {
  switch (nCode) {
    case 0: return new CStaffPaletteButtonWhole;
    case 1: return new CStaffPaletteButtonHalf;
    case 2: return new CStaffPaletteButtonQuarter;
    case 3: return new CStaffPaletteButtonEighth;
    case 4: return new CStaffPaletteButtonSixteenth;
    case 5: return new CStaffPaletteButtonThirtySecond;
    default: return nullptr;
  }
}

// STAFF_KIND_NOTE falls to the default and gives null, since a note entry also needs a length and
// comes from ForLength.
CStaffPaletteButton* CStaffPaletteButton::ForKind(int nKind) {
  switch (nKind) {
    case STAFF_KIND_LYRIC: return new CStaffPaletteButtonLyric;
    case STAFF_KIND_CHORD: return new CStaffPaletteButtonChord;
    case STAFF_KIND_EXPRESSION: return new CStaffPaletteButtonDynamic;
    case STAFF_KIND_HAIRPIN: return new CStaffPaletteButtonHairpin;
    case STAFF_KIND_PEDAL: return new CStaffPaletteButtonPedal;
    default: return nullptr;
  }
}
