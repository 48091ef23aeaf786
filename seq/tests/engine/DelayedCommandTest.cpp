/*
 * Queues sysex buffers and events with a time, then runs or discards them and checks what the
 * capture device on port 0 received. The fixture opens the engine, installs a play song and owns
 * one reference to the buffer factory. Each message carries a one-byte id between 0xF0 and 0xF7,
 * so the order of the ids read back is the order in which commands ran.
 */
#include <cstring>
#include <vector>

#include "CEvent.h"
#include "CIMfxBufferFactory.h"
#include "CSeq.h"
#include "EngineTestSupport.h"
#include "SeqDelayedCommands.h"
#include "SeqEngine.h"

using enginetest::EngineTest;
using enginetest::SetOutPorts;

namespace {

class DelayedTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    SeqDiscardCommands();
    SetOutPorts({kMmCaptureName});
    // At 0 the open sends no Local Control messages. Ids would skip such short messages, but
    // EventCommandsRunTheirKind expects the whole capture to be empty.
    enginetest::SetIni("Options", "SendLocalOff", "0");
    ASSERT_NE(Open(), SEQOPEN_FAILED);
    song = CSeq::Create();
    g_SeqEngine.pPlaySong = song;
    factory = new CIMfxBufferFactory;
  }
  void TearDown() override {
    // Queued entries hold factory references, so they go before the fixture gives up its own. The
    // engine's song pointer is cleared before the song is destroyed, so it never dangles.
    SeqDiscardCommands();
    g_SeqEngine.pPlaySong = nullptr;
    CSeq::Destroy(song);
    factory->Release();
    EngineTest::TearDown();
  }
  MFX_HBUFFER Sysx(BYTE id) {
    MFX_HBUFFER h = 0;
    void* p = nullptr;
    factory->Create(3, &h);
    factory->GetPointer(h, &p, nullptr);
    BYTE m[3] = {0xF0, id, 0xF7};
    std::memcpy(p, m, 3);
    return h;
  }
  // Taking the capture also empties it, so each call returns just the ids sent since the last one.
  static std::vector<BYTE> Ids() {
    std::vector<BYTE> ids;
    for (const FmCapturedMidi& m : FmCaptureTake())
      if (m.sysex.size() == 3) ids.push_back(m.sysex[1]);
    return ids;
  }
  CSeq* song = nullptr;
  CIMfxBufferFactory* factory = nullptr;
};

}  // namespace

TEST_F(DelayedTest, RunsInTimeOrderWhenDue) {
  ASSERT_TRUE(SeqQueueDataCommand(480, 0, factory, Sysx(3)));
  ASSERT_TRUE(SeqQueueDataCommand(0, 0, factory, Sysx(1)));
  ASSERT_TRUE(SeqQueueDataCommand(240, 0, factory, Sysx(2)));
  ASSERT_TRUE(SeqQueueDataCommand(960, -1, factory, Sysx(9)));   // a negative port sends nothing
  EXPECT_EQ(SeqGetDelayedCommandCount(), 4);
  // The limit is inclusive: 239 leaves the entry at 240 waiting, while 480 runs both 240 and 480.
  SeqRunDueCommands(239);
  EXPECT_EQ(Ids(), std::vector<BYTE>{1});
  SeqRunDueCommands(480);
  EXPECT_EQ(Ids(), (std::vector<BYTE>{2, 3}));
  SeqRunAllCommands();
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(SeqGetDelayedCommandCount(), 0);
}

TEST_F(DelayedTest, The128thEntryIsDroppedAndReferencesGoWithTheEntries) {
  MFX_HBUFFER h = Sysx(7);
  for (int i = 0; i < SEQ_DELAYED_COMMANDS; i++) ASSERT_TRUE(SeqQueueDataCommand(i, 0, factory, h)) << i;
  EXPECT_FALSE(SeqQueueDataCommand(5, 0, factory, h));
  EXPECT_EQ(SeqGetDelayedCommandCount(), SEQ_DELAYED_COMMANDS);
  // Each entry holds one reference: ours plus 127.
  EXPECT_EQ(factory->AddRef(), 129u);
  factory->Release();
  SeqDiscardCommands();
  EXPECT_EQ(factory->AddRef(), 2u);
  factory->Release();
  EXPECT_TRUE(Ids().empty()) << "discarded entries do not run";
}

TEST_F(DelayedTest, WithoutAPlaySongPluginDataIsNotSent) {
  ASSERT_TRUE(SeqQueueDataCommand(0, 0, factory, Sysx(4)));
  g_SeqEngine.pPlaySong = nullptr;
  SeqRunAllCommands();
  EXPECT_TRUE(Ids().empty());
  g_SeqEngine.pPlaySong = song;
  // A handle the factory no longer knows sends nothing.
  ASSERT_TRUE(SeqQueueDataCommand(0, 0, factory, Sysx(5)));
  factory->Reset();
  SeqRunAllCommands();
  EXPECT_TRUE(Ids().empty());
}

TEST_F(DelayedTest, EventCommandsRunTheirKind) {
  CEvent bankRef;
  bankRef.Init(CEvent::SysxBank, 10);
  bankRef.SetByte(4, 1);
  CEvent text;
  text.InitText(CEvent::Text, "no command");
  ASSERT_TRUE(SeqQueueEventCommand(10, &bankRef));
  ASSERT_TRUE(SeqQueueEventCopyCommand(5, text));
  SeqRunAllCommands();   // no bank 1 in the song, and text runs nothing
  EXPECT_TRUE(FmCaptureTake().empty());
  EXPECT_EQ(SeqGetDelayedCommandCount(), 0);
}
