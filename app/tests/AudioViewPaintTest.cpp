// The audio view's lanes painted offscreen from clips sox made, through
// the audio engine on its virtual card: waveform columns and sample steps,
// clips of no length, partly selected clips, the picture cache, and the
// placeholder while the transport plays.
#include <QColor>
#include <QWidget>

#include <chrono>
#include <thread>

#include "AudioViewTestSupport.h"
#include "CPictureCache.h"
#include "CAudTransport.h"
#include "ScreenColors.h"

using namespace audviewtest;

namespace {

class AudioViewPaintTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
    OpenEngine();
  }
  // Paints until no clip waits for its overview (the engine renders them
  // in the background), stepping the view's timer by hand.
  static QImage Settled(CAudioView* v) {
    QImage img = Grab(v);
    for (int i = 0; i < 200 && v->m_pending.IsTimerRunning(); i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      v->OnTimer(CPendingPictures::kTimerId);
      img = Grab(v);
    }
    return img;
  }
};

bool Is(QRgb px, COLORREF c) {
  return qRed(px) == GetRValue(c) && qGreen(px) == GetGValue(c) && qBlue(px) == GetBValue(c);
}

}  // namespace

// The rows of the waveform colour in a column of the band [top, bottom).
std::vector<int> WaveRows(const QImage& img, int x, int top, int bottom) {
  std::vector<int> rows;
  const COLORREF wave = GetScreenColor(22);
  for (int y = top; y < bottom; y++)
    if (Is(img.pixel(x, y), wave)) rows.push_back(y);
  return rows;
}

TEST_F(AudioViewPaintTest, ColumnsShowTheClipsPeaksAndSamplesShowAsSteps) {
  const std::string sine = SoxSynth("s.wav", "-r 44100 -b 16", "synth 2 sine 1000 vol 0.5");
  AddWave(0, sine, 0, "Sine");
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  // A lane 164 pixels high: inner height 162, centre row 81.
  Place(v, 1000.0f, 0, 200.0f);
  const CRect band = v->LaneBand(0);
  ASSERT_EQ(band.top, 0);
  const int h = band.Height() - 2, m = band.top + h / 2;
  QImage img = Settled(v);
  // Right of the name label, inside the clip's 88 columns: the peaks of a
  // half-scale sine at a quarter of the lane either side of the centre.
  for (int x = 40; x < 86; x++) {
    const std::vector<int> rows = WaveRows(img, x, band.top + 1, band.bottom - 1);
    ASSERT_FALSE(rows.empty()) << x;
    EXPECT_NEAR(rows.front(), m - h / 4, 1) << x;
    EXPECT_NEAR(rows.back(), m + h / 4, 1) << x;
  }
  EXPECT_TRUE(WaveRows(img, 95, band.top, band.bottom).empty()) << "past the clip's end";

  // Two pixels a sample: each sample a flat step two columns wide, the
  // steps joined by vertical lines in the first column of each.
  Place(v, 0.5f, 1000, 200.0f);
  img = Settled(v);
  int phase = -1, changes = 0;
  for (int x = 100; x < 700; x++) {
    const std::vector<int> rows = WaveRows(img, x, band.top + 1, band.bottom - 1);
    ASSERT_FALSE(rows.empty()) << x;
    if (rows.size() == 1) continue;
    if (phase < 0) phase = x % 2;
    ASSERT_EQ(x % 2, phase) << "a join outside the first column of a step at " << x;
    const std::vector<int> flat = WaveRows(img, x + 1, band.top + 1, band.bottom - 1);
    ASSERT_EQ(flat.size(), 1u) << x + 1;
    EXPECT_TRUE(flat[0] == rows.front() || flat[0] == rows.back()) << "the join ends on the next step, " << x;
    changes++;
  }
  EXPECT_GT(changes, 200) << "the sine changes from sample to sample";
}

