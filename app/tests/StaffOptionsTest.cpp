// The staff views' shared options: the registry key "Staff View", the
// rastral table, the resolution and its derived grid, the bindings.
#include <gtest/gtest.h>

#include "CRegKey.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffOptions.h"
#include "CTrackTuning.h"
#include "SelectedNotesDoc.h"
#include "TestEnv.h"
#include "TuningFrets.h"

namespace {
// Each test writes raw values under the key with Put or PutString, then reads them through
// Loaded(), which loads a fresh object, so no field can carry over from an earlier load.
class StaffOptionsTest : public ::testing::Test {
 protected:
  // Tests store values that outlive their objects; without this a later test such as the one for
  // defaults would read them back.
  void SetUp() override { fmtest::ClearSettingsDir(); }
  static void Put(const char* name, DWORD v) {
    CRegKey key("Staff View", TRUE, REGHIVE_CURRENT_USER);
    key.SetDword(name, v);
  }
  static void PutString(const char* name, const char* v) {
    CRegKey key("Staff View", TRUE, REGHIVE_CURRENT_USER);
    key.SetString(name, v);
  }
  static CStaffOptions Loaded() {
    CStaffOptions o;
    o.Load(nullptr);
    return o;
  }
};
}  // namespace

TEST_F(StaffOptionsTest, DefaultsWithoutTheKey) {
  CStaffOptions o = Loaded();
  EXPECT_EQ(o.m_nResolution, 2);
  EXPECT_TRUE(o.m_bDurationFill);
  EXPECT_TRUE(o.m_bDurationTrim);
  EXPECT_FALSE(o.m_bBeamRests);
  EXPECT_TRUE(o.m_bShowPedalEvents);
  EXPECT_TRUE(o.m_bShowChordGrids);
  EXPECT_EQ(o.m_nPointSizeDisplay, 26);
  EXPECT_EQ(o.m_nRastralSize, 2);
  EXPECT_EQ(o.m_nPointSizePrint, 26);
  // One row per font slot, in the order of the FONT_ constants. The row {256, 0, 1} is the default
  // of FONT_EXPR, which the font value test below builds on.
  struct {
    int height, bold, italic;
  } want[] = {{192, 1, 0}, {192, 1, 0}, {192, 0, 0}, {192, 0, 0}, {256, 0, 1}, {192, 0, 0}, {256, 1, 1}};
  // The loop is bounded by the slot count, not by the table: a new font slot needs a row in want,
  // or the read runs past its end.
  for (int i = 0; i < CStaffOptions::FONT_DESC_COUNT; i++) {
    EXPECT_EQ(o.m_Fonts[i].strFace, "Times New Roman") << i;
    EXPECT_EQ(o.m_Fonts[i].nHeight, want[i].height) << i;
    EXPECT_EQ(o.m_Fonts[i].bBold, want[i].bold) << i;
    EXPECT_EQ(o.m_Fonts[i].bItalic, want[i].italic) << i;
  }
}

TEST_F(StaffOptionsTest, ValuesOutsideTheirRangesLoadAsTheDefaultOrTheLimit) {
  // Two policies meet here. Point sizes outside 7..128 and rastral sizes outside 0..8 fall back to
  // their defaults, 26 and 2, while the resolution is clamped to 0..3, so 7 gives 3 and -5 gives
  // 0. The print size is looked up from the accepted rastral size: 9 is refused, becomes 2 and so
  // prints at 26.
  struct {
    DWORD points;
    int wantPoints;
    DWORD rastral;
    int wantRastral, wantPrint;
    DWORD resolution;
    int wantResolution;
  } cases[] = {
      {6, 26, 9, 2, 26, 0, 0},         {129, 26, (DWORD)-1, 2, 26, 3, 3}, {7, 7, 8, 8, 13, 1, 1},
      {128, 128, 0, 0, 33, 7, 3},      {26, 26, 4, 4, 23, (DWORD)-5, 0},  {(DWORD)-1, 26, 7, 7, 18, 2, 2},
  };
  // Every row overwrites all three values, so the rows need no clearing between them.
  for (const auto& c : cases) {
    Put("PointSizeDisplay", c.points);
    Put("RastralSizePrint", c.rastral);
    Put("Resolution", c.resolution);
    CStaffOptions o = Loaded();
    EXPECT_EQ(o.m_nPointSizeDisplay, c.wantPoints) << c.points;
    EXPECT_EQ(o.m_nRastralSize, c.wantRastral) << (int)c.rastral;
    EXPECT_EQ(o.m_nPointSizePrint, c.wantPrint) << (int)c.rastral;
    EXPECT_EQ(o.m_nResolution, c.wantResolution) << (int)c.resolution;
  }
}

