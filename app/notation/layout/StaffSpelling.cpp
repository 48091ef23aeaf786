// Rhythm spelling of the staff engine: one staff of one measure, from
// gathered tick durations to note values on the grid, with triplets, as few
// voices as possible, ties at the beats, ordered voices, shared rests and
// accidentals.
//
// Positions inside a measure are counted here in "T" units, 96 to a whole
// note, so that plain slots (3 T per 32nd) and triplet slots (2 T per
// triplet 32nd) share one time line.
#include <algorithm>
#include <vector>

#include "CStaffDoc.h"
#include "CStaffLayout.h"

namespace {
// A plain quarter is 8 * 3 = 24 T and a triplet eighth 4 * 2 = 8 T, so three of the latter fill
// the quarter exactly.
int SlotT(const RhythmSlot* s) { return s->nScale == STAFF_SCALE_TRIPLET ? s->nDuration * 2 : s->nDuration * 3; }
int LowestStep(const RhythmSlot* s) { return s->pNotes ? s->pNotes->nStep : 0; }

int VoiceCount(VoiceNode* v) {
  int n = 0;
  for (; v; v = v->pNext) n++;
  return n;
}
}  // namespace

// The order matters. Fitting turns ticks into 32nds, which the later steps expect. Notes are split
// before the last merge so that the pieces can fall into rests of other voices, and rests are
// split after ordering, which joins them again. Sharing stores pointers to slots, so it has to
// follow the steps that free slots.
void CStaffLayout::SpellMeasure(int nStaff, int r) {
  const CStaffOptions& o = Options();
  FitToGrid(nStaff, r);
  MergeVoices(nStaff, r);
  if (o.m_bDurationFill) {
    FillRests(nStaff, r);
    MergeVoices(nStaff, r);
  }
  SplitDurations(nStaff, r, TRUE);
  MergeVoices(nStaff, r);
  OrderVoices(nStaff, r);
  SplitDurations(nStaff, r, FALSE);
  ShareRests(nStaff, r);
  MarkAccidentals(nStaff, r);
}

// Inserts note by note to keep the chord sorted low to high, which LowestStep and the spacing rely
// on. Notes on an equal step are kept and go behind those already there. pFrom ends up empty and
// can then be freed or reused as a rest.
void CStaffLayout::MoveChordNotes(RhythmSlot* pFrom, RhythmSlot* pTo) {
  NoteNode* n = pFrom->pNotes;
  pFrom->pNotes = nullptr;
  while (n) {
    NoteNode* next = n->pNext;
    NoteNode** pp = &pTo->pNotes;
    while (*pp && (*pp)->nStep <= n->nStep) pp = &(*pp)->pNext;
    n->pNext = *pp;
    *pp = n;
    n = next;
  }
}

void CStaffLayout::FitToGrid(int nStaff, int r) {
  const int len = m_Measures[r].Length32();
  m_nPlaceRecord = r;
  for (VoiceNode* v = m_Measures[r].pVoices[nStaff]; v; v = v->pNext) FitVoice(v, len);
}

