// Painting of the rows of a staff (lyrics, chord names, expression texts
// and hairpins, pedal marks), the partial repaints that follow the Now
// time during playback, and the x of a time on the laid-out line.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CDC.h"
#include "CEvent.h"
#include "CGdiObject.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffPainter.h"
#include "CStream.h"
#include "ScreenColors.h"

namespace {
// The length in thirds of a 32nd, so that triplets add up without rounding: a quarter is 8 * 3 =
// 24 and a triplet quarter 8 * 2 = 16, and three of those make 48, the length of two quarters.
int SlotLen3(const RhythmSlot* s) { return s->nScale == STAFF_SCALE_TRIPLET ? s->nDuration * 2 : s->nDuration * 3; }

// A text event's first line without a trailing "-" (at most 31 bytes).
std::string MarkText(const CEvent* e, BOOL* pHyphen) {
  const char* psz = e ? e->GetText() : nullptr;
  if (!psz) psz = "";
  int n = (int)std::strcspn(psz, "\r\n");
  *pHyphen = n > 0 && psz[n - 1] == '-';
  // The hyphen is taken off before the cut to 31 bytes, so it is noticed in a longer text too:
  // "glo-" gives "glo" with *pHyphen TRUE.
  if (*pHyphen) n--;
  return std::string(psz, (size_t)std::min(n, 31));
}

// The text as drawn: one blank before and after.
std::string Padded(const std::string& s) {
  std::string out(s.size() + 2, ' ');
  s.copy(&out[1], s.size());
  return out;
}

// The blanks that Padded adds have to be accepted here, since callers pass padded text: " mf "
// passes and " dolce " does not.
BOOL IsDynamic(const std::string& s) {
  if (s.empty()) return FALSE;
  for (char c : s)
    if (!std::strchr("fpmsz() ", c)) return FALSE;
  return TRUE;
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2) {
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
}

// Selects a pen and text colour for the length of a scope. The destructor body runs before m_pen
// is destroyed, so the old pen is back in the context by then; a copy would restore twice, so
// copying is off.
class CPenOf {
 public:
  CPenOf(CDC* pDC, COLORREF c) : m_pDC(pDC), m_pen(PS_SOLID, 1, c) {
    m_pOld = pDC->SelectObject(&m_pen);
    m_old = pDC->SetTextColor(c);
  }
  ~CPenOf() {
    m_pDC->SelectObject(m_pOld);
    m_pDC->SetTextColor(m_old);
  }
  CPenOf(const CPenOf&) = delete;
  CPenOf& operator=(const CPenOf&) = delete;

 private:
  CDC* m_pDC;
  CPen m_pen;
  CPen* m_pOld;
  COLORREF m_old;
};
}  // namespace

// What a row routine needs of the Now line: it is erased before the first
// item it draws and restored after the last.
struct CStaffPainter::Row {
  CStaffPainter* p;
  CDC* pDC;
  int yTop, yBottom;
  BOOL bErased = FALSE;
  // Call before drawing each item. While a Now line is shown, the first call takes it out of the
  // band and later ones do nothing, so items are not drawn over inverted pixels, which the second
  // inversion would turn into wrong colours. With no line shown bErased stays FALSE and the
  // destructor leaves the band alone.
  void Item() {
    if (!bErased) p->NowLineInBand(pDC, yTop, yBottom, &bErased);
  }
  ~Row() {
    if (bErased) p->NowLineSegment(pDC, yTop, yBottom);
  }
};

// A mark is centred on the middle of a note head at its offset. The scale is the width of a whole
// note, 4 * ppq ticks, and 2 * ppq rounds: timebase 120, scale 320 and offset 240 give (76800 +
// 240) / 480 = 160. The product is formed in 64 bits.
int CStaffPainter::MarkX(const MeasureRecord& rec, int nOffset) const {
  const long long ppq = std::max<int>(Options().m_nTimebase, 1);
  return rec.x + NoteWidth() / 2 + (int)(((long long)nOffset * rec.scale + 2 * ppq) / (4 * ppq));
}

BOOL CStaffPainter::LeadingHyphen() const { return Options().m_bLyricsLeadingHyphen; }

