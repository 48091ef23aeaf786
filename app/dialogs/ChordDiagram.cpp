/*
 * Draws a chord event as a fretboard grid with its name, and compares chords by name and by grid.
 * DrawChordDiagram reads finger and fret string by string, has GetChordFretRange choose where the
 * grid begins, and leaves the name to DrawChordName, which also serves alone when there is no
 * grid. Names with accidentals mix the caller's font with one that CreateChordSymbolFont makes for
 * the call. Pens, brushes, fonts and alignment selected on the way are put back, and everything
 * not highlighted uses what the caller had selected.
 */
#include "ChordDiagram.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "AfxGdi.h"
#include "CDC.h"
#include "CEvent.h"
#include "CGdiObject.h"
#include "ScreenColors.h"

namespace {
constexpr int kHighlightSlot = 15;  // "Note that is on"
constexpr int kFretLines = 5;

// A finger above 0 presses the string at the fret, 0 leaves it open and -1 mutes it;
// DrawChordDiagram draws these as a dot, a hollow circle and a cross.
struct StringMark {
  int finger, fret;
};
StringMark MarkOf(const CEvent& c, int i) { return {c.GetChordFinger(i), c.GetChordFret(i)}; }
bool Fingered(const StringMark& m) { return m.finger > 0 && m.fret > 0; }

// The rank of a character in the chord-name order; the end of a name ranks
// 0, after "b" and before everything else.
int Rank(const char* p) {
  if (*p == 0) return 0;
  if (*p == 'b') return -1000;
  if (*p == '#') return 1000;
  return (signed char)*p;
}
}  // namespace

int CompareChordNames(LPCSTR a, LPCSTR b) {
  a = a ? a : "";
  b = b ? b : "";
  for (;; ++a, ++b) {
    // The end of a name ranks -999, between "b" at -1000 and the lowest signed character at -128,
    // while "#" at 1000 lies above them all. This sorts "Ab", "A", "A7", "A#".
    const int ra = *a == 0 ? -999 : Rank(a), rb = *b == 0 ? -999 : Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (*a == 0) return 0;
  }
}

BOOL ChordGridsEqual(const CEvent& a, const CEvent& b) {
  const int n = a.GetChordStringCount();
  if (n != b.GetChordStringCount()) return FALSE;
  for (int i = 0; i < n; ++i) {
    const StringMark x = MarkOf(a, i), y = MarkOf(b, i);
    if (x.fret != y.fret) return FALSE;
    // Fingers 1 and 3 on the same fret count as equal, but an open string (0) and a muted one (-1)
    // do not.
    if (!(x.finger > 0 && y.finger > 0) && x.finger != y.finger) return FALSE;
  }
  return TRUE;
}

// Open and muted strings are left out, so they do not pull the grid to the nut. Frets 5, 7 and 7
// give 4, which makes fret 5 the grid's first space; frets 2, 3 and 4 give 0, as they fit the four
// spaces from the nut. A low of 0 can mean "none yet" because a fingered fret is above 0.
int GetChordFretRange(const CEvent& chord) {
  int low = 0, high = 0;
  for (int i = 0, n = chord.GetChordStringCount(); i < n; ++i) {
    const StringMark m = MarkOf(chord, i);
    if (!Fingered(m)) continue;
    low = low == 0 ? m.fret : std::min(low, m.fret);
    high = std::max(high, m.fret);
  }
  return high < 5 ? 0 : low - 1;
}

BOOL CreateChordSymbolFont(CDC* pDC, int nHeightM, CFont* pFont) {
  LOGFONT lf{};
  // A negative height asks for the height of the characters rather than of their cell; an "M" 29
  // high gives -44.
  lf.lfHeight = -MulDiv(nHeightM, 44, 29);
  lf.lfCharSet = SYMBOL_CHARSET;
  lf.lfOutPrecision = 4;  // TrueType precision
  // The record starts zeroed, so copying one byte less than the field holds leaves the name
  // terminated.
  std::strncpy(lf.lfFaceName, AFX_NOTATION_FACE, LF_FACESIZE - 1);
  if (pFont->CreateFontIndirect(&lf)) return TRUE;
  // Without the notation font the symbols are the text font's own
  // characters, at the same size.
  LOGFONT text{};
  if (CFont* current = pDC->GetCurrentFont()) current->GetLogFont(&text);
  text.lfHeight = lf.lfHeight;
  pFont->CreateFontIndirect(&text);
  return FALSE;
}