TEST_F(AudioViewPaintTest, AnEmptyClipShowsOnlyAnInvertedLineAndAPartSelectionOnlyItsPart) {
  const std::string sine = SoxSynth("s.wav", "-r 44100 -b 16", "synth 2 sine 1000 vol 0.5");
  AddWave(0, sine, 0, "");
  CAudEvent* empty = CAudEvent::Create();
  AddAud(0, empty, 300000);
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  Place(v, 1000.0f, 0, 200.0f);
  CTrkEvtSelection* sel = m_doc->GetSelection();
  sel->SelectTrack(0, TRUE);
  sel->SetSampleRange(22050, 66150);
  v->m_pane.Invalidate(FALSE);
  const QImage img = Settled(v);
  const CRect band = v->LaneBand(0);
  const int h = band.Height() - 2, m = band.top + h / 2;
  const COLORREF back = GetScreenColor(23), selBack = GetScreenColor(22), border = GetScreenColor(3);
  // The selected background over the selected columns only (a row above
  // the waveform), the border over the whole clip.
  const int row = m - h / 4 - 6;
  EXPECT_TRUE(Is(img.pixel(10, row), back));
  EXPECT_TRUE(Is(img.pixel(40, row), selBack));
  EXPECT_TRUE(Is(img.pixel(80, row), back));
  EXPECT_TRUE(Is(img.pixel(40, band.top), border));
  EXPECT_TRUE(Is(img.pixel(80, band.top), border));
  // The clip of no length, at column 300: its background, the inverted
  // middle line inside its border, and nothing else.
  const int x0 = v->m_horz.ToPixel(300000);
  const QRgb inverted = qRgb(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back));
  EXPECT_EQ(img.pixel(x0 + 3, m) & 0xFFFFFF, inverted & 0xFFFFFF);
  EXPECT_TRUE(Is(img.pixel(x0 + 3, m - 10), back));
  EXPECT_TRUE(Is(img.pixel(x0 + 3, m + 10), back));
  EXPECT_TRUE(Is(img.pixel(x0, m - 10), border));
  EXPECT_TRUE(Is(img.pixel(x0 + 3, band.top), border));
}

TEST_F(AudioViewPaintTest, NamesShowTheirFirst63Characters) {
  CAudEvent* a = CAudEvent::Create();
  const std::string name(70, 'n');
  a->SetDescription(name + "");
  EXPECT_EQ(CAudioView::GetNameLabel(a), CString(name.substr(0, 63).c_str()));
  a->SetDescription("short");
  EXPECT_EQ(CAudioView::GetNameLabel(a), CString("short"));
  CAudEvent::Destroy(a);
}

TEST_F(AudioViewPaintTest, LinkedClipsShareAPictureAndTheOldestOfSeventeenGivesWay) {
  const std::string sine = SoxSynth("s.wav", "-r 44100 -b 16", "synth 2 sine 1000 vol 0.5");
  CAudEvent* first = AddWave(0, sine, 0, "A");
  Clip(0)->Clone(Track(1), CStream::CloneLinked);
  ASSERT_EQ(Track(1)->GetClipCount(), 1);
  CAudioView* v = Open({0, 1}, 760, 800);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->GetLaneCount(), 2);
  Place(v, 1000.0f, 0, 1000.0f);
  Settled(v);  // the file's overview is ready from here on
  v->m_cache.Reset(v->m_horz.m_fScale);
  CPictureCache::s_nEngineRequests = 0;
  v->m_pane.Invalidate(FALSE);
  Grab(v);
  EXPECT_EQ(CPictureCache::s_nEngineRequests, 1) << "one picture for both lanes";
  EXPECT_NE(v->m_cache.FindEntry(first), 0);

  // Sixteen more clips of their own, one a lane: seventeen pictures for
  // sixteen entries.
  for (int t = 2; t < 18; t++) AddWave(t, sine, 0, "B");
  std::vector<int> tracks;
  for (int t = 0; t < 18; t++) tracks.push_back(t);
  v->SetShownTracks(tracks);
  Place(v, 1000.0f, 0, 1000.0f);
  ASSERT_EQ(v->GetLaneCount(), 18);
  CRect pane;
  v->m_pane.GetClientRect(&pane);
  ASSERT_LE(v->LaneBand(17).bottom, pane.bottom) << "every lane in view";
  std::vector<const CAudEvent*> clips;
  for (int i = 0; i < 18; i++) {
    const CAudViewTrk::Ref& r = v->GetLane(i)->GetAt(0);
    clips.push_back(r.pClip->GetEventRef(r.nIndex)->GetAudEvent());
  }
  CPictureCache::s_nEngineRequests = 0;
  v->m_pane.Invalidate(FALSE);
  Grab(v);
  EXPECT_EQ(CPictureCache::s_nEngineRequests, 17) << "lanes 0 and 1 share one";
  EXPECT_EQ(v->m_cache.FindEntry(clips[0]), 0) << "the one built first gave way to the seventeenth";
  for (int i = 2; i < 18; i++) EXPECT_NE(v->m_cache.FindEntry(clips[(size_t)i]), 0) << i;
  // Lane 0 again: built again, in place of the next oldest (lane 2's).
  CRect band = v->LaneBand(0);
  v->m_pane.InvalidateRect(&band, FALSE);
  Grab(v);
  EXPECT_EQ(CPictureCache::s_nEngineRequests, 18);
  EXPECT_NE(v->m_cache.FindEntry(clips[0]), 0);
  EXPECT_EQ(v->m_cache.FindEntry(clips[2]), 0);
  EXPECT_NE(v->m_cache.FindEntry(clips[3]), 0);
}