// A hairpin ends by its own duration; any other mark lasts until the next one of its type on the
// staff. STAFF_NO_TIME means that the event was not found or that no such mark follows on the
// line. Callers subtract the start time to get a duration, so start plus duration gives the end
// back without overflow.
LONG CStaffPainter::MarkEndTime(int r, int nStaff, const EventMark* pMark, int nType) const {
  LONG t = 0;
  const CEvent* e = pMark->pClip ? pMark->pClip->GetEventRef(pMark->nEvent, &t) : nullptr;
  if (!e) return STAFF_NO_TIME;
  if (nType == CEvent::Hairpin) return t + e->GetNoteDuration();
  BOOL bAfter = FALSE;
  for (int rr = r; rr <= m_nMeasuresInLine; rr++)
    for (const EventMark* m = m_Measures[rr].pMarks[nStaff]; m; m = m->pNext) {
      if (m == pMark) {
        bAfter = TRUE;
        continue;
      }
      if (!bAfter) continue;
      LONG t2 = 0;
      const CEvent* e2 = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t2) : nullptr;
      if (!e2 || e2->GetType() != nType) continue;
      if (nType == CEvent::Control && e2->GetCtrlNum() != 64) continue;
      return t2;
    }
  return STAFF_NO_TIME;
}

// Compares the colours at the two times instead of the times themselves, so an item that sounds
// through both is left alone. *pColor is set whatever the result; PaintLyrics and PaintExpression
// keep it for the connecting lines.
BOOL CStaffPainter::ColorChanged(CStream* pClip, int nEvent, LONG lStart, LONG lDur, LONG lOld, LONG lNew, BOOL bFull,
                                 COLORREF* pColor) const {
  const COLORREF now = NoteColor(pClip, nEvent, lStart, lDur, lNew);
  *pColor = now;
  return bFull || now != NoteColor(pClip, nEvent, lStart, lDur, lOld);
}

// R2_NOT inverts the pixels, so calling this twice with the same band puts them back. Calls have
// to come in pairs around a drawing step.
void CStaffPainter::NowLineSegment(CDC* pDC, int yTop, int yBottom) {
  if (m_nNowLineX == STAFF_NO_X || m_bPrinting) return;
  const int rop = pDC->SetROP2(R2_NOT);
  Line(pDC, m_nNowLineX, yTop, m_nNowLineX, yBottom);
  pDC->SetROP2(rop);
}

void CStaffPainter::NowLineInBand(CDC* pDC, int yTop, int yBottom, BOOL* pErased) {
  NowLineSegment(pDC, yTop, yBottom);
  *pErased = m_nNowLineX != STAFF_NO_X && !m_bPrinting;
}

void CStaffPainter::TextCentred(CDC* pDC, int nFont, int x, int y, const char* psz, int nLen, UINT nAlign,
                                COLORREF color) {
  CFont* pOld = GetFont(nFont) ? pDC->SelectObject(GetFont(nFont)) : nullptr;
  const UINT a = pDC->SetTextAlign(nAlign);
  const COLORREF c = pDC->SetTextColor(color);
  pDC->TextOut(x, y, psz, nLen);
  pDC->SetTextColor(c);
  pDC->SetTextAlign(a);
  if (pOld) pDC->SelectObject(pOld);
}

// Hyphens stand five note widths apart, centred in the gap, and there is at least one even in a
// gap that is too narrow. With NW 10, x1 100 and x2 280 the step is 50 and n is 3, so they fall at
// 140, 190 and 240. The step is at least 1 to avoid a division by zero.
void CStaffPainter::DrawHyphens(CDC* pDC, int x1, int x2, int y) {
  const int step = std::max(5 * NoteWidth(), 1);
  const int n = std::max(1, (x2 - x1) / step);
  const int centre = (x1 + x2) / 2;
  const int start = centre - (n - 1) * step / 2;
  const UINT a = pDC->SetTextAlign(TA_TOP | TA_CENTER);
  for (int k = 0; k < n; k++) pDC->TextOut(start + k * step, y, "-", 1);
  pDC->SetTextAlign(a);
}

