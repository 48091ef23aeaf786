// Wave files the software synthesizer's tests compare: reading, note onsets,
// loudness per second, and fluidsynth's own rendering of a MIDI file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synthwave {

// The system's default General MIDI SoundFont: a link that points at
// whichever GM SoundFont package the machine has (FluidR3 on many desktops).
// The program uses it; a test that renders never does.
constexpr const char* kGm = "/usr/share/sounds/sf2/default-GM.sf2";
// The one SoundFont every rendering test names (package timgm6mb-soundfont,
// installed by tools/deps.sh --test): levels and release tails the tests
// measure belong to this file, whatever the default link points at.
constexpr const char* kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kTestSoundFontPackage = "timgm6mb-soundfont";

bool Exists(const char* path);

struct Wave {
  int rate = 0;
  std::vector<float> mono;   // the channels averaged
};

Wave ReadWave(const std::string& path);
// Onsets in ms from the start: a 1 ms frame whose energy is many times that
// of the 20 ms before it (and clearly above silence); at most one in 50 ms.
std::vector<double> Onsets(const Wave& w);
// RMS in dB of each whole second from startMs on.
std::vector<double> RmsPerSecond(const Wave& w, double startMs);
// A short MIDI message at a time in ms.
struct Timed {
  uint32_t ms;
  uint32_t msg;
};
// A one-track Standard MIDI File of the messages (in time order) at 120 BPM
// and 500 ticks a quarter: one tick is one millisecond.
bool WriteSmf(const std::vector<Timed>& msgs, const std::string& path);
// fluidsynth -F of the file with the tests' SoundFont at 44100 Hz.
bool RenderWithFluidsynth(const std::string& smf, const std::string& wav);

}  // namespace synthwave
