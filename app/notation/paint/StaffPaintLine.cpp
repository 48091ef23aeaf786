// Painting of a laid-out line's staves, bar lines and line headers (clefs,
// key signatures, meters, track names, the measure number), and the
// drawing of the whole line with its notes and rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CDC.h"
#include "CGdiObject.h"
#include "CSeq.h"
#include "CStaffOptions.h"
#include "CStaffPainter.h"
#include "CTrack.h"
#include "StaffFonts.h"

namespace {
// Diatonic steps of the accidentals in the order they are written, counted from the clef's
// reference step in DrawKeySignature, seven steps to the octave. With reference 35 the first sharp
// falls on 45 and the second on 42.
const int kSharpPos[7] = {10, 7, 11, 8, 5, 9, 6};
const int kFlatPos[7] = {6, 9, 5, 8, 4, 7, 3};

// LineTo leaves out the end point, so callers add 1 to the lower y where the last pixel has to
// meet a staff line.
void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
}

BOOL ShowsMeterOrKey(const MeasureRecord& m) { return (m.nFlags & (MEAS_SHOW_METER | MEAS_KEY_COUNT_MASK)) != 0; }
}  // namespace

// The edge the header is built leftwards from: meter, key signature and bar line go to its left,
// the measure's notes to its right. Without meter or key the edge moves one note width closer to
// the notes: with x 200, lead 30 and NW 10 it is 180 instead of 170.
int CStaffPainter::BarX(int r) const {
  const MeasureRecord& m = m_Measures[r];
  const int lead = ShowsMeterOrKey(m) ? m.lead : m.lead - NoteWidth();
  return m.x - lead;
}

// The layout's origin leaves out the clef room, so at the line start the window begins two note
// widths and a clef further left. StaffXForTime tests visibility against this value, so it has to
// agree with the origin the strip is painted from.
int CStaffPainter::ScreenXOrigin() const {
  if (!m_bLineStart || m_nMeasuresInLine < 1 || m_lTimeLeft > m_Measures[1].lTick) return m_nXOrigin;
  return m_nXOrigin - 2 * NoteWidth() - GlyphWidth(GLYPH_CLEF);
}

// The order matters: the headers go first, unclipped; the notes go before the rows because they
// set the ink extents the rows start from; the Now line goes last because it inverts what is
// already there. Without the notation font nothing is drawn.
void CStaffPainter::PaintStrip(CDC* pDC, int nMeasure, int nXOrigin, int nLineWidth, BOOL bFinalLine) {
  if (!GetFont(FONT_NOTATION)) return;
  const int saved = pDC->SaveDC();
  pDC->SelectStockObject(BLACK_PEN);
  pDC->SelectStockObject(BLACK_BRUSH);
  pDC->SelectObject(GetFont(FONT_NOTATION));
  pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  CRect client;
  GetPaintRect(&client);
  if (!m_bPrinting) pDC->FillSolidRect(&client, RGB(255, 255, 255));
  const CPoint oldOrg = pDC->SetWindowOrg(nXOrigin, m_nYOrigin);
  DrawLineHeaders(pDC, nMeasure, 0, nLineWidth, bFinalLine);
  CRect clip = client;
  clip.OffsetRect(nXOrigin, m_nYOrigin);
  if (m_bLineStart && m_nMeasuresInLine >= 1 && nXOrigin < BarX(1)) clip.left = BarX(1);
  if (m_bPrinting && m_nMeasuresInLine >= 1) {
    // On paper the clip ends with the last measure. The scale is the width of 32 thirty-seconds
    // and 16 rounds: scale 320 and 24 thirty-seconds give (7680 + 16) >> 5 = 240.
    const MeasureRecord& last = m_Measures[m_nMeasuresInLine];
    clip.right = std::min<int>(clip.right, last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5));
  }
  // The clip holds for notes and lyrics; chords, expression and pedal marks may reach past it, so
  // it is undone before them.
  const int inner = pDC->SaveDC();
  pDC->IntersectClipRect(&clip);
  PaintNotes(pDC);
  PaintLyrics(pDC, STAFF_NO_TIME, STAFF_NO_TIME, TRUE);
  pDC->RestoreDC(inner);
  PaintChords(pDC, STAFF_NO_TIME, STAFF_NO_TIME, TRUE);
  PaintExpression(pDC, STAFF_NO_TIME, STAFF_NO_TIME, TRUE);
  PaintPedal(pDC, STAFF_NO_TIME, STAFF_NO_TIME, TRUE);
  if (!m_bPrinting) {
    const int x = StaffXForTime(m_lNow, FALSE);
    // Stored even when it is STAFF_NO_X, because the partial repaints erase the line at this x.
    // bScroll is FALSE, so painting does not lay the line out again.
    m_nNowLineX = x;
    if (x != STAFF_NO_X) {
      const int rop = pDC->SetROP2(R2_NOT);
      Line(pDC, x, clip.top, x, clip.bottom);
      pDC->SetROP2(rop);
    }
  }
  pDC->SetWindowOrg(oldOrg.x, oldOrg.y);
  pDC->RestoreDC(saved);
}

