// A fixture for tests that open the engine with the real timing core: a
// clean VNXSEQ.INI, the capture device emptied, and the engine closed after.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SeqEngineOpen.h"
#include "mme/MmDevices.h"
#include "TestEnv.h"
#include "win32/Win32Profile.h"

namespace enginetest {

// Threads of this process (tasks under /proc/self/task).
inline int ProcessThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') n++;
    closedir(d);
  }
  return n;
}

// The thread count once threads that have finished their work are gone (a
// thread leaves the task list a moment after it returns).
inline int SettledThreadCount(int atMost) {
  int n = ProcessThreadCount();
  for (int i = 0; i < 400 && n > atMost; i++) {
    usleep(5000);
    n = ProcessThreadCount();
  }
  return n;
}

// The thread count once it has stayed the same for 50 ms.
inline int StableThreadCount() {
  int n = ProcessThreadCount(), same = 0;
  for (int i = 0; i < 200 && same < 5; i++) {
    usleep(10000);
    int m = ProcessThreadCount();
    same = m == n ? same + 1 : 0;
    n = m;
  }
  return n;
}

inline void SetIni(const char* section, const char* key, const char* value) {
  WritePrivateProfileString(section, key, value, "VNXSEQ.INI");
}

inline void SetOutPorts(const std::vector<std::string>& names) {
  SetIni("MIDI Output Devices", nullptr, nullptr);
  for (size_t i = 0; i < names.size(); i++) SetIni("MIDI Output Devices", std::to_string(i).c_str(), names[i].c_str());
  SetIni("MIDI Output Devices", "MaxOutPort", std::to_string((int)names.size() - 1).c_str());
}

// With a JACK server running, the wave-device driver's rate becomes the
// server's: its JACK wave devices open at that rate only, and another would
// stop the open at the driver's "Unsupported Audio Format" dialog.
inline void MatchDriverRateToJack() {
  const DWORD rates[] = {11025, 22050, 44100, 48000, 96000};
  DWORD rate = FmJackSampleRate();
  for (int i = 0; i < 5; i++)
    if (rates[i] == rate) WritePrivateProfileString("Wave", "Fs", std::to_string(i).c_str(), "Sonadrive.INI");
}

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    SeqClose();
    fmtest::ClearSettingsDir();
    FmCaptureTake();
  }
  void TearDown() override { SeqClose(); }

  // Opens with the virtual wave-device driver; the result as SeqOpen gave it.
  int Open() { return SeqOpen("Sonadrive", 16, FALSE); }

  // What reached the capture device since the last call, short messages only.
  static std::vector<DWORD> Captured() {
    std::vector<DWORD> out;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (m.msg) out.push_back(m.msg);
    return out;
  }
};

// One second of 8-bit mono silence at 8000 frames a second, as the bytes of
// a wave file: what the media command tests play on ALSA's null device.
inline std::string SilentWave() {
  std::string wav = "RIFF";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) wav.push_back((char)(v >> (8 * i)));
  };
  u32(36 + 8000);
  wav += "WAVEfmt ";
  u32(16);
  wav += std::string("\x01\x00\x01\x00", 4);
  u32(8000);
  u32(8000);
  wav += std::string("\x01\x00\x08\x00", 4);
  wav += "data";
  u32(8000);
  wav.append(8000, '\x80');
  return wav;
}

}  // namespace enginetest
