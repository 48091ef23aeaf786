// Test support: every test program runs with its own settings folder, made
// fresh in a temporary directory at start and removed at exit, so that no test
// touches a home folder or sees another program's settings.
#pragma once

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

}  // namespace fmtest
