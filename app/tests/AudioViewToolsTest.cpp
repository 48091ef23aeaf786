// The audio view's Split Selection and Draw Line tools on clips that sox
// made: a band over lanes; lines from the label column and the lane pane,
// their gains on the samples, Shift's steps and the undo step.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudioTool.h"
#include "CAudioToolLine.h"
#include "CAudioToolScissors.h"
#include "CCmdSlideOrWipe.h"
#include "CDocCommandHooks.h"
#include "DocCommandTestSupport.h"

using namespace audviewtest;

namespace {

// Shared ground for the tool tests: it reads a track's clip back as time-ordered pieces and leaves
// no key state or mouse capture behind for the next test.
class AudioToolsTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
  }
  // Key state and mouse capture are global, so a test that stops half-way through a drag would
  // pass them on. They are reset first, while the view's windows still exist; the base class then
  // destroys the frame.
  void TearDown() override {
    for (int k : {VK_CONTROL, VK_SHIFT}) AfxSetAsyncKeyState(k, false);
    if (CWnd::GetCapture()) ReleaseCapture();
    AudioViewTest::TearDown();
  }
  void Mouse(CWnd* w, UINT msg, int x, int y, UINT flags) { w->SendMessage(msg, flags, MAKELPARAM(x, y)); }
  // Pieces of a track's clip: start, end and whether the selection holds it.
  struct Piece {
    LONG start, end;
    bool selected;
  };
  // Reads the current events afresh on each call, so it shows the state after a cut or an undo. A
  // track without a clip gets an empty one from Clip and yields no pieces.
  std::vector<Piece> Pieces(int nTrack) {
    std::vector<Piece> out;
    CStream* c = Clip(nTrack);
    for (int i = 0; i < c->GetEventCount(); i++) {
      Piece p{};
      c->GetEventSpan(i, &p.start, &p.end);
      LONG f, t;
      p.selected = m_doc->GetSelection()->GetSelectedEventExtent(c, i, 0, &f, &t);
      out.push_back(p);
    }
    // Sorted by start so that callers can take index 0, 1, 2 as left, middle and right, whatever
    // order the clip holds the events in.
    std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    return out;
  }
  // A height two thirds down the lane's band, clearly inside that lane and away from both its
  // borders and its centre.
  int Y(CAudioView* v, int lane) {
    const CRect band = v->LaneBand(lane);
    return band.top + band.Height() * 2 / 3;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the split function is in
  // place for the whole test and the earlier one comes back afterwards.
  SplitHookScope m_splitHook;
};

}  // namespace

TEST_F(AudioToolsTest, AScissorsBandCutsEveryEventOfItsLanesAtBothEdgesInOneStep) {
  OpenEngine();
  // One second at 44100 Hz gives 44100 samples: the clips span 10000 to 54100 and 20000 to 64100,
  // so a band from 30000 to 40000 lies inside both.
  const std::string wave = SoxSynth("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
  AddWave(0, wave, 10000);
  AddWave(1, wave, 20000);
  AddWave(2, wave, 10000);  // a lane the band does not cover
  CAudioView* v = Open({0, 1, 2});
  ASSERT_NE(v, nullptr);
  Place(v, 200.0f, 0, 300.0f);
  // Snapping and the zero-crossing search would both move the cuts; with them off the edges must
  // land exactly on the samples under the mouse.
  v->m_snap.m_bOn = FALSE;
  v->m_snap.EnableZeroCrossing(FALSE);
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_TOOL_SPLIT));
  ASSERT_EQ(v->m_pTool->GetId(), CAudioTool::ToolScissors);
  EXPECT_EQ(doccmdtest::Update(v, ID_AUDV_TOOL_SPLIT).nCheck, 1);
  const int x0 = v->m_horz.ToPixel(30000), x1 = v->m_horz.ToPixel(40000);
  // The tool only sees pixels, so the expected cuts are the pixels turned back into samples. At
  // 200 samples a pixel, 30000 is pixel 150 and comes back as 30000.
  const LONG s0 = v->m_horz.FromPixel(x0), s1 = v->m_horz.FromPixel(x1);
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnLButtonDown(0, x0, Y(v, 0), MK_LBUTTON); });
  EXPECT_EQ(CWnd::GetCapture(), &v->m_pane);
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnMouseMove(x1, Y(v, 1), MK_LBUTTON); });
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnLButtonUp(x1, Y(v, 1), 0); });
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  for (int t : {0, 1}) {
    const std::vector<Piece> p = Pieces(t);
    // Must stop here on a wrong count, as the lines below index three pieces.
    ASSERT_EQ(p.size(), 3u) << t;
    EXPECT_EQ(p[1].start, s0) << t;
    EXPECT_EQ(p[2].start, s1) << t;
    EXPECT_FALSE(p[0].selected);
    EXPECT_TRUE(p[1].selected) << "the middle piece";
    EXPECT_FALSE(p[2].selected);
  }
  EXPECT_EQ(Pieces(2).size(), 1u);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 1) << "one step";
  // A single undo has to join the pieces on both tracks again, which shows that the cuts were not
  // recorded lane by lane.
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  for (int t : {0, 1}) EXPECT_EQ(Pieces(t).size(), 1u) << t;

  // From the ruler the press only moves Now; Cancel leaves nothing behind.
  v->AsPane(CAudioView::PaneRuler, [&] { v->m_pTool->OnLButtonDown(0, x1, 5, MK_LBUTTON); });
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(v->m_nNow, s1);
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnLButtonDown(0, x0, Y(v, 0), MK_LBUTTON); });
  v->m_pTool->Cancel();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(Pieces(0).size(), 1u);
}

