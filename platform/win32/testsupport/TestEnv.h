// Test support: every test program runs with its own settings folder, made
// fresh in a temporary directory at start and removed at exit, so that no test
// touches a home folder or sees another program's settings.
#pragma once

#include <iostream>
#include <string>

namespace fmtest {

// The settings folder of this test program (FRETMORA_CONFIG_DIR).
const std::string& SettingsDir();

// A new, empty temporary folder, removed at exit.
std::string MakeTempDir(const char* tag = "t");

// Empties the settings folder (for tests that need a clean one).
void ClearSettingsDir();

// Whole-file helpers.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& data);

// Runs a command line made of the test's own fixed paths through the shell:
// its exit status (-1 when it did not exit) and, when asked, its output.
int RunCommand(const std::string& cmd, std::string* pOut);

// A CI run (the environment's CI is "true", as CI sets it).
bool InCi();
// A program by name on the PATH, or by absolute path, that can be run.
bool HaveProgram(const char* nameOrPath);
// A file (a SoundFont, say) that is there.
bool HaveFile(const char* path);
// A module the system's Python (/usr/bin/python3) imports.
bool HavePythonModule(const char* module);

}  // namespace fmtest

// The one way a test says it needs something the test install provides (a
// program, a SoundFont, a Python module, the JACK server of the test run):
// when `have` is false the test is skipped with `what` (the package to
// install; streamed, so it may be built with <<), except in a CI run, where
// it fails: every such tool comes from tools/deps.sh --test, and a missing
// install step must not pass as a skip. Returns from the test (or SetUp).
#define FM_NEED(have, what)                                                               \
  switch (0)                                                                              \
  case 0:                                                                                 \
  default:                                                                                \
    if (have) {                                                                           \
    } else if (::fmtest::InCi())                                                          \
      FAIL() << "missing in a CI run: " << what << " (tools/deps.sh --test installs it)"; \
    else                                                                                  \
      GTEST_SKIP() << "needs " << what << " (tools/deps.sh --test installs it)"

// The same for one part of a test that runs without it: true when `have`;
// else, in a CI run a failure (the test goes on), elsewhere a note that the
// part was left out and what to install.
#define FM_HAVE(have, what)                                                                           \
  ([&]() -> bool {                                                                                    \
    if (have) return true;                                                                            \
    if (::fmtest::InCi())                                                                             \
      ADD_FAILURE() << "missing in a CI run: " << what << " (tools/deps.sh --test installs it)";      \
    else                                                                                              \
      ::std::cout << "[   NOTE   ] a part of this test is left out: needs " << what                   \
                  << " (tools/deps.sh --test installs it)" << ::std::endl;                            \
    return false;                                                                                     \
  }())
