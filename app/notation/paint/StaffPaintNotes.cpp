// Painting of notes, rests, beams, ties and fret numbers of the laid-out
// line. A measure's voices are walked slot by slot with their position in
// thirds of a 32nd note (a plain slot of d 32nds lasts 3d, a triplet slot
// of nominal value d lasts 2d); beam groups are found as the slots come.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CDC.h"
#include "CEvent.h"
#include "CGdiObject.h"
#include "CStaffDoc.h"
#include "CStaffPainter.h"
#include "CStream.h"
#include "ScreenColors.h"
#include "StaffFonts.h"

namespace {
// All durations here count 32nds, so a quarter is 8. Slots shorter than this can be beamed, and it
// also caps the beat length used for grouping.
constexpr int kQuarter = 8;  // 32nds

// A plain eighth (d = 4) gives 12 and a triplet eighth 8, so three triplet eighths make 24,
// exactly one plain quarter. Working in thirds keeps such positions whole numbers.
int SlotLen3(const RhythmSlot* s) { return s->nScale == STAFF_SCALE_TRIPLET ? s->nDuration * 2 : s->nDuration * 3; }

// Returns the font letter of a note head, or 0 when no single head, dotted or not, has this
// length. DrawNote turns that 0 into -1 and draws nothing. The dot flag is set on each call, also
// for a length that is not found.
char HeadGlyph(int d, BOOL* pDotted) {
  *pDotted = FALSE;
  switch (d) {
    case 1: case 2: case 4: case 8: return 'q';
    case 3: case 6: case 12: *pDotted = TRUE; return 'q';
    case 16: return 'h';
    case 24: *pDotted = TRUE; return 'h';
    case 32: return 'w';
    case 48: *pDotted = TRUE; return 'w';
    default: return 0;
  }
}

// A dot does not change the count: 4 and 6 both give one flag. 0xFFFF stands for a length without
// a stem, such as 32 or 48, and must be tested before the result is used as a count or an index.
int FlagCount(int d) {
  switch (d) {
    case 1: return 3;
    case 2: case 3: return 2;
    case 4: case 6: return 1;
    case 8: case 12: case 16: case 24: return 0;
    default: return 0xFFFF;
  }
}

// Selects a pen and brush of a colour for a drawing and restores them.
class CInk {
 public:
  // The text colour is set along with pen and brush because glyphs and Block take their colour
  // from it, while lines and ellipses use the pen and brush.
  CInk(CDC* pDC, COLORREF c) : m_pDC(pDC), m_pen(PS_SOLID, 1, c), m_brush(c) {
    m_pOldPen = pDC->SelectObject(&m_pen);
    m_pOldBrush = pDC->SelectObject(&m_brush);
    m_oldText = pDC->SetTextColor(c);
  }
  // The destructor body runs before the members are destroyed, so the device context has its old
  // pen and brush back by the time m_pen and m_brush are deleted. Nested inks must end in reverse
  // order, which scoping ensures.
  ~CInk() {
    m_pDC->SelectObject(m_pOldPen);
    m_pDC->SelectObject(m_pOldBrush);
    m_pDC->SetTextColor(m_oldText);
  }
  // A copy would put the old objects back a second time, possibly in the middle of another
  // drawing.
  CInk(const CInk&) = delete;
  CInk& operator=(const CInk&) = delete;

 private:
  CDC* m_pDC;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_pOldPen;
  CBrush* m_pOldBrush;
  COLORREF m_oldText;
};

// LineTo leaves out its end pixel, which is why callers add 1 where the last pixel must be
// covered.
void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
}

// A filled rectangle in the current text colour (the ink of the item).
void Block(CDC* pDC, int l, int t, int r, int b) {
  if (r <= l) r = l + 1;
  if (b <= t) b = t + 1;
  pDC->FillSolidRect(l, t, r - l, b - t, pDC->GetTextColor());
}
}  // namespace

CStaffPainter::CStaffPainter() = default;

void CStaffPainter::GetPaintRect(CRect* pRect) const { pRect->SetRect(0, 0, 100000, 100000); }

// Staff lines lie two steps apart, so the middle of five lines is four steps below the top one. A
// one-line staff has its single line at the top step.
int CStaffPainter::MiddleStep(const StaffRecord& st) {
  return st.nClef == CLEF_PERC_ONE_LINE ? st.nTopStep : st.nTopStep - 4;
}

// One step is half a staff space, and y grows downwards. With a space of 8, a note four steps
// below the top line lies (4 * 8 + 1) / 2 = 16 pixels under it; the added 1 rounds the half pixel
// of an odd space size.
int CStaffPainter::StepY(const StaffRecord& st, int nStep) const {
  return st.y + ((st.nTopStep - nStep) * StaffSpace() + 1) / 2;
}

// The note farther from the middle decides. On a tie, such as a single note on the middle line, 0
// < 0 fails and the stem goes down.
BOOL CStaffPainter::StemGoesUp(int nLow, int nHigh, const StaffRecord& st) {
  const int mid = MiddleStep(st);
  return (nHigh - mid) < (mid - nLow);
}

// The scale is the width of 32 32nds, which are 96 thirds; adding 48 rounds to the nearest pixel.
// With a scale of 320, a quarter into the measure (24) gives (7680 + 48) / 96 = 80. The product is
// formed in 64 bits so that it cannot overflow an int.
int CStaffPainter::SlotX(const MeasureRecord& rec, int nPos3) const {
  return rec.x + (int)(((long long)nPos3 * rec.scale + 48) / 96);
}

// An option of 0 means no explicit minimum; then half the resolution plus one is used, so a
// resolution of 120 ticks gives 61.
int CStaffPainter::MinHiliteDur() const {
  const CStaffOptions& o = Options();
  return o.m_nMinHiliteDur ? o.m_nMinHiliteDur : o.m_nResTicks / 2 + 1;
}

