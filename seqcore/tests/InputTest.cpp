#include <atomic>
#include <thread>

#include "CoreFixture.h"
#include "afx/Afx.h"

namespace {

// Input through the loopback cable: the test plays the keyboard on its output
// end, the core listens on its input end.
class Input : public CoreFixture {
protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ASSERT_EQ(midiOutOpen(&m_keys, (UINT)FmMidiFindOutDevice(kMmLoopbackName), 0, 0, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(m_core->OpenMidiIn(&m_in, (UINT)FmMidiFindInDevice(kMmLoopbackName)), MMSYSERR_NOERROR);
    ASSERT_EQ(m_core->StartMidiIn(m_in), MMSYSERR_NOERROR);
    m_core->SetEcho(0, nullptr, -1, 0, 0, nullptr, -1);
  }
  void TearDown() override {
    if (m_core) {
      m_core->ResetSysxInput(m_in);
      m_core->CloseSysxInput();
      m_core->CloseSysxOutput();
      m_core->CloseMidiIn(m_in);
    }
    midiOutClose(m_keys);
    CoreFixture::TearDown();
  }
  void Play(DWORD msg) { midiOutShortMsg(m_keys, msg); }
  void PlaySysex(BYTE* data, DWORD length) {
    MIDIHDR h = {};
    h.lpData = (LPSTR)data;
    h.dwBufferLength = length;
    midiOutPrepareHeader(m_keys, &h, sizeof(h));
    ASSERT_EQ(midiOutLongMsg(m_keys, &h, sizeof(h)), MMSYSERR_NOERROR);
    midiOutUnprepareHeader(m_keys, &h, sizeof(h));
  }
  // The entries' messages and kinds, without their devices.
  std::vector<DWORD> RingMessages(std::vector<int>* devices = nullptr) {
    std::vector<DWORD> out;
    for (auto& e : Ring()) {
      out.push_back(e.dwMsg & (SEQIN_KIND_MASK | 0x00FFFFFF));
      if (devices) devices->push_back(SeqInputDevice(e.dwMsg));
    }
    return out;
  }
  static int LoopbackId() { return FmMidiFindInDevice(kMmLoopbackName); }

  HMIDIOUT m_keys = nullptr;
  HMIDIIN m_in = nullptr;
};

TEST_F(Input, DevicesAndActivity) {
  HMIDIIN other;
  EXPECT_EQ(m_core->OpenMidiIn(&other, 32), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(m_core->OpenMidiIn(&other, (UINT)FmMidiFindInDevice(kMmLoopbackName)), MMSYSERR_ALLOCATED);
  UINT id = 99;
  EXPECT_EQ(m_core->GetMidiInId(m_in, &id), MMSYSERR_NOERROR);
  EXPECT_EQ(id, (UINT)FmMidiFindInDevice(kMmLoopbackName));
  Run(100);
  EXPECT_EQ(m_core->GetMidiActivity(50), 0);
  Play(0xFE);   // active sensing: no activity
  EXPECT_EQ(m_core->GetMidiActivity(50), 0);
  Play(0x403C90);
  EXPECT_EQ(m_core->GetMidiActivity(50), 1);
  m_core->SendShortMsg(m_cap, 0x403C90);
  EXPECT_EQ(m_core->GetMidiActivity(50), 3);
  Run(60);
  EXPECT_EQ(m_core->GetMidiActivity(50), 0);
  m_core->SendShortMsgData1(m_cap, 0x7F0090, 0x3E);
  m_core->SendShortMsgBytes(m_cap, 0x12000080, 0x3E, 0x10);
  auto all = Take();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].msg, 0x7F3E90u);
  EXPECT_EQ(all[2].msg, 0x12103E80u);   // the top byte of the status value passes unchanged
}

TEST_F(Input, RingEntriesCarryTheSongTimeOfTheirArrival) {
  StartInternal();
  Run(1000);   // 240 ticks
  Play(0x643C90);
  Run(500);
  Play(0x003C80);
  Run(4);
  auto ring = Ring();
  ASSERT_EQ(ring.size(), 2u);
  EXPECT_EQ(SeqInputShortMsg(ring[0].dwMsg), 0x643C90u);
  EXPECT_NEAR(ring[0].lTime, 240, 2);
  EXPECT_EQ(SeqInputShortMsg(ring[1].dwMsg), 0x003C80u);
  // Each entry names the input device the message came from.
  EXPECT_EQ(SeqInputKind(ring[0].dwMsg), 0u);
  EXPECT_EQ(SeqInputDevice(ring[0].dwMsg), LoopbackId());
  EXPECT_EQ(SeqInputDevice(ring[1].dwMsg), LoopbackId());
  EXPECT_NEAR(ring[1].lTime, 360, 2);
  EXPECT_EQ(WaitForSingleObject(m_input, 0), WAIT_OBJECT_0);
}

TEST_F(Input, NothingReachesTheRingWhileStoppedUnlessEnabled) {
  SeqSyncSettings s = {25, 0, 0, 0x20};
  ASSERT_TRUE(m_core->SelectSyncSource(0, &s));
  Play(0x643C90);
  Run(4);
  EXPECT_TRUE(Ring().empty());
  m_core->EnableInput(1);
  Play(0x643D90);
  Run(4);
  auto ring = Ring();
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].lTime, 0);   // not running: no ticks pass
}

