/*
 * Checks CPitchStr in both directions: key numbers to names and to packed diatonic steps, and
 * typed names back to keys. The key signature and the spelling decide which of several names a key
 * gets, and the base octave shifts the number in the name.
 */
#include <gtest/gtest.h>

#include "CPitchStr.h"

namespace {
std::string Name(const CPitchStr& p, int key, int ks, int spelling) {
  char buf[16];
  p.PitchToString(key, ks, buf, (IDiatonicString::EnharmonicSpelling)spelling);
  return buf;
}
}  // namespace

TEST(PitchStr, NamesOfKeys) {
  CPitchStr p;
  // The octave is key / 12 plus the base octave, so 60 is in octave 5, but it belongs to the
  // written letter: 12 spelled as B# is B#0, and 11 as Cb is Cb1. An x raises by two and a double
  // quote lowers by two: Fx5 is 65 + 2 = 67. Key 135 would be in octave 11 and shows a question
  // mark.
  struct { int key, ks, spelling; const char* name; } cases[] = {
      {60, 0, 0, "C 5"},  {61, 0, 0, "Db5"},  {61, 0, 2, "C#5"}, {11, 0, 3, "Cb1"},  {12, 0, 1, "B#0"},
      {10, 0, 3, "C\"1"}, {135, 0, 0, "G ?"}, {66, 0, 0, "F#5"}, {66, -1, 0, "Gb5"}, {60, 4, 0, "B#4"},
      {67, 5, 0, "Fx5"},  {0, 0, 0, "C 0"},   {127, 0, 0, "G 10"},
  };
  for (auto& c : cases) EXPECT_EQ(Name(p, c.key, c.ks, c.spelling), c.name) << c.key << " ks " << c.ks;
  char buf[16];
  // A key out of range returns 0 but still fills the buffer.
  EXPECT_EQ(p.PitchToString(140, 0, buf, IDiatonicString::esKeySignature), 0);
  EXPECT_STREQ(buf, "???");
  EXPECT_EQ(p.PitchToString(-1, 0, buf, IDiatonicString::esKeySignature), 0);
  p.SetBaseOctave(-1);
  EXPECT_EQ(Name(p, 60, 0, 0), "C 4");
  EXPECT_EQ(Name(p, 0, 0, 0), "C -1");
  CPitchStr copy(p);
  EXPECT_EQ(copy.GetBaseOctave(), -1);
}

TEST(PitchStr, ParsingText) {
  CPitchStr p;
  // A refused text gives -1. Leading blanks, letter case and trailing characters do not matter: "
  // cb5x" is 60 - 1 = 59. The octave is required, and "?" is taken for it only when `any` is set.
  struct { const char* text; int any; int key; } cases[] = {
      {"C5", 0, 60},  {"c 5", 0, 60}, {"Db5", 0, 61}, {"B#4", 0, 60}, {"G?", 1, 135}, {"G?", 0, -1},
      {"H5", 0, -1},  {"C", 0, -1},   {"G9", 0, 115}, {"G11", 0, -1}, {"Dbb5", 0, -1}, {"  cb5x", 0, 59},
      {"CB5", 0, 59}, {"C-1", 0, -1}, {"B\"5", 0, 69},
  };
  for (auto& c : cases) EXPECT_EQ(p.StringToPitch(c.text, c.any, 0, nullptr), c.key) << c.text;
  p.SetBaseOctave(-1);
  EXPECT_EQ(p.StringToPitch("C-1", 0, 0, nullptr), 0);
}

TEST(PitchStr, SpellingOfTypedNames) {
  CPitchStr p;
  struct { const char* text; int spelling; } cases[] = {{"Cx5", 1}, {"D\"5", 3}, {"C5", 0}, {"C#5", 2}, {"Db5", 0}};
  for (auto& c : cases) {
    IDiatonicString::EnharmonicSpelling sp = IDiatonicString::esKeySignature;
    ASSERT_GE(p.StringToPitch(c.text, 0, 0, &sp), 0) << c.text;
    EXPECT_EQ((int)sp, c.spelling) << c.text;
  }
}

TEST(PitchStr, DiatonicSteps) {
  CPitchStr p;
  EXPECT_EQ(p.PitchToDiatonic(60, 0, IDiatonicString::esKeySignature), 0xA023);
  EXPECT_EQ(p.DiatonicToPitch(0xA023, 0, nullptr), 60);
  EXPECT_EQ(p.PitchToDiatonic(128, 0, IDiatonicString::esKeySignature), 0xFFFF);
  // Every key round-trips through its step in every key signature.
  for (int ks = -7; ks <= 7; ++ks)
    for (int key = 0; key < 128; ++key) {
      // The same ks has to be used both ways because it takes part in the spelling: 66 is F# with
      // 0 and Gb with -1.
      unsigned short step = p.PitchToDiatonic(key, ks, IDiatonicString::esKeySignature);
      EXPECT_EQ(p.DiatonicToPitch(step, ks, nullptr), key) << "key " << key << " ks " << ks;
    }
  // F# in G major is implied by the key signature.
  unsigned short fs = p.PitchToDiatonic(66, 1, IDiatonicString::esKeySignature);
  // The high byte combines bit 0x80 with the character of the accidental: 0x80 | 0x23 is 0xA3.
  EXPECT_EQ(fs >> 8, 0x80 | '#');
  IDiatonicString::EnharmonicSpelling sp;
  EXPECT_EQ(p.DiatonicToPitch(fs, 1, &sp), 66);
  EXPECT_EQ(sp, IDiatonicString::esKeySignature);
}

TEST(PitchStr, KeySignatureShiftsAndNames) {
  EXPECT_EQ(CPitchStr::KeysigOfs(3, 12), 3);
  EXPECT_EQ(CPitchStr::KeysigOfs(0, 7), -1);
  EXPECT_EQ(CPitchStr::KeysigOfs(0, 5), 1);
  EXPECT_EQ(CPitchStr::KeysigOfs(0, -12), 0);
  CPitchStr p;
  char buf[64] = "x";
  // The buffer starts as "x" to show that a refused signature empties it rather than leaving old
  // text.
  EXPECT_FALSE(p.GetKeySigName(8, buf, sizeof buf));
  EXPECT_STREQ(buf, "");
  EXPECT_TRUE(p.GetKeySigName(-3, buf, sizeof buf));
  EXPECT_STREQ(buf, "3 Flats (E-Flat)");
  EXPECT_TRUE(p.GetKeySigName(7, buf, sizeof buf));
  EXPECT_STREQ(buf, "7 Sharps (C-Sharp)");
  // The size includes the terminating zero, so 2 leaves room for one character, and the call still
  // succeeds.
  EXPECT_TRUE(p.GetKeySigName(0, buf, 2));   // cut to the buffer
  EXPECT_STREQ(buf, "C");
  char conv[16];
  p.Convert(61, IDiatonicString::esCommon, 0, conv);
  EXPECT_STREQ(conv, "C#5");
}
