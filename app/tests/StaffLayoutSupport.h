// The staff engine's tests: songs laid out without a window (StaffTestSong.h)
// and what every laid-out line must hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "StaffTestSong.h"

namespace stafftest {

// Every voice of every staff in records 1 .. measures-in-line fills its
// measure exactly (in real 32nds), with durations that are not zero.
inline ::testing::AssertionResult VoicesFillTheirMeasures(const CStaffLayout& l) {
  // Records are counted from 1 here. DumpLayout also prints record 0, which this check leaves out.
  for (int r = 1; r <= l.m_nMeasuresInLine; r++) {
    const MeasureRecord& m = l.m_Measures[r];
    for (int s = 0; s < l.m_nStaves; s++) {
      // A staff without notes still needs a voice holding a rest, so a null list is a failure and
      // not an empty measure.
      if (!m.pVoices[s]) return ::testing::AssertionFailure() << "record " << r << " staff " << s << ": no voice";
      for (const VoiceNode* v = m.pVoices[s]; v; v = v->pNext) {
        int t = 0;
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
          // A slot of no length would leave the sum below unchanged, so it has to be caught on its
          // own.
          if (slot->nDuration <= 0)
            return ::testing::AssertionFailure() << "record " << r << " staff " << s << ": empty slot";
          // The sum is kept in thirds of a 32nd so that triplets stay whole numbers: a triplet
          // slot lasts two thirds of its written value. Three triplet eighths give 3 * 4 * 2 = 24,
          // the same as one plain quarter, 8 * 3.
          t += slot->nScale == STAFF_SCALE_TRIPLET ? slot->nDuration * 2 : slot->nDuration * 3;
        }
        // A 4/4 measure has 32 32nds, so each voice must reach 96. Both too little and too much
        // fail, and the message divides by 3 to report real 32nds again.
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

namespace stafftest {

// The whole laid-out line as text: staves, then each record's geometry and
// each staff's voices (DumpStaff, with tablature words and percussion
// attributes where set) and event marks.
inline std::string DumpLayout(const CStaffLayout& l) {
  std::string out;
  char sz[256];
  // The fixed buffer takes just the short numeric lines, and snprintf cuts at its size.
  // DumpStaff's text, whose length depends on the notes, is joined as a std::string instead.
  std::snprintf(sz, sizeof sz, "line: %d headers, %d staves, %d measures, x origin %d, height %d\n", l.m_nHeaders,
                l.m_nStaves, l.m_nMeasuresInLine, l.m_nXOrigin, l.m_nLineHeight);
  out += sz;
  for (int h = 0; h < l.m_nHeaders; h++) {
    std::snprintf(sz, sizeof sz, "header %d: track %d, staff %d, split %d\n", h, l.m_Headers[h].nTrack,
                  l.m_Headers[h].nFirstStaff, l.m_Headers[h].nSplit);
    out += sz;
  }
  for (int s = 0; s < l.m_nStaves; s++) {
    const StaffRecord& st = l.m_Staves[s];
    std::snprintf(sz, sizeof sz, "staff %d: clef %d, top step %d, y %d, above %d, below %d, tab %d/%d at %d, lyric carry %d%s\n",
                  s, st.nClef, st.nTopStep, st.y, st.nAbove, st.nBelow, st.bHasTab, st.nStrings, st.nTabY,
                  st.nLyricIndex, st.bLyricHyphen ? " (hyphen)" : "");
    out += sz;
  }
  // Starting at 0 puts the record ahead of the line's first measure into the golden text too, so a
  // change there also shows up as a difference.
  for (int r = 0; r <= l.m_nMeasuresInLine; r++) {
    const MeasureRecord& m = l.m_Measures[r];
    std::snprintf(sz, sizeof sz, "record %d: measure %d, %d x %d, x %d, lead %d, scale %d, flags %02X\n", r, m.nMeasure,
                  m.nNumerator, m.nUnit, m.x, m.lead, m.scale, m.nFlags);
    out += sz;
    for (int s = 0; s < l.m_nStaves; s++) {
      std::snprintf(sz, sizeof sz, "  staff %d key %d change %02X: ", s, m.nKey[s], m.nKeyChange[s]);
      out += sz + DumpStaff(l, r, s) + "\n";
      // Gathered apart so that a staff whose notes have no tablature, percussion attribute or head
      // side adds no line to the dump.
      std::string extra;
      for (const VoiceNode* v = m.pVoices[s]; v; v = v->pNext)
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext)
          for (const NoteNode* n = slot->pNotes; n; n = n->pNext)
            if (n->wTab || n->nPercAttr || (n->nFlags & NOTE_SIDE_MASK)) {
              std::snprintf(sz, sizeof sz, " %d:tab%d/%d,perc%02X,side%d", n->nStep, TabWordString(n->wTab),
                            TabWordFret(n->wTab), n->nPercAttr, n->nFlags & NOTE_SIDE_MASK);
              extra += sz;
            }
      if (!extra.empty()) out += "    notes" + extra + "\n";
      for (const EventMark* e = m.pMarks[s]; e; e = e->pNext) {
        std::snprintf(sz, sizeof sz, "    mark at %d: event %d\n", e->nOffset, e->nEvent);
        out += sz;
      }
    }
  }
  return out;
}

// Compares a text with its golden file in tests/data/staff (rewritten instead
// when FM_UPDATE_GOLDEN is set, a deliberate act whose result is committed).
inline ::testing::AssertionResult MatchesGolden(const std::string& text, const std::string& name) {
  std::string path = std::string(FM_TEST_DATA_DIR) + "/staff/" + name;
  // The variable's mere presence counts, whatever its value. In this mode nothing is compared and
  // the check succeeds once the file could be opened.
  if (std::getenv("FM_UPDATE_GOLDEN")) {
    // Binary mode here and in the read below keeps newlines untranslated, so the comparison is
    // byte for byte on every platform.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return ::testing::AssertionFailure() << "cannot write " << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return ::testing::AssertionSuccess();
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return ::testing::AssertionFailure() << "no golden file " << path;
  std::string want;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) want.append(buf, n);
  std::fclose(f);
  if (want == text) return ::testing::AssertionSuccess();
  // Finds the first differing byte. When one text is the beginning of the other, i stops at the
  // shorter one's end.
  size_t i = 0;
  while (i < want.size() && i < text.size() && want[i] == text[i]) i++;
  size_t line = (size_t)std::count(text.begin(), text.begin() + (long)i, '\n') + 1;
  return ::testing::AssertionFailure() << name << " differs from line " << line << ":\n" << text;
}

}  // namespace stafftest