TEST_F(Input, FilterAndEcho) {
  StartInternal();
  // Echo to the capture device on channel 5, an octave up, velocity +10.
  m_core->SetEcho(1, m_cap, 5, 12, 10, nullptr, 3);
  Play(0x643C90);   // note-on: echoed transposed, recorded as played
  Play(0x203CA0);   // key aftertouch: echoed, not recorded (default kinds 91)
  Play(0x643C93);   // the excluded channel: recorded, not echoed
  Run(4);
  auto all = Take();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, 0x6E4895u);
  EXPECT_EQ(all[1].msg, 0x2048A5u);
  EXPECT_EQ(RingMessages(), (std::vector<DWORD>{0x643C90, 0x643C93}));

  m_core->SetInputFilter(0x7F, 0x0001);   // every kind, channel 0 only
  Play(0x203CA0);
  Play(0x643C91);
  Run(4);
  EXPECT_EQ(RingMessages(), (std::vector<DWORD>{0x203CA0}));
  Take();

  // The local-on port on the same channel is not doubled.
  m_core->SetEcho(1, m_cap, -1, 0, 0, m_cap, -1);
  Play(0x643C90);
  Run(4);
  EXPECT_TRUE(Take().empty());
  m_core->SetEcho(0, m_cap, -1, 0, 0, nullptr, -1);   // mode 0: off
  Play(0x643C90);
  Run(4);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Input, RemoteControlTriggerKeyAndController) {
  StartInternal();
  m_core->SetEcho(1, m_cap, -1, 0, 0, nullptr, -1);
  m_core->SetRemoteControl(nullptr, 0x8000, 60);
  Play(0x643C90);   // the trigger: held, swallowed
  Play(0x644090);   // while held: posted, neither recorded nor echoed
  Play(0x003C90);   // trigger released
  Play(0x644090);   // recorded, the last note
  Run(4);
  EXPECT_EQ(RingMessages(), (std::vector<DWORD>{0x644090}));
  EXPECT_EQ(Take().size(), 1u);
  int key = 0;
  EXPECT_TRUE(m_core->GetLastNote(&key));
  EXPECT_EQ(key, 0x40);
  EXPECT_FALSE(m_core->GetLastNote(&key));

  m_core->SetRemoteControl(nullptr, 0x8000, 128 + 64);   // the sustain pedal
  Play(0x7F40B0);
  Play(0x643E90);
  Play(0x0040B0);
  Run(4);
  EXPECT_TRUE(RingMessages().empty());
  m_core->ClearRemoteControl();
  Play(0x7F40B0);
  Run(4);
  EXPECT_EQ(RingMessages(), (std::vector<DWORD>{0x7F40B0}));
}

TEST_F(Input, FullQueuesDropNewMessagesAndCountThem) {
  StartInternal();
  // The raw queue holds 1023 messages between two timer periods.
  for (int i = 0; i < 1100; ++i) Play(0x400090 | ((DWORD)(i % 128) << 8));
  EXPECT_EQ(m_core->GetInputDropCount(SEQDROP_RAW_QUEUE), 77u);
  Run(2);
  auto first = Ring();
  ASSERT_EQ(first.size(), 1023u);
  for (int i = 0; i < 1023; ++i) ASSERT_EQ(SeqInputShortMsg(first[i].dwMsg), 0x400090u | ((DWORD)(i % 128) << 8)) << i;

  // The input ring holds 4095 unread entries; later ones are dropped and
  // what is queued stays intact.
  for (int batch = 0; batch < 5; ++batch) {
    for (int i = 0; i < 1000; ++i) Play(0x500090 | ((DWORD)((batch * 1000 + i) % 128) << 8));
    Run(2);
  }
  EXPECT_EQ(m_core->GetInputDropCount(SEQDROP_INPUT_RING), 905u);
  auto ring = Ring();
  ASSERT_EQ(ring.size(), 4095u);
  for (int i = 0; i < 4095; ++i) ASSERT_EQ(SeqInputShortMsg(ring[i].dwMsg), 0x500090u | ((DWORD)(i % 128) << 8)) << i;
  Play(0x643C90);
  Run(2);
  EXPECT_EQ(RingMessages(), (std::vector<DWORD>{0x643C90}));
}

