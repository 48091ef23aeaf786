// Chord diagrams and names drawn on plain images (compared with reference
// pictures), the base fret, the chord-name order and grid equality, and
// the chord library: its place, a round trip through the song writer, the
// storing rule of a group, and a write that fails.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "Afx.h"
#include "AfxImageCompare.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "ChordDiagram.h"
#include "ChordGridLayout.h"
#include "ChordLibrary.h"
#include "TestEnv.h"
#include "win32/Win32Settings.h"

namespace {

// A chord of the given name and (finger, fret) pairs, lowest string first.
CEvent Chord(const char* name, std::vector<std::pair<int, int>> grid) {
  CEvent e;
  e.Init(CEvent::Chord, 0);
  e.SetText(name);
  // The count goes first, so that the string indexes used below exist.
  e.SetChordStringCount((int)grid.size());
  for (size_t i = 0; i < grid.size(); ++i) {
    e.SetChordFinger((int)i, grid[i].first);
    e.SetChordFret((int)i, grid[i].second);
  }
  return e;
}

// Pairs of finger and fret. Open and muted share fret 0 and differ in the finger alone, 0 against
// -1; kNone has fret -1 as well.
constexpr std::pair<int, int> kNone{-1, -1}, kOpen{0, 0}, kMuted{-1, 0};

// The DC draws into the image, so img has to stay declared before dc: members are built in that
// order and destroyed in reverse.
struct Canvas {
  QImage img{140, 130, QImage::Format_RGB32};
  CImageDC dc{&img};
  CFont font;
  Canvas() {
    // A new QImage holds undefined pixels; without the fill two canvases could differ before
    // anything is drawn.
    img.fill(Qt::white);
    font.CreatePointFont(100, "Arial", &dc);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // Text coordinates therefore name the middle of the text's bottom edge, which the name tests
    // rely on when they pass 70, 60.
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc.SelectStockObject(BLACK_BRUSH);
  }
};

class ChordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library test counts on a settings folder without a CHORDS.LIW from an earlier run.
    fmtest::ClearSettingsDir();
    ASSERT_TRUE(AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str()));
  }
  void TearDown() override { AfxSetNotationFontFile(nullptr); }
};

}  // namespace

TEST_F(ChordTest, TheBaseFretOfAGrid) {
  struct Case {
    const char* name;
    CEvent chord;
    int base;
  };
  const Case cases[] = {
      {"frets 2 and 3", Chord("A", {kMuted, kOpen, {1, 2}, {2, 2}, {3, 3}, kOpen}), 0},
      {"frets 5 and 7", Chord("A", {{1, 5}, {3, 7}, {4, 7}, {2, 6}, {1, 5}, {1, 5}}), 4},
      {"highest at 4", Chord("B", {{1, 2}, {4, 4}}), 0},
      {"no strings", Chord("C", {}), 0},
      {"open and muted only", Chord("E", {kOpen, kMuted, kNone}), 0},
  };
  // Frets up to 4 fit a diagram that starts at the nut, so {2, 4} keeps base 0. With frets 5 to 7
  // the base is 4, one below the lowest, which puts fret 5 in the first cell.
  for (const Case& c : cases) EXPECT_EQ(GetChordFretRange(c.chord), c.base) << c.name;
}

TEST_F(ChordTest, NamesSortWithFlatsFirstAndSharpsLast) {
  std::vector<std::string> names = {"D#", "E", "D", "Db", "Dm", "C#", "Dbm"};
  // A plain string compare would give D, D#, Db, Dm. Here the flat goes before the bare letter and
  // the sharp after the rest of its letter, while C# still precedes all the D names.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareChordNames(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ(names, (std::vector<std::string>{"C#", "Db", "Dbm", "D", "Dm", "D#", "E"}));
  EXPECT_EQ(CompareChordNames("D", "D"), 0);
  EXPECT_LT(CompareChordNames("Db", "D"), 0) << "a flat sorts even before the end of the name";
}

