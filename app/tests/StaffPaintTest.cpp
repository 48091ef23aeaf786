// The staff painter: laid-out lines drawn at 26 points on a 96-dpi image
// with the notation font, against reference pictures kept in
// tests/data/staff (compared within a small tolerance), and the partial
// repaints of playback counted through a device context that records
// every drawing call.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>
#include <utility>

#include "AfxImageCompare.h"
#include "CDC.h"
#include "CStaffPainter.h"
#include "ScreenColors.h"
#include "StaffLayoutSupport.h"
#include "win32/Win32Settings.h"

using namespace stafftest;

namespace {

// The painter with its window's answers set by the test.
class CTestPainter : public CStaffPainter {
 public:
  CTestPainter() { m_nFirstVisibleStaff = 0; }
  CRect rect{0, 0, 1200, 400};
  BOOL playing = FALSE;
  std::set<std::pair<CStream*, int>> selected;
  void GetPaintRect(CRect* p) const override { *p = rect; }
  BOOL IsSongPlaying() const override { return playing; }
  BOOL IsEventSelected(CStream* c, int i) const override { return selected.count({c, i}) > 0; }
  using CStaffPainter::m_bPrinting;
};
using PaintSong = StaffSongOf<CTestPainter>;

// A device context that counts the drawing calls that reach its image.
class CRecordingDC : public CImageDC {
 public:
  explicit CRecordingDC(QImage* image) : CImageDC(image) {}
  int calls = 0;

 protected:
  void Flushed() override { calls++; }
};

class StaffPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str()));
  }
  // Lays the song out from a measure with real fonts and paints the line
  // into an image of the line's size (or the given height).
  // The small pictures show a measure or two.
  static QImage Paint(PaintSong& song, std::vector<int> tracks, int nFirst = 1, int nWidth = 150, int nHeight = 0) {
    CTestPainter& p = song.layout;
    EXPECT_TRUE(p.CreateFonts(nullptr, FALSE));
    EXPECT_NE(STAFF_LAYOUT_FAILED, song.Show(tracks, nFirst, nWidth));
    return PaintLaidOut(song, nHeight);
  }
  static int LineEnd(const CStaffPainter& p) {
    const MeasureRecord& last = p.m_Measures[p.m_nMeasuresInLine];
    return last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5);
  }
  static QImage PaintLaidOut(PaintSong& song, int nHeight = 0) {
    CTestPainter& p = song.layout;
    const int width = LineEnd(p);
    const int height = nHeight ? nHeight : p.m_nLineHeight + 2 * p.StaffSpace();
    QImage img(width - p.ScreenXOrigin() + 8, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    p.rect = CRect(0, 0, img.width(), img.height());
    p.m_lNow = -1;
    CImageDC dc(&img);
    p.PaintStrip(&dc, p.m_nFirstMeasure, p.ScreenXOrigin(), width, FALSE);
    return img;
  }
  static std::string Ref(const std::string& name) { return std::string(FM_TEST_DATA_DIR) + "/staff/" + name; }
};

