#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SongFile.h"
#include "SongFileHooks.h"
#include "SongFileTestSupport.h"
#include "TestEnv.h"

using namespace songtest;

namespace {

// One note record in the writer's full form: key 60, velocity 100, 120 ticks.
std::string NoteRecord(DWORD t) { return U32(0x90000000u | t) + "\x3C\x64" + U16(120); }

// A song holding every kind of data that this build keeps unread: the audio
// archive, effects loops and masters, a MIDI plug-in insert, wave events in a
// clip (with a note after them that cannot be reached without the audio
// engine), envelopes, video, anchors and the audio engine's controller
// values.
struct KeptFixture {
  std::string archive = "archive bytes \x01\x02";
  std::string insert = U32(1) + std::string(152, 'i') + U32(5) + "state";
  std::string clip = U16(1) + std::string(1, '\0') + U32(4) + NoteRecord(0) + U32(0x04000020u) +
                     "opaque wave record" + NoteRecord(0x40) + U32(0x04000060u) + "second wave";
  std::string loops = "effects loops";
  std::string masters = "master effects";
  std::string envelopes = "envelopes";
  std::string video = U16(0) + "video clips";
  std::string anchors = U32(7) + U32(9);
  std::string ctrlValues = U32(1) + U32(80u << 16) + U32(100) + U32(1) + U32(55u << 16) + U32(33);

  std::string File() const {
    return Header() + Chunk(33, archive) + Chunk(36, U16(1) + std::string(23, '\0')) + Chunk(63, U32(1) + insert) +
           Chunk(45, clip) + Chunk(51, loops) + Chunk(56, masters) + Chunk(65, envelopes) + Chunk(66, video) +
           Chunk(67, anchors) + Chunk(59, ctrlValues) + End();
  }
};

int CountChunk(const std::vector<std::pair<int, std::string>>& chunks, int nId, const std::string& body) {
  int n = 0;
  for (const auto& c : chunks)
    if (c.first == nId && c.second == body) n++;
  return n;
}

struct SongFileKept : ::testing::Test {
  void SetUp() override {
    g_SeqEngine = SeqEngineState();
    SeqSetSongAudioIO(nullptr);
  }
  void TearDown() override { g_SeqEngine = SeqEngineState(); }
};

}  // namespace

TEST_F(SongFileKept, EveryChunkThisBuildCannotUseComesBackFromALoadAndSave) {
  KeptFixture fx;
  std::string file = fx.File();
  CSeq* song = CSeq::Create();
  std::string path = fmtest::MakeTempDir() + "/kept.wrk";
  fmtest::WriteFile(path, file);
  SeqSongLoadReport report;
  ASSERT_EQ(SeqLoadSongFile(song, path.c_str(), &report), SEQFILE_EFFECTS_LOST);
  // Reported once per chunk id, in the order met.
  EXPECT_EQ(report.keptChunks, (std::vector<int>{33, 63, 45, 51, 56, 65, 66, 67, 59}));
  // The MIDI part before the first wave event is in the song.
  ASSERT_NE(song->GetTrack(1), nullptr);
  ASSERT_EQ(song->GetTrack(1)->GetClipCount(), 1);
  EXPECT_EQ(song->GetTrack(1)->GetClip(0)->GetEventCount(), 1);

  int result = 0;
  std::string saved = SaveToBytes(song, &result);
  ASSERT_EQ(result, SEQFILE_SUCCESS);
  auto chunks = SplitChunks(saved);
  ASSERT_FALSE(chunks.empty());
  struct Want {
    int id;
    std::string body;
  };
  const Want wants[] = {
      {33, fx.archive},   {63, U32(1) + fx.insert}, {45, fx.clip},  {51, fx.loops},
      {56, fx.masters},   {65, fx.envelopes},       {66, fx.video}, {67, fx.anchors},
      {59, fx.ctrlValues},
  };
  for (const Want& w : wants) EXPECT_EQ(CountChunk(chunks, w.id, w.body), 1) << "chunk " << w.id;
  for (int id : {51, 56, 65, 66, 67, 33, 59}) {
    int n = 0;
    for (const auto& c : chunks) n += c.first == id;
    EXPECT_EQ(n, 1) << "chunk " << id << " written once";
  }

  // Loaded again and saved, the song gives the same bytes.
  CSeq* back = CSeq::Create();
  EXPECT_EQ(LoadFromBytes(back, saved), SEQFILE_EFFECTS_LOST);
  EXPECT_EQ(SaveToBytes(back, &result), saved);
  // A copy of the song keeps them too.
  CSeq* copy = back->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(SaveToBytes(copy, &result), saved);
  CSeq::Destroy(copy);
  CSeq::Destroy(back);
  CSeq::Destroy(song);
}