TEST_F(StaffOptionsTest, AFontValueReplacesOnlyTheFieldsItHolds) {
  // The slot's default is 256, not bold, italic. Italic being 1 is what tells a field that was
  // kept from one reset to zero. In "Arial,x,1" the height can't be read, so the 1 after it is not
  // taken as bold either.
  struct {
    const char* text;
    const char* face;
    int height, bold, italic, charset;
  } cases[] = {
      {"Arial,300", "Arial", 300, 0, 1, 0},     // face and height: bold, italic, set stay
      {"Arial,300,1,0,2", "Arial", 300, 1, 0, 2},
      {"Arial,5", "Arial", 16, 0, 1, 0},        // heights are kept within 16..1024
      {"Arial,70000,0", "Arial", 1024, 0, 1, 0},
      {"Courier", "Courier", 256, 0, 1, 0},
      {"", "Times New Roman", 256, 0, 1, 0},    // nothing present: the defaults
      {"Arial,x,1", "Arial", 256, 0, 1, 0},     // reading stops at the first missing number
  };
  for (const auto& c : cases) {
    PutString("FontDescExpr", c.text);
    CStaffOptions o = Loaded();
    const FontDesc& d = o.m_Fonts[CStaffOptions::FONT_EXPR];
    EXPECT_EQ(d.strFace, c.face) << c.text;
    EXPECT_EQ(d.nHeight, c.height) << c.text;
    EXPECT_EQ(d.bBold, c.bold) << c.text;
    EXPECT_EQ(d.bItalic, c.italic) << c.text;
    EXPECT_EQ(d.nCharSet, c.charset) << c.text;
  }
}

TEST_F(StaffOptionsTest, SaveAndLoadRoundTrip) {
  CStaffOptions o = Loaded();
  // The options checked against their defaults in the first test get different values here; a
  // field that Save or Load skipped would come back as its default and fail.
  o.SetResolution(1);
  o.m_bDurationFill = 0;
  o.m_bBeamRests = 1;
  o.m_bShowChordGrids = 0;
  o.m_nPointSizeDisplay = 40;
  o.SetRastralSize(5);
  o.m_bFretBoardState = TRUE;
  o.m_Fonts[CStaffOptions::FONT_LYRIC] = FontDesc{"Liberation Serif", 160, 1, 1, 0};
  o.Save();
  CStaffOptions back = Loaded();
  EXPECT_EQ(back.m_nResolution, 1);
  EXPECT_FALSE(back.m_bDurationFill);
  EXPECT_TRUE(back.m_bBeamRests);
  EXPECT_FALSE(back.m_bShowChordGrids);
  EXPECT_EQ(back.m_nPointSizeDisplay, 40);
  EXPECT_EQ(back.m_nRastralSize, 5);
  // The test doesn't assign the print size: 22 follows from rastral size 5.
  EXPECT_EQ(back.m_nPointSizePrint, 22);
  EXPECT_TRUE(back.m_bFretBoardState);
  const FontDesc& d = back.m_Fonts[CStaffOptions::FONT_LYRIC];
  EXPECT_EQ(CStaffOptions::FormatFontDesc(d), "Liberation Serif,160,1,1,0");
  // Save also writes the fonts that were not changed, as face, height, bold, italic and character
  // set.
  CRegKey key("Staff View", FALSE, REGHIVE_CURRENT_USER);
  char sz[96] = {};
  key.GetString("FontDescTuplet", "", sz, sizeof sz);
  EXPECT_STREQ(sz, "Times New Roman,256,1,1,0");
}