void DrawChordName(CDC* pDC, int x, int y, LPCSTR pszName) {
  if (!pDC || !pszName) return;
  std::string name = pszName;
  // In a name of blanks alone nothing is found, the count becomes npos and the whole string goes;
  // the empty test below then ends the call.
  name.erase(0, name.find_first_not_of(' '));
  if (size_t bracket = name.find('['); bracket != std::string::npos) name.erase(bracket);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  if (name.find_first_of("b#") == std::string::npos) {
    // This uses the alignment the context already has, whereas the path below sets its own and
    // centres by measuring. The caller must have set centred bottom alignment for both kinds of
    // name to line up.
    pDC->TextOut(x, y, name.c_str(), (int)name.size());
    return;
  }
  const int hM = pDC->GetTextExtent("M", 1).cy;
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const int descent = tm.tmDescent;
  CFont symbols;
  CreateChordSymbolFont(pDC, hM, &symbols);
  CFont* text = pDC->GetCurrentFont();
  CFont* old = pDC->SelectObject(&symbols);
  const int wFlat = pDC->GetTextExtent("b", 1).cx, wSharp = pDC->GetTextExtent("#", 1).cx;
  pDC->SelectObject(old);
  const int gap = MulDiv(wSharp, 1, 4);
  // The raises follow the text's own letters: the notation font's glyphs
  // are wider than the letters they stand for, and raised by their own
  // widths they would float above the name.
  const int raiseFlat = MulDiv(pDC->GetTextExtent("b", 1).cx, 14, 10) / 2;
  const int raiseSharp = MulDiv(pDC->GetTextExtent("#", 1).cx, 16, 10) / 2;
  // Runs of plain text and single accidentals, measured first to centre the whole.
  int total = 0;
  // The name must be split here exactly as in the drawing loop, with the same gaps, or the whole
  // would be off centre.
  for (size_t i = 0; i < name.size();) {
    if (name[i] == 'b' || name[i] == '#') {
      total += (name[i] == 'b' ? wFlat : wSharp) + 2 * gap;
      ++i;
      continue;
    }
    const size_t end = std::min(name.find_first_of("b#", i), name.size());
    total += pDC->GetTextExtent(name.c_str() + i, (int)(end - i)).cx;
    i = end;
  }
  // With TA_UPDATECP, TextOut ignores its coordinates, starts at the current position and advances
  // it. That is why the calls below pass zeros and the runs still follow each other.
  const UINT oldAlign = pDC->SetTextAlign(TA_UPDATECP | TA_BOTTOM | TA_LEFT);
  const CPoint oldPos = pDC->MoveTo(x - total / 2, y);
  for (size_t i = 0; i < name.size();) {
    if (name[i] == 'b' || name[i] == '#') {
      const int raise = name[i] == 'b' ? raiseFlat : raiseSharp;
      // The symbol stands on the text's baseline (a music font's cell
      // reaches far below its glyphs, so its bottom is no guide).
      CPoint p = pDC->GetCurrentPosition();
      // The current position is at the text's bottom, so the descent is taken off to reach the
      // baseline, and then the raise. The same sum is added back after the symbol, which returns
      // the next run to its line.
      pDC->MoveTo(p.x + gap, p.y - descent - raise);
      pDC->SelectObject(&symbols);
      pDC->SetTextAlign(TA_UPDATECP | TA_BASELINE | TA_LEFT);
      pDC->TextOut(0, 0, name.c_str() + i, 1);
      pDC->SetTextAlign(TA_UPDATECP | TA_BOTTOM | TA_LEFT);
      pDC->SelectObject(text);
      p = pDC->GetCurrentPosition();
      pDC->MoveTo(p.x + gap, p.y + descent + raise);
      ++i;
      continue;
    }
    const size_t end = std::min(name.find_first_of("b#", i), name.size());
    pDC->TextOut(0, 0, name.c_str() + i, (int)(end - i));
    i = end;
  }
  pDC->SetTextAlign(oldAlign);
  pDC->MoveTo(oldPos);
}

