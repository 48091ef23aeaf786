/*
 * Rounds to measures by adding half a measure and taking the measure that holds the result, so an
 * exact midpoint goes to the later one.
 */
#include "MeasureRounding.h"

#include <algorithm>

#include "CMeterKeyMap.h"

namespace {
int NearestMeasure(const CMeterKeyMap* pMap, LONG lTime) {
  // With measures of 1920 ticks from 0, time 959 becomes 1919 and stays in the first measure,
  // while 960 becomes 1920 and moves to the second. The 64-bit sum keeps a late time from wrapping
  // before it is clipped.
  const LONGLONG t = (LONGLONG)lTime + pMap->GetTicksPerMeasure(lTime) / 2;
  return pMap->TicksToMeasure(t > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)t);
}
}  // namespace

LONG NearestMeasureStart(const CMeterKeyMap* pMap, LONG lTime) {
  return pMap->MbtToTicks(NearestMeasure(pMap, lTime), 1, 0);
}

LONG RoundIntervalToMeasures(const CMeterKeyMap* pMap, LONG lTime, LONG lInterval) {
  const int a = NearestMeasure(pMap, lTime);
  int b = NearestMeasure(pMap, (LONG)std::min<LONGLONG>((LONGLONG)lTime + lInterval, 0x7FFFFFFF));
  // An interval too short to reach another measure still yields one whole measure, never 0.
  if (b == a) b = a + 1;
  return pMap->MbtToTicks(b, 1, 0) - pMap->MbtToTicks(a, 1, 0);
}