// Each record's header is built from right to left, b being the left edge of what is placed so
// far. With NW 10, a sharp 8 wide and b at 300, a meter moves b to 280, two accidentals to 259,
// and the bar line then stands at 251.
void CStaffPainter::DrawLineHeaders(CDC* pDC, int nFirstMeasure, int x, int nWidth, BOOL bFinalLine) {
  const int NW = NoteWidth(), S = StaffSpace();
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  const int wSharp = GlyphWidth(GLYPH_SHARP);
  for (int r = 1; r <= m_nMeasuresInLine; r++) {
    const MeasureRecord& m = m_Measures[r];
    int b = x + BarX(r);
    const int bar = b;
    if (m.nFlags & MEAS_SHOW_METER) {
      b -= 2 * NW;
      for (int s = first; s < m_nStaves; s++) {
        const StaffRecord& st = m_Staves[s];
        const int mid = st.nClef == CLEF_PERC_ONE_LINE ? st.y : st.y + 2 * S;
        // The unit is the beat in 32nds, so 8 gives denominator 4 and 4 gives 8; a unit of 0
        // counts as a quarter.
        DrawMeter(pDC, b, mid, m.nNumerator, m.nUnit ? 32 / m.nUnit : 4, NW, 2 * NW, S);
      }
    }
    const int nKeyCount = (m.nFlags & MEAS_KEY_COUNT_MASK) >> MEAS_KEY_COUNT_SHIFT;
    if (nKeyCount) {
      b -= nKeyCount * wSharp + NW / 2;
      for (int s = first; s < m_nStaves; s++) {
        const StaffRecord& st = m_Staves[s];
        DrawKeySignature(pDC, b, m.nKey[s], m.nKeyChange[s] & KEYCHG_COUNT_MASK,
                         (m.nKeyChange[s] & KEYCHG_NATURALS_OF_FLATS) != 0, st.nClef, st.nTopStep, st.y, wSharp, S);
      }
    }
    if (r == 1 && m_bLineStart) {
      b -= GlyphWidth(GLYPH_CLEF) + NW;
      const int cx = b + MulDiv(NW, 2, 3);
      for (int s = first; s < m_nStaves; s++) {
        const StaffRecord& st = m_Staves[s];
        DrawClef(pDC, cx, st.y, st.nClef);
        if (st.bHasTab) pDC->TextOut(cx, st.nTabY + (MulDiv(S, 9, 8) * (st.nStrings - 1)) / 2, "Q", 1);
      }
      if (m_nHeaders > 1 && GetFont(FONT_TRACKNAME)) {
        CFont* pOld = pDC->SelectObject(GetFont(FONT_TRACKNAME));
        // DrawText needs top-left alignment, and the caller has the baseline alignment of the
        // notation glyphs set.
        const UINT a = pDC->SetTextAlign(TA_TOP | TA_LEFT);
        for (int h = 0; h < m_nHeaders; h++) {
          const int s = m_Headers[h].nFirstStaff;
          if (s < first) continue;
          const StaffRecord& st = m_Staves[s];
          const CTrack* t = GetSeq() ? GetSeq()->GetTrack(m_Headers[h].nTrack) : nullptr;
          char sz[300];
          std::snprintf(sz, sizeof sz, "%d: %s", m_Headers[h].nTrack + 1, t ? t->m_strName.c_str() : "");
          const int bottomLine = st.nClef == CLEF_PERC_ONE_LINE ? st.y : st.y + 4 * S;
          const int right = bar - (st.nClef == CLEF_PERC_ONE_LINE ? 2 * NW : NW / 2);
          CRect box(b, bottomLine + S, right, bottomLine + S + st.nBelow);
          pDC->DrawText(sz, (int)std::strlen(sz), &box, DT_WORDBREAK | DT_NOPREFIX);
        }
        pDC->SetTextAlign(a);
        pDC->SelectObject(pOld);
      }
      if (GetFont(FONT_MEASNUM) && first < m_nStaves) {
        CFont* pOld = pDC->SelectObject(GetFont(FONT_MEASNUM));
        const UINT a = pDC->SetTextAlign(TA_BOTTOM | TA_LEFT);
        char sz[16];
        const int len = std::snprintf(sz, sizeof sz, "%u ", (unsigned)nFirstMeasure);
        pDC->TextOut(b, m_Staves[first].y - MulDiv(S, 3, 2), sz, len);
        pDC->SetTextAlign(a);
        pDC->SelectObject(pOld);
      }
      // DrawStaffLines adds one note width back when m_bLineStart is set, so the lines begin at b.
      DrawStaffLines(pDC, x, nWidth, b - NW, bFinalLine);
    } else {
      b -= ShowsMeterOrKey(m) ? NW / 3 + NW / 2 : 1;
      BOOL bDouble = FALSE;
      for (int s = first; s < m_nStaves; s++)
        if (m.nKeyChange[s] & KEYCHG_COUNT_MASK) bDouble = r > 1 || !m_bLineStart;
      // A key shown only because the line starts here is no change.
      if (r == 1) bDouble = bDouble && m.nKey[first] != m_Measures[0].nKey[first];
      DrawBarLines(pDC, b, bDouble);
      if (r == 1) DrawStaffLines(pDC, x, nWidth, b, bFinalLine);
    }
  }
}

