#include "CAudMidiOutPorts.h"
#include "CEvent.h"
#include "CInstrument.h"
#include "CMidiOutDev.h"
#include "EngineTestSupport.h"
#include "SeqAudioLink.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "win32/Win32Module.h"
#include "win32/Win32Registry.h"

using enginetest::EngineTest;
using enginetest::SetOutPorts;

namespace {

// The stand-in audio engine library of the tests and its controls.
struct FakeAudio {
  HMODULE h = LoadLibrary("FmTestAudio");
  template <class F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(h, name));
  }
  ~FakeAudio() {
    if (h) FreeLibrary(h);
  }
};

class AudioTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    SeqSetAudioLibraryName("FmTestAudio");
    ASSERT_NE(fake.h, nullptr) << "the stand-in audio library is built into the library folder";
  }
  void TearDown() override {
    EngineTest::TearDown();
    SeqSetAudioLibraryName(nullptr);
  }
  void SetStatus(int s) { fake.Fn<void (*)(int)>("FakeAudioSetStatus")(s); }
  int Count(const char* name) { return fake.Fn<int (*)()>(name)(); }
  FakeAudio fake;
};

}  // namespace

TEST_F(AudioTest, EachAudioStatusLeavesTheEngineOpenForMidi) {
  struct Case {
    int status, result;
  };
  const Case cases[] = {{0, 0}, {3, 0}, {9, 2}, {10, 3}, {12, 4}, {11, 5}, {1, 6}, {7, 6}};
  SetOutPorts({kMmCaptureName});
  for (const Case& c : cases) {
    SetStatus(c.status);
    int opens = Count("FakeAudioOpens"), closes = Count("FakeAudioCloses"), asked = Count("FakeAudioAdviseAsked");
    EXPECT_EQ(Open(), c.result) << c.status;
    EXPECT_TRUE(SeqIsOpen()) << "the engine stays open, whatever the audio status " << c.status;
    EXPECT_EQ(SeqGetMidiOutPortCount(), 1) << c.status;
    EXPECT_EQ(Count("FakeAudioOpens"), opens + 1);
    // The core advise object is taken only from an audio engine that opened
    // (with or without hardware).
    EXPECT_EQ(Count("FakeAudioAdviseAsked"), asked + (c.status == 0 || c.status == 3 ? 1 : 0)) << c.status;
    EXPECT_EQ(fake.Fn<IMidiOutPorts* (*)()>("FakeAudioPorts")(), CAudMidiOutPorts::Get());
    SeqClose();
    EXPECT_EQ(Count("FakeAudioCloses"), closes + 1) << "the close closes the audio engine";
  }
}

TEST_F(AudioTest, NegativePortsAreTheAudioOutputs) {
  SetOutPorts({kMmCaptureName});
  SetStatus(0);
  ASSERT_EQ(SeqOpen("/opt/drivers/FakeDriver.dll", 16, FALSE), SEQOPEN_OK);
  EXPECT_EQ(SeqGetAudioOutputCount(), 4);
  EXPECT_EQ(SeqPortToAudioOutput(-1), 3);
  EXPECT_EQ(SeqPortToAudioOutput(-4), 0);
  EXPECT_EQ(SeqPortToAudioOutput(-5), -1);
  EXPECT_EQ(SeqWrapAudioPort(5), -3);
  EXPECT_EQ(SeqGetOutputPortName(-1), "Fake Out 4");
  EXPECT_EQ(SeqGetOutputPortName(-4), "Fake Out 1");
  EXPECT_STREQ(CAudMidiOutPorts::Get()->GetName(-2), "Fake Out 3");

  // The audio instrument, named after the driver, with the audio engine's
  // controllers, on every audio output and channel.
  CInstrument* ins = SeqGetAudioInstrument();
  ASSERT_NE(ins, nullptr);
  EXPECT_STREQ(ins->GetName(), "FakeDriver");
  ASSERT_NE(ins->GetControllerNames(), nullptr);
  EXPECT_STREQ(ins->GetControllerNames()->GetOwnName(40), "Fader 1");
  EXPECT_STREQ(ins->GetControllerNames()->GetOwnName(41), "Fader 2");
  for (int port = -1; port >= -4; --port)
    for (int ch = -1; ch <= 15; ++ch) EXPECT_EQ(SeqGetInstrument(port, ch), ins) << port << " " << ch;
  EXPECT_NE(SeqGetInstrument(0, 0), ins);

  // Controllers to an audio output: the channel argument, but the event's
  // own for 91 and 94.
  const int* last = fake.Fn<const int* (*)()>("FakeAudioLastController")();
  CEvent cc;
  cc.Init(CEvent::Control | 2, 0);
  cc.SetCtrlNum(7);
  cc.SetCtrlValue(99);
  SeqSendEvent(-1, 5, cc, 0, 0);
  EXPECT_EQ(last[0], 3);
  EXPECT_EQ(last[1], 5);
  EXPECT_EQ(last[2], 7);
  EXPECT_EQ(last[3], 99);
  cc.SetCtrlNum(91);
  SeqSendEvent(-4, 5, cc, 0, 0);
  EXPECT_EQ(last[0], 0);
  EXPECT_EQ(last[1], 2);
  EXPECT_EQ(last[2], 91);
  cc.SetCtrlNum(10);
  SeqSendEvent(-2, -1, cc, 0, 0);
  EXPECT_EQ(last[1], 2);
  // Other kinds do nothing on an audio output, and nothing reaches MIDI.
  CEvent note;
  note.Init(CEvent::Note, 0);
  Captured();
  SeqSendEvent(-1, -1, note, 0, 0);
  EXPECT_TRUE(Captured().empty());
  SeqClose();
  EXPECT_EQ(SeqGetAudioOutputCount(), 0);
}

// The real audio engine library with the virtual wave-device driver.
TEST_F(EngineTest, TheAudioEngineOpensWithTheVirtualDriver) {
  SetOutPorts({kMmCaptureName});
  ASSERT_EQ(Open(), SEQOPEN_OK);
  EXPECT_TRUE(SeqAudioIsLinked());
  EXPECT_NE(GetModuleHandle("Sonadrive"), nullptr) << "the driver is loaded from the library folder";
  SeqClose();
  EXPECT_EQ(GetModuleHandle("Sonadrive"), nullptr);

  // A driver without hardware leaves the engine open, as with hardware.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Tarvelin Music Software\\Sonadrive", &key), ERROR_SUCCESS);
  DWORD on = 1;
  RegSetValueEx(key, "NoHardware", 0, REG_DWORD, (const BYTE*)&on, sizeof on);
  RegCloseKey(key);
  EXPECT_EQ(Open(), SEQOPEN_OK);
  SeqClose();
  // A driver name that is not in the library folder is a missing audio library.
  EXPECT_EQ(SeqOpen("/opt/drivers/FakeDriver.dll", 16, FALSE), SEQOPEN_NO_AUDIO_LIBRARY);
  SeqClose();
}