// The order of the tests is the priority: printing overrides everything, then the note under the
// tool, then the playing highlight, then the selection. Passing STAFF_NO_TIME as lNow switches the
// highlight off for that call.
COLORREF CStaffPainter::NoteColor(CStream* pClip, int nEvent, LONG lStart, LONG lDur, LONG lNow) const {
  if (m_bPrinting) return RGB(0, 0, 0);
  if (pClip && pClip == m_pToolClip && nEvent == m_nToolEvent) return m_bToolLight ? RGB(0xD8, 0xD8, 0xD8)
                                                                                   : RGB(0x80, 0x80, 0x80);
  if ((IsSongPlaying() || m_bShowHilite) && lNow != STAFF_NO_TIME) {
    // Short notes stay lit for the minimum time. A note at tick 100 of length 10 with a minimum of
    // 61 is lit from 100 up to and including 160.
    const LONG d = std::max<LONG>(lDur, MinHiliteDur());
    if (lStart <= lNow && lNow - lStart < d) return GetScreenColor(15);
  }
  if (IsEventSelected(pClip, nEvent)) return GetScreenColor(4);
  return RGB(0, 0, 0);
}

// Extends the vertical range the staff's ink occupies. Measures of the line are numbered from 1,
// so a smaller r leaves the range as it is.
void CStaffPainter::WidenInk(StaffRecord& st, int yTop, int yBottom, int r) {
  if (r < 1) return;
  st.nInkTop = std::min(st.nInkTop, yTop);
  st.nInkBottom = std::max(st.nInkBottom, yBottom);
}

// The ink range of every painted staff is reset before any note is drawn, since WidenInk can only
// enlarge it. It starts one space beyond the outer staff lines.
void CStaffPainter::PaintNotes(CDC* pDC) {
  const int S = StaffSpace();
  // The inner max keeps the upper bound at 0 when there are no staves, because std::clamp needs a
  // low bound not above the high one. Both loops then do nothing.
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  for (int s = first; s < m_nStaves; s++) {
    StaffRecord& st = m_Staves[s];
    st.nInkTop = st.y - S;
    st.nInkBottom = (st.nClef == CLEF_PERC_ONE_LINE ? st.y : st.y + 4 * S) + S;
  }
  // The glyph drawing below relies on this font and alignment being current. A helper that selects
  // another font or alignment has to put the old one back before it returns.
  pDC->SelectObject(GetFont(FONT_NOTATION));
  pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
  for (int r = 1; r <= m_nMeasuresInLine; r++)
    for (int s = first; s < m_nStaves; s++) PaintStaffNotes(pDC, r, s);
}

void CStaffPainter::PaintStaffNotes(CDC* pDC, int r, int s) {
  // The voices ranked from the lowest (by their lowest note; a voice of
  // rests counts as the middle line): the lowest takes the down-stems and
  // the lowest rest position.
  std::vector<std::pair<int, const VoiceNode*>> ranked;
  // The first note of a slot is taken as its lowest, so the note lists must be sorted upwards by
  // step; DrawVoice and DrawChord depend on the same order.
  for (const VoiceNode* v = m_Measures[r].pVoices[s]; v; v = v->pNext) {
    int low = MiddleStep(m_Staves[s]);
    BOOL any = FALSE;
    for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext)
      if (slot->pNotes) low = any ? std::min<int>(low, slot->pNotes->nStep) : slot->pNotes->nStep, any = TRUE;
    ranked.push_back({low, v});
  }
  // A stable sort keeps voices with equal lowest notes in their list order, so their stem
  // directions and rest heights do not depend on the sorting algorithm.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const int n = (int)ranked.size();
  for (int i = 0; i < n; i++) DrawVoice(pDC, r, s, ranked[(size_t)i].second, i, n);
}

// Counts how many slots from pSlot on share a beam. It first works out where the beat window
// holding nPos3 ends, then takes slots until one does not fit. Below 2 there is no beam, and
// DrawVoice then treats the slot as a group of one.
BOOL CStaffPainter::BeamGroup(int nPos3, const RhythmSlot* pSlot, const StaffBeamContext& ctx, int nTupletEnd3,
                              int* pCount) const {
  *pCount = 0;
  if (!pSlot) return FALSE;
  // g is the window length in 32nds and is used as a divisor, so a unit of 0 is raised to 1. In
  // 6/8 the unit is 4 and compound, so g = 12, a dotted quarter; in 4/4 it is 8.
  const int b = std::max(ctx.nUnit, 1);
  int g = std::min(b, kQuarter);
  if (ctx.bCompound && b < kQuarter) g = 3 * b;
  const int p = nPos3 / 3;
  int limit = 0;
  if (nPos3 % 3 == 0) {
    // With a compound quarter unit, as in 6/4, the limit is the number of eighths left in the
    // dotted half: at p = 8 it is 6 - 2 = 4.
    if (ctx.bCompound && b == kQuarter) {
      if (p % 8 == 0) limit = 6 - (p / 4) % 6;
    } else if ((ctx.nNumerator % 4 == 0 || b > kQuarter) && p % (2 * g) == 0) {
      limit = 4;
    }
  }
  int extra = 0;
  // Plain notes of half a window each may beam over several windows. In 4/4, four eighths from the
  // first beat give c = 4 and extra = 1, so the window ends at (0 + 1 + 1) * 8 * 3 = 48 and holds
  // all four. With three eighths extra stays 0 and only two are joined.
  if (limit && SlotLen3(pSlot) * 2 == g * 3 && pSlot->nScale == STAFF_SCALE_PLAIN) {
    int c = 0;
    for (const RhythmSlot* q = pSlot; q && c < limit; q = q->pNext) {
      if (!q->pNotes || q->nScale != pSlot->nScale || q->nDuration != pSlot->nDuration) break;
      c++;
    }
    if (c > 2) extra = (c - 2) / 2;
  }
  int end3 = (p / g + 1 + extra) * g * 3;
  // A beam must not run on into the next triplet, even when both lie in the same window.
  if (nTupletEnd3 > 0 && pSlot->nScale == STAFF_SCALE_TRIPLET) end3 = std::min(end3, nTupletEnd3);
  const BOOL bRests = Options().m_bBeamRests;
  int pos = nPos3, count = 0;
  for (const RhythmSlot* q = pSlot; q; q = q->pNext) {
    if (q->nScale != pSlot->nScale || q->nDuration >= kQuarter) break;
    if (!q->pNotes && !bRests) break;
    // A slot that would cross the window's end is left out whole. If this happens to the first
    // slot, the count stays 0.
    if (pos + SlotLen3(q) > end3) break;
    pos += SlotLen3(q);
    count++;
  }
  // A group neither starts nor ends on a rest.
  const RhythmSlot* last = pSlot;
  // The slots are linked forwards only, so the last one is found again from the start each time a
  // trailing rest is dropped.
  for (int k = 1; k < count; k++) last = last->pNext;
  while (count > 1 && !last->pNotes) {
    count--;
    last = pSlot;
    for (int k = 1; k < count; k++) last = last->pNext;
  }
  if (!pSlot->pNotes) count = 0;
  *pCount = count;
  return count > 1;
}

