// Sending system-exclusive banks in paced packets to the capture device, and
// receiving a dump that comes in through the loopback input.
#include <functional>
#include <vector>

#include "CSysxBank.h"
#include "EngineTestSupport.h"
#include "ISysxReceive.h"
#include "ISysxSend.h"
#include "RecordTestSupport.h"
#include "SeqSysxBanks.h"
#include "mme/MmDevices.h"

namespace {

// One message of n bytes from 0xF0 to 0xF7 with no 0xF7 inside.
std::vector<BYTE> Message(size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  v[0] = 0xF0;
  v[1] = 0x41;
  for (size_t i = 2; i + 1 < n; i++) v[i] = (BYTE)((i + seed) & 0x7F);
  v[n - 1] = 0xF7;
  return v;
}

struct Packet {
  size_t size;
  double ms;   // when it reached the capture device, after the first
};

std::vector<Packet> CapturedPackets() {
  std::vector<Packet> out;
  uint64_t t0 = 0;
  for (const FmCapturedMidi& m : FmCaptureTake()) {
    if (m.msg) continue;
    if (out.empty()) t0 = m.nanos;
    out.push_back({m.sysex.size(), (double)(m.nanos - t0) / 1e6});
  }
  return out;
}

struct Progress : ISysxSend {
  std::function<BOOL(DWORD)> fn;
  int calls = 0;
  BOOL OnCheckContinue(DWORD sent) override {
    calls++;
    return fn ? fn(sent) : TRUE;
  }
};

class SysxSendTest : public enginetest::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::SetOutPorts({kMmCaptureName});
  }
  void OpenWith(const char* delayAfterF7) {
    enginetest::SetIni("Options", "SysxDelayAfterF7", delayAfterF7);
    SeqReloadSysxSendOptions();
    ASSERT_NE(Open(), SEQOPEN_FAILED);
    song = CSeq::Create();
    bank = CSysxBank::Create(song, 1);
    FmCaptureTake();
  }
  void TearDown() override {
    if (song) CSeq::Destroy(song);
    EngineTest::TearDown();
    SeqReloadSysxSendOptions();
  }
  void Fill(const std::vector<std::vector<BYTE>>& messages) {
    for (const auto& m : messages) ASSERT_TRUE(bank->AppendData(m.data(), (DWORD)m.size()));
  }
  CSeq* song = nullptr;
  CSysxBank* bank = nullptr;
};

}  // namespace

TEST_F(SysxSendTest, ALargeBankGoesOutInPacketsWithGapsBetween) {
  OpenWith("1");
  Fill({Message(3000, 1)});
  Progress p;
  EXPECT_EQ(bank->Send(&p), 0);
  std::vector<Packet> got = CapturedPackets();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].size, 1024u);
  EXPECT_EQ(got[1].size, 1024u);
  EXPECT_EQ(got[2].size, 952u);
  // Each packet starts at least 60 ms after the one before returned (the
  // millisecond clock may round the gap down by one).
  EXPECT_GE(got[1].ms - got[0].ms, 59.0);
  EXPECT_GE(got[2].ms - got[1].ms, 59.0);
  // The waits are sleeps that keep asking the caller.
  EXPECT_GT(p.calls, 10);
}

TEST_F(SysxSendTest, PacketsEndAfterEachF7) {
  OpenWith("1");
  Fill({Message(10, 1), Message(10, 2), Message(10, 3)});
  EXPECT_EQ(bank->Send(nullptr), 0);
  std::vector<Packet> got = CapturedPackets();
  ASSERT_EQ(got.size(), 3u);
  for (const Packet& p : got) EXPECT_EQ(p.size, 10u);
  EXPECT_GE(got[1].ms - got[0].ms, 59.0);
  EXPECT_GE(got[2].ms - got[1].ms, 59.0);
}

TEST_F(SysxSendTest, WithoutTheF7OptionPacketsGoBackToBack) {
  OpenWith("0");
  Fill({Message(10, 1), Message(3000, 2)});
  EXPECT_EQ(bank->Send(nullptr), 0);
  std::vector<Packet> got = CapturedPackets();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].size, 1024u);
  EXPECT_EQ(got[2].size, 3010u - 2048u);
}

TEST_F(SysxSendTest, CancelStopsBetweenPackets) {
  OpenWith("1");
  Fill({Message(3000, 1)});
  Progress p;
  p.fn = [](DWORD sent) { return sent == 0; };   // stop once the first packet is out
  EXPECT_EQ(bank->Send(&p), 1);
  EXPECT_EQ(CapturedPackets().size(), 1u);
}

