// Measure spacing of the staff engine: where each measure starts, the room
// of its bar line, key and meter, and its scale (device units per whole
// note), the largest that any of its slots or texts needs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CDC.h"
#include "CEvent.h"
#include "CGdiObject.h"
#include "CStaffDoc.h"
#include "CStaffLayout.h"
#include "CStream.h"

BOOL CStaffLayout::ShowChordGrids() const { return Options().m_bShowChordGrids; }

// Without a device context or text the width is 0, so the texts add no width of their own. The
// previous font is selected back before returning; if no font is held for nFont, the context's
// current one measures.
int CStaffLayout::MeasureTextWidth(CDC* pDC, int nFont, const char* psz, int nLen) const {
  if (!pDC || nLen <= 0) return 0;
  CFont* pOld = m_pFonts[nFont] ? pDC->SelectObject(m_pFonts[nFont]) : nullptr;
  int cx = pDC->GetTextExtent(psz, nLen).cx;
  if (pOld) pDC->SelectObject(pOld);
  return cx;
}

// Raises rec.scale until this text clears the one before it in the same row. A whole note is 4 *
// nPPQ ticks, so at 120 ticks a quarter, 40 units needed over 120 ticks ask for 40 * 480 / 120 =
// 160. The first text, marked by a negative *pFirstOffset, is only remembered for TextLeadIn. A
// demand of four line widths or more is ignored, and texts at one offset ask for nothing.
void CStaffLayout::TextSpacing(int nLeft, int nRight, int nOffset, int* pFirstHalf, int* pFirstOffset,
                               int* pPrevRight, int* pPrevOffset, int nGap, int W, MeasureRecord& rec, int nPPQ) {
  if (*pFirstOffset < 0) {
    *pFirstHalf = nLeft;
    *pFirstOffset = nOffset;
  } else if (nOffset != *pPrevOffset) {
    long long num = (long long)(*pPrevRight + nLeft + nGap) * 4 * nPPQ;
    long long den = nOffset - *pPrevOffset;
    if (den > 0) {
      long long need = (num + den - 1) / den;
      if (need < 4LL * W && need > rec.scale) rec.scale = (int)need;
    }
  }
  *pPrevRight = nRight;
  *pPrevOffset = nOffset;
}

// Widens the lead so that the first text's left half does not reach back over the bar line. With a
// note width of 10 and a half text of 30 at offset 0, the lead becomes 35; a quarter later at
// scale 80 it needs 20 less. It reads rec.scale, so the row's TextSpacing calls come first.
void CStaffLayout::TextLeadIn(int nFirstHalf, int nFirstOffset, int W, MeasureRecord& rec) {
  const int nPPQ = Options().m_nTimebase;
  int v = (NoteWidth() + 1) / 2 - (int)(((long long)rec.scale * nFirstOffset + 2 * nPPQ) / (4 * nPPQ)) + nFirstHalf;
  if (v < W && v > rec.lead) rec.lead = v;
}