// Draws one voice of a measure; i is its rank from the lowest and n the number of voices. Each
// pass of the main loop handles a rest or a beam group and moves slot and pos3 past it together,
// while the open triplet is carried over from pass to pass.
void CStaffPainter::DrawVoice(CDC* pDC, int r, int s, const VoiceNode* pVoice, int i, int n) {
  const MeasureRecord& rec = m_Measures[r];
  StaffRecord& st = m_Staves[s];
  const int S = StaffSpace(), NW = NoteWidth();
  const int mid = MiddleStep(st);
  // Spreads the rests of the voices around the middle: for one voice it is mid, for two mid - 2
  // and mid + 2, for three mid - 4, mid and mid + 4.
  const int restStep = mid + (2 * i - n + 1) * 2;
  const BOOL bMany = n > 1;
  const BOOL bLowest = i == 0;
  // A voice that is one rest filling its measure: a whole-measure rest.
  const RhythmSlot* only = pVoice->pSlots;
  if (only && !only->pNext && !only->pNotes && SlotLen3(only) == rec.Length32() * 3) {
    // A shared rest is drawn by the voice whose rest the pointer leads to, so this voice draws
    // nothing.
    if (only->pSharedRest) return;
    const int len = (int)(((long long)rec.scale * rec.Length32() + 16) >> 5);
    // Centres the rest in the measure. With a width of 320 and a lead of 20 it is (320 - 20 + 1) /
    // 2 = 150 pixels from rec.x.
    const int x = (len - rec.lead - 1 + 2) / 2 + rec.x;
    const int step = bMany && !only->nRestShare ? restStep : mid;
    // The x is passed as -1 - x so that even x = 0 becomes negative; DrawRest recognises a measure
    // rest by that sign and turns the value back. The length is at least 32, so a short measure
    // also gets the whole-rest block.
    DrawRest(pDC, rec, st, -1 - x, std::max(rec.Length32(), 32), FALSE, step);
    return;
  }
  const StaffBeamContext ctx{rec.nUnit, rec.nNumerator, (rec.nFlags & MEAS_COMPOUND) != 0};
  // State of the triplet being collected. An end3 of 0 means none is open, and bAny tells whether
  // a slot has been recorded, so that the two x values are valid.
  struct Tuplet {
    int end3 = 0;
    int xFirst = 0, xLast = 0;
    int yExtreme = 0;
    BOOL bUp = TRUE, bBeamed = FALSE, bAny = FALSE;
    int nFirstDur = 0;
  } tup;
  // Draws the number of the open triplet, and a bracket unless its notes are all beamed, then
  // clears the state. That also clears end3, so the code opening a new triplet sets it after this
  // call.
  auto finishTuplet = [&] {
    if (!tup.bAny) return;
    char sz[8];
    const int len = std::snprintf(sz, sizeof sz, "%u", 3u);
    const int cx = (tup.xFirst + tup.xLast + NW) / 2;
    const int gap = MulDiv(S, 5, 8);
    CFont* pOld = GetFont(FONT_TUPLET) ? pDC->SelectObject(GetFont(FONT_TUPLET)) : nullptr;
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | (tup.bUp ? TA_BOTTOM : TA_TOP));
    const int y = tup.bUp ? tup.yExtreme - gap : tup.yExtreme + gap;
    pDC->TextOut(cx, y, sz, len);
    const CSize ext = pDC->GetTextExtent(sz, len);
    pDC->SetTextAlign(oldAlign);
    if (pOld) pDC->SelectObject(pOld);
    if (!tup.bBeamed) {
      // The bracket: two ends and two pieces leaving room for the number.
      const int xl = tup.xFirst - NW / 2, xr = tup.xLast + NW + NW / 2;
      // The text is aligned with its bottom or top at y, so half its height away is the middle of
      // the number, where the bracket line runs.
      const int yb = tup.bUp ? y - ext.cy / 2 : y + ext.cy / 2;
      const int yEnd = tup.bUp ? yb + S / 2 : yb - S / 2;
      Line(pDC, xl, yEnd, xl, yb);
      Line(pDC, xl, yb, cx - ext.cx / 2 - 1, yb);
      Line(pDC, cx + ext.cx / 2 + 1, yb, xr, yb);
      Line(pDC, xr, yb, xr, yEnd + (tup.bUp ? 1 : -1));
    }
    WidenInk(st, y - 2 * S, y + 2 * S, r);
    tup = Tuplet{};
  };
  int pos3 = 0;
  for (const RhythmSlot* slot = pVoice->pSlots; slot;) {
    const BOOL bTriplet = slot->nScale == STAFF_SCALE_TRIPLET;
    // A triplet takes three slots of 2d each, measured from its first slot: for eighths 6 * 4 =
    // 24, a quarter. Reaching that end closes the group, so two triplets in a row get a number
    // each.
    if (bTriplet && (tup.end3 == 0 || pos3 >= tup.end3)) {
      finishTuplet();
      tup.end3 = pos3 + 6 * slot->nDuration;
    } else if (!bTriplet && tup.end3) {
      finishTuplet();
      tup.end3 = 0;
    }
    int count = 0;
    BeamGroup(pos3, slot, ctx, tup.end3, &count);
    // At least one slot is taken on each pass; with a count of 0 the loop would never move on.
    if (count < 2) count = 1;
    // The group's slots, positions and steps.
    std::vector<const RhythmSlot*> group;
    std::vector<int> at;
    int lo = 1000, hi = -1000, p = pos3;
    const RhythmSlot* q = slot;
    for (int k = 0; k < count && q; k++, q = q->pNext) {
      group.push_back(q);
      at.push_back(p);
      p += SlotLen3(q);
      if (q->pNotes) {
        lo = std::min<int>(lo, q->pNotes->nStep);
        for (const NoteNode* nn = q->pNotes; nn; nn = nn->pNext) hi = std::max<int>(hi, nn->nStep);
      } else {
        // A rest inside a beam group counts as one step to either side of its position, so the
        // beam keeps clear of it as it does of a note.
        lo = std::min(lo, restStep - 1);
        hi = std::max(hi, restStep + 1);
      }
    }
    // BeamGroup gives 0 for a leading rest, so here the group is this one slot and the loop
    // advances by exactly one.
    if (!slot->pNotes) {
      // A rest: once, by the voice that holds the last rest of a shared chain.
      if (!slot->pSharedRest) {
        int step = restStep;
        // The voice's rank cancels out, because restStep contains it: the result is mid + (2 *
        // ordinal + share - n + 1) * 2. With three voices, share 1 and ordinal 0 it is mid - 2,
        // whichever voice draws it.
        if (bMany && slot->nRestShare) step = ((slot->nRestOrdinal - i) * 2 + slot->nRestShare) * 2 + restStep;
        BOOL bTarget = FALSE;
        for (const VoiceNode* v = m_Measures[r].pVoices[s]; v; v = v->pNext)
          for (const RhythmSlot* o = v->pSlots; o; o = o->pNext)
            if (o->pSharedRest == slot) bTarget = TRUE;
        if (bTarget) step = mid;
        DrawRest(pDC, rec, st, pos3, slot->nDuration, bTriplet, bMany ? step : -1);
      }
      if (bTriplet) {
        if (!tup.bAny) tup.xFirst = SlotX(rec, pos3);
        tup.xLast = SlotX(rec, pos3);
        tup.bAny = TRUE;
        const int yr = StepY(st, restStep);
        // A yExtreme of 0 means not yet set and is replaced by this rest's y; otherwise the
        // minimum would stay 0 and the number would go to the top of the page. A triplet that
        // opens with a rest keeps bUp, so its number stands above.
        tup.yExtreme = tup.bUp ? std::min(tup.yExtreme ? tup.yExtreme : yr, yr - S) : std::max(tup.yExtreme, yr + S);
      }
      pos3 += SlotLen3(slot);
      slot = slot->pNext;
      continue;
    }
    // With several voices the lowest has its stems down and the others up, whatever their pitches;
    // a single voice follows the distance from the middle line.
    BOOL bUp = bMany ? !bLowest : StemGoesUp(lo, hi, st);
    int yBeam = 0;
    const BOOL bBeamed = count > 1;
    // Beams are level, three spaces beyond the outermost note of the group, so the stem nearest to
    // it is the shortest.
    if (bBeamed) yBeam = bUp ? StepY(st, hi) - 3 * S : StepY(st, lo) + 3 * S;
    std::vector<int> stemX(group.size()), flags(group.size());
    for (size_t k = 0; k < group.size(); k++) {
      if (!group[k]->pNotes) {
        DrawRest(pDC, rec, st, at[k], group[k]->nDuration, bTriplet, bMany ? restStep : -1);
        // A rest gets a stem position although no stem is drawn, because the beam pieces below run
        // from each slot's x to the next.
        stemX[k] = SlotX(rec, at[k]) + (bUp ? NW - 1 : 0);
        flags[k] = FlagCount(group[k]->nDuration);
        continue;
      }
      DrawChord(pDC, r, s, group[k], at[k], bUp, yBeam, bBeamed, &stemX[k], &flags[k], bMany);
    }
    if (bBeamed) {
      // Beams are 3S/4 apart, so the thickness stays at least a pixel below that where S allows.
      // With S = 8 it is 4 at a distance of 6, leaving 2 pixels between beams. DrawBeams uses the
      // same formula, and the two must agree.
      const int t = std::max(1, std::min(S / 2, 3 * S / 4 - 1));
      for (size_t k = 0; k + 1 < group.size(); k++) {
        const int fa = flags[k] == 0xFFFF ? 1 : flags[k], fb = flags[k + 1] == 0xFFFF ? 1 : flags[k + 1];
        const BOOL bExtended = p - at.front() > 3 * std::min<int>(rec.nUnit, kQuarter) && group.size() > 2;
        int common = std::min(fa, fb);
        // In a group longer than one beat unit, the inner beams are broken wherever the next slot
        // begins on an eighth (12 thirds). Six sixteenths in 6/8 hang on one beam and look like
        // three pairs. The last pair is never broken.
        if (bExtended && k + 2 < group.size() && at[k + 1] % 12 == 0) common = 1;
        // The stem offset is taken off again because DrawBeams adds it for stems that go up.
        const int x1 = stemX[k] - (bUp ? NW - 1 : 0), x2 = stemX[k + 1] - (bUp ? NW - 1 : 0);
        DrawBeams(pDC, x1, yBeam, x2, common, bUp);
        const int val3a = group[k]->nDuration * (bTriplet ? 2 : 3), val3b = group[k + 1]->nDuration * (bTriplet ? 2 : 3);
        if (fa > common && (k == 0 || (at[k] / val3a) % 2 == 1)) {
          for (int b = common; b < fa; b++) {
            const int y = bUp ? yBeam + b * (3 * S / 4) : yBeam - b * (3 * S / 4);
            const int xs = stemX[k];
            if (bUp) Block(pDC, xs, y - t, xs + NW, y);
            else Block(pDC, xs, y, xs + NW, y + t);
          }
        } else if (fb > common && (k + 2 == group.size() || (at[k + 1] / val3b) % 2 == 1)) {
          for (int b = common; b < fb; b++) {
            const int y = bUp ? yBeam + b * (3 * S / 4) : yBeam - b * (3 * S / 4);
            const int xs = stemX[k + 1];
            if (bUp) Block(pDC, xs - NW, y - t, xs + 1, y);
            else Block(pDC, xs - NW, y, xs + 1, y + t);
          }
        }
      }
      WidenInk(st, bUp ? yBeam - t : yBeam - S / 2, bUp ? yBeam + S / 2 : yBeam + t, r);
    }
    if (bTriplet) {
      const int yExt = bBeamed ? yBeam : (bUp ? StepY(st, hi) - 3 * S : StepY(st, lo) + 3 * S);
      const int yHead = bUp ? StepY(st, hi) - S / 2 : StepY(st, lo) + S / 2;
      const int y = bBeamed ? yExt : (bUp ? std::min(yExt, yHead) : std::max(yExt, yHead));
      if (!tup.bAny) {
        tup.xFirst = SlotX(rec, pos3);
        tup.bUp = bUp;
        tup.bBeamed = bBeamed;
        tup.yExtreme = y;
        tup.nFirstDur = slot->nDuration;
      } else {
        // One unbeamed part is enough to make the triplet need its bracket.
        tup.bBeamed = tup.bBeamed && bBeamed;
        tup.yExtreme = tup.bUp ? std::min(tup.yExtreme, y) : std::max(tup.yExtreme, y);
      }
      tup.xLast = SlotX(rec, at.back());
      tup.bAny = TRUE;
    }
    pos3 = p;
    slot = q;
  }
  finishTuplet();
}

