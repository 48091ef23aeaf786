/*
 * Checks how properties that hold plain values parse text, print, step, take variants and keep
 * their limits. The context argument is null throughout, so none of these conversions may need a
 * song. A refused parse must leave the old value standing, which is why several tests start from a
 * known value, feed bad text and read the value again. The RPN test also depends on the global
 * g_bRpnMsbLsb and sets it before each form it looks at.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "CPropPlain.h"

namespace {
std::string Text(const CProperty& p) {
  CString s;
  p.ToString(s, nullptr);
  return s.GetString();
}
}  // namespace

TEST(PropPlain, Bool) {
  CPropBool b(FALSE);
  EXPECT_FALSE(b.FromString("true", nullptr));
  EXPECT_FALSE(b.FromString(" 1", nullptr));
  EXPECT_TRUE(b.FromString("1", nullptr));
  EXPECT_TRUE(b.m_bValue);
  b.m_bValue = FALSE;
  b.Step(']', nullptr);
  EXPECT_TRUE(b.m_bValue);
  b.Step('-', nullptr);
  EXPECT_EQ(Text(b), "0");
  EXPECT_TRUE(b.SetValue(COleVariant(5L)));
  EXPECT_TRUE(b.m_bValue);
}

TEST(PropPlain, IntParseAndRange) {
  CPropInt i(5, 0, 127);
  EXPECT_FALSE(i.FromString("200", nullptr));
  EXPECT_EQ(i.m_nValue, 5);
  // Parsing stops at the first character that is not a digit, so "12abc" is accepted as 12.
  EXPECT_TRUE(i.FromString("12abc", nullptr));
  EXPECT_EQ(i.m_nValue, 12);
  // A minus sign is valid only if the range reaches below zero: not for 0..127, but for -5..5.
  EXPECT_FALSE(i.IsValidChar('-'));
  EXPECT_TRUE(i.IsValidChar('+'));
  EXPECT_TRUE(CPropInt(0, -5, 5).IsValidChar('-'));
  CProperty *lo, *hi;
  // GetRange hands out two new objects, and the caller has to delete both.
  ASSERT_TRUE(i.GetRange(&lo, &hi));
  EXPECT_EQ(Text(*lo), "0");
  EXPECT_EQ(Text(*hi), "127");
  delete lo;
  delete hi;
  EXPECT_FALSE(i.SetValue(COleVariant(300L)));
  EXPECT_TRUE(i.SetValue(COleVariant("64")));
  EXPECT_EQ(i.m_nValue, 64);
  // Text that is no number fails in the variant conversion and throws, while a number out of range
  // just returns false.
  EXPECT_THROW(i.SetValue(COleVariant("abc")), COleException);
}

TEST(PropPlain, StepTable) {
  // The brackets move by ten, '+' and '-' by one, and the result is held to the range: 120 + 10
  // stops at 127, 5 - 10 at 0. An unknown key changes nothing. The last row sits at INT_MAX, where
  // adding first and limiting afterwards would overflow.
  struct { int value, min, max; UINT key; int expect; } cases[] = {
      {126, 0, 127, ']', 127}, {5, 0, 127, '[', 0},   {5, 0, 127, '+', 6},  {0, 0, 127, '-', 0},
      {120, 0, 127, ']', 127}, {50, 0, 127, ']', 60}, {50, 0, 127, 'x', 50}, {2147483647, 0, 2147483647, '+', 2147483647},
  };
  for (auto& c : cases) {
    CPropInt i(c.value, c.min, c.max);
    i.Step(c.key, nullptr);
    EXPECT_EQ(i.m_nValue, c.expect) << c.value << " " << (char)c.key;
  }
  CPropPitchOfs po(0);
  po.Step(']', nullptr);
  EXPECT_EQ(po.m_nValue, 12);
  // 65530 + 10 is 65540, which would wrap to 4 in 16 bits, so the limit has to be applied before
  // the value is stored.
  CPropWord w(65530, 0, 65535);
  w.Step(']', nullptr);
  EXPECT_EQ(w.m_wValue, 65535);
  EXPECT_FALSE(w.FromString("-1", nullptr));
}

TEST(PropPlain, Hundredths) {
  // The sign needs its own handling: -5 / 100 is 0 in integer division, so the minus of "-0.05"
  // cannot come from the whole part.
  struct { int value; const char* text; } prints[] = {{-5, "-0.05"}, {-150, "-1.50"}, {150, "1.50"}, {0, "0.00"}, {1234, "12.34"}};
  for (auto& c : prints) EXPECT_EQ(Text(CPropIntFix100(c.value)), c.text);
  // A third decimal rounds away from zero: 1.567 gives 157, -0.005 gives -1, and 0.999 carries
  // over into the whole part as 100.
  struct { const char* text; int value; } parses[] = {
      {"1.5", 150},    {"1.567", 157},  {"1.564", 156}, {"-0.5", -50}, {" -0.5", -50}, {"+0.5", 50},
      {"-1.25", -125}, {"3", 300},      {".07", 7},     {"-.07", -7},  {"0.999", 100},  {"-0.005", -1}};
  for (auto& c : parses) {
    CPropIntFix100 f(0);
    ASSERT_TRUE(f.FromString(c.text, nullptr)) << c.text;
    EXPECT_EQ(f.m_nValue, c.value) << c.text;
  }
  // The limits apply to the stored hundredths, not to the number as typed: 1.01 is 101 and exceeds
  // 100.
  CPropIntFix100 r(0, 0, 100);
  EXPECT_FALSE(r.FromString("1.01", nullptr));
  EXPECT_FALSE(r.FromString("-0.01", nullptr));
  EXPECT_EQ(r.m_nValue, 0);
}

// Every value prints and reads back as itself, both signs and the bounds.
TEST(PropPlain, PrintedFixedValuesParseBackToThemselves) {
  // INT_MIN + 1 is the lowest value whose magnitude still fits in an int.
  std::vector<int> values = {INT_MIN + 1, INT_MAX, -100000, 100000};
  for (int v = -1050; v <= 1050; ++v) values.push_back(v);
  for (int v : values) {
    CPropIntFix100 a(v), b(0);
    ASSERT_TRUE(b.FromString(Text(a).c_str(), nullptr)) << Text(a);
    EXPECT_EQ(b.m_nValue, v) << Text(a);
  }
  for (int v = 0; v <= 255; ++v) {
    // Neighbouring sixty-fourths lie 0.015625 apart, more than the 0.01 that two decimals resolve,
    // so all 256 values can have texts of their own.
    CPropIntFix64 a(v), b(0);
    ASSERT_TRUE(b.FromString(Text(a).c_str(), nullptr)) << Text(a);
    EXPECT_EQ(b.m_nValue, v) << Text(a);
  }
}

TEST(PropPlain, SixtyFourths) {
  EXPECT_EQ(Text(CPropIntFix64(96)), "1.50");
  EXPECT_EQ(Text(CPropIntFix64(0x1C0)), "3.00");   // bits above 7 do not show
  // The text is multiplied by 64 and brought to the nearest whole number: 3.99 is 255.36 and gives
  // 255, 0.016 is 1.024 and gives 1.
  struct { const char* text; int value; } parses[] = {
      {"2", 128}, {"1.5", 96}, {".25", 16}, {" 0.5", 32}, {"3.99", 255}, {"0.016", 1}};
  for (auto& c : parses) {
    CPropIntFix64 f(0);
    ASSERT_TRUE(f.FromString(c.text, nullptr)) << c.text;
    EXPECT_EQ(f.m_nValue, c.value) << c.text;
  }
  // Texts the value could not have printed are refused and change nothing.
  for (const char* bad : {"x1", "12.5", "4", "-0.5", "3.995"}) {
    // "4" is 256, and "3.995" is 255.68, which rounds to 256; both pass the top value of 255.
    // Starting from 7 shows that a refusal does not reset the value to 0.
    CPropIntFix64 f(7);
    EXPECT_FALSE(f.FromString(bad, nullptr)) << bad;
    EXPECT_EQ(f.m_nValue, 7) << bad;
  }
}

TEST(PropPlain, Sysx) {
  CPropSysx s;
  // The F0 and F7 around the data may be left out of the text; the parse adds them, and m_nLength
  // counts them.
  ASSERT_TRUE(s.FromString("43 10 4C 00 00 7E 00", nullptr));
  EXPECT_EQ(Text(s), "F0 43 10 4C 00 00 7E 00 F7");
  EXPECT_TRUE(s.FromString("f0 7e 7f 09 01 f7", nullptr));
  EXPECT_EQ(s.m_nLength, 6);
  // Refused in turn: a data byte with its high bit set, a second F0, a digit that is not
  // hexadecimal, and a byte after the closing F7.
  for (const char* bad : {"F0 80 F7", "F0 F0 F7", "F0 4G F7", "F0 01 F7 F7"}) {
    EXPECT_FALSE(s.FromString(bad, nullptr)) << bad;
    EXPECT_EQ(s.m_nLength, 6);
  }
  EXPECT_TRUE(s.FromString("", nullptr));
  EXPECT_EQ(s.m_nLength, 0);
  EXPECT_TRUE(s.FromString("123", nullptr));   // the last two digits of a token
  EXPECT_EQ(Text(s), "F0 23 F7");
  COleVariant v;
  s.GetValue(v);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_TRUE(s.SetValue(COleVariant("F0 80 F7")));   // reported as taken, the parse refused it
  EXPECT_EQ(Text(s), "F0 23 F7");
}

TEST(PropPlain, SysxNeverWritesPastItsField) {
  // 255 data bytes need an F0 in front and an F7 behind: more than the field holds.
  std::string many;
  for (int i = 0; i < 255; ++i) many += "01 ";
  CPropSysx s(3, (const BYTE*)"\xF0\x01\xF7");
  EXPECT_FALSE(s.FromString(many.c_str(), nullptr));
  EXPECT_EQ(s.m_nLength, 3);
  // F0, 253 data bytes and F7 make exactly 255 bytes, the longest message that fits.
  std::string full = "F0";
  for (int i = 0; i < 253; ++i) full += " 01";
  full += " F7";
  EXPECT_TRUE(s.FromString(full.c_str(), nullptr));
  EXPECT_EQ(s.m_nLength, 255);
  EXPECT_FALSE(s.FromString((full + " 01").c_str(), nullptr));
  std::string longer = many + many;
  EXPECT_FALSE(s.FromString(longer.c_str(), nullptr));
  EXPECT_EQ(s.m_nLength, 255);
  // The constructor cuts 400 bytes down to 255, whereas the parse refuses a text that is too long.
  BYTE big[400] = {0xF0};
  CPropSysx clipped(400, big);
  EXPECT_EQ(clipped.m_nLength, 255);
}

TEST(PropPlain, RpnForms) {
  CPropRPN r(129, 0);
  // With the flag set the value prints as two 7-bit halves: 129 is 1 * 128 + 1, hence "1:1". A
  // plain number such as "5" still parses in this mode.
  g_bRpnMsbLsb = 1;
  EXPECT_EQ(Text(r), "1:1");
  ASSERT_TRUE(r.FromString("1:1", nullptr));
  EXPECT_EQ(r.m_nValue, 129);
  ASSERT_TRUE(r.FromString("5", nullptr));
  EXPECT_EQ(r.m_nValue, 5);
  EXPECT_FALSE(r.FromString("128:0", nullptr));
  // ']' raises the upper half by one here, from 5 to 5 + 128 = 133; with the flag at 0 it adds
  // ten.
  r.Step(']', nullptr);
  EXPECT_EQ(r.m_nValue, 133);
  g_bRpnMsbLsb = 0;
  r.m_nValue = 129;
  EXPECT_EQ(Text(r), "129");
  r.Step(']', nullptr);
  EXPECT_EQ(r.m_nValue, 139);
  // Two 7-bit halves end at 16383, so 16384 is the first value refused.
  EXPECT_FALSE(r.FromString("16384", nullptr));
}

TEST(PropPlain, LyricLineBreaks) {
  CPropLyric l("la\nla", 32);
  // A line break shows as the single character B6 and is turned back when parsed. The escape ends
  // at 'l' because that is no hex digit; a letter from a to f after it would be read as part of
  // the number.
  EXPECT_EQ(Text(l), "la\xB6la");
  CPropLyric m("", 32);
  ASSERT_TRUE(m.FromString("la\xB6la", nullptr));
  EXPECT_EQ(m.m_strText, "la\nla");
  EXPECT_FALSE(m.FromString("this text is far too long for the field", nullptr));
}

TEST(PropPlain, Pitch) {
  CPropPitch p(60, 0);
  EXPECT_EQ(Text(p), "C 5");
  ASSERT_TRUE(p.FromString("C#5", nullptr));
  // The low byte holds the note, 5 * 12 + 1 = 61, and the bits above it hold the spelling chosen
  // by the text.
  EXPECT_EQ(p.m_nValue, (2 << 8) | 61);
  EXPECT_EQ(Text(p), "C#5");
  p.Step('+', nullptr);
  EXPECT_EQ(p.m_nValue, 62);   // the spelling is dropped
  CPropPitch z(0, 0);
  z.Step('-', nullptr);
  EXPECT_EQ(z.m_nValue, 0);
  // '?' in place of the octave gives 128 plus the note within the octave, and G is 7, hence 135.
  // SetValue does not accept this upper range, as 128 shows below.
  ASSERT_TRUE(z.FromString("G?", nullptr));
  EXPECT_EQ(z.m_nValue & 0xFF, 135);
  CString raw;
  z.ToRawString(raw, nullptr);
  EXPECT_EQ(raw, "135");
  EXPECT_FALSE(z.SetValue(COleVariant(128L)));
  EXPECT_TRUE(z.IsValidChar('E'));
  EXPECT_FALSE(z.IsValidChar('h'));
}

TEST(PropPlain, CloneAndAssignByKind) {
  CPropInt a(5, 0, 10);
  std::unique_ptr<CProperty> c(a.Clone());
  a.m_nValue = 9;
  EXPECT_TRUE(a.Assign(c.get()));
  EXPECT_EQ(a.m_nValue, 5);
  CPropWord w(3);
  // Assign goes by the kind of property: the 3 in the word would fit the range 0..10 and is
  // refused all the same.
  EXPECT_FALSE(a.Assign(&w));
  EXPECT_EQ(a.m_nValue, 5);
  CPropText t("abc", 3);
  EXPECT_TRUE(t.IsText());
  EXPECT_FALSE(t.CanStep());
  EXPECT_FALSE(t.FromString("abcd", nullptr));
  // The limit of three characters binds FromString but not SetValue.
  EXPECT_TRUE(t.SetValue(COleVariant("abcdef")));   // taken as it is
  EXPECT_EQ(t.m_strText, "abcdef");
}