void CStaffPainter::DrawExtender(CDC* pDC, int x1, int x2, int y) {
  if (x2 > x1) Line(pDC, x1, y, x2, y);
}

// Walks each voice and adds up slot lengths to get a slot's start. A whole note is 96 thirds of a
// 32nd, so pos3 24 with scale 320 lies (7680 + 48) / 96 = 80 right of the measure's x. The result
// is -1 when no chord qualifies.
int CStaffPainter::LastNoteX(int r, int nStaff, int nOffset) const {
  const MeasureRecord& rec = m_Measures[r];
  const int ppq = std::max<int>(Options().m_nTimebase, 1);
  int best = -1;
  for (const VoiceNode* v = rec.pVoices[nStaff]; v; v = v->pNext) {
    int pos3 = 0;
    for (const RhythmSlot* s = v->pSlots; s; s = s->pNext) {
      // The slot's start in ticks: thirds of a 32nd, PPQ / 24 ticks each.
      const long long t = (long long)pos3 * ppq / 24;
      // Slots without notes are rests. The comparison is strict, so the chord that starts together
      // with the mark at nOffset does not count for the line before it.
      if (s->pNotes && (nOffset == 0xFFFF || t < nOffset))
        best = std::max(best, rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96) + NoteWidth());
      pos3 += SlotLen3(s);
    }
  }
  return best;
}

// bPrev, bHyphen, prevEnd and prevColor carry the last syllable across measures, so that the
// connection to the next one can be drawn when that is reached. Connections are drawn on a full
// paint; a partial one repaints the syllables whose colour changed.
void CStaffPainter::PaintLyrics(CDC* pDC, LONG lOld, LONG lNew, BOOL bFull) {
  if (!GetFont(FONT_LYRIC) || m_nMeasuresInLine < 1) return;
  CFont* pOld = pDC->SelectObject(GetFont(FONT_LYRIC));
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  const int h = pDC->GetTextExtent("M", 1).cy;
  const int NW = NoteWidth();
  for (int s = first; s < m_nStaves; s++) {
    const StaffRecord& st = m_Staves[s];
    // The row hangs below the staff's ink, so the notes have to be painted before it, as in
    // PaintStrip.
    const int top = st.nInkBottom;
    Row row{this, pDC, top, top + 2 * h};
    const int yExt = top + (3 * h + 2) / 4;
    BOOL bPrev = FALSE, bHyphen = FALSE;
    int prevEnd = 0;
    if (st.nLyricIndex >= 0 && st.pLyricClip && LeadingHyphen()) {
      bPrev = TRUE;
      bHyphen = st.bLyricHyphen;
      prevEnd = BarX(1);
    }
    COLORREF prevColor = RGB(0, 0, 0);
    for (int r = 1; r <= m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = m_Measures[r];
      for (const EventMark* m = rec.pMarks[s]; m; m = m->pNext) {
        LONG t = 0;
        const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t) : nullptr;
        if (!e || e->GetType() != CEvent::Lyric) continue;
        BOOL bEndsHyphen = FALSE;
        const std::string text = Padded(MarkText(e, &bEndsHyphen));
        const int x = MarkX(rec, m->nOffset);
        const int w = pDC->GetTextExtent(text.c_str(), (int)text.size()).cx;
        const int left = x - w / 2, right = x + (w + 1) / 2;
        COLORREF c;
        const BOOL bDraw = ColorChanged(m->pClip, m->nEvent, t, MarkEndTime(r, s, m, CEvent::Lyric) - t, lOld, lNew,
                                        bFull, &c);
        if (bPrev && bFull) {
          row.Item();
          CPenOf ink(pDC, prevColor);
          if (bHyphen) {
            DrawHyphens(pDC, prevEnd, left, top);
          } else {
            // The extender reaches the last chord before this syllable. If this measure has none
            // before it, earlier measures are searched backwards, each as a whole (0xFFFF).
            int edge = LastNoteX(r, s, m->nOffset);
            for (int rr = r - 1; edge < 0 && rr >= 1; rr--) edge = LastNoteX(rr, s, 0xFFFF);
            DrawExtender(pDC, prevEnd + (NW + 4) / 8, edge, yExt);
          }
        }
        if (bDraw) {
          row.Item();
          TextCentred(pDC, FONT_LYRIC, x, top, text.c_str(), (int)text.size(), TA_TOP | TA_CENTER, c);
          m_nItemsRedrawn++;
        }
        prevColor = c;
        bPrev = TRUE;
        bHyphen = bEndsHyphen;
        prevEnd = right;
      }
    }
    if (bPrev && bFull) {
      const MeasureRecord& last = m_Measures[m_nMeasuresInLine];
      CPenOf ink(pDC, prevColor);
      if (bHyphen) {
        row.Item();
        DrawHyphens(pDC, prevEnd, last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5), top);
      } else {
        int edge = -1;
        for (int rr = m_nMeasuresInLine; edge < 0 && rr >= 1; rr--) edge = LastNoteX(rr, s, 0xFFFF);
        if (edge > prevEnd + (NW + 4) / 8) {
          row.Item();
          DrawExtender(pDC, prevEnd + (NW + 4) / 8, edge, yExt);
        }
      }
    }
  }
  pDC->SelectObject(pOld);
}