TEST_F(SysxSendTest, APortWithoutADeviceSendsNothing) {
  OpenWith("1");
  Fill({Message(10, 1)});
  bank->SetPort(-1);
  EXPECT_EQ(bank->Send(nullptr), 3);
  EXPECT_TRUE(CapturedPackets().empty());
}

namespace {

// Receives while the stepped clock runs: the dump goes out of the master
// into the loopback, the receiver ends when the bytes stop coming.
class SysxReceiveTest : public recordtest::RecordTest {
protected:
  void SetUp() override {
    RecordTest::SetUp();
    ASSERT_TRUE(SeqSetPlaySong(song));
    bank = CSysxBank::Create(song, 2);
  }
  void SendLong(const std::vector<BYTE>& bytes) {
    MIDIHDR h{};
    std::vector<BYTE> copy = bytes;
    h.lpData = reinterpret_cast<LPSTR>(copy.data());
    h.dwBufferLength = (DWORD)copy.size();
    ASSERT_EQ(midiOutPrepareHeader(m_master, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(m_master, &h, sizeof h), MMSYSERR_NOERROR);
    for (int i = 0; i < 2000 && !(h.dwFlags & MHDR_DONE); i++) Sleep(1);
    midiOutUnprepareHeader(m_master, &h, sizeof h);
  }
  struct Receiver : ISysxReceive {
    std::function<void()> step;
    DWORD want = 0;
    int calls = 0;
    BOOL OnCheckContinue(int* pnResult, DWORD received, DWORD) override {
      step();
      if (received >= want || ++calls > 3000) {
        *pnResult = 0;   // the user accepts what came
        return FALSE;
      }
      return TRUE;
    }
  };
  int Receive(const std::vector<BYTE>& dump, DWORD want) {
    Receiver r;
    bool sent = false;
    r.want = want;
    r.step = [&] {
      if (!sent) {
        sent = true;
        if (!dump.empty()) SendLong(dump);
      }
      m_clock.AdvanceMs(1);
      Drain();
    };
    return bank->Receive(&r, nullptr, 0);
  }
  CSysxBank* bank = nullptr;
};

}  // namespace

TEST_F(SysxReceiveTest, ADumpIsKeptWhole) {
  std::vector<BYTE> dump = Message(600, 5);
  EXPECT_EQ(Receive(dump, 600), CSysxBank::Received);
  ASSERT_EQ(bank->GetLength(), 600u);
  EXPECT_EQ(std::vector<BYTE>(bank->GetData(), bank->GetData() + 600), dump);
}

TEST_F(SysxReceiveTest, ADumpWithoutItsF7LeavesTheBankAsItWas) {
  std::vector<BYTE> old = Message(10, 9);
  ASSERT_TRUE(bank->AppendData(old.data(), 10));
  std::vector<BYTE> dump = Message(300, 5);
  dump.pop_back();
  EXPECT_EQ(Receive(dump, 299), CSysxBank::NotFramed);
  ASSERT_EQ(bank->GetLength(), 10u);
  EXPECT_EQ(std::vector<BYTE>(bank->GetData(), bank->GetData() + 10), old);
}

TEST_F(SysxReceiveTest, NothingArrivingReceivesNothing) {
  EXPECT_EQ(Receive({}, 1), CSysxBank::NothingReceived);
  EXPECT_EQ(bank->GetLength(), 0u);
}

TEST_F(SysxReceiveTest, TheRequestGoesToTheBanksPortAloneAndDoneWithNothingNewReceivesNothing) {
  const std::vector<BYTE> request = {0xF0, 0x43, 0x20, 0x7E, 0xF7};
  const struct {
    int port;
    size_t sent;
  } cases[] = {{0, 1}, {5, 0}, {-1, 0}};
  for (const auto& c : cases) {
    bank->SetPort(c.port);
    FmCaptureTake();
    Receiver r;
    r.want = 0;
    r.step = [&] { m_clock.AdvanceMs(1); };
    EXPECT_EQ(bank->Receive(&r, request.data(), (DWORD)request.size()), CSysxBank::NothingReceived) << c.port;
    std::vector<std::vector<BYTE>> got;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (!m.sysex.empty()) got.push_back(m.sysex);
    ASSERT_EQ(got.size(), c.sent) << "port " << c.port;
    if (c.sent) {
      EXPECT_EQ(got[0], request);
    }
  }
  // A whole message already in the bank and nothing new: nothing received,
  // the bank as it was.
  std::vector<BYTE> old = Message(10, 9);
  ASSERT_TRUE(bank->AppendData(old.data(), 10));
  EXPECT_EQ(Receive({}, 0), CSysxBank::NothingReceived);
  EXPECT_EQ(bank->GetLength(), 10u);
}