void CStaffPainter::DrawStaffLines(CDC* pDC, int x, int nWidth, int nStartX, BOOL bFinalLine) {
  const int NW = NoteWidth(), S = StaffSpace();
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  const int gap = MulDiv(S, 9, 8);
  const int start = m_bLineStart ? nStartX + NW : nStartX;
  const int end = x + nWidth;
  for (int s = first; s < m_nStaves; s++) {
    const StaffRecord& st = m_Staves[s];
    const int lines = st.nClef == CLEF_PERC_ONE_LINE ? 1 : 5;
    for (int k = 0; k < lines; k++) Line(pDC, start, st.y + k * S, end, st.y + k * S);
    if (st.bHasTab)
      for (int k = 0; k < st.nStrings; k++) Line(pDC, start, st.nTabY + k * gap, end, st.nTabY + k * gap);
  }
  if (first >= m_nStaves) return;
  auto bottomOf = [&](const StaffRecord& st) {
    if (st.bHasTab) return st.nTabY + (st.nStrings - 1) * gap;
    return st.nClef == CLEF_PERC_ONE_LINE ? st.y + S : st.y + 4 * S;
  };
  auto topOf = [&](const StaffRecord& st) { return st.nClef == CLEF_PERC_ONE_LINE ? st.y - S : st.y; };
  if (m_bLineStart) {
    for (int h = 0; h < m_nHeaders; h++) {
      const int s = m_Headers[h].nFirstStaff;
      if (m_Headers[h].nSplit && s + 1 < m_nStaves && s >= first) {
        const int t = m_Staves[s].y, b = m_Staves[s + 1].y + 4 * S;
        Line(pDC, start - NW / 2, t, start - NW / 2, b);
        pDC->FillSolidRect(start - NW / 2 - NW / 3 - 1, t, NW / 3, b - t, pDC->GetTextColor());
      }
    }
    for (int s = first; s < m_nStaves; s++) {
      const StaffRecord& st = m_Staves[s];
      Line(pDC, start, topOf(st), start, (st.nClef == CLEF_PERC_ONE_LINE ? st.y + S : st.y + 4 * S) + 1);
      if (st.bHasTab) Line(pDC, start, st.nTabY, start, st.nTabY + (st.nStrings - 1) * gap + 1);
    }
    Line(pDC, start, topOf(m_Staves[first]), start, bottomOf(m_Staves[m_nStaves - 1]) + 1);
  }
  for (int s = first; s < m_nStaves; s++) {
    const StaffRecord& st = m_Staves[s];
    const int t = topOf(st), b = (st.nClef == CLEF_PERC_ONE_LINE ? st.y + S : st.y + 4 * S) + 1;
    if (bFinalLine) {
      // The end of the piece is a thick bar with a thin line before it: with NW 12 the bar covers
      // the last 4 columns and the line stands 12 before the end.
      pDC->FillSolidRect(end - NW / 3, t, NW / 3, b - t, pDC->GetTextColor());
      Line(pDC, end - NW / 3 - 2 * NW / 3, t, end - NW / 3 - 2 * NW / 3, b);
    } else {
      Line(pDC, end - 1, t, end - 1, b);
    }
    if (st.bHasTab) Line(pDC, end - 1, st.nTabY, end - 1, st.nTabY + (st.nStrings - 1) * gap + 1);
  }
}