void CStaffPainter::PaintChords(CDC* pDC, LONG lOld, LONG lNew, BOOL bFull) {
  if (!GetFont(FONT_CHORD) || m_nMeasuresInLine < 1) return;
  const int S = StaffSpace();
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  for (int s = first; s < m_nStaves; s++) {
    const StaffRecord& st = m_Staves[s];
    const int base = st.nInkTop - S;
    Row row{this, pDC, base - 8 * S, base + S};
    for (int r = 1; r <= m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = m_Measures[r];
      for (const EventMark* m = rec.pMarks[s]; m; m = m->pNext) {
        LONG t = 0;
        const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t) : nullptr;
        if (!e || e->GetType() != CEvent::Chord) continue;
        COLORREF c;
        if (!ColorChanged(m->pClip, m->nEvent, t, MarkEndTime(r, s, m, CEvent::Chord) - t, lOld, lNew, bFull, &c))
          continue;
        // The chord's name; its fret grid comes with the chord diagrams.
        std::string name = e->GetText() ? e->GetText() : "";
        // Trims blanks at both ends and cuts at the first '[', so " Am7 [x]" becomes "Am7".
        // Without a '[' find gives npos and substr keeps the whole text.
        const size_t b = name.find_first_not_of(' ');
        name = b == std::string::npos ? "" : name.substr(b);
        name = name.substr(0, name.find('['));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name.empty()) continue;
        row.Item();
        TextCentred(pDC, FONT_CHORD, MarkX(rec, m->nOffset), base, name.c_str(), (int)name.size(),
                    TA_BASELINE | TA_CENTER, c);
        m_nItemsRedrawn++;
      }
    }
  }
}

// Splits a dynamic text into runs, f, p and blanks bold and the other letters regular; other text
// is one regular run. For " mf " the runs are " ", "m" and "f ". Each run starts where the
// measured width of the one before ends, and holds at least one character, so the loop moves on.
void CStaffPainter::DrawDynamicText(CDC* pDC, int x, int y, const char* psz, int nLen, COLORREF color) {
  const UINT a = pDC->SetTextAlign(TA_TOP | TA_LEFT);
  const COLORREF c = pDC->SetTextColor(color);
  const std::string text(psz, (size_t)nLen);
  const BOOL bDynamic = IsDynamic(text);
  int cx = x;
  for (size_t i = 0; i < text.size();) {
    const BOOL bBold = bDynamic && std::strchr("fp ", text[i]) != nullptr;
    size_t j = i;
    while (j < text.size() && (bDynamic ? (std::strchr("fp ", text[j]) != nullptr) == bBold : true)) j++;
    CFont* f = GetFont(bBold ? FONT_EXPR_BOLD : FONT_EXPR);
    CFont* pOld = f ? pDC->SelectObject(f) : nullptr;
    pDC->TextOut(cx, y, text.c_str() + i, (int)(j - i));
    cx += pDC->GetTextExtent(text.c_str() + i, (int)(j - i)).cx;
    if (pOld) pDC->SelectObject(pOld);
    i = j;
  }
  pDC->SetTextColor(c);
  pDC->SetTextAlign(a);
}

