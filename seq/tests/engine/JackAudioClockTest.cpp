// A song on the audio clock through a real JACK server, 12 s of it (the
// two-minute run is a soak): a test client connected to the driver's JACK
// output and the MIDI output hears each click at the first one's frame plus
// the click's song sample, to the frame, and each note-on the same distance
// from its click, first beat to last. A beat an xrun the server reported
// moved is left out of the frame-exact check, and the output says so; a
// play with more such beats than a small share is played once more, and
// the test skips when that one is spoiled too. Skips when no server answers.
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
  PlayAndReport();
}
