// System-exclusive input set up when the engine opens: a dump sent to the
// loopback arrives whole in the core's input queue.
#include <chrono>
#include <thread>

#include "CMidiOutDev.h"
#include "EngineTestSupport.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqEngineOpen.h"
#include "SeqOptions.h"
#include "SeqPorts.h"
#include "SeqSysxInput.h"
#include "mme/MmDevices.h"
#include "win32/Win32Profile.h"

namespace {
class SysxInputTest : public enginetest::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::SetOutPorts({kMmLoopbackName});
    enginetest::SetIni("MIDI Input Devices", "0", kMmLoopbackName);
    enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
    enginetest::SetIni("Options", "SendLocalOff", "0");
  }
  // Sends the bytes to port 0 (the loopback) and waits up to 2 s for a
  // message in the input queue.
  std::vector<BYTE> SendAndPoll(const std::vector<BYTE>& dump) {
    CMidiOutDev* out = SeqGetMidiOutPort(0);
    if (!out || !SeqGetCore()) return {};
    SeqGetCore()->SendSysx(out->GetHandle(), dump.data(), (DWORD)dump.size());
    BYTE buf[256];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
      if (WORD n = SeqPollSysxInput(buf, sizeof buf)) return std::vector<BYTE>(buf, buf + n);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {};
  }
};

const std::vector<BYTE> kDump = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
}  // namespace

TEST_F(SysxInputTest, OpenSetsUpInputAndADumpArrivesWhole) {
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_TRUE(SeqIsSysxInputOpen());
  EXPECT_EQ(SendAndPoll(kDump), kDump);
  // Rebuilding the input ports closes and reopens the queue around the change.
  SeqRebuildMidiInPorts();
  EXPECT_FALSE(SeqIsSysxInputOpen()) << "no input port is left";
  SeqClose();
  EXPECT_FALSE(SeqIsSysxInputOpen());
}

TEST_F(SysxInputTest, OptionsDecideAndChangesAreWritten) {
  enginetest::SetIni("Options", "SysxRecordEnabled", "0");
  enginetest::SetIni("Options", "SysxRecordBuffers", "1");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_FALSE(SeqIsSysxInputOpen());
  EXPECT_EQ(SeqGetSysxRecordBuffers(), 2) << "at least 2 buffers";
  EXPECT_TRUE(SendAndPoll(kDump).empty());
  SeqSetSysxRecordEnabled(TRUE);
  EXPECT_TRUE(SeqIsSysxInputOpen());
  EXPECT_EQ(SeqGetOptionInt("SysxRecordEnabled", -1), 1);
  SeqSetSysxRecordBuffers(1);
  EXPECT_EQ(SeqGetSysxRecordBuffers(), 2);
  SeqSetSysxRecordBuffers(16);
  EXPECT_EQ(SeqGetOptionInt("SysxRecordBuffers", -1), 16);
  EXPECT_TRUE(SeqIsSysxInputOpen());
  EXPECT_EQ(SendAndPoll(kDump), kDump);
  // A count past the engine's limit opens the limit, never a queue of that size.
  SeqSetSysxRecordBuffers(2147483647);
  EXPECT_EQ(SeqGetSysxRecordBuffers(), SEQ_SYSX_MAX_BUFFERS);
  EXPECT_EQ(SeqGetOptionInt("SysxRecordBuffers", -1), SEQ_SYSX_MAX_BUFFERS);
  EXPECT_TRUE(SeqIsSysxInputOpen());
  EXPECT_EQ(SendAndPoll(kDump), kDump);
}

TEST_F(SysxInputTest, AStoredCountPastTheLimitOpensTheLimit) {
  enginetest::SetIni("Options", "SysxRecordBuffers", "2147483647");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_EQ(SeqGetSysxRecordBuffers(), SEQ_SYSX_MAX_BUFFERS);
  EXPECT_TRUE(SeqIsSysxInputOpen());
  EXPECT_EQ(SendAndPoll(kDump), kDump);
}