// Hairpins and texts share this row below the ink. A hairpin can begin before the line, so the
// loop starts with record 0, the measure before it; texts there are skipped.
void CStaffPainter::PaintExpression(CDC* pDC, LONG lOld, LONG lNew, BOOL bFull) {
  if (!GetFont(FONT_EXPR) || m_nMeasuresInLine < 1) return;
  const int S = StaffSpace(), NW = NoteWidth();
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  CFont* pOld = pDC->SelectObject(GetFont(FONT_EXPR));
  const int th = pDC->GetTextExtent("M", 1).cy;
  const MeasureRecord& last = m_Measures[m_nMeasuresInLine];
  const int lineEnd = last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5);
  const LONG lLineStart = m_Measures[1].lTick;
  const LONG lLineEnd = last.lTick + (LONG)last.Length32() * std::max<int>(Options().m_nTimebase, 1) / 8;
  for (int s = first; s < m_nStaves; s++) {
    const StaffRecord& st = m_Staves[s];
    const int top = st.nInkBottom + 2 * S;
    Row row{this, pDC, top, top + th + S};
    BOOL bContinues = FALSE;
    int contFrom = 0;
    COLORREF contColor = RGB(0, 0, 0);
    for (int r = 0; r <= m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = m_Measures[r];
      for (const EventMark* m = rec.pMarks[s]; m; m = m->pNext) {
        LONG t = 0;
        const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t) : nullptr;
        if (!e) continue;
        if (e->GetType() == CEvent::Hairpin) {
          const LONG lEnd = t + e->GetNoteDuration();
          if (r == 0 && lEnd <= lLineStart) continue;
          COLORREF c;
          if (!ColorChanged(m->pClip, m->nEvent, t, e->GetNoteDuration(), lOld, lNew, bFull, &c)) continue;
          const BOOL bCarried = t < lLineStart;
          const int x1 = bCarried ? BarX(1) : MarkX(rec, m->nOffset);
          int x2 = StaffXForTime(lEnd, FALSE);
          BOOL bCut = FALSE;
          // Three cases: an end past the line is cut at the line's edge and marked bCut; an end on
          // the line but outside the window has no x, so it is placed by its measure and tick;
          // otherwise the x found is used, moved back half a note width.
          if (lEnd >= lLineEnd || x2 == STAFF_NO_X) {
            if (lEnd >= lLineEnd) {
              x2 = lineEnd - NW / 4;
              bCut = TRUE;
            } else {
              // Inside the line but outside the window: by measure and beat.
              int mm = 0, tick = 0;
              StaffXForTime(lEnd, FALSE, &mm, &tick);
              x2 = mm >= 1 && mm <= m_nMeasuresInLine ? MarkX(m_Measures[mm], tick) - NW / 2 : lineEnd - NW / 4;
            }
          } else {
            x2 -= NW / 2;
          }
          const int yc = top + th / 2;
          const BOOL bCresc = e->GetData1() != 0;
          const int wide = MulDiv(S, 5, 8), part = MulDiv(S, 2, 8);
          // Half the opening at each end. With S 8, wide is 5 and part is 2: a crescendo goes from
          // 0 to 5 and a diminuendo from 5 to 0. Where the line's edge cuts the end the opening
          // there is 2, and a crescendo carried in from before starts at 2, which shows that the
          // hairpin goes on beyond the line.
          int open1 = bCresc ? 0 : wide, open2 = bCresc ? wide : 0;
          if (bCut) {
            if (bCresc) open2 = part;
            else open2 = part;
          }
          if (bCarried && bCresc) open1 = part;
          row.Item();
          CPenOf ink(pDC, c);
          Line(pDC, x1, yc - open1, x2, yc - open2);
          Line(pDC, x1, yc + open1, x2, yc + open2);
          m_nItemsRedrawn++;
          continue;
        }
        if (e->GetType() != CEvent::Exprsn || r == 0) continue;
        BOOL bHyphen = FALSE;
        const std::string text = Padded(MarkText(e, &bHyphen));
        const int x = MarkX(rec, m->nOffset);
        if (bContinues && bFull) {
          row.Item();
          CPenOf ink(pDC, contColor);
          CFont* f = pDC->SelectObject(GetFont(FONT_EXPR));
          int w = 0;
          {
            w = pDC->GetTextExtent(text.c_str(), (int)text.size()).cx;
          }
          DrawHyphens(pDC, contFrom, x - w / 2, top);
          pDC->SelectObject(f);
        }
        COLORREF c;
        const BOOL bDraw = ColorChanged(m->pClip, m->nEvent, t, MarkEndTime(r, s, m, CEvent::Exprsn) - t, lOld, lNew,
                                        bFull, &c);
        // The width as drawn: the dynamics' runs in their own weights.
        int w = 0;
        {
          const BOOL bDyn = IsDynamic(text);
          for (char ch : text) {
            CFont* f = pDC->SelectObject(GetFont(bDyn && std::strchr("fp ", ch) ? FONT_EXPR_BOLD : FONT_EXPR));
            w += pDC->GetTextExtent(&ch, 1).cx;
            pDC->SelectObject(f);
          }
        }
        if (bDraw) {
          row.Item();
          DrawDynamicText(pDC, x - w / 2, top, text.c_str(), (int)text.size(), c);
          m_nItemsRedrawn++;
        }
        bContinues = bHyphen;
        contFrom = x - w / 2 + w;
        contColor = c;
      }
    }
    if (bContinues && bFull) {
      row.Item();
      CPenOf ink(pDC, contColor);
      DrawHyphens(pDC, contFrom, lineEnd, top);
    }
  }
  pDC->SelectObject(pOld);
}