// Draws the notes of one slot with their fret numbers and ties, then the common stem. yTip is used
// only when bBeamed is set; otherwise the stem length follows from the chord. The stem's x and the
// flag count go back to DrawVoice, which places the beams by them.
void CStaffPainter::DrawChord(CDC* pDC, int r, int s, const RhythmSlot* pSlot, int nPos3, BOOL bUp, int yTip,
                              BOOL bBeamed, int* pStemX, int* pFlags, BOOL bMany) {
  const MeasureRecord& rec = m_Measures[r];
  StaffRecord& st = m_Staves[s];
  const int S = StaffSpace(), NW = NoteWidth();
  const int x = SlotX(rec, nPos3);
  const int d = pSlot->nDuration;
  const NoteNode* low = pSlot->pNotes;
  const NoteNode* high = low;
  for (const NoteNode* n = low; n; n = n->pNext) high = n;
  const int yLow = StepY(st, low->nStep), yHigh = StepY(st, high->nStep);
  const LONG lMeasure = rec.lTick;
  for (const NoteNode* n = low; n; n = n->pNext) {
    // A note without a clip or a readable event counts as starting with the measure, with length
    // 0.
    LONG lStart = lMeasure, lDur = 0;
    if (n->pClip) {
      LONG t = 0;
      if (const CEvent* e = n->pClip->GetEventRef(n->nEvent, &t)) {
        lStart = t;
        lDur = e->GetNoteDuration();
      }
    }
    const COLORREF c = NoteColor(n->pClip, n->nEvent, lStart, lDur, m_lNow);
    const int side = n->nFlags & NOTE_SIDE_MASK;
    // Heads on the far side of the stem move by one pixel less than their width, so they overlap
    // the stem line. With the stem up, displaced heads go right; with it down, normal ones go
    // left. NoteHeadRect repeats this rule and has to change with it.
    const int off = bUp ? (side == NOTE_SIDE_DISPLACED ? NW - 1 : 0) : (side == NOTE_SIDE_NORMAL ? -(NW - 1) : 0);
    const int y = DrawNote(pDC, st, n, d, x + off, x, off, c, bUp);
    if (st.bHasTab) DrawFretNumber(pDC, st, n, x, c);
    if ((n->nFlags & NOTE_TIE_FORWARD) && y >= 0) {
      int xEnd = FindTieEnd(r, s, n, x);
      // The tied note is not on this line, so the tie runs to the right edge of the measure.
      if (xEnd < 0) xEnd = rec.x + (int)(((long long)rec.scale * rec.Length32() + 16) >> 5);
      CInk ink(pDC, c);
      // In a single voice the tie lies opposite the stem. With several voices it lies on the
      // stem's side, above for the upper voices and below for the lowest, away from the other
      // voices.
      if (bUp == bMany) TieAbove(pDC, x + off + NW, xEnd, y - S / 4);
      else TieBelow(pDC, x + off + NW, xEnd, y + S / 4);
    }
  }
  // The stem belongs to the whole chord and takes the colour of its lowest note. STAFF_NO_TIME
  // keeps the playing highlight off it, so only the heads light up.
  const COLORREF stemColor = NoteColor(low->pClip, low->nEvent, lMeasure, 0, STAFF_NO_TIME);
  CInk ink(pDC, stemColor);
  int tip;
  if (bBeamed) tip = yTip;
  else tip = bUp ? yLow - ((high->nStep - low->nStep + 6) * S + 1) / 2 : yHigh + ((high->nStep - low->nStep + 6) * S + 1) / 2;
  const int yHead = bUp ? yLow : yHigh;
  *pFlags = DrawStemAndFlag(pDC, x, yHead, tip, low, d, bUp, TRUE, !bBeamed);
  *pStemX = bUp ? x + NW - 1 : x;
  if (*pFlags != 0xFFFF && d < 32) WidenInk(st, std::min(tip, yHead) - S / 2, std::max(tip, yHead) + S / 2, r);
}

