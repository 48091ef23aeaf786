// The Scrub tool's listening fixture: a song of two tones (600 Hz on track
// 1, 3000 Hz on track 2) in an audio view with the Scrub tool, played in
// real time by the engine; what a scrub makes heard, by the power of each
// tone, and the tracks' states after each scrub. The output is the
// driver's virtual card here, the JACK server in the jack tests.
#pragma once

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "AudioViewPlayTestSupport.h"
#include "AudioViewRes.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CAudioToolScrub.h"
#include "DocCommandTestSupport.h"
#include "mme/MmWaveDevices.h"

namespace audscrubtest {

constexpr double kLowHz = 600, kHighHz = 3000;
// A tone's power (of a -6 dBFS sine about 6.6e7) when it sounds, allowing
// for a machine too busy to keep every block; a silent lane's is below a
// thousandth of the other's.
constexpr double kSounds = 1e6;

class AudioScrubTest : public audviewplay::AudioViewPlayTest {
 protected:
  AudioScrubTest() { m_bStepped = false; }
  // The rate the song plays at.
  virtual int Rate() const { return 44100; }
  // The song with the two tones, in an audio view showing tracks 1 and 2,
  // the Scrub tool chosen through its command.
  CAudioView* OpenScrub() {
    OpenSongDocument();
    if (!song || !song->m_pAudDoc) return nullptr;
    SineTrack(-1, 4, Rate(), 1, kLowHz);
    SineTrack(-1, 4, Rate(), 2, kHighHz);
    CAudioView* v = OpenAudioView({1, 2}, 100.0f);
    if (!v) return nullptr;
    EXPECT_EQ(v->GetLaneCount(), 2);
    EXPECT_TRUE(doccmdtest::Update(v, ID_AUDV_TOOL_SCRUB).bEnabled);
    EXPECT_TRUE(doccmdtest::RunCmd(v, ID_AUDV_TOOL_SCRUB));
    if (!v->m_pTool || v->m_pTool->GetId() != CAudioTool::ToolScrub) return nullptr;
    return v;
  }
  int LaneY(int nLane) const {
    return m_audio->m_vert.ToPixel(nLane * CAudioView::kLaneUnits + CAudioView::kLaneUnits / 2);
  }
  // Lets the cards play for a while with the view's 50 ms timer ticking,
  // and returns the left channel of what they played meanwhile.
  virtual std::vector<double> Listen(DWORD ms) {
    std::vector<BYTE> played;
    for (DWORD i = 10; i <= ms; i += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (i % CAudioToolScrub::PumpMs == 0) m_audio->m_pTool->OnTimer(CAudioToolScrub::TimerPump);
      for (size_t card : {0, 1}) {
        std::vector<BYTE> b = FmWaveTakeOutput(card);
        played.insert(played.end(), b.begin(), b.end());
      }
    }
    std::vector<double> left(played.size() / 4);
    for (size_t f = 0; f < left.size(); f++) left[f] = (int16_t)(played[4 * f] | played[4 * f + 1] << 8);
    return left;
  }
  // The power of a frequency in the samples (Goertzel), over their count.
  double Power(const std::vector<double>& x, double fHz) const {
    const double w = 2 * M_PI * fHz / Rate(), c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
      const double s = v + c * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const double p = s1 * s1 + s2 * s2 - c * s1 * s2;
    return x.empty() ? 0 : p / ((double)x.size() * x.size());
  }
  struct Heard {
    double low, high;
  };
  // A drag from the press to the point, heard for a while there.
  Heard Hear(int x, int y) {
    m_audio->AsPane(CAudioView::PaneLanes, [&] { m_audio->m_pTool->OnMouseMove(x, y, MK_LBUTTON); });
    Listen(300);  // what was queued before the move
    const std::vector<double> got = Listen(600);
    return {Power(got, kLowHz), Power(got, kHighHz)};
  }
  void Press(int code, int x, int y) {
    m_audio->AsPane(code, [&] { m_audio->m_pTool->OnLButtonDown(0, x, y, MK_LBUTTON); });
  }
  void Release(int x, int y, UINT keys = 0) {
    m_audio->AsPane(CAudioView::PaneLanes, [&] { m_audio->m_pTool->OnLButtonUp(x, y, keys); });
  }


  // Scrubs from the ruler across both lanes and back, then from a lane,
  // checking what sounds and the tracks' states after each scrub.
  void ScrubTheTwoLanes() {
    CAudioView* v = OpenScrub();
    ASSERT_NE(v, nullptr);
    CTrack* t1 = song->GetTrack(1);
    CTrack* t2 = song->GetTrack(2);
    t1->SetMute(TRUE);
    t2->SetArchive(TRUE);

    // From the ruler both tones sound, muted and archived tracks too.
    Press(CAudioView::PaneRuler, 200, 5);
    ASSERT_TRUE(static_cast<CAudioToolScrub*>(v->m_pTool.get())->IsScrubbing());
    EXPECT_EQ(CWnd::GetCapture(), &v->m_pane);
    EXPECT_TRUE(v->m_bScrubbing);
    Heard h = Hear(200, -5);
    EXPECT_GT(h.low, kSounds) << "the first lane sounds";
    EXPECT_GT(h.high, kSounds) << "the second lane sounds";
    // Into the lanes: only the lane under the pointer.
    h = Hear(200, LaneY(1));
    EXPECT_GT(h.high, kSounds);
    EXPECT_LT(h.low, h.high / 1000) << "the first lane is silent";
    h = Hear(200, LaneY(0));
    EXPECT_GT(h.low, kSounds);
    EXPECT_LT(h.high, h.low / 1000) << "the second lane is silent";
    // Back above the top edge: every lane again.
    h = Hear(200, -5);
    EXPECT_GT(h.low, kSounds);
    EXPECT_GT(h.high, kSounds);
    Release(250, -5);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(v->m_bScrubbing);
    EXPECT_EQ(CAudTransport::GetPlayDocument(), song->m_pAudDoc) << "the song plays again";
    EXPECT_EQ(v->m_nNow, v->m_horz.FromPixel(250)) << "Now at the release";
    EXPECT_TRUE(t1->m_bMute);
    EXPECT_FALSE(t2->m_bMute);
    EXPECT_FALSE(t1->m_bArchive);
    EXPECT_TRUE(t2->m_bArchive);
    EXPECT_EQ(t1->GetAudTrack()->GetDocument(), song->m_pAudDoc);

    // Pressed in a lane: that lane alone; a mute changed between scrubs
    // stays as it was set, and the release selects the clip under it.
    t1->SetMute(FALSE);
    Press(CAudioView::PaneLanes, 300, LaneY(1));
    h = Hear(300, LaneY(1));
    EXPECT_GT(h.high, kSounds);
    EXPECT_LT(h.low, h.high / 1000);
    Release(300, LaneY(1));
    EXPECT_FALSE(t1->m_bMute);
    EXPECT_FALSE(t2->m_bMute);
    EXPECT_TRUE(t2->m_bArchive);
    EXPECT_TRUE(m_doc->GetSelection()->IsStreamSelected(t2->GetClip(0))) << "the clip under the release";
    EXPECT_FALSE(m_doc->GetSelection()->IsStreamSelected(t1->GetClip(0)));

    // No scrub while the song plays.
    ASSERT_TRUE(Start());
    Press(CAudioView::PaneLanes, 300, LaneY(0));
    EXPECT_FALSE(static_cast<CAudioToolScrub*>(v->m_pTool.get())->IsScrubbing());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
  }
};

}  // namespace audscrubtest