void CStaffPainter::PaintPedal(CDC* pDC, LONG lOld, LONG lNew, BOOL bFull) {
  if (!GetFont(FONT_NOTATION) || m_nMeasuresInLine < 1) return;
  const int S = StaffSpace();
  const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
  CFont* pOld = pDC->SelectObject(GetFont(FONT_NOTATION));
  for (int s = first; s < m_nStaves; s++) {
    const StaffRecord& st = m_Staves[s];
    const int y = st.nInkBottom + S / 2 + GlyphHeight(GLYPH_P);
    Row row{this, pDC, y - GlyphHeight(GLYPH_P) - S, y + S};
    for (int r = 1; r <= m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = m_Measures[r];
      for (const EventMark* m = rec.pMarks[s]; m; m = m->pNext) {
        LONG t = 0;
        const CEvent* e = m->pClip ? m->pClip->GetEventRef(m->nEvent, &t) : nullptr;
        if (!e || e->GetType() != CEvent::Control || e->GetCtrlNum() != 64) continue;
        COLORREF c;
        if (!ColorChanged(m->pClip, m->nEvent, t, MarkEndTime(r, s, m, CEvent::Control) - t, lOld, lNew, bFull, &c))
          continue;
        // Controller values from 64 up mean pedal down, lower ones pedal up.
        const char g = e->GetCtrlValue() >= 64 ? 'P' : '*';
        row.Item();
        TextCentred(pDC, FONT_NOTATION, MarkX(rec, m->nOffset), y, &g, 1, TA_BASELINE | TA_CENTER, c);
        m_nItemsRedrawn++;
      }
    }
  }
  pDC->SelectObject(pOld);
}

