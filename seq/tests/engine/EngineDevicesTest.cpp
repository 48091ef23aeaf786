#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "CEvent.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "EngineTestSupport.h"
#include "ISeqCore.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "SeqThreads.h"

using enginetest::EngineTest;
using enginetest::SetIni;
using enginetest::SetOutPorts;

namespace {

std::mutex g_inLock;
std::vector<DWORD> g_in;
std::vector<int> g_inDevices;

// Reads the core's input ring as the input processing will.
void TakeInput(SeqInputRing* ring) {
  std::lock_guard<std::mutex> g(g_inLock);
  while (ring->wRead != ring->wWrite) {
    const SeqInputEntry& e = ring->entries[ring->wRead % SEQ_INPUT_ENTRIES];
    if (SeqInputKind(e.dwMsg) == 0) {
      g_in.push_back(SeqInputShortMsg(e.dwMsg));
      g_inDevices.push_back(SeqInputDevice(e.dwMsg));
    }
    ring->wRead = (WORD)((ring->wRead + 1) % SEQ_INPUT_ENTRIES);
  }
}

bool WaitForInput(size_t n) {
  for (int i = 0; i < 400; i++) {
    {
      std::lock_guard<std::mutex> g(g_inLock);
      if (g_in.size() >= n) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

CEvent Note(int key, int vel) {
  CEvent e;
  e.Init(CEvent::Note, 0);
  e.SetKey(key);
  e.SetVelocity(vel);
  return e;
}

class DevicesTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::MatchDriverRateToJack();
    std::lock_guard<std::mutex> g(g_inLock);
    g_in.clear();
    g_inDevices.clear();
    SeqSetInputProc(TakeInput);
  }
  // Input reaches the ring through a clock source, as the transport sets one.
  // The engine's open installs its own input processing: the test's comes after.
  static void TakeInputFromCore() {
    SeqSetInputProc(TakeInput);
    SeqSyncSettings sync = {30, 0, 0, 0};
    ASSERT_TRUE(SeqGetCore()->SelectSyncSource(0, &sync));
    SeqGetCore()->EnableInput(TRUE);
    SeqResumeInputThread();
  }
  void TearDown() override {
    EngineTest::TearDown();
    SeqSetInputProc(nullptr);
  }
};

}  // namespace

// Without ALSA or JACK the virtual devices are the ports: the loopback
// carries what the engine sends back to the engine's own input.
TEST_F(DevicesTest, LoopbackCarriesEventsFromOutputPortToInputPort) {
  SetOutPorts({kMmLoopbackName});
  SetIni("MIDI Input Devices", "0", kMmLoopbackName);
  SetIni("MIDI Input Devices", "MaxInPort", "0");
  SetIni("Options", "SendLocalOff", "0");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  ASSERT_EQ(SeqGetMidiInPortCount(), 1);
  TakeInputFromCore();
  SeqSendEvent(0, -1, Note(64, 90), 0, 0);
  ASSERT_TRUE(WaitForInput(1));
  std::lock_guard<std::mutex> g(g_inLock);
  EXPECT_EQ(g_in[0], 0x5A4090u);
  EXPECT_EQ(g_inDevices[0], (int)SeqGetMidiInPort(0)->GetDeviceId());
}

// Needs a running JACK server (the test run starts one with the dummy driver).
TEST_F(DevicesTest, JackPortsAppearAndCarryTheMessages) {
  FM_NEED(FmJackSampleRate(), "a JACK server (jackd2; tools/test.sh starts one)");
  SetOutPorts({"JACK MIDI Out"});
  SetIni("MIDI Input Devices", "0", "JACK MIDI In");
  SetIni("MIDI Input Devices", "MaxInPort", "0");
  SetIni("Options", "SendLocalOff", "0");
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  ASSERT_EQ(SeqGetMidiOutPortCount(), 1);
  ASSERT_EQ(SeqGetMidiInPortCount(), 1);
  UINT outId = SeqGetMidiOutPort(0)->GetDeviceId();
  UINT inId = SeqGetMidiInPort(0)->GetDeviceId();
  std::string outPort = FmJackOutPortName(outId), inPort = FmJackInPortName(inId);
  ASSERT_FALSE(outPort.empty()) << "the engine's output port is a JACK port";
  ASSERT_FALSE(inPort.empty());
  ASSERT_TRUE(FmJackConnect(outPort, inPort));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  FmJackTakeOutFrames(outId);
  TakeInputFromCore();
  SeqSendEvent(0, 3, Note(60, 100), 0, 0);
  SeqSendMidiMsg3(0, 0xB3, 7, 99);
  ASSERT_TRUE(WaitForInput(2));
  EXPECT_EQ(FmJackTakeOutFrames(outId).size(), 2u);
  std::lock_guard<std::mutex> g(g_inLock);
  EXPECT_EQ(g_in[0], 0x643C93u);
  EXPECT_EQ(g_in[1], 0x6307B3u);
}

// Needs the kernel's ALSA sequencer; machines without a sound card have none.
TEST_F(DevicesTest, AlsaSequencerClientOffersItsPorts) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0) GTEST_SKIP() << "no ALSA sequencer";
  ASSERT_NE(Open(), SEQOPEN_FAILED);
  EXPECT_TRUE(SeqFindMidiOutDevice("ALSA Sequencer Out"));
  EXPECT_TRUE(SeqFindMidiInDevice("ALSA Sequencer In"));
  EXPECT_EQ(SeqGetOutputPortName(0), "ALSA Sequencer Out");
}

#include "TestEnv.h"
#include "afx/AfxMsgBox.h"
#include "afx/CDialog.h"

namespace {
using FirstStartTest = EngineTest;
}  // namespace

// The first start with a JACK server up (a fresh settings folder): the driver
// takes the server's rate, so the JACK wave devices are no unsupported ones:
// no "Unsupported Audio Format", no notice.
TEST_F(FirstStartTest, TheDriverTakesTheJackServersRateWithoutADialog) {
  const DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  const DWORD rates[] = {11025, 22050, 44100, 48000, 96000};
  int want = -1;
  for (int i = 0; i < 5; i++)
    if (rates[i] == rate) want = i;
  if (want < 0) GTEST_SKIP() << "the server runs at a rate the driver has not";
  int dialogs = 0;
  CDialog::SetModalHook([&](CDialog* d) {
    ++dialogs;
    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
  });
  AfxClearMessageBoxLog();
  const int opened = Open();
  CDialog::SetModalHook(nullptr);
  ASSERT_NE(opened, SEQOPEN_FAILED);
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(AfxMessageBoxLog().empty()) << AfxMessageBoxLog().front().text;
  EXPECT_EQ(GetPrivateProfileInt("Wave", "Fs", -1, "Sonadrive.INI"), (UINT)want);
}