// Rounds slot ends, not lengths, so rounding errors do not add up. q is the end reached so far in
// plain 32nds, and the last slot is stretched to len so that the voice fills the measure.
void CStaffLayout::FitVoice(VoiceNode* pVoice, int len) {
  const CStaffOptions& o = Options();
  const int G = GridTicks(m_nPlaceRecord), H = G / 2;
  // The grid in 32nds, no longer than the measure as its ticks are.
  const int g = std::max(G == o.m_nResTicks ? 8 >> o.m_nResolution : len, 1);
  const BOOL bFill = o.m_bDurationFill;
  // Scratch lists of the engine, kept between calls so that fitting a
  // measure allocates nothing once they have grown.
  std::vector<RhythmSlot*>& slots = m_Scratch.slotList;
  std::vector<int>& ends = m_Scratch.ends;
  slots.clear();
  ends.clear();
  int e = 0;
  for (RhythmSlot* s = pVoice->pSlots; s; s = s->pNext) {
    e += s->nDuration;
    slots.push_back(s);
    ends.push_back(e);
  }
  const int n = (int)slots.size();
  auto qPlain = [&](int tick) { return std::min(((tick + H) / G) * g, len); };
  // Rounds to triplet 32nds, 48 to a whole note, which is why the cap is len * 3 / 2. With G = 30
  // ticks and g = 2, tick 40 gives (1920 + 480) / 960 = 2 steps, that is 4.
  auto qTrip = [&](int tick) { return std::min((int)(((long long)tick * 48 + 16LL * G) / (32LL * G)) * g, len * 3 / 2); };
  // The chord's end with a directly following rest counted in (the fill).
  auto fillEnd = [&](int i, int* pRest) {
    *pRest = -1;
    if (bFill && i + 1 < n && !slots[i + 1]->pNotes) {
      *pRest = i + 1;
      return ends[i + 1];
    }
    return ends[i];
  };
  auto oddMultiple = [&](int v) { return v % g == 0 && (v / g) % 2 == 1; };
  auto evenMultiple = [&](int v) { return v % g == 0 && (v / g) % 2 == 0; };
  std::vector<RhythmSlot*>& kept = m_Scratch.kept;
  std::vector<char>& freeIt = m_Scratch.freeIt;
  kept.clear();
  freeIt.assign(n, 0);
  int q = 0;
  RhythmSlot* prev = nullptr;
  for (int i = 0; i < n; i++) {
    RhythmSlot* s = slots[i];
    if (s->pNotes && i + 2 < n) {
      int rest1, rest2, rest3;
      int e1 = fillEnd(i, &rest1);
      int i2 = rest1 >= 0 ? rest1 + 1 : i + 1;
      int i3 = -1;
      // Positions have to be even here because q * 3 / 2 converts them to triplet 32nds and must
      // come out whole.
      BOOL ok = i2 < n && slots[i2]->pNotes && q % 2 == 0;
      int e2 = 0, e3 = 0;
      if (ok) {
        e2 = fillEnd(i2, &rest2);
        i3 = rest2 >= 0 ? rest2 + 1 : i2 + 1;
        ok = i3 < n && slots[i3]->pNotes;
      }
      if (ok) {
        e3 = fillEnd(i3, &rest3);
        int qe1 = qPlain(e1), qt1 = qTrip(e1);
        int L = qt1 - q * 3 / 2;
        int qe2 = qPlain(e2), qt2 = qTrip(e2);
        int qt3 = qTrip(e3), qt3own = qTrip(ends[i3]);
        // Three chords form a triplet when their ends miss the coarser plain grid but hit even
        // triplet steps at equal distances. With G = 30 and g = 2, chords ending at ticks 40, 80
        // and 120 give plain ends 2 and 6 and triplet ends 4, 8 and 12, so L = 4. The group must
        // start on a multiple of its own plain length, 2 * L = 8, and the third chord may fall
        // short of its share only if a filled rest makes up for it.
        ok = oddMultiple(qe1) && evenMultiple(qt1) && (L == 2 || L == 4 || L == 8 || L == 16) && q % (2 * L) == 0 &&
             qt2 == qt1 + L && oddMultiple(qe2) && evenMultiple(qt2) && qt3 - qt2 >= L && qt3own - qt2 <= L;
        if (ok) {
          for (int k : {i, i2, i3}) {
            slots[k]->nScale = STAFF_SCALE_TRIPLET;
            slots[k]->nDuration = L;
            kept.push_back(slots[k]);
          }
          // The rests between the chords are already counted in the triplet lengths; keeping them
          // would make the voice longer than the measure.
          if (rest1 >= 0) freeIt[rest1] = TRUE;
          if (rest2 >= 0) freeIt[rest2] = TRUE;
          q += 2 * L;
          prev = slots[i3];
          i = i3;  // a fill rest after the third chord is quantised as the next slot
          continue;
        }
      }
    }
    int qe = i == n - 1 ? len : qPlain(ends[i]);
    int d = qe - q;
    s->nScale = STAFF_SCALE_PLAIN;
    if (d > 0) {
      s->nDuration = d;
      q = qe;
      kept.push_back(s);
      prev = s;
      continue;
    }
    // A rest that rounds to nothing can vanish, but a chord must not lose its notes, so the
    // branches below find room for it.
    if (!s->pNotes) {
      freeIt[i] = TRUE;
      continue;
    }
    // The chord takes the last grid step of the slot before it: a previous 8 with g = 4 becomes 4
    // and 4. The end position q stays the same.
    if (prev && prev->nDuration > g && prev->nScale == STAFF_SCALE_PLAIN) {
      prev->nDuration -= g;
      s->nDuration = g;
      kept.push_back(s);
      prev = s;
    } else if (prev) {
      // The slot before has no step to spare, or is a triplet whose length must hold, so the notes
      // join it.
      MoveChordNotes(s, prev);
      freeIt[i] = TRUE;
    } else if (i + 1 < n && slots[i + 1]->nDuration > G && q + g < len) {
      s->nDuration = g;
      q += g;
      kept.push_back(s);
      prev = s;
    } else if (i + 1 < n) {
      MoveChordNotes(s, slots[i + 1]);
      freeIt[i] = TRUE;
    } else {
      s->nDuration = len - q;
      kept.push_back(s);
      prev = s;
    }
  }
  // Freeing waits until the loop is over because the loop looks ahead and back through the slots
  // array. The old links still run through freed slots, so the chain is rebuilt from kept.
  for (int i = 0; i < n; i++)
    if (freeIt[i]) FreeSlot(slots[i]);
  for (size_t k = 0; k < kept.size(); k++) kept[k]->pNext = k + 1 < kept.size() ? kept[k + 1] : nullptr;
  if (kept.empty()) {
    // Nothing survived (a measure of no length): one empty rest stays.
    pVoice->pSlots = NewSlot(len, STAFF_SCALE_PLAIN);
    return;
  }
  pVoice->pSlots = kept[0];
}