TEST_F(Input, SysexSentAndReceivedInPackets) {
  StartInternal();
  ASSERT_TRUE(m_core->OpenSysxInput(4));
  EXPECT_FALSE(m_core->OpenSysxInput(4));
  EXPECT_EQ(m_core->AddSysxInputBuffers(4, m_in, 16), 4);
  EXPECT_TRUE(m_core->IsSysxInputEmpty());
  // Twenty bytes arrive in two packets of 16 and 4.
  BYTE msg[20] = {0xF0, 0x43, 0x10, 0x4C};
  for (int i = 4; i < 19; ++i) msg[i] = (BYTE)i;
  msg[19] = 0xF7;
  PlaySysex(msg, sizeof(msg));
  Run(4);
  std::vector<int> devices;
  EXPECT_EQ(RingMessages(&devices), (std::vector<DWORD>{SEQIN_SYSEX, SEQIN_SYSEX}));
  EXPECT_EQ(devices, (std::vector<int>{LoopbackId(), LoopbackId()}));   // the marks name their device
  BYTE got[16];
  WORD len = 0;
  ASSERT_TRUE(m_core->GetSysxInput(got, &len, 1));
  ASSERT_EQ(len, 16);
  EXPECT_EQ(std::vector<BYTE>(got, got + 16), std::vector<BYTE>(msg, msg + 16));
  ASSERT_TRUE(m_core->GetSysxInput(got, &len, 0));
  ASSERT_EQ(len, 4);
  EXPECT_EQ(std::vector<BYTE>(got, got + 4), std::vector<BYTE>(msg + 16, msg + 20));
  EXPECT_FALSE(m_core->GetSysxInput(got, &len, 1));
  EXPECT_EQ(len, 0);

  // Sending: the data arrives whole and the call reports it.
  EXPECT_TRUE(m_core->SendSysx(m_cap, msg, sizeof(msg)));
  auto all = Take();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].sysex, std::vector<BYTE>(msg, msg + sizeof(msg)));
}

TEST_F(Input, SysexWithoutRoomIsDroppedWithoutAMark) {
  StartInternal();
  auto send = [&](BYTE id) {
    BYTE msg[] = {0xF0, 0x41, id, 0xF7};
    PlaySysex(msg, sizeof(msg));
  };
  // A ring for one buffer per port takes back at most two buffers: no more
  // are put on the device, so a filled buffer always finds room.
  ASSERT_TRUE(m_core->OpenSysxInput(1));
  EXPECT_EQ(m_core->AddSysxInputBuffers(4, m_in, 16), 2);
  // With the ring gone, a filled buffer has nowhere to go: it is dropped and
  // counted, and no mark tells the engine of data that is not there.
  m_core->CloseSysxInput();
  send(1);
  Run(4);
  EXPECT_EQ(m_core->GetInputDropCount(SEQDROP_SYSEX_RING), 1u);
  EXPECT_TRUE(RingMessages().empty());
  // The next message, in the buffer still on the device, comes with its mark.
  ASSERT_TRUE(m_core->OpenSysxInput(1));
  send(2);
  Run(4);
  EXPECT_EQ(RingMessages(), (std::vector<DWORD>{SEQIN_SYSEX}));
  BYTE got[16];
  WORD len = 0;
  ASSERT_TRUE(m_core->GetSysxInput(got, &len, 0));
  ASSERT_EQ(len, 4);
  EXPECT_EQ(got[2], 2);
  EXPECT_EQ(m_core->GetInputDropCount(SEQDROP_SYSEX_RING), 1u);
}