// Draws the ledger lines and the head and returns the head's y, or -1 without drawing if the
// length has no head. xChord is where the chord stands and x where this head stands after its
// offset.
int CStaffPainter::DrawNote(CDC* pDC, const StaffRecord& st, const NoteNode* pNote, int nDur32, int x, int xChord,
                            int nHeadOffset, COLORREF color, BOOL bStemUp) {
  BOOL bDotted = FALSE;
  const char chHead = HeadGlyph(nDur32, &bDotted);
  if (!chHead) return -1;
  const int S = StaffSpace(), NW = NoteWidth();
  CInk ink(pDC, color);
  const int y = StepY(st, pNote->nStep);
  if (st.nClef != CLEF_PERC_ONE_LINE) {
    const int ext = MulDiv(NW, 2, 5);
    const int l = std::min(x, xChord) - ext, rr = std::max(x, xChord) + NW + ext;
    const int bottom = st.nTopStep - 8;
    // Ledger lines lie two steps apart, from the first missing line up to the note. With the
    // bottom line at step 32, a note at 29 gets the line at 30 only, and one at 31 gets none.
    for (int step = bottom - 2; step >= pNote->nStep; step -= 2) {
      const int yl = StepY(st, step);
      Line(pDC, l, yl, rr, yl);
    }
    for (int step = st.nTopStep + 2; step <= pNote->nStep; step += 2) {
      const int yl = StepY(st, step);
      Line(pDC, l, yl, rr, yl);
    }
  }
  (void)S;
  DrawHead(pDC, xChord, x, nHeadOffset, y, pNote, chHead, bDotted, pNote->nAccidental, bStemUp);
  return y;
}