TEST_F(AudioViewPaintTest, ARepaintOfAPartOfALongClipAsksTheEngineForNothing) {
  const std::string sine = SoxSynth("s.wav", "-r 44100 -b 16", "synth 2 sine 1000 vol 0.5");
  AddWave(0, sine, 0, "Long");
  AddWave(1, sine, 0, "Other");
  CAudioView* v = Open({0, 1});
  ASSERT_NE(v, nullptr);
  // 10 samples a pixel: the whole clip is wider than the screen, so only
  // the part in view is pictured.
  Place(v, 10.0f, 20000, 200.0f);
  ASSERT_GT(88200 / 10, v->m_cache.GetScreenWidth());
  const QImage first = Settled(v);
  CPictureCache::s_nEngineRequests = 0;
  v->m_pane.Invalidate(FALSE);
  EXPECT_EQ(Grab(v), first);
  EXPECT_EQ(CPictureCache::s_nEngineRequests, 0) << "both parts kept";
  // Scrolled on and back: the new parts are asked for, the picture is the
  // same as before.
  v->OnHScroll(SB_PAGEDOWN, 0, nullptr);
  Grab(v);
  const long afterScroll = CPictureCache::s_nEngineRequests;
  EXPECT_GT(afterScroll, 0);
  v->m_horz.m_nOrigin = 20000;
  v->m_horz.UpdateScrollBar();
  v->m_horz.m_nOrigin = 20000;
  v->m_pane.Invalidate(FALSE);
  EXPECT_EQ(Grab(v), first);
  // A new scale forgets them.
  v->m_cache.Reset(v->m_horz.m_fScale);
  CPictureCache::s_nEngineRequests = 0;
  v->m_pane.Invalidate(FALSE);
  EXPECT_EQ(Grab(v), first);
  EXPECT_EQ(CPictureCache::s_nEngineRequests, 2);
}

TEST_F(AudioViewPaintTest, WithoutDrawingWhilePlayingClipsShowTheCheckerUntilTheStop) {
  const std::string sine = SoxSynth("s.wav", "-r 44100 -b 16", "synth 20 sine 1000 vol 0.5");
  AddWave(0, sine, 0, "Sine");
  CAudioView* v = Open({0});
  ASSERT_NE(v, nullptr);
  Place(v, 1000.0f, 0, 200.0f);
  Settled(v);
  v->m_bDrawPlayingAudio = FALSE;
  ASSERT_TRUE(CAudTransport::SetPlayDocument(m_aud));
  CAudTransport::PreRoll();
  ASSERT_TRUE(CAudTransport::Start());
  ASSERT_TRUE(CAudTransport::IsPlaying());
  v->m_pane.Invalidate(FALSE);
  QImage img = Grab(v);
  const CRect band = v->LaneBand(0);
  const int h = band.Height() - 2, m = band.top + h / 2;
  // The checker: the two colours alternate along a row of the placeholder.
  const COLORREF back = GetScreenColor(23), wave = GetScreenColor(22);
  auto checker = [&](const QImage& im) {
    int alternations = 0;
    for (int x = 100; x < 140; x++)
      if ((Is(im.pixel(x, m + 3), wave) && Is(im.pixel(x + 1, m + 3), back)) ||
          (Is(im.pixel(x, m + 3), back) && Is(im.pixel(x + 1, m + 3), wave)))
        alternations++;
    return alternations;
  };
  EXPECT_GE(checker(img), 19) << "the placeholder while playing";
  EXPECT_TRUE(v->m_pending.IsTimerRunning());
  v->OnTimer(CPendingPictures::kTimerId);
  EXPECT_TRUE(v->m_pending.IsQueued(0)) << "no waveform while the card plays";
  CAudTransport::Stop();
  CAudTransport::SetPlayDocument(nullptr);
  EXPECT_EQ(v->m_pending.m_nInterval, 200u);
  // The first tick after the stop repaints the lane with its waveform.
  v->OnTimer(CPendingPictures::kTimerId);
  EXPECT_FALSE(v->m_pending.IsQueued(0));
  EXPECT_FALSE(v->m_pending.IsTimerRunning());
  img = Grab(v);
  EXPECT_LT(checker(img), 3);
  EXPECT_FALSE(WaveRows(img, 120, band.top + 1, band.bottom - 1).empty());
}