TEST_F(Input, UniversalSysexIsEchoedButNotRecorded) {
  StartInternal();
  ASSERT_TRUE(m_core->OpenSysxInput(2));
  ASSERT_EQ(m_core->AddSysxInputBuffers(2, m_in, 32), 2);
  ASSERT_TRUE(m_core->OpenSysxOutput(1, 2));
  ASSERT_EQ(m_core->AddSysxOutputBuffers(2, m_cap, 32), 2);
  m_core->SetEcho(0, m_cap, -1, 0, 0, nullptr, -1);   // system-exclusive echoes in any mode
  BYTE uni[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  PlaySysex(uni, sizeof(uni));
  EXPECT_TRUE(Take().empty());   // the echo waits for its 5 ms timer
  Run(6);
  auto all = Take();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].sysex, std::vector<BYTE>(uni, uni + sizeof(uni)));
  BYTE got[32];
  WORD len = 99;
  ASSERT_TRUE(m_core->GetSysxInput(got, &len, 1));
  EXPECT_EQ(len, 0);
}

TEST_F(Input, SendSysxThatTimesOutKeepsTheBlockAndFails) {
  FmCaptureHoldLong(true);
  BYTE msg[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7};
  std::atomic<int> result{-1};   // -1 while the send waits
  std::thread t([&] { result = m_core->SendSysx(m_cap, msg, sizeof(msg)); });
  // The wait is on the system clock: once the device holds the block, step
  // the clock past the limit. Real time bounds the waits, so a send that
  // never reaches the device fails the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (FmCaptureCount() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GT(FmCaptureCount(), 0u) << "the block never reached the device";
  for (int i = 0; i < 5010 && result.load() == -1; ++i) m_clock.AdvanceMs(1);
  while (result.load() == -1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (result.load() == -1) FmCaptureHoldLong(false);   // let a stuck send end before the join
  t.join();
  EXPECT_EQ(result.load(), FALSE);
  // The device still holds the block; letting it go must not touch freed memory.
  FmCaptureHoldLong(false);
  auto all = Take();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].sysex, std::vector<BYTE>(msg, msg + sizeof(msg)));
  EXPECT_TRUE(m_core->SendSysx(m_cap, msg, sizeof(msg)));   // and frees the late one
}

}  // namespace

namespace {

TEST_F(Input, RemoteControlPostsTheHeldNotesToTheWindow) {
  AfxEnsureApplication();
  CWnd w;
  std::vector<WPARAM> keys;
  const UINT kRemote = WM_APP + 0x65;
  w.OnMessage(kRemote, [&](WPARAM wp, LPARAM) {
    keys.push_back(wp);
    return (LRESULT)0;
  });
  ASSERT_TRUE(w.CreateEx(0, "RemoteWnd", "r", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  StartInternal();
  m_core->SetRemoteControl(w.m_hWnd, kRemote, 60);
  Play(0x643C90);
  Play(0x644090);
  Play(0x644390);
  Play(0x003C90);
  Run(4);
  AfxPumpMessages();
  EXPECT_EQ(keys, (std::vector<WPARAM>{0x40, 0x43}));
  EXPECT_TRUE(Ring().empty());
  m_core->ClearRemoteControl();
  w.DestroyWindow();
}

}  // namespace

// A ring entry keeps its message, its kind and its device apart, for every
// device the core can open and for none.
TEST(InputRingEntry, TheDeviceTravelsBesideTheMessageAndTheKind) {
  struct Case {
    DWORD msg;
    int device;
    int expect;
  } cases[] = {
      {0x7F3C90, 0, 0},         {0x7F3C90, 15, 15},       {0x0040E3, 16, 16},
      {0x0040E3, 31, 31},       {SEQIN_SYSEX, 62, 62},    {SEQIN_LOOP, SEQIN_NO_DEVICE, SEQIN_NO_DEVICE},
      {0x7F3C90, 63, SEQIN_NO_DEVICE},                    {0x7F3C90, -7, SEQIN_NO_DEVICE},
  };
  for (const Case& c : cases) {
    DWORD e = SeqInputWithDevice(c.msg, c.device);
    EXPECT_EQ(SeqInputShortMsg(e), c.msg & 0xFFFFFF) << c.device;
    EXPECT_EQ(SeqInputKind(e), c.msg >> 28) << c.device;
    EXPECT_EQ(SeqInputDevice(e), c.expect) << c.device;
    EXPECT_EQ(SeqInputWithDevice(e, c.expect), e) << c.device;
  }
  EXPECT_EQ(SeqInputDevice(0x643C90), SEQIN_NO_DEVICE);   // an entry written without one
}
