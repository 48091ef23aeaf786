#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CMmcMessage.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "SeqEngine.h"
#include "SeqMmc.h"
#include "SeqOptions.h"
#include "SeqRecordSwitches.h"

namespace {

struct Sent {
  int port;
  std::vector<BYTE> bytes;
};
std::vector<Sent> g_Sent;
void Capture(int nPort, const BYTE* p, int n) { g_Sent.push_back({nPort, std::vector<BYTE>(p, p + n)}); }

std::vector<BYTE> Msg(std::initializer_list<int> body, int device = 0x7F) {
  std::vector<BYTE> v = {0xF0, 0x7F, (BYTE)device, 0x06};
  for (int b : body) v.push_back((BYTE)b);
  v.push_back(0xF7);
  return v;
}

struct Mmc : ::testing::Test {
  CSeq* song = nullptr;
  void SetUp() override {
    g_SeqEngine = SeqEngineState();
    SeqSetOptionInt("MMCDelayMsecs", 0);
    SeqSetOptionInt("MMCPreRoll", 15);
    SeqSetOptionInt("MMCUseEvent", 1);
    SeqSetOptionInt("MMCPort", -1);
    SeqMmcReloadOptions();
    SeqMmcResetState();
    SeqMmcSetSink(Capture);
    g_Sent.clear();
    song = CSeq::Create();
    song->m_eClock = CSeq::ClockSmpte;
    song->m_MidiOut.bSendMmc = 1;
    song->m_MidiOut.nMmcUnit = 0x7F;
    song->m_pTempoMap->SetSmpteFormat(CTempoMap::Smpte25);
  }
  void TearDown() override {
    SeqMmcSetSink(nullptr);
    SeqClearPunch();
    CSeq::Destroy(song);
    g_SeqEngine = SeqEngineState();
  }
  std::vector<std::vector<BYTE>> Bytes() const {
    std::vector<std::vector<BYTE>> v;
    for (const Sent& s : g_Sent) v.push_back(s.bytes);
    return v;
  }
};

}  // namespace

TEST_F(Mmc, LocateSendsTheTimeWithRateBitsAndPreRoll) {
  // 01:00:00:12 at 25 fps, pre-roll 1.5 s: back two whole seconds, frames 0.
  song->m_pTempoMap->SetSmpteOffset(song->m_pTempoMap->HmsfToFrames(1, 0, 0, 12, FALSE));
  SeqMmcLocate(song, 0);
  ASSERT_EQ(g_Sent.size(), 1u);
  EXPECT_EQ(g_Sent[0].bytes, Msg({0x44, 0x06, 0x01, 0x20, 0x3B, 0x3A, 0x00, 0x00}));
  EXPECT_EQ(g_Sent[0].port, -1);
  // Near the start the pre-roll stops at zero.
  g_Sent.clear();
  song->m_pTempoMap->SetSmpteOffset(song->m_pTempoMap->HmsfToFrames(0, 0, 1, 10, FALSE));
  SeqMmcLocate(song, 0);
  ASSERT_EQ(g_Sent.size(), 1u);
  EXPECT_EQ(g_Sent[0].bytes, Msg({0x44, 0x06, 0x01, 0x20, 0, 0, 0, 0}));
  // A message never grows past its 64 bytes.
  CMmcMessage m(song, FALSE);
  for (int i = 0; i < 100; i++) m.Append(1);
  EXPECT_EQ(m.Size(), CMmcMessage::MaxBytes);
}

TEST_F(Mmc, PlayStopAndPunchReachTheDeviceInOrder) {
  // With punch events the machine punches by itself: programmed before the
  // deferred play, deleted after the stop.
  SeqSetPunch(0, 250);
  SeqMmcPlay(song);
  SeqMmcStop(song);
  auto sent = Bytes();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0][4], 0x40);  // write of the punch registers, then events
  EXPECT_EQ(sent[1], Msg({0x03}));
  EXPECT_EQ(sent[2], Msg({0x01}));
  EXPECT_EQ(sent[3], Msg({0x51, 0x02, 0x01, 0x01, 0x51, 0x02, 0x01, 0x02}));

  // Without them: strobe at the first poll at or after the punch-in, exit
  // at or after the punch-out, and a stop exits a strobe still on.
  SeqSetOptionInt("MMCUseEvent", 0);
  SeqMmcReloadOptions();
  g_Sent.clear();
  SeqSetPunch(480, 960);
  g_SeqEngine.bPlaying = TRUE;
  g_SeqEngine.bRecording = TRUE;
  g_SeqEngine.pPlaySong = song;
  SeqMmcPlay(song);
  for (LONG now : {0, 479, 480, 700, 959, 960, 1000}) {
    song->m_nNow = now;
    SeqMmcPoll(song);
  }
  song->m_nNow = 500;
  SeqMmcPoll(song);
  SeqMmcStop(song);
  EXPECT_EQ(Bytes(), (std::vector<std::vector<BYTE>>{Msg({0x03}), Msg({0x06}), Msg({0x07}), Msg({0x06}), Msg({0x07}),
                                                      Msg({0x01})}));
  g_SeqEngine = SeqEngineState();
}

TEST_F(Mmc, SetupAddressesTheUnitAndResetGoesOutOnce) {
  SeqMmcReset(song);
  SeqMmcSetup(song);
  SeqMmcReset(song);
  // Unit 7F: only the system-master assignment.
  EXPECT_EQ(Bytes(), (std::vector<std::vector<BYTE>>{Msg({0x0D}), Msg({0x49, 0x01, 0x7F})}));
  g_Sent.clear();
  song->m_MidiOut.nMmcUnit = 5;
  SeqMmcSetup(song);
  EXPECT_EQ(Bytes(), (std::vector<std::vector<BYTE>>{Msg({0x49, 0x01, 0x05}), Msg({0x40, 0x04, 0x5F, 0x02, 0x00, 0x01}, 5),
                                                      Msg({0x4B, 0x01, 0x02}, 5)}));
  // The options' port is honoured; a song without MMC sends nothing.
  SeqSetOptionInt("MMCPort", 3);
  SeqMmcReloadOptions();
  g_Sent.clear();
  SeqMmcPlay(song);
  ASSERT_FALSE(g_Sent.empty());
  for (const Sent& s : g_Sent) EXPECT_EQ(s.port, 3);
  g_Sent.clear();
  song->m_MidiOut.bSendMmc = 0;
  SeqMmcPlay(song);
  song->m_MidiOut.bSendMmc = 1;
  song->m_eClock = CSeq::ClockInternal;
  SeqMmcStop(song);
  EXPECT_TRUE(g_Sent.empty());
}