TEST_F(StaffOptionsTest, TheResolutionSetsTheGridFromTheTimebase) {
  // The grid is a quarter note halved r times: ticks are timebase / 2^r and the note value is 1 /
  // (4 * 2^r). With 120 and r = 2 that is 30 ticks, a 1/16, and its half is 15 ticks, a 1/32.
  struct {
    int timebase, r, ticks, half;
    LONG num, den, hnum, hden;
  } cases[] = {{120, 2, 30, 15, 1, 16, 1, 32}, {480, 0, 480, 240, 1, 4, 1, 8}, {960, 3, 120, 60, 1, 32, 1, 64},
               {96, 1, 48, 24, 1, 8, 1, 16}};
  for (const auto& c : cases) {
    CStaffOptions o;
    o.SetTimebase(c.timebase);
    o.SetResolution(c.r);
    EXPECT_EQ(o.m_nResTicks, c.ticks);
    EXPECT_EQ(o.m_nHalfResTicks, c.half);
    EXPECT_EQ(o.m_nResNum, c.num);
    EXPECT_EQ(o.m_nResDen, c.den);
    EXPECT_EQ(o.m_nHalfResNum, c.hnum);
    EXPECT_EQ(o.m_nHalfResDen, c.hden);
  }
}

TEST_F(StaffOptionsTest, ViewsOfOneDocumentShareOneRecord) {
  // The views are made-up addresses that serve only as lookup keys, so binding and unbinding must
  // not dereference them.
  auto* a = reinterpret_cast<CStaffLayout*>(0x10);
  auto* b = reinterpret_cast<CStaffLayout*>(0x20);
  auto* c = reinterpret_cast<CStaffLayout*>(0x30);
  CSelectedNotesDoc d1(SelectedNotesLayout{}), d2(SelectedNotesLayout{});
  ISongDocument* doc1 = &d1;
  ISongDocument* doc2 = &d2;
  CStaffDoc* s1 = BindStaffView(a, doc1);
  EXPECT_EQ(BindStaffView(b, doc1), s1);
  CStaffDoc* s2 = BindStaffView(c, doc2);
  EXPECT_NE(s2, s1);
  GetStaffOptions(a)->m_Options.m_bBeamRests = 1;
  EXPECT_TRUE(GetStaffOptions(b)->m_Options.m_bBeamRests);
  EXPECT_FALSE(GetStaffOptions(c)->m_Options.m_bBeamRests);
  // Unbinding drops this view's own entry, but the record stays because b is still bound to the
  // same document.
  UnbindStaffView(a);
  EXPECT_EQ(GetStaffOptions(a), nullptr);
  EXPECT_EQ(GetStaffOptions(b), s1);  // the state lives while a view does
  UnbindStaffView(b);
  UnbindStaffView(c);
  // Both tables are shared by the whole process; the last unbind of each document must remove its
  // record, or it would still be there for later tests.
  EXPECT_EQ(StaffDocsByDocument().GetCount(), 0);
  EXPECT_EQ(StaffDocsByView().GetCount(), 0);
}

TEST_F(StaffOptionsTest, ThePreScanDepthIsClamped) {
  for (auto [in, want] : {std::pair{0, 1}, {1, 1}, {16, 16}, {1024, 1024}, {5000, 1024}, {-3, 1}}) {
    SetPreScanMeasures(in);
    EXPECT_EQ(GetPreScanMeasures(), want) << in;
  }
  // The loop ends with the depth at 1, so 16 shows that loading replaces the current value even
  // when the profile holds none.
  LoadPreScanMeasures();  // no profile value: 16
  EXPECT_EQ(GetPreScanMeasures(), 16);
}

