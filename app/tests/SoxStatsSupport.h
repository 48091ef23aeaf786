// sox's "stats" of 16-bit mono samples at 44.1 kHz: one figure by its label
// ("Pk lev dB", "RMS lev dB"), measured by an audio tool of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestEnv.h"

namespace soxtest {

// One figure of sox's stats over what the arguments name (a file with its
// format options), through the effects given before "stats".
inline double StatOf(const std::string& input, const char* label, const std::string& effects = "") {
  std::string out;
  EXPECT_EQ(fmtest::RunCommand("sox " + input + " -n " + effects + " stats 2>&1", &out), 0);
  const size_t at = out.find(label);
  EXPECT_NE(at, std::string::npos) << out;
  return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + std::strlen(label));
}

template <class Sample>
double Stat(const std::vector<Sample>& v, const std::string& dir, const char* label) {
  const std::string path = dir + "/stats.raw";
  std::string bytes;
  for (Sample s : v) {
    const int x = (int)s;
    bytes.push_back((char)(x & 0xFF));
    bytes.push_back((char)((x >> 8) & 0xFF));
  }
  EXPECT_TRUE(fmtest::WriteFile(path, bytes));
  return StatOf("-t raw -r 44100 -e signed -b 16 -c 1 " + path, label);
}

}  // namespace soxtest