// --- merging voices ---

BOOL CStaffLayout::PlaceInVoice32(VoiceNode* pVoice, RhythmSlot* pChord, int nStartT, int gS, int gE,
                                  int nChannel) {
  // Tries to put the chord into this voice at nStartT, with positions and the triplet span gS to
  // gE in T. On FALSE the voice and the chord are unchanged, so the caller can go on to the next
  // voice; on TRUE the notes have moved and pChord is left without any.
  const CStaffOptions& o = Options();
  BOOL bHasNotes = FALSE;
  for (RhythmSlot* s = pVoice->pSlots; s; s = s->pNext)
    if (s->pNotes) bHasNotes = TRUE;
  if (o.m_bChanSeparateVoices && bHasNotes && pVoice->nChannel != nChannel) return FALSE;
  const int chordT = SlotT(pChord), endT = nStartT + chordT;
  RhythmSlot** pp = &pVoice->pSlots;
  int pos = 0;
  while (*pp && pos + SlotT(*pp) <= nStartT) {
    pos += SlotT(*pp);
    pp = &(*pp)->pNext;
  }
  RhythmSlot* slot = *pp;
  if (!slot) return FALSE;
  const int slotEnd = pos + SlotT(slot);
  if (slot->pNotes) {
    // Two chords become one only if start, length and scale all agree; otherwise one slot could
    // not state both durations.
    if (pos != nStartT || slot->nDuration != pChord->nDuration || slot->nScale != pChord->nScale) return FALSE;
    MoveChordNotes(pChord, slot);
    pVoice->nChannel = nChannel;
    return TRUE;
  }
  auto unitT = [](int scale) { return scale == STAFF_SCALE_TRIPLET ? 2 : 3; };
  // At most five pieces: (length in T, scale); the chord is marked by scale 0.
  struct Pieces {
    std::pair<int, int> p[5];
    int n = 0;
    void push_back(std::pair<int, int> x) { p[n++] = x; }
    std::pair<int, int>* begin() { return p; }
    std::pair<int, int>* end() { return p + n; }
    std::pair<int, int>& operator[](size_t i) { return p[i]; }
  } pieces;
  if (slot->nScale == pChord->nScale) {
    if (endT > slotEnd) return FALSE;
    int u = unitT(slot->nScale);
    // The rest before and after must be whole units of its scale. A chord of 24 T at 24 in a plain
    // rest of 96 T leaves 24 before and 48 after, so the slots become 8, 8 and 16 32nds.
    if ((nStartT - pos) % u || (slotEnd - endT) % u) return FALSE;
    if (nStartT > pos) pieces.push_back({nStartT - pos, slot->nScale});
    pieces.push_back({chordT, 0});
    if (slotEnd > endT) pieces.push_back({slotEnd - endT, slot->nScale});
  } else if (pChord->nScale == STAFF_SCALE_TRIPLET && slot->nScale == STAFF_SCALE_PLAIN) {
    // The triplet claims its whole group out of the plain rest.
    if (gS < pos || gE > slotEnd || (gS - pos) % 3 || (slotEnd - gE) % 3 || (nStartT - gS) % 2 || (gE - endT) % 2)
      return FALSE;
    // A triplet chord of 8 T at 32 in the group 24 to 48 cuts a rest of 96 T into 24 plain, 8
    // triplet, the chord, 8 triplet and 48 plain. The other members of the group then find triplet
    // rests waiting for them.
    if (gS > pos) pieces.push_back({gS - pos, STAFF_SCALE_PLAIN});
    if (nStartT > gS) pieces.push_back({nStartT - gS, STAFF_SCALE_TRIPLET});
    pieces.push_back({chordT, 0});
    if (gE > endT) pieces.push_back({gE - endT, STAFF_SCALE_TRIPLET});
    if (slotEnd > gE) pieces.push_back({slotEnd - gE, STAFF_SCALE_PLAIN});
  } else {
    return FALSE;
  }
  // Build the pieces, then put them in the rest's place.
  RhythmSlot* made[5] = {};
  int nMade = 0;
  try {
    for (auto& p : pieces) {
      int scale = p.second ? p.second : pChord->nScale;
      // The new slots are all made before anything is linked, so a failed allocation leaves the
      // voice as it was.
      made[nMade] = NewSlot(p.first / unitT(scale), scale);
      nMade++;
    }
  } catch (...) {
    for (int k = 0; k < nMade; k++) FreeSlot(made[k]);
    throw;
  }
  for (int k = 0; k < nMade; k++) {
    made[k]->pNext = k + 1 < nMade ? made[k + 1] : slot->pNext;
    if (pieces[k].second == 0) MoveChordNotes(pChord, made[k]);
  }
  *pp = made[0];
  FreeSlot(slot);
  pVoice->nChannel = nChannel;
  return TRUE;
}