// A 4-bar melody: eighths beamed in fours with ledger lines above, a tie
// over the bar line, triplet eighths (a "3", no bracket) and triplet
// quarters (a bracket), low notes with ledger lines below, lyrics with
// hyphens and an extender, "mf", a hairpin running into the next line,
// and the pedal down and up.
void MakeMelody(PaintSong& s) {
  s.Meter(1, 4, 2, 1);
  const int q = s.PPQ(), e = q / 2;
  const int bar1[8] = {72, 74, 76, 78, 79, 81, 83, 84};
  for (int i = 0; i < 8; i++) s.Note(0, s.Tick(1) + i * e, bar1[i], e - 10);
  s.Note(0, s.Tick(2, 1), 74, q - 10);
  s.Note(0, s.Tick(2, 2), 76, q - 10);
  s.Note(0, s.Tick(2, 3), 79, 3 * q);
  for (int i = 0; i < 3; i++) s.Note(0, s.Tick(3, 2) + i * q / 3, 77 + i * 2, q / 3 - 5);
  for (int i = 0; i < 3; i++) s.Note(0, s.Tick(3, 3) + i * 2 * q / 3, 71 - i, 2 * q / 3 - 5);
  s.Note(0, s.Tick(4, 1), 57, q - 10);
  s.Note(0, s.Tick(4, 2), 60, q - 10);
  s.Note(0, s.Tick(4, 3), 64, 2 * q - 10);
  s.Note(0, s.Tick(5, 1), 67, 4 * q - 10);
  s.Text(0, CEvent::Lyric, s.Tick(1), "Sing-");
  s.Text(0, CEvent::Lyric, s.Tick(1) + e, "ing");
  s.Text(0, CEvent::Lyric, s.Tick(1) + 2 * e, "ah");
  s.Text(0, CEvent::Lyric, s.Tick(2, 1), "la");
  s.Text(0, CEvent::Exprsn, s.Tick(1), "mf");
  CEvent h;
  h.Init(CEvent::Hairpin, (DWORD)s.Tick(3, 1));
  h.SetFlag4(TRUE);
  h.SetNoteDuration((WORD)(9 * q));
  s.Clip(0)->AddEvent(h);
  CEvent down, up;
  down.InitChannel(CEvent::Control, 64, 127);
  down.SetTime((DWORD)s.Tick(4, 1));
  up.InitChannel(CEvent::Control, 64, 0);
  up.SetTime((DWORD)s.Tick(4, 3));
  s.Clip(0)->AddEvent(down);
  s.Clip(0)->AddEvent(up);
}

// The widest line that ends after the given number of measures.
int WidthForMeasures(PaintSong& s, int nMeasures) {
  for (int w = 4000; w > 100; w -= 10) {
    s.Show({0}, 1, w);
    if (s.layout.m_nMeasuresInLine == nMeasures) return w;
  }
  return 0;
}

}  // namespace

TEST_F(StaffPaint, AFourBarMelodyAndTheLineAfterIt) {
  PaintSong s;
  MakeMelody(s);
  ASSERT_TRUE(s.layout.CreateFonts(nullptr, FALSE));
  const int w = WidthForMeasures(s, 4);
  ASSERT_GT(w, 0);
  const QImage first = Paint(s, {0}, 1, w);
  EXPECT_EQ("", AfxCompareWithReference(first, Ref("melody-line1.png"), 16, 60));
  // The hairpin continues on the next line, opening from its cut.
  const QImage second = Paint(s, {0}, 5, w);
  EXPECT_EQ("", AfxCompareWithReference(second, Ref("melody-line2.png"), 16, 60));
}

// Small pictures, one a case.
struct PaintCase {
  const char* name;
  void (*make)(PaintSong& s);
  std::vector<int> tracks;
};

class StaffPaintCases : public StaffPaint, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(StaffPaintCases, DrawsAsItsReference) {
  PaintSong s;
  GetParam().make(s);
  const QImage img = Paint(s, GetParam().tracks);
  EXPECT_EQ("", AfxCompareWithReference(img, Ref(std::string(GetParam().name) + ".png"), 16, 30));
}

