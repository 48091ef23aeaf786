// What the writer always or never puts in a file, and small chunk rules
// read from hand-made files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "SeqEngine.h"
#include "SongFile.h"
#include "SongFileTestSupport.h"

using namespace songtest;

namespace {

// One chunk as cut from the file: its id byte and the bytes that follow its length field. The id
// and length themselves are not in body.
struct Frame {
  int id;
  std::string body;
};

// The chunk frames of a saved file, in order; empty when the frames do not
// end in the end byte exactly at the end of the bytes.
std::vector<Frame> Frames(const std::string& bytes) {
  std::vector<Frame> out;
  // The header carries no id or length, so the walk starts behind it.
  size_t pos = Header().size();
  while (pos < bytes.size()) {
    int id = (unsigned char)bytes[pos++];
    // The end byte has no length field. Bytes after it make the whole result empty, so a test sees
    // trailing data as no frames.
    if (id == 0xFF) return pos == bytes.size() ? out : std::vector<Frame>();
    if (bytes.size() - pos < 4) break;
    // The length is read low byte first: the bytes 02 01 00 00 give 0x102, or 258.
    DWORD n = 0;
    for (int i = 0; i < 4; i++) n |= (DWORD)(unsigned char)bytes[pos + i] << (8 * i);
    pos += 4;
    // Comparing with the bytes left, rather than adding n to pos, cannot wrap round for a huge n.
    if (bytes.size() - pos < n) break;
    out.push_back({id, bytes.substr(pos, n)});
    pos += n;
  }
  // Reached when the bytes run out before an end byte or a chunk is cut short; frames already
  // collected are dropped.
  return {};
}

// Each comparison adds 0 or 1.
int Count(const std::vector<Frame>& frames, int id) {
  int n = 0;
  for (const Frame& f : frames) n += f.id == id;
  return n;
}

// The engine state is global, so it is made new on both sides of a test; nothing set here reaches
// the next one.
struct SongWriter : ::testing::Test {
  void SetUp() override { g_SeqEngine = SeqEngineState(); }
  void TearDown() override { g_SeqEngine = SeqEngineState(); }
};

}  // namespace

// One plain note is the whole song, so what else the file holds comes from the writer itself.
TEST_F(SongWriter, EveryFileSaysItsLevelsAreCurrentAndNoArchiveWithoutWaves) {
  CSeq* s = CSeq::Create();
  CTrack* t = nullptr;
  s->FindOrCreateTrack(1, &t, TRUE);
  CStream* c = CStream::Create(t, 0, TRUE);
  CEvent n;
  n.Init(CEvent::Note, 0);
  c->InsertEvent(0, n);
  int r = 0;
  std::vector<Frame> frames = Frames(SaveToBytes(s, &r));
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  ASSERT_FALSE(frames.empty());
  ASSERT_EQ(Count(frames, 52), 1);
  for (const Frame& f : frames)
    if (f.id == 52) {
      EXPECT_EQ(f.body, U32(1));
    }
  EXPECT_EQ(Count(frames, 33), 0);   // no wave event, no audio archive
  CSeq::Destroy(s);
}

// A count of zero must not empty the map: one entry, at tick 0, remains.
TEST_F(SongWriter, ATempoChunkOfNoEntriesKeepsTheDefault) {
  CSeq* s = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(s, Header() + Chunk(15, U16(0)) + End()), SEQFILE_SUCCESS);
  ASSERT_EQ(s->GetTempoMap()->GetCount(), 1);
  EXPECT_EQ(s->GetTempoMap()->GetEntry(0)->nTick, 0);
  EXPECT_EQ(s->GetTempoMap()->GetEntry(0)->nTempo, (DWORD)CTempoMap::DefaultTempo);
  CSeq::Destroy(s);
}

// The test accepts either no track 1 at all or a track 1 without clips.
TEST_F(SongWriter, AClipChunkOfNoRecordsMakesNoClip) {
  CSeq* s = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(s, Header() + Chunk(45, U16(1) + std::string("\0", 1) + U32(0)) + End()), SEQFILE_SUCCESS);
  CTrack* t = s->GetTrack(1);
  EXPECT_TRUE(t == nullptr || t->GetClipCount() == 0);
  CSeq::Destroy(s);
}

// The path is set as string 2 and must come back cut, not refused: 300 characters go in and 255
// return, with both save and load reporting success.
TEST_F(SongWriter, LongSoundFontPathKeepsItsFirst255Characters) {
  CSeq* s = CSeq::Create();
  std::string path(300, 'p');
  ASSERT_TRUE(s->m_pStrings.SetAt(2, path.c_str()));
  int r = 0;
  std::string bytes = SaveToBytes(s, &r);
  ASSERT_EQ(r, SEQFILE_SUCCESS);
  CSeq* back = CSeq::Create();
  ASSERT_EQ(LoadFromBytes(back, bytes), SEQFILE_SUCCESS);
  const char* got = nullptr;
  ASSERT_TRUE(back->m_pStrings.Lookup(2, &got));
  EXPECT_EQ(std::string(got), path.substr(0, 255));
  CSeq::Destroy(back);
  CSeq::Destroy(s);
}