// The first voice that accepts the chord gets it, which keeps the number of voices low. A new
// voice is linked to the measure before it is tried, so it has an owner even if the error is
// thrown.
void CStaffLayout::InsertChord32(int nStaff, int r, RhythmSlot* pChord, int nStartT, int gS, int gE, int nChannel) {
  VoiceNode** pp = &m_Measures[r].pVoices[nStaff];
  for (; *pp; pp = &(*pp)->pNext)
    if (PlaceInVoice32(*pp, pChord, nStartT, gS, gE, nChannel)) return;
  const MeasureRecord& m = m_Measures[r];
  *pp = NewVoice(m.nNumerator, m.nUnit, FALSE);
  if (!PlaceInVoice32(*pp, pChord, nStartT, gS, gE, nChannel)) throw CStaffLayoutError{17146};
}

// Rebuilds the staff's voices by inserting every chord anew. A single voice is left alone, while a
// staff with none gets one. The old list is detached first and freed on both ways out, by then
// without the notes that were moved.
void CStaffLayout::MergeVoices(int nStaff, int r) {
  MeasureRecord& m = m_Measures[r];
  if (VoiceCount(m.pVoices[nStaff]) == 1) return;
  VoiceNode* pOld = m.pVoices[nStaff];
  m.pVoices[nStaff] = nullptr;
  try {
    m.pVoices[nStaff] = NewVoice(m.nNumerator, m.nUnit, FALSE);
    for (VoiceNode* v = pOld; v; v = v->pNext) {
      int pos = 0;
      // The span of the run of triplet slots each chord belongs to.
      int runStart = 0;
      for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
        int t = SlotT(s);
        if (s->nScale == STAFF_SCALE_TRIPLET) {
          if (pos == 0 || runStart < 0) runStart = pos;
        } else {
          runStart = -1;
        }
        if (s->pNotes) {
          int gS = pos, gE = pos + t;
          if (s->nScale == STAFF_SCALE_TRIPLET) {
            // The whole run of triplet slots is claimed, not just this chord's part. For the
            // middle one of three 8 T slots from 24, pos is 32, gS is 24 and gE is 32 + 8 + 8 =
            // 48. Insertion takes the notes out of a slot but leaves its length, so spans of later
            // chords still come out right.
            gS = runStart;
            gE = pos;
            for (RhythmSlot* u = s; u && u->nScale == STAFF_SCALE_TRIPLET; u = u->pNext) gE += SlotT(u);
          }
          InsertChord32(nStaff, r, s, pos, gS, gE, v->nChannel);
        }
        pos += t;
      }
    }
  } catch (...) {
    FreeVoiceList(pOld);
    throw;
  }
  FreeVoiceList(pOld);
}

