// The control sources: input devices ticked by name under
// "Console View"\"RemoteSources"; none by default, unknown names and
// messages without a device never count.
#include <gtest/gtest.h>

#include "CRegKey.h"
#include "RemoteSources.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"

namespace {

class RemoteSources : public ::testing::Test {
protected:
  void SetUp() override { fmtest::ClearSettingsDir(); }
  void TearDown() override {
    fmtest::ClearSettingsDir();
    RefreshRemoteSources();
  }
};

TEST_F(RemoteSources, OnlyTickedDevicesAreSourcesAndTheNamesAreKept) {
  const int loop = FmMidiFindInDevice(kMmLoopbackName);
  ASSERT_GE(loop, 0);
  RefreshRemoteSources();
  EXPECT_TRUE(GetRemoteSourceNames().empty());   // none by default
  EXPECT_FALSE(IsRemoteSource(loop));

  SetRemoteSourceNames({"", kMmLoopbackName, "No Such Keyboard", kMmLoopbackName});
  EXPECT_EQ(GetRemoteSourceNames(), (std::vector<std::string>{kMmLoopbackName, "No Such Keyboard"}));
  EXPECT_TRUE(IsRemoteSource(loop));
  std::vector<std::string> devices = GetMidiInputDeviceNames();
  for (int id = 0; id < (int)devices.size(); id++) {
    if (id == loop) continue;
    EXPECT_FALSE(IsRemoteSource(id)) << devices[id];
  }
  for (int id : {-1, -100, 64, 1000}) {
    EXPECT_FALSE(IsRemoteSource(id)) << id;
  }

  // The names are read again from where they are kept.
  {
    CRegKey key("Console View", FALSE, REGHIVE_CURRENT_USER);
    std::string text;
    key.GetStringCS("RemoteSources", "", text);
    EXPECT_EQ(text, std::string(kMmLoopbackName) + "\nNo Such Keyboard");
  }
  SetRemoteSourceNames({});
  EXPECT_FALSE(IsRemoteSource(loop));
}

}  // namespace