// nPercAttr is split here: bits 0 to 2 choose the head shape, bits 3 to 5 a mark beside the head,
// bit 6 a circle around it and bit 7 parentheses. Shape 0 and the unlisted ones use the font
// glyph.
void CStaffPainter::DrawHead(CDC* pDC, int xDot, int x, int nHeadOffset, int y, const NoteNode* pNote, char chHead,
                             BOOL bDotted, BYTE nAccidental, BOOL bStemUp) {
  const int S = StaffSpace(), NW = NoteWidth();
  const int wHead = chHead == 'h' ? GlyphWidth(GLYPH_H) : chHead == 'w' ? GlyphWidth(GLYPH_W) : NW;
  if (bDotted) {
    const int rad = std::max(1, MulDiv(S, 2, 9));
    const int cx = xDot + wHead + MulDiv(NW, 4, 9) + std::max(nHeadOffset, 0);
    // Ellipse leaves out the right and bottom edge of its box, so 1 is added there to keep the dot
    // symmetrical.
    pDC->Ellipse(cx - rad, y + 1 - rad, cx + rad + 1, y + 1 + rad + 1);
  }
  const int kind = pNote->nPercAttr & 0x07;
  const int h = NW / 2;
  const BOOL bFilled = chHead == 'q';
  const int cx = x + h;
  switch (kind) {
    case 1:
      if (bFilled) {
        Line(pDC, x, y - h, x + NW, y + h + 1);
        Line(pDC, x, y + h, x + NW, y - h - 1);
      } else {
        POINT pts[5] = {{cx, y - h}, {x + NW, y}, {cx, y + h}, {x, y}, {cx, y - h}};
        pDC->Polyline(pts, 5);
      }
      break;
    case 2: {
      POINT pts[4] = {{x, y + h}, {cx, y - h}, {x + NW, y + h}, {x, y + h}};
      // Polygon closes the shape itself and takes three points, while Polyline needs the repeated
      // first point as a fourth.
      if (bFilled) pDC->Polygon(pts, 3);
      else pDC->Polyline(pts, 4);
      break;
    }
    case 3:
      if (bFilled) Block(pDC, x, y - h, x + NW, y + h);
      else {
        POINT pts[5] = {{x, y - h}, {x + NW - 1, y - h}, {x + NW - 1, y + h}, {x, y + h}, {x, y - h}};
        pDC->Polyline(pts, 5);
      }
      break;
    case 4: {
      POINT pts[5] = {{cx, y - h}, {x + NW, y}, {cx, y + h}, {x, y}, {cx, y - h}};
      if (bFilled) pDC->Polygon(pts, 4);
      else pDC->Polyline(pts, 5);
      break;
    }
    default: pDC->TextOut(x, y, &chHead, 1); break;
  }
  const int attr = (pNote->nPercAttr >> 3) & 0x07;
  if (attr) {
    // The mark goes on the side of the head away from the stem.
    const int my = bStemUp ? y + MulDiv(S, 10, 7) : y - MulDiv(S, 10, 7);
    if (attr == 2) {
      Line(pDC, cx - S / 2, my, cx + S / 2 + 1, my);
      Line(pDC, cx, my - S / 2, cx, my + S / 2 + 1);
    } else {
      const int rad = MulDiv(S, 3, 7);
      // Without the null brush the ellipse would be filled with the ink and hide what lies under
      // it.
      CBrush* pOld = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
      pDC->Ellipse(cx - rad, my - rad, cx + rad + 1, my + rad + 1);
      pDC->SelectObject(pOld);
      if (attr == 3) Line(pDC, cx, my - MulDiv(S, 3, 4), cx, my + MulDiv(S, 3, 4) + 1);
    }
  }
  if (pNote->nPercAttr & 0x40) {
    const int rad = MulDiv(NW - 1, 5, 8);
    CBrush* pOld = (CBrush*)pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(cx - rad, y - rad, cx + rad + 1, y + rad + 1);
    pDC->SelectObject(pOld);
  }
  if (pNote->nPercAttr & 0x80) {
    CFont* pOld = GetFont(FONT_TEXT) ? pDC->SelectObject(GetFont(FONT_TEXT)) : nullptr;
    const UINT a = pDC->SetTextAlign(TA_BASELINE | TA_CENTER);
    const int by = y + MulDiv(S, 40, 100);
    pDC->TextOut(x - MulDiv(NW, 1, 3), by, "(", 1);
    pDC->TextOut(x + NW + NW / 3, by, ")", 1);
    pDC->SetTextAlign(a);
    if (pOld) pDC->SelectObject(pOld);
  }
  if (!(nAccidental & ACC_HIDDEN)) {
    char g = 0;
    switch (nAccidental) {
      // ACC_NONE draws a sign as well, so a note that should show none must carry ACC_HIDDEN.
      case ACC_NONE: g = 'n'; break;
      case ACC_FLAT: g = 'b'; break;
      case ACC_SHARP: g = '#'; break;
      case ACC_DOUBLE_FLAT: g = 'a'; break;
      case ACC_DOUBLE_SHARP: g = '!'; break;
      default: break;
    }
    if (g) {
      const int w = g == 'a' ? GlyphWidth(GLYPH_A) : GlyphWidth(GLYPH_SHARP);
      // A head moved left of the chord pushes its accidental further left by the same amount; a
      // head moved right does not.
      pDC->TextOut(xDot - MulDiv(NW, 1, 4) - w - std::abs(nHeadOffset < 0 ? nHeadOffset : 0), y, &g, 1);
    }
  }
}

