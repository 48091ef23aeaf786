// Two minutes of a song on the audio clock through a real JACK server: a
// click and a note at every beat, 240 beats. A test client connected to the
// driver's JACK output and the MIDI output hears click k at the first one's
// frame plus its song sample, to the frame, and each note-on the same
// distance from its click, first beat to last.
//
// Over two minutes on a shared machine the server may miss a cycle: where it
// reports an xrun, a beat it moved is left out of the frame-exact check (the
// audio after it is measured from the first click heard after it) and the
// output says how many. A play with more than a twentieth of the beats left
// out is played once more, and the test skips when that one is spoiled too.
// Skips when no server answers.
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
  PlayAndReport();
}