TEST_F(ChordTest, GridsAreEqualWhateverFingerPresses) {
  const CEvent d = Chord("D", {kMuted, kMuted, kOpen, {1, 2}, {3, 3}, {2, 2}});
  struct Case {
    const char* name;
    CEvent other;
    BOOL equal;
  };
  const Case cases[] = {
      {"other fingers", Chord("D", {kMuted, kMuted, kOpen, {2, 2}, {4, 3}, {1, 2}}), TRUE},
      {"another fret", Chord("D", {kMuted, kMuted, kOpen, {1, 2}, {3, 3}, {2, 3}}), FALSE},
      {"open for muted", Chord("D", {kOpen, kMuted, kOpen, {1, 2}, {3, 3}, {2, 2}}), FALSE},
      {"fewer strings", Chord("D", {kMuted, kMuted, kOpen, {1, 2}, {3, 3}}), FALSE},
  };
  // Fingers are not ignored altogether: open and muted both have fret 0, and only the finger tells
  // them apart. In the last case the five strings present all agree, so the number of strings has
  // to be compared too.
  for (const Case& c : cases) EXPECT_EQ(ChordGridsEqual(d, c.other), c.equal) << c.name;
}

TEST_F(ChordTest, DiagramsAsPictures) {
  struct Case {
    const char* file;
    CEvent chord;
  };
  const Case cases[] = {
      {"chord-frets-2-3.png", Chord("Am", {kMuted, kOpen, {2, 2}, {3, 2}, {1, 1}, kOpen})},
      {"chord-base-4.png", Chord("A", {{1, 5}, {3, 7}, {4, 7}, kNone, kNone, {4, 7}})},
      {"chord-barre.png", Chord("F#m7", {{1, 2}, {3, 4}, {1, 2}, {1, 2}, {1, 2}, {1, 2}})},
      {"chord-open-muted.png", Chord("Bb", {kMuted, kOpen, {1, 3}, {2, 3}, {3, 3}, kNone})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Canvas cv;
    DrawChordDiagram(&cv.dc, c.chord, 60, 110, 14, 18, TRUE, nullptr);
    EXPECT_EQ(AfxCompareWithReference(cv.img, std::string(FM_TEST_DATA_DIR) + "/" + c.file, 8, 20), "");
  }
}

TEST_F(ChordTest, TheLabelShowsTheLastFingeredFret) {
  // Base 4: a diagram of the same chord without its label is the picture
  // less the label's pixels right of the grid.
  Canvas with, without;
  const CEvent high = Chord("A", {{1, 5}, {3, 7}, {4, 7}, kNone, kNone, {4, 7}});
  DrawChordDiagram(&with.dc, high, 60, 110, 14, 18, TRUE, nullptr);
  // The name is the same in both chords, so it cannot cause a difference between the pictures.
  const CEvent low = Chord("A", {{1, 1}, {3, 3}, {4, 3}, kNone, kNone, {4, 3}});  // base 0: same cells
  DrawChordDiagram(&without.dc, low, 60, 110, 14, 18, TRUE, nullptr);
  // This count starts at x = 60 + 42 + 10 = 112, and the one for the grid ends at 101; the ten
  // columns between belong to neither.
  int right = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 60 + 3 * 14 + 10; x < 140; ++x) right += with.img.pixel(x, y) != without.img.pixel(x, y);
  EXPECT_GT(right, 10) << "the label stands right of the grid";
  int grid = 0;
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 60 + 3 * 14; ++x) grid += with.img.pixel(x, y) != without.img.pixel(x, y);
  EXPECT_EQ(grid, 0) << "frets 5 and 7 at base 4 take the first and third cells, as 1 and 3 at base 0";
}