void DrawChordDiagram(CDC* pDC, const CEvent& chord, int x, int y, int sx, int fy, BOOL bGrid,
                      const BOOL* pHighlight) {
  if (!pDC) return;
  const int n = chord.GetChordStringCount();
  if (n <= 0 || !bGrid) {
    DrawChordName(pDC, x, y, chord.GetText());
    return;
  }
  const int r = MulDiv(sx, 3, 8), m = MulDiv(sx, 5, 16), nameOffset = MulDiv(fy, 3, 4);
  CPen hiPen;
  CBrush hiBrush;
  if (pHighlight) {
    const COLORREF c = GetScreenColor(kHighlightSlot);
    hiPen.CreatePen(PS_SOLID, 1, c);
    hiBrush.CreateSolidBrush(c);
  }
  // pHighlight holds six flags, so a string past the sixth is never looked up and never lit.
  auto lit = [&](int i) { return pHighlight && i < 6 && pHighlight[i]; };
  // Six strings 8 apart span 40, from x - 20 to x + 20.
  const int left = x - (n - 1) * sx / 2, right = left + (n - 1) * sx, top = y - 4 * fy;
  for (int i = 0; i < n; ++i) {
    CPen* old = lit(i) ? pDC->SelectObject(&hiPen) : nullptr;
    pDC->MoveTo(left + i * sx, top);
    // LineTo leaves out its end point, hence the extra pixel here and in the fret lines.
    pDC->LineTo(left + i * sx, y + 1);
    if (old) pDC->SelectObject(old);
  }
  for (int f = 0; f < kFretLines; ++f) {
    pDC->MoveTo(left, top + f * fy);
    pDC->LineTo(right + 1, top + f * fy);
  }
  const int base = GetChordFretRange(chord);
  int lastFingered = -1;
  // The middle of the fret's space: with base 4 and fy 8, fret 5 lies at top + 5 and fret 6 at top
  // + 13.
  auto dotY = [&](int fret) { return top + (fret - base - 1) * fy + fy / 2 + 1; };
  for (int i = 0; i < n; ++i) {
    const StringMark s = MarkOf(chord, i);
    const int xi = left + 1 + i * sx;
    CPen* oldPen = lit(i) ? pDC->SelectObject(&hiPen) : nullptr;
    CBrush* oldBrush = lit(i) ? pDC->SelectObject(&hiBrush) : nullptr;
    if (Fingered(s)) {
      const int cy = dotY(s.fret);
      pDC->Ellipse(xi - r, cy - r, xi + r, cy + r);
      lastFingered = i;
    } else if (s.finger == 0 && s.fret >= 0) {
      // On a lit string the brush replaced here is hiBrush. It has to come back before oldBrush is
      // restored, or hiBrush would still be selected when it is destroyed.
      CGdiObject* hollow = pDC->SelectStockObject(NULL_BRUSH);
      pDC->Ellipse(xi - m, top - 2 * m, xi + m, top);
      if (hollow) pDC->SelectObject(static_cast<CBrush*>(hollow));
    } else if (s.finger == -1 && s.fret >= 0) {
      pDC->MoveTo(xi - m, top - 2 * m);
      pDC->LineTo(xi + m, top);
      pDC->MoveTo(xi + m - 1, top - 2 * m);
      pDC->LineTo(xi - m - 1, top);
    }
    if (oldBrush) pDC->SelectObject(oldBrush);
    if (oldPen) pDC->SelectObject(oldPen);
  }
  // A grid that starts at the nut needs no label. Otherwise the number is the fret of the last
  // fingered string, level with that string's dot, which need not be the grid's first fret.
  if (base != 0 && lastFingered >= 0) {
    char label[16];
    std::snprintf(label, sizeof label, "%d fr.", MarkOf(chord, lastFingered).fret);
    const int h = pDC->GetTextExtent(label, (int)std::strlen(label)).cy;
    const UINT oldAlign = pDC->SetTextAlign(TA_BOTTOM | TA_LEFT);
    pDC->TextOut(right + sx, dotY(MarkOf(chord, lastFingered).fret) + h / 2, label, (int)std::strlen(label));
    pDC->SetTextAlign(oldAlign);
  }
  // Barres: a finger on more than one string joins its first and last.
  for (int finger = 1; finger <= 5; ++finger) {
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
      const StringMark s = MarkOf(chord, i);
      if (!Fingered(s) || s.finger != finger) continue;
      if (first < 0) first = i;
      last = i;
    }
    if (first < 0 || first == last) continue;
    const int x1 = left + 1 + first * sx, x2 = left + 1 + last * sx + 1;
    const int y1 = dotY(MarkOf(chord, first).fret) - fy, y2 = dotY(MarkOf(chord, last).fret) + fy;
    // In the default counterclockwise direction, from the right end to the left, this is the upper
    // half of the ellipse: a bow that rises one fret space above the dots.
    pDC->Arc(x1, y1, x2, y2, x2, (y1 + y2) / 2, x1, (y1 + y2) / 2);
  }
  DrawChordName(pDC, x, top - nameOffset, chord.GetText());
}