void CStaffLayout::FillRests(int nStaff, int r) {
  const int b = std::max<int>(m_Measures[r].nUnit, 1);
  for (VoiceNode* v = m_Measures[r].pVoices[nStaff]; v; v = v->pNext) {
    int pos = 0;
    for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
      pos += SlotT(s);
      RhythmSlot* rest = s->pNext;
      if (!s->pNotes || s->nScale != STAFF_SCALE_PLAIN || !rest || rest->pNotes || rest->nScale != STAFF_SCALE_PLAIN)
        continue;
      if (pos % 3) continue;
      int end = pos / 3;
      // The distance from the chord's end to the next beat. With b = 8, an end at 6 gives 7 - 5 =
      // 2 and an end at 8 gives 0, so a chord that ends on a beat is not lengthened.
      int gap = b - 1 - ((end - 1) % b);
      if (gap <= 0) continue;
      if (rest->nDuration > gap) {
        rest->nDuration -= gap;
        s->nDuration += gap;
        pos += gap * 3;
      } else {
        // A rest no longer than the gap is swallowed whole, so the total length of the voice stays
        // the same.
        s->nDuration += rest->nDuration;
        pos += rest->nDuration * 3;
        s->pNext = rest->pNext;
        FreeSlot(rest);
      }
    }
  }
}

// Cuts chords (bNotes) or rests into single note values as NoteValueAt allows them. In 4/4 a chord
// at 4 lasting 16 becomes 4, 8 and 4: an eighth, a quarter up to the middle of the measure and an
// eighth, tied.
void CStaffLayout::SplitDurations(int nStaff, int r, BOOL bNotes) {
  const MeasureRecord& m = m_Measures[r];
  const int n = m.nNumerator, b = std::max<int>(m.nUnit, 1);
  const BOOL c = (m.nFlags & MEAS_COMPOUND) != 0;
  for (VoiceNode* v = m.pVoices[nStaff]; v; v = v->pNext) {
    int pos = 0, runStart = -1, groupB = b;
    for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
      BOOL bTriplet = s->nScale == STAFF_SCALE_TRIPLET;
      if (bTriplet && runStart < 0) {
        runStart = pos;
        // The triplet's own beat, in triplet 32nds. Eighth triplets over a quarter beat give
        // max(4, 4) = 4 and groups of 12; quarter triplets give 8 and groups of 24. No value may
        // cross such a group.
        groupB = std::max<int>(s->nDuration, m.nUnit / 2);
        if (groupB < 1) groupB = 1;
      }
      if (!bTriplet) runStart = -1;
      // A rest that fills the measure stays one: the whole-measure rest.
      const BOOL bMeasureRest = !s->pNotes && s == v->pSlots && !s->pNext;
      if ((s->pNotes != nullptr) == (bNotes != FALSE) && !bMeasureRest) {
        int a = bTriplet ? (pos - runStart) / 2 : pos / 3;
        int rem = s->nDuration;
        for (;;) {
          int val;
          if (bTriplet) {
            int inGroup = a % (3 * groupB);
            val = NoteValueAt(inGroup, std::min(rem, 3 * groupB - inGroup), 3, TRUE, groupB, bNotes);
          } else {
            val = NoteValueAt(a, rem, n, c, b, bNotes);
          }
          if (val <= 0 || val >= rem) break;
          RhythmSlot* tail = NewSlot(rem - val, s->nScale);
          NoteNode** pp = &tail->pNotes;
          for (NoteNode* note = s->pNotes; note; note = note->pNext) {
            // The copy is made before the head gets its forward tie, so the last piece does not
            // gain a tie to whatever follows. Rests have no notes and pass through without ties.
            NoteNode* copy = CopyNote(*note);
            copy->nFlags |= NOTE_TIE_BACK;
            note->nFlags |= NOTE_TIE_FORWARD;
            *pp = copy;
            pp = &copy->pNext;
          }
          tail->pNext = s->pNext;
          s->pNext = tail;
          s->nDuration = val;
          pos += SlotT(s);
          s = tail;
          a += val;
          rem -= val;
        }
      }
      pos += SlotT(s);
    }
  }
}

