// Two minutes of a song on the audio clock through a real JACK server: a
// click and a note at every beat, 240 beats. A test client connected to the
// driver's JACK output and the MIDI output hears click k at the first one's
// frame plus its song sample, to the frame, and each note-on the same
// distance from its click, first beat to last.
//
// Over two minutes on a shared machine the server may miss a cycle: where it
// reports an xrun, the beats around it are left out of the frame-exact check
// (the audio after it is measured from the first click heard after it), the
// output says how many, and more than a twentieth of the beats left out
// fails. Skips when no server answers.
#include <algorithm>
#include <cstdio>

#include "JackClockSyncSupport.h"

namespace {

class JackAudioClockSoak : public jacksync::JackAudioClockTest {};

}  // namespace

TEST_F(JackAudioClockSoak, TwoMinutesOfClicksAndNotesOnTheAudioClock) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "real time through the server: run in the optimised build";
#endif
  const int beats = 240;   // 2 minutes at 120 BPM
  MakeSong(beats);
  if (HasFatalFailure()) return;
  jacksync::CHeard heard;
  Play(&heard);
  if (HasFatalFailure()) return;
  EXPECT_EQ(heard.underruns, 0u) << "a buffer ran dry";
  const std::vector<uint64_t>& clicks = heard.clicks;
  const std::vector<uint64_t>& notes = heard.notes;
  ASSERT_FALSE(clicks.empty());
  EXPECT_LE(clicks.size(), (size_t)beats) << "a click heard that was not played";
  const int64_t beat = m_samples[1] - m_samples[0];
  const int64_t period = (int64_t)heard.period;
  // A beat is affected by an xrun the server reported between the previous
  // beat's click and its own (with a few periods either side: the report
  // comes on another thread, near the cycle missed).
  auto xrunBetween = [&](int64_t from, int64_t to) {
    for (uint64_t x : heard.xruns)
      if ((int64_t)x + 4 * period >= from && (int64_t)x <= to + 4 * period) return true;
    return false;
  };
  int skipped = 0, exact = 0, nearXrun = 0;
  int64_t anchor = (int64_t)clicks[0], prev = (int64_t)clicks[0] - beat;
  LONG anchorSample = m_samples[0];
  size_t ci = 0;
  std::vector<int64_t> offsets;   // note-on to click, beats not affected
  for (int k = 0; k < beats; k++) {
    const int64_t expect = anchor + (m_samples[k] - anchorSample);
    while (ci < clicks.size() && (int64_t)clicks[ci] < expect - beat / 2) ci++;
    const bool heardIt = ci < clicks.size() && std::llabs((int64_t)clicks[ci] - expect) < beat / 2;
    const int64_t c = heardIt ? (int64_t)clicks[ci++] : expect;
    const bool xrun = xrunBetween(prev, std::max(c, expect));
    if (heardIt && c == expect) {
      exact++;
    } else if (xrun) {
      // Left out: measured from the next click heard on.
      skipped++;
      if (heardIt) {
        anchor = c;
        anchorSample = m_samples[k];
      }
    } else if (!heardIt) {
      ADD_FAILURE() << "click " << k << " not heard";
    } else {
      ADD_FAILURE() << "click " << k << " " << c - expect << " frames from the first one's frame plus its song sample";
      // Measured from here on, so that one fault is told once.
      anchor = c;
      anchorSample = m_samples[k];
    }
    if (!heardIt) continue;
    prev = c;
    // A missed cycle may move a note-on by a period against its click: the
    // distance is measured on the beats away from any.
    if (xrun) {
      nearXrun++;
      continue;
    }
    auto n = std::lower_bound(notes.begin(), notes.end(), (uint64_t)(c - beat / 2));
    if (n == notes.end() || (int64_t)*n >= c + beat / 2) {
      ADD_FAILURE() << "no note-on near click " << k;
      continue;
    }
    offsets.push_back((int64_t)*n - c);
  }
  std::printf("[ JACK soak ] %d of %d beats frame-exact; %d left out of the frame-exact check for %zu xrun(s)"
              " the server reported (%u told to the engine)\n",
              exact, beats, skipped, heard.xruns.size(), heard.missed);
  EXPECT_LE(skipped, beats / 20) << "too many beats affected by xruns to tell";
  ASSERT_FALSE(offsets.empty());
  // The MIDI: every note-on the same distance from its click, to the
  // output's resolution, the last beat as the first (no drift).
  const double resolution = Resolution(heard.period);
  const auto [lo, hi] = std::minmax_element(offsets.begin(), offsets.end());
  std::printf("[ JACK soak ] note-on to click: %lld to %lld frames on %zu beats (%d beats near an xrun not measured)\n",
              (long long)*lo, (long long)*hi, offsets.size(), nearXrun);
  for (int64_t o : offsets) std::printf("%lld ", (long long)o);
  std::printf("\n");
  EXPECT_LE((double)(*hi - *lo), resolution) << "note-on to click: " << *lo << " to " << *hi << " frames";
  EXPECT_LE(std::fabs((double)(offsets.back() - offsets.front())), resolution) << "drift";
}