namespace {
void SecondUpStem(PaintSong& s) {
  s.Meter(1, 4, 2);
  s.Track(0)->m_nClef = CLEF_TREBLE;
  s.Note(0, 0, 60, s.PPQ());
  s.Note(0, 0, 62, s.PPQ());
}
void SecondDownStem(PaintSong& s) {
  s.Meter(1, 4, 2);
  s.Track(0)->m_nClef = CLEF_BASS;
  s.Note(0, 0, 60, s.PPQ());
  s.Note(0, 0, 62, s.PPQ());
}
void SixteenthAndEighth(PaintSong& s) {
  s.Meter(1, 4, 2);
  s.Note(0, 0, 72, s.PPQ() / 4);
  s.Note(0, s.PPQ() / 4, 74, s.PPQ() * 3 / 4);
}
void SharedRest(PaintSong& s) {
  s.Meter(1, 4, 2);
  const int q = s.PPQ();
  s.Note(0, 0, 76, 2 * q, 0);
  s.Note(0, 0, 67, 2 * q, 1);
}
void MissingFret(PaintSong& s, BOOL bShow) {
  s.Meter(1, 4, 2);
  s.doc.m_Options.m_bDisplayMissingTab = (BYTE)bShow;
  CTrack* t = s.Track(0);
  t->m_nClef = CLEF_TREBLE_8VB;
  // The track's own tuning, set up for tablature.
  if (!t->m_pTuning) t->m_pTuning = CTrackTuning::Create();
  t->m_pTuning->SetStringCount(6);
  t->m_pTuning->m_bTablature = TRUE;
  // Far below the lowest string: no fret can be computed.
  s.Note(0, 0, 30, s.PPQ());
  s.Note(0, s.PPQ(), 64, s.PPQ());
}
void MissingFretShown(PaintSong& s) { MissingFret(s, TRUE); }
void MissingFretHidden(PaintSong& s) { MissingFret(s, FALSE); }
void TwelveEight(PaintSong& s) {
  s.Meter(1, 12, 3);
  for (int i = 0; i < 12; i++) s.Note(0, i * s.PPQ() / 2, 72, s.PPQ() / 2);
}
void KeyChangeToC(PaintSong& s) {
  s.Meter(1, 4, 2, -3);
  s.Meter(2, 4, 2, 0);
  s.Note(0, 0, 75, 4 * s.PPQ());
  s.Note(0, s.Tick(2), 76, 4 * s.PPQ());
}
void TwoTracks(PaintSong& s) {
  s.Meter(1, 4, 2);
  s.Track(0)->m_strName = "Flute";
  s.Note(0, 0, 72, 4 * s.PPQ());
  s.Track(1)->m_strName = "";
  s.Note(1, 0, 48, 4 * s.PPQ());
}
void OneTrackNamed(PaintSong& s) {
  s.Meter(1, 4, 2);
  s.Track(0)->m_strName = "Flute";
  s.Note(0, 0, 72, 4 * s.PPQ());
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Pictures, StaffPaintCases,
    ::testing::Values(PaintCase{"second-up", SecondUpStem, {0}}, PaintCase{"second-down", SecondDownStem, {0}},
                      PaintCase{"sixteenth-eighth", SixteenthAndEighth, {0}},
                      PaintCase{"shared-rest", SharedRest, {0}},
                      PaintCase{"missing-fret-shown", MissingFretShown, {0}},
                      PaintCase{"missing-fret-hidden", MissingFretHidden, {0}},
                      PaintCase{"twelve-eight", TwelveEight, {0}}, PaintCase{"key-to-c", KeyChangeToC, {0}},
                      PaintCase{"two-tracks", TwoTracks, {0, 1}}, PaintCase{"one-track", OneTrackNamed, {0}}),
    [](const ::testing::TestParamInfo<PaintCase>& i) {
      std::string n = i.param.name;
      for (char& c : n)
        if (c == '-') c = '_';
      return n;
    });

TEST_F(StaffPaint, ClefsOnlyWhenTheLineStartsAtTheFirstMeasure) {
  PaintSong s;
  s.Meter(1, 4, 2);
  for (int m = 1; m <= 4; m++) s.Note(0, s.Tick(m), 72, 4 * s.PPQ());
  const QImage first = Paint(s, {0}, 1);
  EXPECT_EQ("", AfxCompareWithReference(first, Ref("clef-start.png"), 16, 30));
  const QImage later = Paint(s, {0}, 3);
  EXPECT_EQ("", AfxCompareWithReference(later, Ref("clef-later.png"), 16, 30));
  EXPECT_TRUE(s.layout.m_bLineStart == FALSE);
}

TEST_F(StaffPaint, MeterAndKeyInARectangleTooSmallDrawNothing) {
  QImage img(200, 100, QImage::Format_RGB32);
  img.fill(Qt::white);
  CImageDC dc(&img);
  const MeterKeyRecord mk{3, 2, -2};
  // Rectangles whose units (a ninth of the width, a sixth of the height)
  // leave no font of two units or more.
  for (const RECT& r : {RECT{0, 0, 0, 0}, RECT{0, 0, 12, 6}, RECT{20, 20, 23, 80}, RECT{0, 0, 200, 6}})
    EXPECT_FALSE(DrawMeterKeySignature(&dc, r, mk)) << r.right - r.left << " x " << r.bottom - r.top;
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) ASSERT_EQ(qRgb(255, 255, 255), img.pixel(x, y) | 0xFF000000u) << x << "," << y;
  EXPECT_TRUE(DrawMeterKeySignature(&dc, RECT{10, 10, 190, 90}, mk));
  int ink = 0;
  for (int y = 0; y < img.height(); y++)
    for (int x = 0; x < img.width(); x++) ink += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(ink, 200) << "the staff, the flats and the meter";
  EXPECT_EQ("", AfxCompareWithReference(img, Ref("meter-key.png"), 16, 20));
}