// Returns the longest value that may start at a with d left; a result below d makes the caller
// split and ask again from the new position. n is the number of beats, b the beat and c the
// compound flag.
int CStaffLayout::NoteValueAt(int a, int d, int n, BOOL c, int b, BOOL bNote) {
  if (d <= 0) return 0;
  if (b <= 0) return d;
  const int cap = std::min(b, 8);
  if (c && n > 5) {
    const int g3 = 3 * b;
    // From a dotted beat, lengths of two or more are built by doubling 3 * b while the start is
    // aligned. In 6/8 (b = 4) a chord of 24 at 0 stays whole, whereas rests in 9/8 stop at 12.
    if (a % g3 == 0 && d >= 6 * b) {
      const int lim = (!bNote && n == 9) ? 3 * b : 48;
      const int D = std::min(lim + 1, d);
      int v = 3 * b, k = a / g3;
      while (2 * v <= D) {
        if (k & 1) return (bNote && !(k & 2) && 2 * v == D) ? 2 * v : v;
        k >>= 1;
        v *= 2;
      }
      return v;
    }
    // Other values stay inside their dotted beat: in 6/8, 8 left at position 8 is cut to 12 - 8 =
    // 4.
    d = std::min(d, g3 - a % g3);
  }
  const int lim2 = (!bNote && n == 3) ? b + b / 2 : 48;
  const int half = (n % 4 == 0 && !c) ? n * b / 2 : -1;
  // The extra 1 keeps a clipped length from passing for an exact dotted one. In 3/4 a rest of 16
  // at 8 is clipped to 13, not 12, so the dotted test fails and it becomes two quarter rests.
  d = std::min(d, lim2 + 1);
  int prev = 1;
  for (int cand = 2; cand <= d; cand *= 2) {
    const int k = a / prev;
    // An odd k means that the start is not aligned to cand, so plain doubling ends here and only
    // the syncopations below may go further.
    if (k & 1) {
      const int dotted = cand * 3 / 2;
      if (cand < b) {
        // Within a beat a value may straddle as long as the aligned part does not end on a beat or
        // eighth-group boundary: with b = 8, a length of 4 at 2 stays an eighth, since 2 + 2 is
        // not a multiple of 8.
        if ((a + prev) % cap != 0) {
          if (cand == d) return cand;
          if (dotted == d || (dotted < d && k % 4 == 1)) return dotted;
        }
        return prev;
      }
      // Allows eighth, quarter, eighth: a chord of 8 at 4 has k = 1 and stays a quarter. At 12, k
      // is 3 and the quarter would hide the middle of a 4/4 measure, so 4 is returned and the rest
      // is tied.
      if (bNote && k % 4 == 1) {
        if (cand == d) return cand;
        if (dotted == d || (dotted < d && b <= prev)) return dotted;
        return prev;
      }
      return prev;
    }
    prev = cand;
  }
  const int v = prev, dotted = v * 3 / 2;
  if (v == b) {
    // A dotted beat must match d exactly, and is refused where the beat ends at mid-measure or
    // where a rest opens the measure. In 4/4 a chord of 12 stays whole at 0 but is cut to 8 at 8.
    if (v + a == half || (!bNote && a == 0) || dotted != d) return v;
    return dotted;
  }
  if (v < 2 || dotted > d) return v;
  // Above the beat a dot needs a start aligned to twice the value, as with 24 at 0. Below it the
  // undotted part must not end on a boundary: with b = 8, a length of 6 stays dotted at 0 but is
  // cut to 4 at 4.
  if (v > b ? (a % (2 * v) == 0) : ((a + v) % cap != 0)) return dotted;
  return v;
}

// --- ordering voices ---

void CStaffLayout::JoinRests(VoiceNode* pVoice) {
  for (RhythmSlot* s = pVoice->pSlots; s && s->pNext;) {
    RhythmSlot* next = s->pNext;
    if (!s->pNotes && !next->pNotes && s->nScale == STAFF_SCALE_PLAIN && next->nScale == STAFF_SCALE_PLAIN) {
      s->nDuration += next->nDuration;
      s->pNext = next->pNext;
      FreeSlot(next);
      continue;
    }
    s = next;
  }
}

