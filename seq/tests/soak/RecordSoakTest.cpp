// Two minutes of a dense performance recorded in real time: nothing lost or
// doubled, every time and length as it was played, and midicsv reads the
// saved song with the same notes.
#include "RecordRealTimeSupport.h"

using recordtest::RealTimeRecord;

TEST_F(RealTimeRecord, TwoMinutesOfDensePlayingAreRecordedAsPlayed) {
  ASSERT_NO_FATAL_FAILURE(Perform(120));
  CheckTake();
  CheckWithMidicsv();
}