// During playback only the items whose colour changes between two Now
// times are drawn again: the notes that start or stop sounding and the
// marks whose span begins or ends there.
TEST_F(StaffPaint, APlaybackStepRedrawsOnlyWhatChangesColour) {
  PaintSong s;
  MakeMelody(s);
  Paint(s, {0}, 1, 100000);
  CTestPainter& p = s.layout;
  p.playing = TRUE;
  QImage img(p.rect.Width(), p.rect.Height(), QImage::Format_RGB32);
  img.fill(Qt::white);
  const int q = s.PPQ(), e = q / 2;
  struct Step {
    LONG from, to;
    int items;  // notes and marks drawn again
  } const kSteps[] = {
      // Off the song onto the first eighth: it, its lyric, "mf" start sounding.
      {STAFF_NO_TIME, 0, 3},
      // From the first eighth to the second: two notes and two lyrics.
      {0, e, 4},
      // Within the same eighth nothing changes.
      {e + 1, e + 20, 0},
  };
  for (const Step& st : kSteps) {
    CRecordingDC dc(&img);
    p.RedrawForNow(&dc, st.from, st.to, FALSE, FALSE);
    EXPECT_EQ(st.items, p.m_nItemsRedrawn) << st.from << " -> " << st.to;
    if (st.items == 0) {
      EXPECT_EQ(0, dc.calls) << "nothing drawn at all";
    }
  }
  // A full repaint draws far more.
  CRecordingDC full(&img);
  p.RedrawForNow(&full, 0, 0, TRUE, FALSE);
  EXPECT_GT(p.m_nItemsRedrawn, 20);
}

// A selected note is drawn in the selection's colour, a sounding one in
// the playback colour while the song plays; heads and stems alike.
TEST_F(StaffPaint, NotesTakeTheSelectionAndPlaybackColours) {
  struct Case {
    bool selected, playing;
    int slot;  // the screen colour expected, -1 black
  } const kCases[] = {{false, false, -1}, {true, false, 4}, {true, true, 15}, {false, true, 15}};
  for (const Case& c : kCases) {
    PaintSong s;
    s.Meter(1, 4, 2);
    s.Note(0, 0, 72, s.PPQ() - 10);
    CTestPainter& p = s.layout;
    ASSERT_TRUE(p.CreateFonts(nullptr, FALSE));
    s.Show({0}, 1, 150);
    if (c.selected) p.selected.insert({s.Clip(0), 0});
    p.playing = c.playing;
    QImage img = PaintLaidOut(s);
    // PaintLaidOut sets Now off the song: paint again with Now on the note.
    p.m_lNow = 0;
    CImageDC dc(&img);
    p.PaintStrip(&dc, 1, p.ScreenXOrigin(), LineEnd(p), FALSE);
    const QRgb want = c.slot < 0 ? qRgb(0, 0, 0) : (QRgb)(0xFF000000u | ((GetScreenColor(c.slot) & 0xFF) << 16) |
                                                          (GetScreenColor(c.slot) & 0xFF00) |
                                                          ((GetScreenColor(c.slot) >> 16) & 0xFF));
    // The note stands right of the meter: look for its colour there.
    const int x0 = p.BarX(1) - p.ScreenXOrigin(), x1 = x0 + 3 * p.NoteWidth();
    int count = 0;
    for (int y = 0; y < img.height(); y++)
      for (int x = x0; x < x1; x++) count += (img.pixel(x, y) | 0xFF000000u) == want;
    EXPECT_GT(count, 20) << "selected " << c.selected << ", playing " << c.playing;
  }
}
