// Wave files the software synthesizer's tests compare: reading, note onsets,
// loudness per second, and fluidsynth's own rendering of a MIDI file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synthwave {

constexpr const char* kGm = "/usr/share/sounds/sf2/default-GM.sf2";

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
// fluidsynth -F of the file with the General MIDI SoundFont at 44100 Hz.
bool RenderWithFluidsynth(const std::string& smf, const std::string& wav);

}  // namespace synthwave