TEST_F(ChordTest, ANameDropsItsRemarkAndDrawsItsSharpAsASymbol) {
  Canvas remark, plain, textSharp;
  // The remark goes together with the spaces before it, and the other canvas shows that leading
  // spaces go as well. Were any kept, the centred text would shift.
  DrawChordName(&remark.dc, 70, 60, "F#m7  [jazz]");
  DrawChordName(&plain.dc, 70, 60, "  F#m7");
  EXPECT_EQ(remark.img, plain.img);
  // Same font, point and alignment, with the sharp as an ordinary character, so the sharp is what
  // can differ.
  textSharp.dc.TextOut(70, 60, "F#m7", 4);
  EXPECT_NE(plain.img, textSharp.img) << "the sharp is the notation font's";
  EXPECT_EQ(AfxCompareWithReference(plain.img, std::string(FM_TEST_DATA_DIR) + "/chord-name-sharp.png", 8, 20), "");
  Canvas none, empty;
  // Nothing is left once the remark is dropped, so the canvas must equal an untouched one.
  DrawChordName(&none.dc, 70, 60, "   [only a remark]");
  EXPECT_EQ(none.img, empty.img);
}

TEST_F(ChordTest, TheLibraryLivesInTheSettingsFolderAndRoundTrips) {
  EXPECT_EQ(ChordLibraryPath(), FmGetSettingsDir() + "/CHORDS.LIW");
  // No library has been saved yet, and loading must still give a sequence to work on.
  CSeq* lib = LoadChordLibrary(ChordLibraryReadPath().c_str());
  ASSERT_NE(lib, nullptr);
  CTrack* guitar = nullptr;
  ASSERT_TRUE(lib->FindOrCreateTrack(0, &guitar, TRUE));
  guitar->SetName("Guitar");
  CStream* clip = CStream::Create(guitar, 0, TRUE);
  ASSERT_NE(clip, nullptr);
  const CEvent d1 = Chord("D", {kMuted, kMuted, kOpen, {1, 2}, {3, 3}, {2, 2}});
  const CEvent d1Other = Chord("D", {kMuted, kMuted, kOpen, {2, 2}, {4, 3}, {1, 2}});
  const CEvent d2 = Chord("D", {kMuted, {1, 5}, {3, 7}, {4, 7}, {2, 7}, {1, 5}});
  const CEvent sharp = Chord("D#", {}), flat = Chord("Db", {});
  // Five chords go in and four remain. d1Other has the grid of d1 and takes its place; d2 shares
  // the name but not the grid, so it is added behind it. The order of storing differs from the
  // sorted order on purpose, so StoreChordInGroup has to find each place.
  for (const CEvent* e : {&d1, &sharp, &flat, &d1Other, &d2}) ASSERT_TRUE(StoreChordInGroup(clip, *e));
  std::vector<std::string> names;
  for (int i = 0; i < clip->GetEventCount(); ++i) names.push_back(clip->GetEventAt(i).GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Db", "D", "D", "D#"})) << "an equal grid replaced, another after it";
  // String 3 was pressed by finger 1 in d1 and by finger 2 in d1Other.
  EXPECT_EQ(clip->GetEventAt(1).GetChordFinger(3), 2) << "the later fingers";
  EXPECT_EQ(clip->GetEventAt(2).GetChordFret(1), 5);
  EXPECT_EQ(FirstFreeChordGroup(lib), 1);
  CTrack* third = nullptr;
  // Track 2 leaves a gap at 1, so an answer of 3, one past the highest, would be wrong.
  ASSERT_TRUE(lib->FindOrCreateTrack(2, &third, TRUE));
  EXPECT_EQ(FirstFreeChordGroup(lib), 1) << "the lowest free number";
  ASSERT_TRUE(SaveChordLibrary(lib, ChordLibraryPath().c_str()));
  // The first sequence is gone before the file is read, so what follows is checked on new objects
  // from the disk.
  CSeq::Destroy(lib);
  // Once the user's own file exists, it is the one to be read.
  EXPECT_EQ(ChordLibraryReadPath(), ChordLibraryPath());
  CSeq* back = LoadChordLibrary(ChordLibraryReadPath().c_str());
  ASSERT_NE(back, nullptr);
  CTrack* t = back->GetTrack(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_strName, "Guitar");
  ASSERT_EQ(t->GetClipCount(), 1);
  ASSERT_EQ(t->GetClip(0)->GetEventCount(), 4);
  EXPECT_TRUE(ChordGridsEqual(t->GetClip(0)->GetEventAt(2), d2));
  CSeq::Destroy(back);
}

TEST_F(ChordTest, ALibraryThatCannotBeWrittenIsReported) {
  // A null path gives a library without a file, enough to have something to save.
  CSeq* lib = LoadChordLibrary(nullptr);
  ASSERT_NE(lib, nullptr);
  const std::string blocker = FmGetSettingsDir() + "/not-a-folder";
  FILE* f = std::fopen(blocker.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The path uses an ordinary file as a folder, so opening fails whatever rights the user has; a
  // read-only folder would not stop an administrator.
  EXPECT_FALSE(SaveChordLibrary(lib, (blocker + "/CHORDS.LIW").c_str()));
  CSeq::Destroy(lib);
}

TEST_F(ChordTest, ShiftingFretsDownMutesThoseThatFallOff) {
  struct Case {
    int delta;
    std::vector<std::pair<int, int>> want;
  };
  const Case cases[] = {
      {-2, {{-1, 0}, {3, 1}, kOpen, kMuted}},  // fret 1 falls below the nut, fret 3 lands on 1
      {-1, {{0, 0}, {3, 2}, kOpen, kMuted}},   // fret 1 lands on the nut: open
      {2, {{1, 3}, {3, 5}, kOpen, kMuted}},    // open and muted strings stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    // Built anew for each case, because ShiftChordFrets changes the chord in place.
    CEvent chord = Chord("G", {{1, 1}, {3, 3}, kOpen, kMuted});
    ShiftChordFrets(chord, c.delta);
    for (int i = 0; i < 4; ++i) {
      // The finger has to follow the fret: {1, 1} moved down by one becomes {0, 0}, an open
      // string, and by two {-1, 0}, a muted one.
      EXPECT_EQ(chord.GetChordFinger(i), c.want[(size_t)i].first) << i;
      EXPECT_EQ(chord.GetChordFret(i), c.want[(size_t)i].second) << i;
    }
  }
}

TEST_F(ChordTest, TheGridsGeometryAndTheFingerThatComesNext) {
  const ChordGridLayout l = ChordGridLayout::ForSize(200, 180);
  EXPECT_EQ(l.sx, 20);
  EXPECT_EQ(l.fy, 28);
  EXPECT_EQ(l.x, 72);
  EXPECT_EQ(l.y, 174);
  // Six strings from x - 50 to x + 50; the top fret line at y - 4 fy.
  const int left = l.x - 5 * l.sx / 2, top = l.y - 4 * l.fy;
  struct Case {
    int px, py, string, row;
  };
  const Case cases[] = {
      {left + 1, top + 5, 0, 1},           {left + 5 * l.sx, top + 3 * l.fy + 2, 5, 4},
      {left + 2 * l.sx + 9, top - 4, 2, 0}, {left - l.sx, top + l.fy + 3, -1, 2},
      {left + 6 * l.sx, top + 10, 6, 1},   {left + l.sx, l.y + 2, 1, 5},
      {left + l.sx, top - l.fy - 3, 1, -1},
  };
  for (const Case& c : cases) {
    // The nearest string wins: x = 71 is 9 from string 2 at 62 and 11 from string 3 at 82. Beside
    // the grid the result is -1 or 6, not the edge string, so a caller must check the range.
    EXPECT_EQ(l.StringAt(c.px, 6), c.string) << c.px;
    // Row 0 is the strip one cell high above the top line, and 5 lies below the fourth fret. The
    // division must round down: y = 58 is 4 above the top, and cutting -4 / 28 to 0 would give row
    // 1.
    EXPECT_EQ(l.RowAt(c.py), c.row) << c.py;
  }
  const std::pair<int, int> next[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 1}};
  // Fingers go round from 4 to 1, and 5 leads back to 1 as well.
  for (auto [from, to] : next) EXPECT_EQ(NextChordFinger(from), to) << from;
}