namespace {

class AudioLineTest : public AudioToolsTest {
 protected:
  // The base SetUp has to come first: OpenEngine hangs its audio document on the song that it
  // creates.
  void SetUp() override {
    AudioToolsTest::SetUp();
    OpenEngine();
    m_wave = SoxSynth("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440 gain -3");
  }
  // Opens the view at 200 samples and 300 lane units a pixel, snapping off, and picks the Line
  // tool through its command. Returns null if no view opens, so callers check before drawing.
  CAudioView* OpenLine(std::vector<int> tracks) {
    CAudioView* v = Open(tracks);
    if (!v) return nullptr;
    Place(v, 200.0f, 0, 300.0f);
    v->m_snap.m_bOn = FALSE;
    EXPECT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_TOOL_LINE));
    EXPECT_EQ(v->m_pTool->GetId(), CAudioTool::ToolLine);
    return v;
  }
  static std::vector<LONG> Samples(const CEvent* e) {
    const CAudEvent* a = e->GetAudEvent();
    std::vector<LONG> out((size_t)a->GetDuration());
    // An empty event has no buffer to read into, so it simply returns no samples.
    if (!out.empty()) {
      EXPECT_TRUE(a->GetWaveDataLong(0, a->GetDuration(), out.data()));
    }
    return out;
  }
  // A line with the mouse: press, one move, release, in a pane.
  void Draw(CAudioView* v, int code, int x0, int y0, int x1, int y1, UINT keys = 0) {
    v->AsPane(code, [&] { v->m_pTool->OnLButtonDown(0, x0, y0, MK_LBUTTON | keys); });
    v->AsPane(code, [&] { v->m_pTool->OnMouseMove(x1, y1, MK_LBUTTON | keys); });
    v->AsPane(code, [&] { v->m_pTool->OnLButtonUp(x1, y1, keys); });
  }
  // Gains of a clip's samples against the samples before (sample by
  // sample), where the sound is loud enough to tell.
  static void ExpectGains(const std::vector<LONG>& before, const std::vector<LONG>& after,
                          const std::function<double(size_t)>& gain, const char* what) {
    ASSERT_EQ(before.size(), after.size()) << what;
    int checked = 0;
    for (size_t i = 0; i < before.size(); i++) {
      const double want = before[i] * gain(i);
      // The tolerance is 131072, two units of a LONG's upper 16 bits, which leaves room for
      // rounding when the gain is applied.
      if (std::abs(after[i] - want) > 2 * 65536.0) {
        ADD_FAILURE() << what << " at " << i << ": " << after[i] << " for " << want;
        // One wrong gain would fail at thousands of samples; the first is enough.
        return;
      }
      checked++;
    }
    // Without this, two empty clips would pass with nothing compared.
    EXPECT_GT(checked, 0) << what;
  }
  DrawVolumeHookScope m_drawHook;
  std::string m_wave;
};

}  // namespace

TEST(AudioLineTool, ShiftStepsHeightsByQuarterHalfLanes) {
  struct Case {
    LONG d, q;
  } cases[] = {{0, 0},       {2047, 0},      {2048, 4096},   {6000, 4096},   {8191, 8192},
               {16000, 16384}, {18000, 16384}, {20500, 20480}, {-2047, 0},     {-2048, -4096},
               {-9000, -8192}};
  // Heights go to the nearest multiple of 4096, a quarter of the 16384 half lane, with halves away
  // from zero: 6000 is 1.46 steps and gives 4096, while -2048 is exactly half a step and gives
  // -4096.
  for (const Case& c : cases) EXPECT_EQ(CAudioToolLine::QuantiseHeight(c.d), c.q) << c.d;
}