void CStaffLayout::OrderVoices(int nStaff, int r) {
  for (VoiceNode* a = m_Measures[r].pVoices[nStaff]; a; a = a->pNext)
    for (VoiceNode* b = a->pNext; b; b = b->pNext) OrderVoicePair(a, b);
}

// Leaves the lower part in pA and the higher in pB. With channels kept apart, the lower channel
// comes first and whole voices are swapped; pitch decides only between equal channels.
void CStaffLayout::OrderVoicePair(VoiceNode* pA, VoiceNode* pB) {
  auto hasNotes = [](const VoiceNode* v) {
    for (const RhythmSlot* s = v->pSlots; s; s = s->pNext)
      if (s->pNotes) return true;
    return false;
  };
  if (Options().m_bChanSeparateVoices && (hasNotes(pA) || hasNotes(pB))) {
    if (pB->nChannel < pA->nChannel) {
      std::swap(pA->pSlots, pB->pSlots);
      std::swap(pA->nChannel, pB->nChannel);
      return;
    }
    if (pA->nChannel < pB->nChannel) return;
  }
  struct Span {
    int start, end;
    RhythmSlot* slot;
  };
  auto spans = [](const VoiceNode* v) {
    std::vector<Span> out;
    int pos = 0;
    for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
      out.push_back({pos, pos + SlotT(s), s});
      pos += SlotT(s);
    }
    return out;
  };
  std::vector<Span> a = spans(pA), b = spans(pB);
  // The split step: from the first moment both voices sound together.
  BOOL bSplit = FALSE;
  int nSplit = 0;
  for (size_t i = 0, j = 0; i < a.size() && j < b.size() && !bSplit;) {
    if (a[i].slot->pNotes && b[j].slot->pNotes && a[i].start < b[j].end && b[j].start < a[i].end) {
      // The rounded mean of the two lowest steps: 35 and 42 give 39. It decides where a chord
      // belongs when the other voice is silent.
      nSplit = (LowestStep(a[i].slot) + LowestStep(b[j].slot) + 1) / 2;
      bSplit = TRUE;
    }
    if (a[i].end <= b[j].end) i++;
    else j++;
  }
  // Voices that never sound together give no split step and are left as they are.
  if (!bSplit) return;
  // Sync points: boundaries of both voices.
  std::vector<int> sync;
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i].start == b[j].start) {
      // Only where both voices have a slot boundary can their remainders be exchanged with each
      // voice still filling the measure.
      sync.push_back(a[i].start);
      i++;
      j++;
    } else if (a[i].start < b[j].start) {
      i++;
    } else {
      j++;
    }
  }
  BOOL bSwapped = FALSE;
  for (size_t k = 0; k < sync.size(); k++) {
    int s0 = sync[k], s1 = k + 1 < sync.size() ? sync[k + 1] : 1 << 30;
    auto firstChord = [&](const VoiceNode* v) -> RhythmSlot* {
      int pos = 0;
      for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
        if (pos >= s0 && pos < s1 && s->pNotes) return s;
        pos += SlotT(s);
      }
      return nullptr;
    };
    RhythmSlot* ca = firstChord(pA);
    RhythmSlot* cb = firstChord(pB);
    BOOL bExchange = FALSE;
    // With both present the lower chord goes to pA. A lone chord goes by the split step, one
    // exactly on it counting as high.
    if (ca && cb) bExchange = LowestStep(cb) < LowestStep(ca);
    else if (cb) bExchange = LowestStep(cb) < nSplit;
    else if (ca) bExchange = LowestStep(ca) >= nSplit;
    if (!bExchange) continue;
    auto linkAt = [&](VoiceNode* v) {
      RhythmSlot** pp = &v->pSlots;
      int pos = 0;
      while (*pp && pos < s0) {
        pos += SlotT(*pp);
        pp = &(*pp)->pNext;
      }
      return pp;
    };
    RhythmSlot** pa = linkAt(pA);
    RhythmSlot** pb = linkAt(pB);
    // This swaps everything from s0 to the end, not just this stretch. The next round therefore
    // walks the lists again instead of using the spans gathered earlier.
    std::swap(*pa, *pb);
    bSwapped = TRUE;
  }
  if (bSwapped) {
    // Exchanges can bring rests of both voices side by side; joining them lets the later split
    // spell them afresh.
    JoinRests(pA);
    JoinRests(pB);
  }
}

// --- shared rests ---

