// The program makes its screen fonts at start-up; the tests of controls that
// size themselves by them (spin controls, list lines) need them too.
#include <gtest/gtest.h>

#include "CBaseApp.h"

namespace {
class ScreenFonts : public ::testing::Environment {
public:
  void SetUp() override {
    CBaseApp app;
    app.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
  }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ScreenFonts);
}  // namespace