TEST(TuningFrets, FretsAndPitchesOnTheStrings) {
  CTrackTuning* t = CTrackTuning::Create();
  t->SetStringCount(6);
  // Strings count from 1, the highest first, hence the s - 1 into this array.
  const int open[6] = {64, 59, 55, 50, 45, 40};
  for (int s = 1; s <= 6; s++) t->SetStringNote(s, open[s - 1]);
  t->m_nFrets = 22;
  struct {
    // The fret is the pitch minus the open string's pitch, valid from 0 to m_nFrets: 86 - 64 = 22
    // fits, 87 gives 23 and 63 gives -1, both reported as -1. Pitch 45 has a fret on two strings,
    // so the string decides. Strings outside 1..6 also give -1.
    int pitch, string, fret;
  } frets[] = {{64, 1, 0}, {69, 1, 5}, {86, 1, 22}, {87, 1, -1}, {63, 1, -1}, {40, 6, 0},
               {45, 6, 5}, {45, 5, 0}, {50, 0, -1}, {50, 7, -1}, {50, -1, -1}};
  for (const auto& c : frets) EXPECT_EQ(FretForPitch(t, c.pitch, c.string), c.fret) << c.pitch << " on " << c.string;
  struct {
    // The reverse adds the fret to the open pitch, 55 + 12 = 67. The fret count is not applied in
    // this direction: fret 30 on string 2 gives 59 + 30 = 89.
    int fret, string, pitch;
  } pitches[] = {{0, 1, 64}, {5, 6, 45}, {12, 3, 67}, {-1, 1, -1}, {3, 0, -1}, {3, 7, -1}, {30, 2, 89}};
  for (const auto& c : pitches)
    EXPECT_EQ(PitchForFret(t, c.fret, c.string), c.pitch) << c.fret << " on " << c.string;
  EXPECT_EQ(FretForPitch(nullptr, 60, 1), -1);
  EXPECT_EQ(PitchForFret(nullptr, 0, 1), -1);
  CTrackTuning::Destroy(t);
}

#include "CBaseApp.h"

TEST_F(StaffOptionsTest, TheProfileSwitchesAreReadButNeverWritten) {
  CBaseApp app;
  std::string ini = fmtest::MakeTempDir("staffini") + "/TARVELIN.INI";
  app.m_strIniFile = ini.c_str();
  app.m_strIniSection = "Options";
  // The profile is read through the current application object, so the rest of the test means
  // nothing unless that is this one.
  ASSERT_EQ(CBaseApp::Get(), &app);
  CStaffOptions d = Loaded();
  EXPECT_TRUE(d.m_bChanSeparateVoices);
  EXPECT_TRUE(d.m_bDisplayMissingTab);
  EXPECT_FALSE(d.m_bLyricsLeadingHyphen);
  app.WriteIniString("StaffViewChanSeparateVoices", "0");
  app.WriteIniString("DisplayMissingTab", "-1");  // any value but 0 is on
  app.WriteIniString("StaffViewLyricsLeadingHyphen", "1");
  app.WriteIniString("StaffViewPrintWintarvText", "2");
  app.WriteIniString("StaffViewPrintWindowText", "-3");  // not above 0: off
  app.WriteIniString("StaffViewMinHiliteDur", "240");
  app.WriteIniString("StaffViewPreScanMeasures", "5000");
  CStaffOptions o = Loaded();
  EXPECT_FALSE(o.m_bChanSeparateVoices);
  EXPECT_TRUE(o.m_bDisplayMissingTab);
  EXPECT_TRUE(o.m_bLyricsLeadingHyphen);
  EXPECT_TRUE(o.m_bPrintProgramText);
  EXPECT_FALSE(o.m_bPrintWindowText);
  EXPECT_EQ(o.m_nMinHiliteDur, 240);
  LoadPreScanMeasures();
  EXPECT_EQ(GetPreScanMeasures(), 1024);
  // The depth is process-wide and would otherwise stay at 1024 for the tests that follow.
  SetPreScanMeasures(16);
  // Saving writes the registry only.
  o.m_bChanSeparateVoices = 1;
  o.Save();
  // The fallback 7 differs from both switch states, so 0 proves the profile entry is still there
  // and unchanged by Save.
  EXPECT_EQ(app.GetIniInt("StaffViewChanSeparateVoices", 7), 0u);
  CRegKey key("Staff View", FALSE, REGHIVE_CURRENT_USER);
  // Getting the fallback 77 back shows that Save put no such value in the registry.
  EXPECT_EQ(key.GetDword("StaffViewChanSeparateVoices", 77), 77u);
}