// y1 is the y of the head and y2 the tip. For a length without a stem nothing is drawn and 0xFFFF
// is returned; otherwise the flag count is returned even if no flags are drawn, as a beamed group
// needs it.
int CStaffPainter::DrawStemAndFlag(CDC* pDC, int x, int y1, int y2, const NoteNode* pNote, int nDur32, BOOL bUp,
                                   BOOL bDrawStem, BOOL bDrawFlags) {
  const int flags = FlagCount(nDur32);
  if (flags == 0xFFFF) return flags;
  const int S = StaffSpace(), NW = NoteWidth();
  const int sx = bUp ? x + NW - 1 : x;
  const int kind = pNote ? pNote->nPercAttr & 0x07 : 0;
  int start = S / 4;
  // The stem starts where the shape's edge is: half a head away from the centre for crosses of
  // short notes, triangles and squares, and at centre height for the diamond, whose side corners
  // lie there.
  if ((kind == 1 && nDur32 < 8) || kind == 2 || kind == 3) start = NW / 2;
  else if (kind == 4) start = 0;
  const int yStart = bUp ? y1 - start : y1 + start;
  if (bDrawStem) Line(pDC, sx, yStart, sx, y2);
  if (bDrawFlags && flags > 0) {
    static const char kUp[] = "cej", kDown[] = "dfl";
    // The font has one glyph for each number of flags, so three flags use the third letter, not
    // three drawings.
    const char g = bUp ? kUp[flags - 1] : kDown[flags - 1];
    pDC->TextOut(sx, y2, &g, 1);
  }
  return flags;
}

// x1 and x2 are chord positions, not stem positions. The first beam lies at the stem tips and each
// further one 3S/4 closer to the heads.
void CStaffPainter::DrawBeams(CDC* pDC, int x1, int y, int x2, int nCount, BOOL bUp) {
  const int S = StaffSpace(), NW = NoteWidth();
  const int t = std::max(1, std::min(S / 2, 3 * S / 4 - 1));
  nCount = std::clamp(nCount, 1, 4);
  if (bUp) {
    x1 += NW - 1;
    x2 += NW - 1;
  }
  for (int b = 0; b < nCount; b++) {
    const int yb = bUp ? y + b * (3 * S / 4) : y - b * (3 * S / 4);
    if (bUp) Block(pDC, x1, yb - t, x2 + 1, yb);
    else Block(pDC, x1, yb, x2 + 1, yb + t);
  }
}

// Rests up to a dotted quarter are font glyphs; half and whole rests are drawn as blocks. A
// negative nStep means the middle line, and a length not listed draws nothing.
void CStaffPainter::DrawRest(CDC* pDC, const MeasureRecord& rec, const StaffRecord& st, int nPos3, int nDur32,
                             BOOL bTriplet, int nStep, COLORREF color) {
  const int S = StaffSpace(), NW = NoteWidth();
  CInk ink(pDC, color);
  // A negative position carries a whole-measure rest's x (-1 - x).
  const BOOL bMeasure = nPos3 < 0;
  const int x = bMeasure ? -1 - nPos3 : SlotX(rec, nPos3);
  const int mid = MiddleStep(st);
  const int step = nStep >= 0 ? nStep : mid;
  const BOOL bOneLine = st.nClef == CLEF_PERC_ONE_LINE;
  int y = StepY(st, step);
  char g = 0;
  BOOL bDotted = FALSE;
  switch (bMeasure ? 32 : nDur32) {
    case 1: g = 'u'; break;
    case 3: bDotted = TRUE; [[fallthrough]];
    case 2: g = 't'; break;
    case 6: bDotted = TRUE; [[fallthrough]];
    case 4: g = 's'; break;
    case 12: bDotted = TRUE; [[fallthrough]];
    case 8: g = 'r'; break;
    case 24: bDotted = TRUE; [[fallthrough]];
    case 16: break;
    case 48: bDotted = TRUE; [[fallthrough]];
    case 32: break;
    default: return;
  }
  (void)bTriplet;
  if (g) {
    if (bOneLine && (g == 't' || g == 'u')) y -= S;
    pDC->TextOut(x, y, &g, 1);
  } else {
    const int d = bMeasure ? 32 : nDur32;
    int top, bottom;
    if (bOneLine) y += S;
    if (d == 16 || d == 24) {
      // A half rest stands on the line at y, while a whole rest hangs from the line one space
      // above it.
      top = y - S / 2;
      bottom = y;
    } else if (bMeasure && nDur32 >= 64 && rec.nUnit == 16) {
      top = y - S;
      bottom = y;
    } else {
      top = y - S;
      bottom = y - S / 2;
    }
    Block(pDC, x, top, x + NW, bottom);
    const int topLine = st.y, bottomLine = bOneLine ? st.y : st.y + 4 * S;
    // A block that leaves the staff, or touches the single line with neither edge, gets a short
    // line of its own so that half and whole rests can still be told apart.
    if (top < topLine || bottom > bottomLine || (bOneLine && top != topLine && bottom != topLine)) {
      const int yl = top < topLine || bOneLine ? top : bottom;
      Line(pDC, x - MulDiv(NW, 2, 5), yl, x + NW - MulDiv(NW, 2, 5) + MulDiv(NW, 4, 5), yl);
    }
  }
  if (bDotted && !bMeasure) {
    const int rad = std::max(1, MulDiv(S, 2, 9));
    const int cx = x + NW + MulDiv(NW, 4, 9);
    const int cy = StepY(st, step) - S / 2;
    pDC->Ellipse(cx - rad, cy - rad, cx + rad + 1, cy + rad + 1);
  }
}