void CStaffLayout::ShareRests(int nStaff, int r) {
  std::vector<VoiceNode*> voices;
  for (VoiceNode* v = m_Measures[r].pVoices[nStaff]; v; v = v->pNext) voices.push_back(v);
  if (voices.size() < 2) return;
  struct Pos {
    RhythmSlot* slot;
    int start;
  };
  auto slotsOf = [](VoiceNode* v) {
    std::vector<Pos> out;
    int pos = 0;
    for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
      out.push_back({s, pos});
      pos += SlotT(s);
    }
    return out;
  };
  std::vector<std::vector<Pos>> all;
  for (VoiceNode* v : voices) all.push_back(slotsOf(v));
  auto isPlainRest = [](const RhythmSlot* s) { return s && !s->pNotes && s->nScale == STAFF_SCALE_PLAIN; };
  // The rests of a voice from a start that add up exactly to a length.
  auto restsSumTo = [&](const std::vector<Pos>& v, int start, int lengthT) {
    int sum = 0;
    for (const Pos& p : v) {
      if (p.start < start) continue;
      if (p.start != start + sum || !isPlainRest(p.slot)) return false;
      sum += SlotT(p.slot);
      if (sum == lengthT) return true;
      if (sum > lengthT) return false;
    }
    return false;
  };
  for (size_t i = 0; i + 1 < all.size(); i++) {
    for (const Pos& pa : all[i]) {
      if (!isPlainRest(pa.slot) || pa.slot->pSharedRest) continue;
      const Pos* pb = nullptr;
      for (const Pos& p : all[i + 1])
        if (p.start == pa.start) pb = &p;
      if (!pb || !isPlainRest(pb->slot) || pb->slot->pSharedRest) continue;
      const int ta = SlotT(pa.slot), tb = SlotT(pb->slot);
      RhythmSlot* cover = nullptr;
      int coverT = 0;
      // Equal rests pair directly. A rest of at least a quarter (24 T) may also cover several
      // shorter ones that add up to it, such as a half of 48 over 24 + 24; the longer rest holds
      // the link.
      if (ta == tb || (ta >= 24 && restsSumTo(all[i + 1], pa.start, ta))) {
        pa.slot->pSharedRest = pb->slot;
        cover = pa.slot;
        coverT = ta;
      } else if (tb >= 24 && restsSumTo(all[i], pa.start, tb)) {
        pb->slot->pSharedRest = pa.slot;
        cover = pb->slot;
        coverT = tb;
      }
      if (!cover) continue;
      // The other voices count the shared rest in the slots within its span.
      int ordinal = 0;
      for (size_t k = 0; k < all.size(); k++) {
        if (k == i || k == i + 1) continue;
        BOOL bBegins = FALSE;
        for (const Pos& p : all[k])
          if (p.start == pa.start) bBegins = TRUE;
        if (!bBegins) continue;
        for (const Pos& p : all[k]) {
          if (p.start < pa.start || p.start >= pa.start + coverT || p.slot->pSharedRest) continue;
          // The first shared rest sets the slot's ordinal among the voices outside the pair. Each
          // further one from a pair ahead of this voice lowers it by one, down to 0 at the least.
          if (p.slot->nRestShare++ == 0) p.slot->nRestOrdinal = (BYTE)ordinal;
          else if (k > i && p.slot->nRestOrdinal > 0) p.slot->nRestOrdinal--;
        }
        ordinal++;
      }
    }
  }
}

// --- accidentals ---

void CStaffLayout::MarkAccidentals(int nStaff, int r) {
  for (VoiceNode* v = m_Measures[r].pVoices[nStaff]; v; v = v->pNext) {
    BYTE table[128] = {};  // 0: no accidental seen on the step in this measure
    for (RhythmSlot* s = v->pSlots; s; s = s->pNext) {
      for (NoteNode* n = s->pNotes; n; n = n->pNext) {
        int step = std::clamp<int>(n->nStep, 0, 127);
        if (!(n->nAccidental & ACC_HIDDEN)) {
          if (table[step] == n->nAccidental) n->nAccidental |= ACC_HIDDEN;
          else table[step] = n->nAccidental;
        } else if (table[step]) {
          n->nAccidental &= (BYTE)~ACC_HIDDEN;
          // The step is back to its unmarked state, so further hidden notes on it stay hidden.
          table[step] = 0;
        }
      }
    }
  }
}