void CStaffPainter::DrawBarLines(CDC* pDC, int x, BOOL bDouble) {
  const int S = StaffSpace(), NW = NoteWidth();
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  const int gap = MulDiv(S, 9, 8);
  for (int pass = 0; pass < (bDouble ? 2 : 1); pass++) {
    const int bx = x + pass * (NW / 3);
    for (int h = 0; h < m_nHeaders; h++) {
      const int s0 = m_Headers[h].nFirstStaff;
      if (s0 < first || s0 >= m_nStaves) continue;
      const int s1 = m_Headers[h].nSplit && s0 + 1 < m_nStaves ? s0 + 1 : s0;
      const StaffRecord& a = m_Staves[s0];
      const StaffRecord& b = m_Staves[s1];
      if (a.nClef == CLEF_PERC_ONE_LINE) Line(pDC, bx, a.y - S, bx, a.y + S + 1);
      else Line(pDC, bx, a.y, bx, b.y + 4 * S + 1);
      for (int s = s0; s <= s1; s++)
        if (m_Staves[s].bHasTab)
          Line(pDC, bx, m_Staves[s].nTabY, bx, m_Staves[s].nTabY + (m_Staves[s].nStrings - 1) * gap + 1);
    }
  }
}

// The glyph's baseline goes on the staff line the clef names: the second line from the top for
// bass, the fourth for treble. This needs baseline alignment set by the caller. A one-line
// percussion staff gets no clef.
void CStaffPainter::DrawClef(CDC* pDC, int x, int y, int nClef) {
  const int S = StaffSpace(), NW = NoteWidth();
  char g = 0;
  int dy = 0;
  switch (nClef) {
    case CLEF_BASS_8VB: g = 0x40, dy = S; break;
    case CLEF_BASS: g = '?', dy = S; break;
    case CLEF_TENOR: g = 'B', dy = S; break;
    case CLEF_ALTO: g = 'B', dy = 2 * S; break;
    case CLEF_TREBLE_8VB: g = 'O', dy = 3 * S; break;
    case CLEF_TREBLE: g = '&', dy = 3 * S; break;
    case CLEF_PERC_FIVE_LINE: {
      const int w = std::max(1, MulDiv(NW, 1, 4));
      pDC->FillSolidRect(x, y + S, w, 2 * S, pDC->GetTextColor());
      pDC->FillSolidRect(x + NW / 2, y + S, w, 2 * S, pDC->GetTextColor());
      return;
    }
    default: return;
  }
  pDC->TextOut(x, y + dy, &g, 1);
}

// nKey picks the glyph and nCount the number; for key 0 these are naturals, set in the order of
// the flats or sharps they cancel.
void CStaffPainter::DrawKeySignature(CDC* pDC, int x, int nKey, int nCount, BOOL bNaturalsOfFlats, int nClef,
                                     int nTopStep, int nStaffY, int nAdvance, int S) {
  if (nClef > 125) return;
  int ref = 35;
  switch (nClef) {
    case CLEF_BASS_8VB: ref = 14; break;
    case CLEF_BASS: ref = 21; break;
    case CLEF_TENOR: case CLEF_TREBLE_8VB: case CLEF_ALTO: ref = 28; break;
    default: break;
  }
  char g;
  const int* pos;
  if (nKey < 0) g = 'b', pos = kFlatPos;
  else if (nKey == 0) g = 'n', pos = bNaturalsOfFlats ? kFlatPos : kSharpPos;
  else g = '#', pos = kSharpPos;
  nCount = std::clamp(nCount, 0, 7);
  for (int k = 0; k < nCount; k++) {
    int p = pos[k];
    // In the tenor clef the first and third sharp go an octave lower, which keeps them inside the
    // staff.
    if (nClef == CLEF_TENOR && pos == kSharpPos && (k == 0 || k == 2)) p -= 7;
    // One step is half a staff space. With top step 45, S 8 and a sharp at 42 the y is (3 * 8 + 1)
    // / 2 = 12 below the top line.
    const int y = nStaffY + ((nTopStep - (ref + p)) * S + 1) / 2;
    pDC->TextOut(x + k * nAdvance, y, &g, 1);
  }
}

