// The staff engine's tests: songs laid out without a window (StaffTestSong.h)
// and what every laid-out line must hold.
#pragma once

#include <gtest/gtest.h>

#include "StaffTestSong.h"

namespace stafftest {

// Every voice of every staff in records 1 .. measures-in-line fills its
// measure exactly (in real 32nds), with durations that are not zero.
inline ::testing::AssertionResult VoicesFillTheirMeasures(const CStaffLayout& l) {
  for (int r = 1; r <= l.m_nMeasuresInLine; r++) {
    const MeasureRecord& m = l.m_Measures[r];
    for (int s = 0; s < l.m_nStaves; s++) {
      if (!m.pVoices[s]) return ::testing::AssertionFailure() << "record " << r << " staff " << s << ": no voice";
      for (const VoiceNode* v = m.pVoices[s]; v; v = v->pNext) {
        int t = 0;
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
          if (slot->nDuration <= 0)
            return ::testing::AssertionFailure() << "record " << r << " staff " << s << ": empty slot";
          t += slot->nScale == STAFF_SCALE_TRIPLET ? slot->nDuration * 2 : slot->nDuration * 3;
        }
        if (t != m.Length32() * 3)
          return ::testing::AssertionFailure() << "record " << r << " staff " << s << ": voice of " << t / 3.0
                                               << " 32nds in a measure of " << m.Length32() << ": "
                                               << DumpStaff(l, r, s);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace stafftest
