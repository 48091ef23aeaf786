// A song on the audio clock through a real JACK server, 12 s of it (the
// two-minute run is a soak): a test client connected to the driver's JACK
// output and the MIDI output hears each click at the first one's frame plus
// the click's song sample, to the frame, and each note-on the same distance
// from its click, first beat to last. Skips when no server answers.
#include <algorithm>

#include "JackClockSyncSupport.h"

namespace {

class JackAudioClock : public jacksync::JackAudioClockTest {};

}  // namespace

TEST_F(JackAudioClock, ClicksAndNotesKeepTheirDistanceOnTheAudioClock) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "real time through the server: run in the optimised build";
#endif
  const int beats = 24;   // 12 s at 120 BPM
  MakeSong(beats);
  if (HasFatalFailure()) return;
  // The distances hold frame-exactly only for a run in which the server
  // missed no cycle: a run with an xrun is played once more.
  for (int attempt = 1;; ++attempt) {
    jacksync::CHeard heard;
    Play(&heard);
    if (HasFatalFailure()) return;
    const bool clean = heard.missed == 0;
    EXPECT_EQ(heard.underruns, 0u) << "a buffer ran dry";
    if (!clean && attempt == 1) continue;
    const std::vector<uint64_t>& clicks = heard.clicks;
    const std::vector<uint64_t>& notes = heard.notes;
    ASSERT_EQ(clicks.size(), (size_t)beats);
    ASSERT_EQ(notes.size(), (size_t)beats);
    // The MIDI: every note-on the same distance from its click, to the
    // output's resolution, the last beat as the first (no drift). A missed
    // server cycle moves the audio by a period, which the MIDI follows.
    const double resolution = Resolution(heard.period) + heard.period * heard.missed;
    std::vector<int64_t> offset;
    for (int k = 0; k < beats; k++) offset.push_back((int64_t)notes[k] - (int64_t)clicks[k]);
    const auto [lo, hi] = std::minmax_element(offset.begin(), offset.end());
    EXPECT_LE((double)(*hi - *lo), resolution) << "note-on to click: " << *lo << " to " << *hi << " frames";
    EXPECT_LE(std::fabs((double)(offset.back() - offset.front())), resolution) << "drift";
    if (!clean) GTEST_SKIP() << "the server missed cycles in both runs: the frame-exact check needs a clean one";
    // The audio: click k at the first one's frame plus its song sample.
    for (int k = 1; k < beats; k++)
      EXPECT_EQ((int64_t)(clicks[k] - clicks[0]), (int64_t)(m_samples[k] - m_samples[0])) << "click " << k;
    break;
  }
}