// Measures are spaced in ascending order, because each start derives from the previous record's x,
// scale and length. Scale and lead only grow here, and *pChanged is set but never cleared, so the
// caller has to reset it. The result tells whether the measure still starts within the line width
// W.
BOOL CStaffLayout::SpaceMeasure(int r, int F, int W, BOOL* pChanged, CDC* pPrintDC) {
  if (r >= STAFF_MAX_MEASURES) return FALSE;
  MeasureRecord& rec = m_Measures[r];
  if (r == 0) {
    rec.x = 0;
    rec.nFlags &= (BYTE)~(MEAS_SHOW_METER | MEAS_KEY_COUNT_MASK);
    return TRUE;
  }
  const MeasureRecord& prev = m_Measures[r - 1];
  const int NW = NoteWidth();
  const int wSharp = GlyphWidth(GLYPH_SHARP), wDoubleFlat = GlyphWidth(GLYPH_A), wWhole = GlyphWidth(GLYPH_W);
  const BOOL bSongStart = m_bLineStart && r == 1;
  const int scale0 = rec.scale, lead0 = rec.lead;
  // Scale is per whole note, or 32 32nds, hence the shift by 5 with 16 added for rounding. A 3/4
  // measure has 24 32nds, so at scale 320 it is 240 units wide.
  int x = prev.x + (int)(((long long)prev.scale * prev.Length32() + 16) >> 5);
  if (bSongStart) x += 2 * NW + GlyphWidth(GLYPH_CLEF);
  const int start = x;
  // Key changes.
  int nMaxKey = 0;
  for (int s = 0; s < m_nStaves; s++) {
    int key = rec.nKey[s], old = prev.nKey[s], count = 0;
    BYTE chg = 0;
    if (bSongStart) {
      count = std::abs(key);
    } else if (key != old) {
      if (key != 0) {
        count = std::abs(key);
      } else {
        // A change to no key prints naturals for the old one: from -3 to 0 gives count 3 plus the
        // flats bit, 0x0B. A change between two keys counts the new signature alone.
        count = std::abs(old);
        if (old < 0) chg |= KEYCHG_NATURALS_OF_FLATS;
      }
    }
    // Seven is the most that the three count bits hold, both in nKeyChange and in nFlags.
    count = std::min(count, 7);
    rec.nKeyChange[s] = (BYTE)(chg | count);
    nMaxKey = std::max(nMaxKey, count);
  }
  rec.nFlags = (BYTE)((rec.nFlags & ~MEAS_KEY_COUNT_MASK) | (nMaxKey << MEAS_KEY_COUNT_SHIFT));
  if (nMaxKey) x += nMaxKey * wSharp + NW / 2;
  // Meter.
  if ((F == 1 && r == 1) || rec.nNumerator != prev.nNumerator || rec.nUnit != prev.nUnit) {
    rec.nFlags |= MEAS_SHOW_METER;
    x += 2 * NW;
  } else {
    rec.nFlags &= (BYTE)~MEAS_SHOW_METER;
  }
  const BOOL bShown = (rec.nFlags & (MEAS_SHOW_METER | MEAS_KEY_COUNT_MASK)) != 0;
  if (!bSongStart) x += bShown ? NW / 3 + NW / 2 : 1;
  // Slots.
  for (int s = 0; s < m_nStaves; s++) {
    for (VoiceNode* v = rec.pVoices[s]; v; v = v->pNext) {
      for (RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
        // A triplet eighth has duration 4 and lasts 2.67 32nds but counts as 2 here, so triplets
        // get a little more room than their time share. The minimum of 1 below keeps the division
        // by d valid.
        int d = slot->nScale == STAFF_SCALE_TRIPLET ? slot->nDuration / 2 : slot->nDuration;
        d = std::max(d, 1);
        const int w0 = slot->nDuration == 32 && slot->nScale == STAFF_SCALE_PLAIN ? wWhole : NW;
        int accRoom = 0, dispHead = 0, dispAcc = 0;
        for (NoteNode* n = slot->pNotes; n; n = n->pNext) {
          BOOL bPrinted = !(n->nAccidental & ACC_HIDDEN);
          if (bPrinted)
            accRoom = std::max(accRoom, (n->nAccidental == ACC_DOUBLE_FLAT ? wDoubleFlat : wSharp) + NW / 4);
          NoteNode* up = n->pNext;
          // Unisons and seconds cannot share a side of the stem, so the upper note takes the side
          // opposite its lower neighbour; a cluster of three goes normal, displaced, normal. This
          // depends on the chord being sorted low to high.
          if (up && up->nStep - n->nStep < 2) {
            dispHead = w0 - 1;
            if (bPrinted) dispAcc = w0 - 1;
            if ((n->nFlags & NOTE_SIDE_MASK) == 0) n->nFlags |= NOTE_SIDE_NORMAL;
            int upSide = (n->nFlags & NOTE_SIDE_MASK) == NOTE_SIDE_DISPLACED ? NOTE_SIDE_NORMAL : NOTE_SIDE_DISPLACED;
            up->nFlags = (BYTE)((up->nFlags & ~NOTE_SIDE_MASK) | upSide);
          }
        }
        // With a note width of 10 and no accidentals the width is 10 + 9 = 19, so a quarter (d =
        // 8) asks for scale 19 * 32 / 8 = 76. An 8 wide sharp makes it 10 + 12 = 22 and the scale
        // 88.
        int width = w0 + std::max(w0 - 1, dispHead + dispAcc + accRoom + NW / 4);
        rec.scale = std::max(rec.scale, width * 32 / d);
        rec.lead = std::max(rec.lead, width);
      }
    }
  }
  // Texts: lyrics and chord names.
  if (m_nStaves > 0) {
    CDC* pDC = pPrintDC ? pPrintDC : GetLayoutDC();
    const int nPPQ = Options().m_nTimebase;
    const int L = RecordTicks(r);
    const int gapLyric = MeasureTextWidth(pDC, FONT_LYRIC, "-", 1);
    const int gapChord = MeasureTextWidth(pDC, FONT_CHORD, "-", 1);
    for (int s = 0; s < m_nStaves; s++) {
      // Row 0 holds lyrics and row 1 chord names; they are tracked apart because they do not
      // collide with each other. An offset of -1 marks a row without texts so far.
      int firstHalf[2] = {0, 0}, firstOffset[2] = {-1, -1}, prevRight[2] = {0, 0}, prevOffset[2] = {0, 0};
      for (EventMark* m = rec.pMarks[s]; m; m = m->pNext) {
        const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent) : nullptr;
        if (!e) continue;
        int row, left, right;
        if (e->GetType() == CEvent::Lyric) {
          const char* psz = e->GetText();
          int n = (int)std::strcspn(psz, "\r\n");
          if (n > 0 && psz[n - 1] == '-') n--;
          n = std::min(n, 31);
          int w = MeasureTextWidth(pDC, FONT_LYRIC, psz, n);
          left = right = (w + 1) / 2;
          row = 0;
        } else if (e->GetType() == CEvent::Chord) {
          std::string text = e->GetText();
          size_t b = text.find_first_not_of(' ');
          text = b == std::string::npos ? "" : text.substr(b);
          // The name ends at the first '[', so " Am7 [x]" is measured as "Am7".
          text = text.substr(0, text.find('['));
          while (!text.empty() && text.back() == ' ') text.pop_back();
          BOOL bGrid = ShowChordGrids() && e->GetChordStringCount() > 0;
          if (text.empty() && !bGrid) continue;
          left = right = bGrid ? MulDiv(NW, 7, 4) : 0;
          int w = MeasureTextWidth(pDC, FONT_CHORD, text.c_str(), (int)text.size());
          left = std::max(left, (w + 1) / 2);
          right = std::max(right, (w + 1) / 2);
          row = 1;
        } else {
          continue;
        }
        TextSpacing(left, right, m->nOffset, &firstHalf[row], &firstOffset[row], &prevRight[row], &prevOffset[row],
                    row ? gapChord : gapLyric, W, rec, nPPQ);
      }
      for (int row = 0; row < 2; row++) {
        if (firstOffset[row] < 0) continue;
        int fh = 0, fo = 0;
        // The measure's end acts as a last text of zero width, which keeps the row's final text
        // clear of the bar line. Starting fo at 0 forces the comparing branch.
        TextSpacing(0, 0, L, &fh, &fo, &prevRight[row], &prevOffset[row], row ? gapChord : gapLyric, W, rec, nPPQ);
        TextLeadIn(firstHalf[row], firstOffset[row], W, rec);
      }
    }
  }
  if (rec.scale != scale0 || rec.lead != lead0) {
    if (pChanged) *pChanged = TRUE;
  }
  x += rec.lead - (bShown ? 0 : NW);
  rec.x = x;
  if (r == 1) {
    LONG lLen = RecordTicks(1);
    // A line that begins inside the measure puts its origin at the grid step of m_lTimeLeft;
    // otherwise the origin is the measure's start. Later measures are tested against m_nXOrigin,
    // so record 1 has to be spaced before them.
    if (m_lTimeLeft <= rec.lTick || m_lTimeLeft >= rec.lTick + lLen) {
      m_nXOrigin = start - (bSongStart ? 0 : NW / 6);
    } else {
      const int G = std::max<int>(Options().m_nResTicks, 1);
      const int g = std::max(8 >> Options().m_nResolution, 1);
      int o = (int)((m_lTimeLeft - rec.lTick) / G) * g;
      m_nXOrigin = (int)((((long long)o * rec.scale + 16) >> 5) - GlyphWidth(GLYPH_A) - 1 + x);
    }
  }
  return start - m_nXOrigin <= W;
}