// Draws over what is there without erasing, so the context must already have the view's origins
// and the line must still be laid out as it was painted.
void CStaffPainter::RedrawForNow(CDC* pDC, LONG lOld, LONG lNew, BOOL bFull, BOOL bMarksOnly) {
  if (m_bInLayoutDialog) {
    m_bRepaintPending = TRUE;
    return;
  }
  if (!bFull && lOld == lNew) return;
  if (!GetFont(FONT_NOTATION)) return;
  m_nItemsRedrawn = 0;
  const int saved = pDC->SaveDC();
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
  PaintLyrics(pDC, lOld, lNew, bFull);
  PaintChords(pDC, lOld, lNew, bFull);
  PaintExpression(pDC, lOld, lNew, bFull);
  PaintPedal(pDC, lOld, lNew, bFull);
  if (!bMarksOnly) {
    // The row routines put back whatever font was selected before them, so the notation font is
    // selected here for the heads.
    pDC->SelectObject(GetFont(FONT_NOTATION));
    pDC->SetTextAlign(TA_BASELINE | TA_LEFT);
    const int S = StaffSpace();
    const int first = std::clamp(m_nFirstVisibleStaff, 0, std::max(m_nStaves - 1, 0));
    for (int r = 1; r <= m_nMeasuresInLine; r++) {
      const MeasureRecord& rec = m_Measures[r];
      for (int s = first; s < m_nStaves; s++) {
        const StaffRecord& st = m_Staves[s];
        for (const VoiceNode* v = rec.pVoices[s]; v; v = v->pNext) {
          int pos3 = 0;
          for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
            const int x = rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96);
            pos3 += SlotLen3(slot);
            for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
              LONG t = 0;
              const CEvent* e = n->pClip ? n->pClip->GetEventRef(n->nEvent, &t) : nullptr;
              if (!e) continue;
              COLORREF c;
              if (!ColorChanged(n->pClip, n->nEvent, t, e->GetNoteDuration(), lOld, lNew, bFull, &c)) continue;
              const int y = StepY(st, n->nStep);
              // The Now line is taken out around this head and put back after it; drawing over the
              // inverted column would leave it wrong.
              NowLineSegment(pDC, y - S, y + S);
              const int side = n->nFlags & NOTE_SIDE_MASK;
              const int off = side == NOTE_SIDE_DISPLACED ? NoteWidth() - 1 : 0;
              DrawGhostNote(pDC, st, n, slot->nDuration, x + off, x, off, c, FALSE, TRUE, FALSE);
              if (st.bHasTab) DrawFretNumber(pDC, st, n, x, c);
              NowLineSegment(pDC, y - S, y + S);
              // The hook gets TRUE for this one colour, so a note that changes to another colour
              // is reported as off.
              TellFretBoard(n->pClip, n->nEvent, c == GetScreenColor(15));
              m_nItemsRedrawn++;
            }
          }
        }
      }
    }
  }
  pDC->RestoreDC(saved);
}

// The tool's note in the laid-out line, with its slot's duration and x.
const NoteNode* CStaffPainter::FindToolNote(int* pDur32, int* pX) const {
  if (!m_pToolClip || m_nToolRecord < 1 || m_nToolRecord > m_nMeasuresInLine || m_nToolStaff < 0 ||
      m_nToolStaff >= m_nStaves)
    return nullptr;
  const MeasureRecord& rec = m_Measures[m_nToolRecord];
  for (const VoiceNode* v = rec.pVoices[m_nToolStaff]; v; v = v->pNext) {
    int pos3 = 0;
    for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
      const int x = rec.x + (int)(((long long)pos3 * rec.scale + 48) / 96);
      pos3 += SlotLen3(slot);
      // Clip and event identify the note; when several slots of the record show the same event,
      // the first one found is returned.
      for (const NoteNode* n = slot->pNotes; n; n = n->pNext)
        if (n->pClip == m_pToolClip && n->nEvent == m_nToolEvent) {
          *pDur32 = slot->nDuration;
          *pX = x;
          return n;
        }
    }
  }
  return nullptr;
}

COLORREF CStaffPainter::ToolNoteColor(const NoteNode* pNote) const {
  LONG t = 0;
  const CEvent* e = pNote->pClip ? pNote->pClip->GetEventRef(pNote->nEvent, &t) : nullptr;
  return NoteColor(pNote->pClip, pNote->nEvent, t, e ? e->GetNoteDuration() : 0, m_lNow);
}

void CStaffPainter::RedrawToolNote(CDC* pDC) {
  int d = 0, x = 0;
  const NoteNode* n = FindToolNote(&d, &x);
  if (!n) return;
  const StaffRecord& st = m_Staves[m_nToolStaff];
  const int y = StepY(st, n->nStep);
  NowLineSegment(pDC, y - StaffSpace(), y + StaffSpace());
  pDC->SelectObject(GetFont(FONT_NOTATION));
  DrawGhostNote(pDC, st, n, d, x, x, 0, ToolNoteColor(n), FALSE, TRUE, FALSE);
  NowLineSegment(pDC, y - StaffSpace(), y + StaffSpace());
}