TEST_F(AudioLineTest, FromTheLabelsAQuarterLaneUpHalvesTheWholeTrack) {
  AddWave(0, m_wave, 10000);
  AddWave(0, m_wave, 80000);
  CAudioView* v = OpenLine({0});
  ASSERT_NE(v, nullptr);
  const std::vector<LONG> a = Samples(Clip(0)->GetEventRef(0)), b = Samples(Clip(0)->GetEventRef(1));
  // Lane units count down from 0 at the top to 16384 at the centre line, so 8192 is half-way
  // between them.
  const int quarterUp = v->m_vert.ToPixel(16384 - 8192);
  // Less than 6 pixels: nothing is drawn yet and the release does nothing.
  const int near = v->m_vert.ToPixel(16384 - 1000);
  Draw(v, CAudioView::PaneLabels, 10, near, 10, near + 3);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 0);
  Draw(v, CAudioView::PaneLabels, 10, near, 12, quarterUp);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(v->m_linePreview.nStart, -1) << "the preview is gone";
  ASSERT_EQ(m_doc->GetUndoHistory().GetPos(), 1) << "one step";
  EXPECT_STREQ(m_doc->GetUndoHistory().GetAt(0)->GetName(), "Draw Audio Volume");
  // The gain is the release point's distance from the centre over 16384; the press height plays no
  // part. Unit 8192 rounds to pixel 27, which is unit 8100, so the gain is 8284 / 16384, about
  // 0.506, hence the tolerance below.
  const double g = (double)std::labs(16384 - v->m_vert.FromPixel(quarterUp)) / 16384;
  EXPECT_NEAR(g, 0.5, 0.02);
  ExpectGains(a, Samples(Clip(0)->GetEventRef(0)), [g](size_t) { return g; }, "first clip");
  ExpectGains(b, Samples(Clip(0)->GetEventRef(1)), [g](size_t) { return g; }, "second clip");
  EXPECT_EQ(m_doc->GetSelection()->IsEventSelectionEmpty(), TRUE) << "the document's selection is not touched";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  ExpectGains(a, Samples(Clip(0)->GetEventRef(0)), [](size_t) { return 1.0; }, "undone");
}

TEST_F(AudioLineTest, OnTheHalfHeightEdgeNothingChangesAndEitherDirectionIsOneRamp) {
  AddWave(0, m_wave, 10000);
  AddWave(0, m_wave, 60000);
  CAudioView* v = OpenLine({0});
  ASSERT_NE(v, nullptr);
  CStream* clip = Clip(0);
  const std::vector<LONG> a = Samples(clip->GetEventRef(0)), b = Samples(clip->GetEventRef(1));
  // The edge: unity over the part drawn.
  const int edge = v->m_vert.ToPixel(0);
  ASSERT_EQ(v->m_vert.FromPixel(edge), 0);
  const int xa = v->m_horz.ToPixel(20000), xb = v->m_horz.ToPixel(40000);
  Draw(v, CAudioView::PaneLanes, xa, edge, xb, edge);
  ASSERT_EQ(m_doc->GetUndoHistory().GetPos(), 1);
  // Compared exactly, without the tolerance of ExpectGains: a gain of one may not alter a single
  // sample.
  EXPECT_EQ(Samples(clip->GetEventRef(0)), a) << "unity: sample for sample as it was";
  ASSERT_TRUE(m_doc->GetUndoHistory().Undo());

  // A ramp from the centre up to the edge across both clips, drawn each
  // way: one ramp over the whole stretch, the same both ways.
  const int centre = v->m_vert.ToPixel(16384), top = v->m_vert.ToPixel(0);
  const int x0 = v->m_horz.ToPixel(20000), x1 = v->m_horz.ToPixel(90000);
  const LONG s0 = v->m_horz.FromPixel(x0), s1 = v->m_horz.FromPixel(x1);
  // The centre rounds to pixel 55, unit 16500, so the ramp starts at a height of 116 and not at 0;
  // the top gives the full 16384.
  const LONG h0 = std::labs(16384 - v->m_vert.FromPixel(centre)), h1 = std::labs(16384 - v->m_vert.FromPixel(top));
  std::vector<std::vector<LONG>> results;
  for (bool rightToLeft : {false, true}) {
    if (rightToLeft) Draw(v, CAudioView::PaneLanes, x1, top, x0, centre);
    else Draw(v, CAudioView::PaneLanes, x0, centre, x1, top);
    std::vector<LONG> both = Samples(clip->GetEventRef(0));
    const std::vector<LONG> second = Samples(clip->GetEventRef(1));
    both.insert(both.end(), second.begin(), second.end());
    results.push_back(both);
    // Undone before the next direction, so that both lines are drawn over the same original
    // samples.
    ASSERT_TRUE(m_doc->GetUndoHistory().Undo());
  }
  EXPECT_EQ(results[0], results[1]) << "right to left is left to right";
  // Expected gain at a song time: linear between the two ends, one outside them, with the end
  // itself excluded. The gap between the clips counts too: at 60000, 4/7 of the way from 20000 to
  // 90000, it is about 0.574.
  auto ramp = [&](LONG t) {
    if (t < s0 || t >= s1) return 1.0;
    return (h0 + (double)(h1 - h0) * (t - s0) / (s1 - s0)) / 16384;
  };
  // Splits the joined samples where the first clip ended; drawing a volume keeps each clip's
  // length, which ExpectGains checks again.
  std::vector<LONG> after0(results[0].begin(), results[0].begin() + (long)a.size());
  std::vector<LONG> after1(results[0].begin() + (long)a.size(), results[0].end());
  // The ramp runs on song time, so each sample's index is offset by its clip's start.
  ExpectGains(a, after0, [&](size_t i) { return ramp(10000 + (LONG)i); }, "ramp, first clip");
  ExpectGains(b, after1, [&](size_t i) { return ramp(60000 + (LONG)i); }, "ramp, second clip");
}
