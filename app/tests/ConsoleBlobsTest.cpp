// The track console's layout readers on damaged bytes, in the test run: the
// blobs and the record the console writes, cut, grown and overwritten in
// ways a seeded generator picks, read back into a console that must stay
// whole (its strips, its twelve groups of each kind, its meter period in
// range). The fuzz target runs the same harness on any bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "ConsoleBlobsHarness.h"
#include "TestEnv.h"

namespace {

using consoleblobs::CHarness;

TEST(ConsoleBlobs, WrittenBlobsReadBackAndDamagedOnesLeaveTheConsoleWhole) {
  fmtest::ClearSettingsDir();
  CHarness h;
  CTarvConsoleView* v = h.View();
  ASSERT_NE(nullptr, v);
  const int strips = v->GetStripCount();
  // One bound control: its record is damaged too.
  auto* volume = dynamic_cast<CTarvConsoleControl*>(v->FindStripControl(0, 541, 1));
  ASSERT_NE(nullptr, volume);
  volume->m_propRemoteType.Set(CBaseConsoleControl::RemoteController);
  CConsoleEventObserver::Get().AddBinding(volume);
  const std::vector<std::string> valid = h.Written();
  CConsoleEventObserver::Get().RemoveBinding(volume);
  ASSERT_EQ(92u, valid[consoleblobs::kRecord].size());
  ASSERT_EQ(140u, valid[consoleblobs::kRemote].size());
  ASSERT_EQ(24u * (size_t)strips, valid[consoleblobs::kStrips].size());
  // What the console wrote reads back to the same bytes.
  const std::string joined = consoleblobs::Join(valid);
  h.Feed(reinterpret_cast<const unsigned char*>(joined.data()), joined.size());
  EXPECT_EQ(valid[consoleblobs::kStrips], h.Written()[consoleblobs::kStrips]);
  EXPECT_EQ(valid[consoleblobs::kConfigs], h.Written()[consoleblobs::kConfigs]);

  std::mt19937 rng(86);
  const int32_t extremes[] = {0, -1, 1, 12, 13, 0x7FFFFFFF, (int32_t)0x80000000, 0x00010000, 1000, 1001, 19};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> p = valid;
    const int mutations = 1 + (int)(rng() % 4);
    for (int m = 0; m < mutations; ++m) {
      std::string& piece = p[rng() % p.size()];
      switch (rng() % 4) {
        case 0:   // cut
          piece.resize(piece.empty() ? 0 : rng() % (piece.size() + 1));
          break;
        case 1:   // grow with noise
          for (int n = (int)(rng() % 64); n > 0; --n) piece += (char)(rng() & 0xFF);
          break;
        case 2:   // a byte flipped
          if (!piece.empty()) piece[rng() % piece.size()] ^= (char)(1 + rng() % 255);
          break;
        default:   // a word overwritten with a value at an edge
          if (piece.size() >= 4) {
            const size_t at = (rng() % (piece.size() / 4)) * 4;
            const uint32_t w = (uint32_t)extremes[rng() % std::size(extremes)];
            for (int i = 0; i < 4; ++i) piece[at + (size_t)i] = (char)(w >> (8 * i));
          }
          break;
      }
    }
    const std::string bytes = consoleblobs::Join(p);
    h.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_EQ(strips, v->GetStripCount());
    ASSERT_EQ(12, v->m_nFaderGroups);
    ASSERT_EQ(12, v->m_nBtnGroups);
    ASSERT_GE(v->GetMeterPeriod(), 20);
    ASSERT_LE(v->GetMeterPeriod(), 1000);
    ASSERT_LE(v->m_layoutStrips.GetCount(), v->m_allStrips.GetCount());
    ASSERT_TRUE(CConsoleEventObserver::Get().GetBindings().empty());
  }
}

// The fuzz target's seed: a layout of the harness's four tracks with group
// A on the first two volumes and two snap-to values.
TEST(ConsoleBlobs, TheFuzzSeedIsALayoutTheConsoleTakes) {
  fmtest::ClearSettingsDir();
  std::ifstream in(std::string(FM_TEST_DATA_DIR) + "/../../../fuzz/corpus/console_blobs_fuzz/saved-layout", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CHarness h;
  CTarvConsoleView* v = h.View();
  ASSERT_NE(nullptr, v);
  const std::vector<std::string> p = consoleblobs::Split(reinterpret_cast<const unsigned char*>(seed.data()), seed.size());
  ASSERT_EQ(16u, p[consoleblobs::kVersion].size());
  ASSERT_EQ(92u, p[consoleblobs::kRecord].size());
  // The groups are read, checked and let go again by the feed: read them here.
  v->ReadVersionBlob(reinterpret_cast<const BYTE*>(p[consoleblobs::kVersion].data()), 16);
  EXPECT_TRUE(v->IsCurrentLayoutVersion());
  v->ReadGroupsBlob(reinterpret_cast<const BYTE*>(p[consoleblobs::kGroups].data()), (DWORD)p[consoleblobs::kGroups].size());
  CBaseConsoleGroupMgr* a = v->m_faderGroups.GetAt(0);
  EXPECT_EQ(2, a->GetMemberCount());
  v->ReadControlConfigsBlob(reinterpret_cast<const BYTE*>(p[consoleblobs::kConfigs].data()), (DWORD)p[consoleblobs::kConfigs].size());
  CBaseConsoleControl* volume = v->FindStripControl(0, 541, 1);
  CBaseConsoleControl* pan = v->FindStripControl(0, 543, 2);
  ASSERT_TRUE(volume && pan);
  EXPECT_FLOAT_EQ(100.0f, volume->GetDefaultValue());
  EXPECT_FLOAT_EQ(64.0f, pan->GetDefaultValue());
  h.Feed(reinterpret_cast<const unsigned char*>(seed.data()), seed.size());
  EXPECT_EQ(0, a->GetMemberCount());
  EXPECT_EQ(40, v->GetMeterPeriod());
}

}  // namespace
