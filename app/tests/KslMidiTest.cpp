// sendMIDI through the engine to the capture device: every port and
// channel, the wheel's two data bytes, and system exclusive framed by the
// program or sent raw.
#include "EngineTestSupport.h"

#include "AfxMsgBox.h"
#include "Ksl.h"
#include "SeqEngine.h"
#include "UndoTestSupport.h"
#include "win32/Win32Ui.h"

namespace {

class KslMidiTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Two ports lead to the same capture device, so a message sent to every port is captured
    // twice.
    enginetest::SetOutPorts({"Fretmora Capture", "Fretmora Capture"});
    // MIDI opens also when the audio library is not built (2).
    int r = Open();
    ASSERT_TRUE(r == 0 || r == 2) << r;
    ASSERT_EQ(2, SeqGetMidiOutPortCount());
    // Throws away what opening the device sent, so each test starts with an empty capture.
    FmCaptureTake();
  }
  void TearDown() override {
    // The KSL settings outlive the test; raw mode left on would change how later tests send system
    // exclusive.
    KslGetSettings().nSendMidiRaw = 0;
    EngineTest::TearDown();
  }
  std::string Run(const char* program) {
    // Answers OK to an error box while it is in scope, so a failing program does not wait for a
    // user.
    CMessageBoxAnswer ok(IDOK);
    AfxClearMessageBoxLog();
    char reply[64];
    KslRunProgram(&m_doc, program, reply, sizeof reply);
    m_box = AfxMessageBoxLog().empty() ? "" : AfxMessageBoxLog().back().text;
    return reply;
  }
  undotest::CTestDoc m_doc;
  std::string m_box;
};

}  // namespace

TEST_F(KslMidiTest, ChannelMessagesGoToEveryPortAndChannel) {
  EXPECT_EQ("1 ", Run("(sendMIDI -1 -1 NOTE 60 100)"));
  std::vector<DWORD> got = Captured();
  ASSERT_EQ(32u, got.size());
  // The status byte is lowest, then the key, then the velocity. The channel runs fastest: entry 17
  // is channel 1 on the second port, status 0x91.
  for (int i = 0; i < 32; i++) EXPECT_EQ((DWORD)(0x90 + i % 16) | (60u << 8) | (100u << 16), got[(size_t)i]);
  EXPECT_EQ("1 ", Run("(sendMIDI 1 3 WHEEL -8192)"));
  // The wheel is stored from 0, so -8192 + 8192 = 0 leaves both data bytes zero beside status
  // 0xE3.
  EXPECT_EQ(std::vector<DWORD>{0xE3u}, Captured());
  EXPECT_EQ("1 ", Run("(sendMIDI 0 0 PATCH 5)"));
  EXPECT_EQ(std::vector<DWORD>{0x05C0u}, Captured());
  EXPECT_EQ("#ERROR#", Run("(sendMIDI 16 0 PATCH 5)"));
  EXPECT_EQ(0u, m_box.find("KSL Error 014:\n  Value out of range\n16"));
  EXPECT_EQ("#ERROR#", Run("(sendMIDI 0 0 NOTE 60)"));
  EXPECT_EQ("KSL Error 003:\n  Wrong number of arguments", m_box);
  EXPECT_EQ("#ERROR#", Run("(sendMIDI 0 0 17 1)"));
  EXPECT_EQ(0u, m_box.find("KSL Error 014:\n  Value out of range\nEvent.Kind"));
  // None of the three refused programs may have sent a message before failing.
  EXPECT_TRUE(Captured().empty());
}

TEST_F(KslMidiTest, SystemExclusiveIsFramedOnceOrSentRaw) {
  EXPECT_EQ("1 ", Run("(sendMIDI 0 -1 SYSX 240 1 2 247)"));
  std::vector<FmCapturedMidi> got = FmCaptureTake();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ((std::vector<BYTE>{0xF0, 0x01, 0x02, 0xF7}), got[0].sysex);
  // In framed mode 240 is allowed as the opening byte but not after data.
  EXPECT_EQ("#ERROR#", Run("(sendMIDI 0 -1 SYSX 1 240 2)"));
  EXPECT_EQ(0u, m_box.find("KSL Error 014:\n  Value out of range\n240"));
  EXPECT_TRUE(FmCaptureTake().empty());
  KslGetSettings().nSendMidiRaw = 1;
  EXPECT_EQ("1 ", Run("(sendMIDI -1 0 SYSX 240 65 247)"));
  got = FmCaptureTake();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ((std::vector<BYTE>{0xF0, 0x41, 0xF7}), got[1].sysex);
}