// Gives the box of a head that DrawChord would place at x, and returns its sideways offset. pRect
// may be null when only the offset is wanted.
int CStaffPainter::NoteHeadRect(const NoteNode* pNote, int nDur32, const StaffRecord& st, int x, BOOL bUp,
                                CRect* pRect) const {
  const int NW = NoteWidth(), S = StaffSpace();
  const int side = pNote->nFlags & NOTE_SIDE_MASK;
  int off = 0;
  if (bUp && side == NOTE_SIDE_DISPLACED) off = NW - 1;
  if (!bUp && side == NOTE_SIDE_NORMAL) off = -(NW - 1);
  const int w = nDur32 >= 32 ? GlyphWidth(GLYPH_W) : nDur32 >= 16 ? GlyphWidth(GLYPH_H) : NW;
  const int y = StepY(st, pNote->nStep);
  if (pRect) pRect->SetRect(x + off, y - S / 2, x + off + w, y + S / 2 + 1);
  return off;
}

void CStaffPainter::TieBelow(CDC* pDC, int x1, int x2, int y) {
  const int S = StaffSpace();
  if (x2 <= x1) x2 = x1 + 2;
  // The arc runs counterclockwise from the first end point to the second, so going from left to
  // right draws the lower half. TieAbove swaps the two points to get the upper half.
  pDC->Arc(x1, y - 3 * S / 4, x2, y + 3 * S / 4, x1, y + 2, x2, y + 2);
}

void CStaffPainter::TieAbove(CDC* pDC, int x1, int x2, int y) {
  const int S = StaffSpace();
  if (x2 <= x1) x2 = x1 + 2;
  pDC->Arc(x1, y - 3 * S / 4, x2, y + 3 * S / 4, x2, y - 2, x1, y - 2);
}

// The continuation of a tied note is another note node with the same clip and event. All voices of
// the staff are searched, and the leftmost match in the first measure that has one wins; -1 means
// there is none on this line.
int CStaffPainter::FindTieEnd(int r, int nStaff, const NoteNode* pNote, int x) const {
  if (!pNote || !pNote->pClip) return -1;
  for (int rr = r; rr <= m_nMeasuresInLine; rr++) {
    const MeasureRecord& rec = m_Measures[rr];
    int best = -1;
    for (const VoiceNode* v = rec.pVoices[nStaff]; v; v = v->pNext) {
      int pos3 = 0;
      for (const RhythmSlot* s = v->pSlots; s; s = s->pNext) {
        const int sx = SlotX(rec, pos3);
        pos3 += SlotLen3(s);
        // In the starting measure only slots to the right of the note count, otherwise an earlier
        // piece of the same event could be taken as the end.
        if (rr == r && sx <= x) continue;
        for (const NoteNode* n = s->pNotes; n; n = n->pNext)
          if (n != pNote && n->pClip == pNote->pClip && n->nEvent == pNote->nEvent && (best < 0 || sx < best))
            best = sx;
      }
    }
    if (best >= 0) return best;
  }
  return -1;
}

void CStaffPainter::DrawFretNumber(CDC* pDC, const StaffRecord& st, const NoteNode* pNote, int x, COLORREF color) {
  const int nString = TabWordString(pNote->wTab), nFret = TabWordFret(pNote->wTab);
  // The later notes of a tie get no number, since the string is not struck again.
  if (!nString || nFret == TAB_FRET_NONE || (pNote->nFlags & NOTE_TIE_BACK)) return;
  char sz[8];
  const int len = nFret == TAB_FRET_MISSING ? std::snprintf(sz, sizeof sz, "*")
                                             : std::snprintf(sz, sizeof sz, "%u", (unsigned)nFret);
  const int S = StaffSpace(), gap = MulDiv(S, 9, 8);
  CFont* pOld = GetFont(FONT_TABLATURE) ? pDC->SelectObject(GetFont(FONT_TABLATURE)) : nullptr;
  const UINT a = pDC->SetTextAlign(TA_BASELINE | TA_CENTER);
  const COLORREF c = pDC->SetTextColor(color);
  // String 1 is the top line. The baseline lies half a gap below the string, so the digits
  // straddle it. With S = 8 the gap is 9, and string 3 gives nTabY + 18 + 4.
  const int y = st.nTabY + (nString - 1) * gap + gap / 2;
  // The string line is cleared under the number.
  const CSize ext = pDC->GetTextExtent(sz, len);
  const int cx = x + NoteWidth() / 2;
  // Three rows around the string are cleared: in that example from nTabY + 17 to nTabY + 19, with
  // the line at 18. This must come before the text, or it would cut through the digits.
  pDC->FillSolidRect(cx - ext.cx / 2 - 1, y - gap / 2 - 1, ext.cx + 2, 3, RGB(255, 255, 255));
  pDC->TextOut(cx, y, sz, len);
  pDC->SetTextColor(c);
  pDC->SetTextAlign(a);
  if (pOld) pDC->SelectObject(pOld);
}

void CStaffPainter::DrawGhostNote(CDC* pDC, const StaffRecord& st, const NoteNode* pNote, int nDur32, int x,
                                  int xChord, int nHeadOffset, COLORREF color, BOOL bWithStem, BOOL bStemUp,
                                  BOOL bWithTie) {
  // Works on a copy, so the caller's note keeps its attributes and its link to the rest of the
  // chord.
  NoteNode n = *pNote;
  n.pNext = nullptr;
  // Without a stem only the head shape is kept; marks, circle and parentheses are dropped.
  if (!bWithStem) n.nPercAttr &= 0x07;
  const int y = DrawNote(pDC, st, &n, nDur32, x, xChord, nHeadOffset, color, bStemUp);
  if (y < 0) return;
  CInk ink(pDC, color);
  const int S = StaffSpace(), NW = NoteWidth();
  if (bWithStem) DrawStemAndFlag(pDC, xChord, y, bStemUp ? y - 3 * S : y + 3 * S, &n, nDur32, bStemUp, TRUE, TRUE);
  if (bWithTie) TieBelow(pDC, x + NW, x + 3 * NW, y + S / 4);
}
