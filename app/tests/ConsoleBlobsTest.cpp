// The track console's layout readers on damaged bytes, in the test run: the
// blobs and the record the console writes, cut, grown and overwritten in
// ways a seeded generator picks, read back into a console that must stay
// whole (its strips, its twelve groups of each kind, its meter period in
// range). The fuzz target runs the same harness on any bytes.
#include <gtest/gtest.h>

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
  const std::vector<std::string> valid = h.Written();
  ASSERT_EQ(92u, valid[consoleblobs::kRecord].size());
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
  }
}

}  // namespace
