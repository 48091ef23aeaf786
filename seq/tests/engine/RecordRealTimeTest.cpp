// A short real-time recording in the ordinary run; the two-minute one is a soak.
#include "RecordRealTimeSupport.h"

using recordtest::RealTimeRecord;

TEST_F(RealTimeRecord, ADensePerformanceIsRecordedAsItWasPlayed) {
  ASSERT_NO_FATAL_FAILURE(Perform(6));
  CheckTake();
  CheckWithMidicsv();
}
