#include <gtest/gtest.h>

#include "AudLibrary.h"
#include "CAudMixer.h"
#include "TestEnv.h"

namespace {

// Opened with a track limit, the engine's mixers take at most two voices
// per track; without one, the 64 the voice entries hold.
TEST(MixerTrackLimit, VoicesAreCutToTwiceTheTrackLimit) {
  fmtest::ClearSettingsDir();
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 2147483647), 0);
  {
    CAudMixer mixer(2, 64, 1, 4096, 0);
    EXPECT_EQ(mixer.GetMaxVoices(), 64);
  }
  while (AudGetFileSys() || AudGetConfig()) AudClose();
  ASSERT_EQ(AudOpen("Sonadrive", FALSE, 3), 0);
  {
    CAudMixer mixer(2, 64, 1, 4096, 0);
    EXPECT_EQ(mixer.GetMaxVoices(), 6);
    EXPECT_EQ(mixer.Realloc(1, 4, 1, 4096), S_OK);
    EXPECT_EQ(mixer.GetMaxVoices(), 4);
  }
  while (AudGetFileSys() || AudGetConfig()) AudClose();
}

}  // namespace
