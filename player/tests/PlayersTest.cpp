// The players: the wave player's time texts, the sequence player's loading,
// positions and texts, and the banks sent before a song.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Afx.h"
#include "CMciFile.h"
#include "CMemFile.h"
#include "CSeq.h"
#include "CSequenceFile.h"
#include "CSysxBank.h"
#include "SeqEngineOpen.h"
#include "SeqTransport.h"
#include "testsupport/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// Half of 83450 ms is 41725 ms, shown as 00:41:72: the hundredths are cut off, not rounded. An
// hour stays 60 minutes. A length of zero or less gives zeros without the line break that the
// other texts end with.
TEST(PlayerTimes, WaveTextsAreMinutesSecondsAndHundredths) {
  struct Case {
    LONG length;
    int q;
    const char* at;
  } cases[] = {
      {83450, 50, "00:41:72\n"}, {83450, 0, "00:00:00\n"}, {83450, 100, "01:23:45\n"},
      {0, 50, "00:00:00"},       {0, 0, "00:00:00"},       {-5, 100, "00:00:00"},
      {3600000, 100, "60:00:00\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(CMciFile::TimeTextAtOf(c.length, c.q), c.at) << c.length << " " << c.q;

  // 77 is a value no case would produce, so it shows whether the position was written.
  int pos = 77;
  EXPECT_EQ(CMciFile::CurrentTimeTextOf(41725, 83450, &pos), "00:41:72\n");
  EXPECT_EQ(pos, 50);
  pos = 77;
  EXPECT_EQ(CMciFile::CurrentTimeTextOf(1000, 0, &pos), "");
  EXPECT_EQ(pos, 77);  // no length: the position stays
}

// A Standard MIDI File of one track: a note of a quarter at 480 ticks.
std::string SmallMidiFile() {
  std::string trk = {0x00, (char)0x90, 0x3C, 0x64, (char)0x83, 0x60, (char)0x80, 0x3C, 0x40, 0x00, (char)0xFF, 0x2F, 0x00};
  std::string f = "MThd";
  // The length is given because the text has zero bytes, at which a plain literal would end.
  f += std::string("\0\0\0\6\0\0\0\1\x01\xE0", 10);
  f += "MTrk";
  // Only the last of the four length bytes is filled, so the track must stay under 256 bytes.
  f += std::string("\0\0\0", 3) + (char)trk.size() + trk;
  return f;
}

class SequencePlayer : public ::testing::Test {
protected:
  void SetUp() override {
    m_dir = fmtest::MakeTempDir("seqply");
    m_song = CSeq::Create();
    ASSERT_NE(m_song, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when the ASSERT in SetUp failed, so the song may be null. The players
    // replace the song through the address of m_song, so this destroys the current one and not
    // always the one SetUp made.
    if (m_song) CSeq::Destroy(m_song);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string p = m_dir + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string m_dir;
  CSeq* m_song = nullptr;
  BOOL m_playing = FALSE;
};

TEST_F(SequencePlayer, AnEmptySongIsAtPositionOne) {
  CSequenceFile player("none.mid", FALSE, &m_song, &m_playing);
  int pos = -1;
  player.CurrentTimeText(&pos);
  EXPECT_EQ(m_song->GetEndTime(), 0);
  // With an end time of 0 there is nothing to divide by, and the position is 1, not 0.
  EXPECT_EQ(pos, 1);
}

TEST_F(SequencePlayer, OpensAMidiFileIntoANewSongAndScansIt) {
  // Kept only to compare addresses; the song may be gone once Open has put another in its place.
  CSeq* former = m_song;
  CSequenceFile player(Write("a.mid", SmallMidiFile()), FALSE, &m_song, &m_playing);
  ASSERT_TRUE(player.Open());
  EXPECT_NE(m_song, former);
  // Needed for the checks that follow, since in an empty song the position would be 1 wherever it
  // stood.
  ASSERT_GT(m_song->GetEndTime(), 0);
  ASSERT_TRUE(player.Scan(50));
  // Scan takes a percentage, and the product is cut to a whole tick as the player does it.
  EXPECT_EQ(m_song->GetNow(), (LONG)(m_song->GetEndTime() * 0.5));
  int pos = -1;
  player.m_bTimeFormat = FALSE;
  std::string mbt = player.CurrentTimeText(&pos);
  EXPECT_EQ(pos, 50);
  EXPECT_FALSE(mbt.empty());
  EXPECT_EQ(player.TimeTextAt(0), player.TickText(0));
  player.m_bTimeFormat = TRUE;
  EXPECT_NE(player.TickText(0), player.TimeTextAt(100));

  // Close leaves one empty song in its place.
  CSeq* loaded = m_song;
  ASSERT_TRUE(player.Close());
  EXPECT_NE(m_song, loaded);
  EXPECT_EQ(m_song->GetEndTime(), 0);
}

TEST_F(SequencePlayer, AFileThatIsNoSongLeavesTheFormerSong) {
  CSeq* former = m_song;
  for (const char* bytes : {"not a song at all", ""}) {
    // A new player for each content, over the same m_song: a failed Open must leave the pointer as
    // it was, so that the loaded song survives a bad file.
    CSequenceFile player(Write("bad.wrk", bytes), TRUE, &m_song, &m_playing);
    EXPECT_FALSE(player.Open()) << bytes;
    EXPECT_EQ(m_song, former);
  }
  CSequenceFile missing(m_dir + "/gone.mid", FALSE, &m_song, &m_playing);
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(m_song, former);
}

TEST_F(SequencePlayer, MarkedBanksGoInBankOrderAndAPortlessBankDoesNotStopTheNext) {
  EXPECT_TRUE(SendSysxBanks(m_song).empty());  // nothing marked: nothing sent
  for (int n : {7, 2, 5}) {
    CSysxBank* bank = CSysxBank::Create(m_song, n);
    ASSERT_NE(bank, nullptr);
    int err = 0;
    ASSERT_EQ(bank->ParseHex("F0 7E 7F 09 01 F7", &err), 0) << n;
    // Bank 5 is the one left unmarked, so the sending has to skip it and return two results, for 2
    // and 7.
    bank->SetSendWithSong(n != 5);
    bank->SetPort(99);  // a port without a device
  }
  std::vector<int> results = SendSysxBanks(m_song);
  // Each 3 is the result of a bank whose port has no device; the second one shows that the first
  // did not end the sending.
  EXPECT_EQ(results, (std::vector<int>{3, 3}));
}

// The size counts the data without the padding byte that keeps chunks at even offsets: "abc" has
// size 3 but takes 8 + 4 bytes. It is written in the machine's byte order, which must be
// little-endian for RIFF.
std::string Chunk(const char* id, const std::string& data) {
  std::string c(id, 4);
  uint32_t n = (uint32_t)data.size();
  c.append((const char*)&n, 4);
  c += data;
  if (n & 1) c += '\0';
  return c;
}

// A wave form of a few silent 16-bit mono samples.
std::string WaveForm(const std::string& inside = {}) {
  std::string fmt = {1, 0, 1, 0, 0x44, (char)0xAC, 0, 0, (char)0x88, 0x58, 1, 0, 2, 0, 16, 0};
  // What is passed as inside lies within the form and is counted in its size, so a reader that
  // skips the form skips it too. A chunk added after the result is at the top level.
  std::string body = "WAVE" + Chunk("fmt ", fmt) + Chunk("data", std::string(16, '\0')) + inside;
  return Chunk("RIFF", body);
}

std::string NativeSongBytes() {
  CSeq* s = CSeq::Create();
  CMemFile mem;
  s->Save(mem);
  // Copied while mem still exists, since the buffer belongs to it.
  std::string bytes((const char*)mem.GetBufferPtr(), (size_t)mem.GetLength());
  CSeq::Destroy(s);
  return bytes;
}

// The last case keeps the whole chunk header but half of the song, so the size promises more bytes
// than the file has, and the reader must notice that.
TEST_F(SequencePlayer, ABundlesSongIsTheTopLevelChunkAfterTheForm) {
  const std::string song = NativeSongBytes();
  ASSERT_FALSE(song.empty());
  struct Case {
    const char* name;
    std::string bytes;
    bool found;
  } cases[] = {
      {"after the form", WaveForm() + Chunk("wrk4", song), true},
      {"after another chunk", WaveForm() + Chunk("junk", "abc") + Chunk("wrk4", song), true},
      {"inside the form", WaveForm(Chunk("wrk4", song)), false},
      {"missing", WaveForm(), false},
      {"no form", Chunk("wrk4", song), false},
      {"cut short", (WaveForm() + Chunk("wrk4", song)).substr(0, WaveForm().size() + 8 + song.size() / 2), false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> got;
    EXPECT_EQ(ReadBundleSongChunk(Write("b.bun", c.bytes), got) != FALSE, c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(std::string(got.begin(), got.end()), song) << c.name;
    }
  }
  // Without an audio engine to take the wave form the bundle is refused,
  // and the former song stays.
  CSeq* former = m_song;
  CSequenceFile player(Write("c.bun", cases[0].bytes), TRUE, &m_song, &m_playing);
  EXPECT_FALSE(player.Open());
  EXPECT_EQ(m_song, former);
}

TEST_F(SequencePlayer, WithTheEngineABundleLoadsThroughItsSongChunk) {
  CMessageBoxAnswer ok(IDOK);
  // Only a complete failure ends the test; the results for missing audio are let through.
  ASSERT_NE(SeqOpen("Sonadrive", 16, TRUE), SEQOPEN_FAILED);
  const std::string song = NativeSongBytes();
  CSeq* former = m_song;
  CSequenceFile good(Write("g.bun", WaveForm() + Chunk("wrk4", song)), FALSE, &m_song, &m_playing);
  EXPECT_TRUE(good.Open());
  // The player was made with FALSE, so the answer comes from what Open found in the bundle.
  EXPECT_TRUE(good.IsNative());
  EXPECT_NE(m_song, former);
  former = m_song;
  CSequenceFile inside(Write("i.bun", WaveForm(Chunk("wrk4", song))), TRUE, &m_song, &m_playing);
  EXPECT_FALSE(inside.Open());
  EXPECT_EQ(m_song, former);
  // The engine lets go of the song before it closes, because TearDown destroys the song
  // afterwards.
  SeqSetPlaySong(nullptr);
  SeqClose();
}

}  // namespace
