// The audio engine's progress sinks: the single display of one operation,
// and the nested display that makes one run of several events' operations.
#include <gtest/gtest.h>

#include <vector>

#include "CNestedAudAdvise.h"
#include "CSingleAudAdvise.h"

namespace {

struct Shown {
  DWORD done, total;
};
std::vector<Shown> g_shown;
BOOL g_bCancel = FALSE;

BOOL Record(CWnd*, DWORD nDone, DWORD nTotal, LPCSTR, UINT) {
  g_shown.push_back({nDone, nTotal});
  return nTotal == 0 || !g_bCancel;
}

class AudProgressSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    g_bCancel = FALSE;
    SetAudProgressDisplay(Record);
  }
  void TearDown() override { SetAudProgressDisplay(nullptr); }
};

}  // namespace

// Over three events, an event's end (total 0) after the first and the
// second leaves the display open; after the third it closes it.
TEST_F(AudProgressSinkTest, TheNestedDisplayClosesOnlyAfterTheLastEvent) {
  CNestedAudAdvise& nested = *GetNestedAudAdvise();
  nested.SetSteps(3, 0);
  for (int step = 0; step < 3; step++) {
    SCOPED_TRACE(step);
    g_shown.clear();
    EXPECT_TRUE(nested.OnProgress(50, 100, "Processing audio data", 0));
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].done, (DWORD)(step * 100 + 50)) << "one step of the whole run";
    EXPECT_EQ(g_shown[0].total, 300u);
    EXPECT_TRUE(nested.OnProgress(0, 0, "Processing audio data", 0));
    if (step < 2) {
      EXPECT_EQ(g_shown.size(), 1u) << "the display stays open";
    } else {
      ASSERT_EQ(g_shown.size(), 2u);
      EXPECT_EQ(g_shown[1].total, 0u) << "the last event's end closes the display";
    }
  }
  EXPECT_EQ(nested.GetCurrentStep(), 3);
  // A cancel answers FALSE to the engine.
  nested.SetSteps(2, 0);
  g_bCancel = TRUE;
  EXPECT_FALSE(nested.OnProgress(1, 10, "x", 0));
}

TEST_F(AudProgressSinkTest, TheSingleDisplayShowsEachReportAndTheEndClosesIt) {
  CSingleAudAdvise& single = *GetSingleAudAdvise();
  EXPECT_TRUE(single.OnProgress(10, 40, "Processing audio data", 0));
  EXPECT_TRUE(single.OnProgress(0, 0, "Processing audio data", 0));
  ASSERT_EQ(g_shown.size(), 2u);
  EXPECT_EQ(g_shown[0].done, 10u);
  EXPECT_EQ(g_shown[0].total, 40u);
  EXPECT_EQ(g_shown[1].total, 0u);
  g_bCancel = TRUE;
  EXPECT_FALSE(single.OnProgress(20, 40, "x", 0)) << "the user cancelled";
}
