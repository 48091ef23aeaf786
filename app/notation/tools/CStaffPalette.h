// The palette entry the staff view's Draw tool works with: what kind of
// event it enters and, for notes, the duration code (0 whole .. 5
// thirty-second; -1 for the text and symbol entries). The view owns one
// entry at a time and replaces it whenever the palette changes.
#pragma once

#include "CEvent.h"

// The kinds a palette entry enters (a pedal is controller 64).
constexpr int STAFF_KIND_NOTE = CEvent::Note, STAFF_KIND_LYRIC = CEvent::Lyric, STAFF_KIND_CHORD = CEvent::Chord,
              STAFF_KIND_EXPRESSION = CEvent::Exprsn, STAFF_KIND_HAIRPIN = CEvent::Hairpin, STAFF_KIND_PEDAL = CEvent::Control;

class CStaffPaletteButton {
 public:
  virtual ~CStaffPaletteButton() = default;
  virtual int GetEventKind() const = 0;
  virtual int GetDurationCode() const { return -1; }
  // The note value in 32nds of a duration code; 0 for none.
  static int NoteValueOfCode(int nCode) { return nCode >= 0 && nCode <= 5 ? 32 >> nCode : 0; }
  // The entry of a note length (code 0..5), null for another code.
  static CStaffPaletteButton* ForLength(int nCode);
  // The entry of a text or symbol kind, null for another kind.
  static CStaffPaletteButton* ForKind(int nKind);
};

template <int kCode>
class CStaffPaletteNote : public CStaffPaletteButton {
 public:
  int GetEventKind() const override { return STAFF_KIND_NOTE; }
  int GetDurationCode() const override { return kCode; }
};
template <int kKind>
class CStaffPaletteMark : public CStaffPaletteButton {
 public:
  int GetEventKind() const override { return kKind; }
};

class CStaffPaletteButtonWhole : public CStaffPaletteNote<0> {};
class CStaffPaletteButtonHalf : public CStaffPaletteNote<1> {};
class CStaffPaletteButtonQuarter : public CStaffPaletteNote<2> {};
class CStaffPaletteButtonEighth : public CStaffPaletteNote<3> {};
class CStaffPaletteButtonSixteenth : public CStaffPaletteNote<4> {};
class CStaffPaletteButtonThirtySecond : public CStaffPaletteNote<5> {};
class CStaffPaletteButtonLyric : public CStaffPaletteMark<STAFF_KIND_LYRIC> {};
class CStaffPaletteButtonChord : public CStaffPaletteMark<STAFF_KIND_CHORD> {};
class CStaffPaletteButtonDynamic : public CStaffPaletteMark<STAFF_KIND_EXPRESSION> {};
class CStaffPaletteButtonHairpin : public CStaffPaletteMark<STAFF_KIND_HAIRPIN> {};
class CStaffPaletteButtonPedal : public CStaffPaletteMark<STAFF_KIND_PEDAL> {};
