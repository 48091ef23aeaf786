// The audio view's Split Selection tool on clips that sox made: a band over
// lanes, with the mouse through the lane pane.
#include <string>
#include <vector>

#include "AudioViewRes.h"
#include "AudioViewTestSupport.h"
#include "CAudioTool.h"
#include "CAudioToolScissors.h"
#include "CCmdSlideOrWipe.h"
#include "CDocCommandHooks.h"
#include "DocCommandTestSupport.h"

using namespace audviewtest;

namespace {

class AudioToolsTest : public AudioViewTest {
 protected:
  void SetUp() override {
    AudioViewTest::SetUp();
  }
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
    std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    return out;
  }
  int Y(CAudioView* v, int lane) {
    const CRect band = v->LaneBand(lane);
    return band.top + band.Height() * 2 / 3;
  }

  SplitHookScope m_splitHook;
};

}  // namespace

TEST_F(AudioToolsTest, AScissorsBandCutsEveryEventOfItsLanesAtBothEdgesInOneStep) {
  OpenEngine();
  const std::string wave = SoxSynth("tone.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 440");
  AddWave(0, wave, 10000);
  AddWave(1, wave, 20000);
  AddWave(2, wave, 10000);  // a lane the band does not cover
  CAudioView* v = Open({0, 1, 2});
  ASSERT_NE(v, nullptr);
  Place(v, 200.0f, 0, 300.0f);
  v->m_snap.m_bOn = FALSE;
  v->m_snap.EnableZeroCrossing(FALSE);
  ASSERT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_TOOL_SPLIT));
  ASSERT_EQ(v->m_pTool->GetId(), CAudioTool::ToolScissors);
  EXPECT_EQ(doccmdtest::Update(v, ID_AUDV_TOOL_SPLIT).nCheck, 1);
  const int x0 = v->m_horz.ToPixel(30000), x1 = v->m_horz.ToPixel(40000);
  const LONG s0 = v->m_horz.FromPixel(x0), s1 = v->m_horz.FromPixel(x1);
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnLButtonDown(0, x0, Y(v, 0), MK_LBUTTON); });
  EXPECT_EQ(CWnd::GetCapture(), &v->m_pane);
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnMouseMove(x1, Y(v, 1), MK_LBUTTON); });
  v->AsPane(CAudioView::PaneLanes, [&] { v->m_pTool->OnLButtonUp(x1, Y(v, 1), 0); });
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  for (int t : {0, 1}) {
    const std::vector<Piece> p = Pieces(t);
    ASSERT_EQ(p.size(), 3u) << t;
    EXPECT_EQ(p[1].start, s0) << t;
    EXPECT_EQ(p[2].start, s1) << t;
    EXPECT_FALSE(p[0].selected);
    EXPECT_TRUE(p[1].selected) << "the middle piece";
    EXPECT_FALSE(p[2].selected);
  }
  EXPECT_EQ(Pieces(2).size(), 1u);
  EXPECT_EQ(m_doc->GetUndoHistory().GetPos(), 1) << "one step";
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