void CStaffPainter::DrawMeter(CDC* pDC, int x, int yMid, int nNum, int nDen, int NW, int NW2, int S) {
  const int cx = x + NW;
  auto number = [&](int v, int y) {
    if (v < 0 || v >= 100) return;
    if (v < 10) {
      const char c = (char)('0' + v);
      const int w = pDC->GetTextExtent(&c, 1).cx;
      pDC->TextOut(cx - w / 2, y, &c, 1);
      return;
    }
    const char t = (char)('0' + v / 10), u = (char)('0' + v % 10);
    const int gap = MulDiv(NW2, 1, 12);
    const int wt = pDC->GetTextExtent(&t, 1).cx;
    pDC->TextOut(cx - gap - wt, y, &t, 1);
    pDC->TextOut(cx + gap, y, &u, 1);
  };
  number(nNum, yMid - S);
  number(nDen, yMid + S);
}

BOOL DrawMeterKeySignature(CDC* pDC, const RECT& rect, const MeterKeyRecord& mk) {
  if (!pDC) return FALSE;
  const int W = rect.right - rect.left, H = rect.bottom - rect.top;
  const int w = (W + 4) / 9, h = (H - 1) / 6;
  // A negative height is a character height. The guess is the smaller of what the width and the
  // height allow, and the loop then shrinks it by one until the measured glyph fits. A rectangle
  // 104 by 49 gives w 12 and h 8, so 47 and 42, and the search starts at -42.
  int height = -std::min(MulDiv(w, 32000, 8219), MulDiv(h, 32000, 6094));
  for (;; height++) {
    if (height >= -2) return FALSE;
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfOutPrecision = 4;  // TrueType
    std::strcpy(lf.lfFaceName, AFX_NOTATION_FACE);
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return FALSE;
    CFont* pOld = pDC->SelectObject(&font);
    int NW = 0, S = 0;
    GlyphSize(pDC, 'q', &NW, &S);
    const int sharp = pDC->GetTextExtent("#", 1).cx;
    if (NW > w || S > h || NW <= 0 || S <= 0) {
      // The font has to leave the device context before it is destroyed at the end of this pass.
      pDC->SelectObject(pOld);
      continue;
    }
    const int saved = pDC->SaveDC();
    pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    pDC->SetBkMode(TRANSPARENT);
    // Two spaces above the staff and four within it make six, which fits since h is (H - 1) / 6.
    const int top = rect.top + 2 * S;
    CStaffPainter p;
    SHORT metrics[7][2] = {{(SHORT)NW, (SHORT)S}};
    p.SetGlyphMetrics(metrics);
    const int key = std::clamp(mk.nKey, -7, 7);
    p.DrawKeySignature(pDC, rect.left + NW / 2, key, std::abs(key), FALSE, CLEF_TREBLE, 45, top, sharp, S);
    const int den = mk.nDenominatorExp >= 0 && mk.nDenominatorExp < 7 ? 1 << mk.nDenominatorExp : 4;
    p.DrawMeter(pDC, rect.left + NW / 2 + std::abs(key) * sharp + NW / 2, top + 2 * S, mk.nNumerator, den, NW,
                3 * NW / 2, S);
    for (int k = 0; k < 5; k++) Line(pDC, rect.left, top + k * S, rect.right, top + k * S);
    // RestoreDC brings back the state saved with the local font selected, so the old font has to
    // be selected after it, or the destroyed font would stay in the context.
    pDC->RestoreDC(saved);
    pDC->SelectObject(pOld);
    return TRUE;
  }
}