void CStaffPainter::RedrawToolFret(CDC* pDC) {
  int d = 0, x = 0;
  const NoteNode* n = FindToolNote(&d, &x);
  if (!n || !m_Staves[m_nToolStaff].bHasTab) return;
  const StaffRecord& st = m_Staves[m_nToolStaff];
  NowLineSegment(pDC, st.nTabY, st.nTabY + st.nStrings * StaffSpace());
  DrawFretNumber(pDC, st, n, x, ToolNoteColor(n));
  NowLineSegment(pDC, st.nTabY, st.nTabY + st.nStrings * StaffSpace());
}

// More than one beat away, in either direction, from the time the line was laid out at. With
// timebase 120 and unit 8 a beat is 15 * 8 = 120 ticks; an empty line counts with unit 8.
BOOL CStaffPainter::IsFarFromOrigin(LONG lTime) const {
  const int unit = m_nMeasuresInLine >= 1 ? m_Measures[1].nUnit : 8;
  const LONG beat = (LONG)(Options().m_nTimebase / 8) * unit;
  return std::labs(lTime - m_lTimeLeft) > beat;
}

// Tries the line as it is laid out; when the time is not shown and bScroll is set, lays the line
// out at the time and tries once more. *pMeasure and *pTick are filled even when the line has no x
// for the time, which PaintExpression relies on, but not for a time that is refused at the top.
int CStaffPainter::StaffXForTime(LONG lTime, BOOL bScroll, int* pMeasure, int* pTick) {
  CSeq* pSeq = GetSeq();
  if (!pSeq || lTime < 0 || lTime == STAFF_NO_TIME) return STAFF_NO_X;
  const CStaffOptions& o = Options();
  for (int attempt = 0; attempt < 2; attempt++) {
    int M = 1, beat = 1, tick = 0;
    pSeq->GetMeterKeyMap()->TicksToMbt(lTime, &M, &beat, &tick);
    // The record index: the first measure of the line is record 1, so with m_nFirstMeasure 5,
    // measure 7 is record 3. The result can lie outside the line.
    const int m = M - m_nFirstMeasure + 1;
    int unit = 8;
    if (m >= 0 && m <= m_nMeasuresInLine) unit = m_Measures[m].nUnit;
    const int ppq = std::max<int>(o.m_nTimebase, 1);
    const int t = (ppq / 8) * (beat - 1) * unit + tick;
    if (pMeasure) *pMeasure = m;
    if (pTick) *pTick = t;
    int x = STAFF_NO_X;
    if (m >= 0 && m <= m_nMeasuresInLine) {
      const MeasureRecord& rec = m_Measures[m];
      const int res = std::max<int>(o.m_nResTicks, 1);
      const int per32 = std::max(ppq / 8, 1);
      // Rounds to the nearest step of the resolution and then counts 32nds: with timebase 120 and
      // a resolution of 60, tick 250 becomes 240, or position 16.
      const int pos32 = ((t + res / 2) / res) * res / per32;
      // Rounding can carry a late time to the measure's end; then the next record's x is used, and
      // in the last measure there is none.
      if (pos32 < rec.Length32())
        x = NoteWidth() / 2 + rec.x + (int)(((long long)pos32 * rec.scale + 16) >> 5);
      else if (m + 1 <= m_nMeasuresInLine)
        x = NoteWidth() / 2 + m_Measures[m + 1].x;
    }
    CRect client;
    GetPaintRect(&client);
    const int origin = ScreenXOrigin();
    if (x != STAFF_NO_X && x > origin && x < origin + client.Width()) return x;
    if (!bScroll || attempt > 0) return STAFF_NO_X;
    // Has to come before m_lTimeLeft changes, since the distance is measured from it.
    m_bFarFromOrigin = IsFarFromOrigin(lTime);
    m_lTimeLeft = lTime;
    if (LayoutLine(STAFF_LAYOUT_ALL, M, client.Width(), nullptr) == STAFF_LAYOUT_FAILED) return STAFF_NO_X;
    OnLineMoved();
  }
  return STAFF_NO_X;
}
