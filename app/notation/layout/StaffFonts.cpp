/*
 * Measures the notation font's glyphs on a given device and creates the view's fonts from those
 * measurements. GlyphSize goes through GlyphBox, which asks the system for the metrics and falls
 * back on drawing the character into a bitmap and scanning it. CreateFonts makes the notation font
 * first, stores its glyph sizes in m_Glyph, and then takes the staff space as the unit for the
 * text fonts, so that order has to stay. MeasureFontRatios does a separate, device-independent
 * measurement for the options.
 */
#include "StaffFonts.h"

#include <algorithm>
#include <cstring>

#include "CBaseApp.h"
#include "CDC.h"
#include "CGdiObject.h"
#include "CStaffDoc.h"
#include "CStaffOptions.h"
#include "StaffRes.h"
#include "win32/Resources.h"

namespace {
// Callers pass a negative height, which GDI takes as the character height without internal
// leading. The structure starts zeroed, so the shortened copy of the face name stays terminated.
LOGFONT NotationLogFont(int nHeight) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SYMBOL_CHARSET;
  lf.lfOutPrecision = 4;  // TrueType
  std::strncpy(lf.lfFaceName, AFX_NOTATION_FACE, LF_FACESIZE - 1);
  return lf;
}
}  // namespace

// Measures the font currently selected in pDC. Only the vertical extent comes from the pixels;
// width and advance are the text extent. With an ascent of 30 and dark rows 10 to 34, cy is 25 and
// oy is 20; a blank character gives 0 for both.
BOOL GlyphBoxFromBitmap(CDC* pDC, char ch, StaffGlyphBox* pBox) {
  CSize ext = pDC->GetTextExtent(&ch, 1);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  int w = std::max<int>(ext.cx, 1), h = std::max<int>(ext.cy, 1);
  CDC mem;
  CBitmap bmp;
  if (!mem.CreateCompatibleDC(pDC) || !bmp.CreateBitmap(w, h, 1, 1, nullptr)) return FALSE;
  CBitmap* pOldBmp = mem.SelectObject(&bmp);
  CFont* pOldFont = mem.SelectObject(pDC->GetCurrentFont());
  // A bitmap created without initial bits has undefined contents, which the scan could take for
  // ink.
  mem.PatBlt(0, 0, w, h, WHITENESS);
  mem.SetTextColor(RGB(0, 0, 0));
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextAlign(TA_LEFT | TA_TOP);
  mem.TextOut(0, 0, &ch, 1);
  int first = -1, last = -1;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      // A pixel is black when the outline covers its centre; drawn smoothly,
      // a pixel whose centre is covered is at least about a quarter dark.
      COLORREF c = mem.GetPixel(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) {
        if (first < 0) first = y;
        last = y;
        // One dark pixel settles the row, so the scan goes on with the next one.
        break;
      }
    }
  }
  // The bitmap is destroyed before the memory DC when the function returns, and GDI does not
  // delete an object that is still selected.
  mem.SelectObject(pOldFont);
  mem.SelectObject(pOldBmp);
  pBox->cx = w;
  pBox->cy = first < 0 ? 0 : last - first + 1;
  pBox->ox = 0;
  pBox->oy = first < 0 ? 0 : tm.tmAscent - first;
  pBox->advance = w;
  return TRUE;
}

BOOL GlyphBox(CDC* pDC, char ch, StaffGlyphBox* pBox) {
  GLYPHMETRICS gm{};
  // FIXED holds the fraction before the whole part, so {0, 1} is 1.0.
  static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  if (pDC->GetGlyphOutline((unsigned char)ch, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR)
    return GlyphBoxFromBitmap(pDC, ch, pBox);
  pBox->cx = (int)gm.gmBlackBoxX;
  pBox->cy = (int)gm.gmBlackBoxY;
  pBox->ox = gm.gmptGlyphOrigin.x;
  pBox->oy = gm.gmptGlyphOrigin.y;
  pBox->advance = gm.gmCellIncX;
  return TRUE;
}

BOOL GlyphSize(CDC* pDC, char ch, int* pWidth, int* pHeight) {
  StaffGlyphBox b{};
  if (!GlyphBox(pDC, ch, &b)) return FALSE;
  *pWidth = b.cx;
  *pHeight = b.cy;
  return TRUE;
}

// The large font makes rounding to whole units negligible: if "q" is 8000 wide, a glyph of 10000
// gets 160. On failure the ratios already in o stay as they were.
BOOL MeasureFontRatios(CStaffOptions& o) {
  CFont font;
  LOGFONT lf = NotationLogFont(-32000);
  if (!font.CreateFontIndirect(&lf)) return FALSE;
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return FALSE;
  CFont* pOld = dc.SelectObject(&font);
  int sizes[GLYPH_COUNT][2] = {};
  for (int g = 0; g < GLYPH_COUNT; g++) GlyphSize(&dc, g_szStaffGlyphs[g], &sizes[g][0], &sizes[g][1]);
  dc.SelectObject(pOld);
  // Both sizes of "q" are divisors below; MulDiv would answer -1 for a zero one.
  if (sizes[GLYPH_Q][0] <= 0 || sizes[GLYPH_Q][1] <= 0) return FALSE;
  for (int g = 0; g < GLYPH_COUNT; g++) {
    o.m_GlyphRatio[g][0] = (SHORT)MulDiv(sizes[g][0], 128, sizes[GLYPH_Q][0]);
    o.m_GlyphRatio[g][1] = (SHORT)MulDiv(sizes[g][1], 128, sizes[GLYPH_Q][1]);
  }
  return TRUE;
}

void DrawOnDC(CDC* pDC, int left, int top, int right, int bottom) {
  if (right <= left) right = left + 1;
  if (bottom <= top) bottom = top + 1;
  CBrush black(RGB(0, 0, 0));
  CRect r(left, top, right, bottom);
  CBrush* pOld = pDC->SelectObject(&black);
  pDC->PatBlt(left, top, right - left, bottom - top, PATCOPY);
  pDC->SelectObject(pOld);
}

// --- the view's fonts ---

void CStaffLayout::SetGlyphMetrics(const SHORT metrics[][2]) {
  // The parameter type carries no row count: the caller has to supply GLYPH_COUNT rows in
  // StaffGlyph order.
  for (int g = 0; g < GLYPH_COUNT; g++) {
    m_Glyph[g][0] = metrics[g][0];
    m_Glyph[g][1] = metrics[g][1];
  }
}

void CStaffLayout::DeleteFonts() {
  for (CFont*& f : m_pFonts) {
    delete f;
    f = nullptr;
  }
}

// With a null pDC the layout DC is borrowed and has to be released on each way out. FALSE can
// leave some fonts made and the other pointers null, so users of m_pFonts have to check the
// result.
BOOL CStaffLayout::CreateFonts(CDC* pDC, BOOL bPrinting) {
  DeleteFonts();
  CDC* pUse = pDC ? pDC : GetLayoutDC();
  if (!pUse) return FALSE;
  if (!(pUse->GetDeviceCaps(RASTERCAPS) & RC_BITBLT)) {
    ShowMessage(IDS_STAFF_NOT_GRAPHIC_PRINTER);
    if (!pDC) ReleaseLayoutDC(pUse);
    return FALSE;
  }
  m_nExprTextHeight[0] = m_nExprTextHeight[1] = -1;
  const CStaffOptions& o = Options();
  BOOL bOk = FALSE;
  // The loop runs once; a break skips to the cleanup below with bOk still FALSE.
  do {
    int nPoints = bPrinting ? o.m_nPointSizePrint : m_nDisplayPointSize;
    // Points to device pixels: 26 points at 96 dots per inch give 35.
    LOGFONT lf = NotationLogFont(-MulDiv(nPoints, pUse->GetDeviceCaps(LOGPIXELSY), 72));
    m_pFonts[FONT_NOTATION] = new CFont;
    if (!m_pFonts[FONT_NOTATION]->CreateFontIndirect(&lf)) break;
    CFont* pOld = pUse->SelectObject(m_pFonts[FONT_NOTATION]);
    for (int g = 0; g < GLYPH_COUNT; g++) {
      int cx = 0, cy = 0;
      GlyphSize(pUse, g_szStaffGlyphs[g], &cx, &cy);
      m_Glyph[g][0] = (SHORT)cx;
      m_Glyph[g][1] = (SHORT)cy;
    }
    pUse->SelectObject(pOld);
    const int S = std::max(StaffSpace(), 1);
    struct Made {
      int nFont, nDesc, nWeight;
    };
    // A weight of -1 takes the descriptor's bold flag. The expression descriptor yields two fonts,
    // normal and bold, whatever its own flag says.
    static const Made kMade[] = {
        {FONT_TRACKNAME, CStaffOptions::FONT_TRACK, -1}, {FONT_MEASNUM, CStaffOptions::FONT_MEASNUM, -1},
        {FONT_TUPLET, CStaffOptions::FONT_TUPLET, -1},   {FONT_TABLATURE, CStaffOptions::FONT_TABLATURE, -1},
        {FONT_LYRIC, CStaffOptions::FONT_LYRIC, -1},     {FONT_EXPR, CStaffOptions::FONT_EXPR, FW_NORMAL},
        {FONT_EXPR_BOLD, CStaffOptions::FONT_EXPR, FW_BOLD}, {FONT_CHORD, CStaffOptions::FONT_CHORD, -1},
    };
    BOOL bAll = TRUE;
    for (const Made& m : kMade) {
      const FontDesc& d = o.m_Fonts[m.nDesc];
      LOGFONT t{};
      // A descriptor height of 192 with a staff space of 8 pixels gives 12 pixels.
      t.lfHeight = -MulDiv(d.nHeight, S, 128);
      t.lfWeight = m.nWeight >= 0 ? m.nWeight : (d.bBold ? FW_BOLD : FW_NORMAL);
      t.lfItalic = d.bItalic;
      t.lfCharSet = (BYTE)d.nCharSet;
      t.lfOutPrecision = 4;
      std::strncpy(t.lfFaceName, d.strFace.c_str(), LF_FACESIZE - 1);
      m_pFonts[m.nFont] = new CFont;
      if (!m_pFonts[m.nFont]->CreateFontIndirect(&t)) {
        bAll = FALSE;
        break;
      }
    }
    if (!bAll) break;
    char face[LF_FACESIZE + 1] = {};
    if (LoadString(nullptr, IDS_STAFF_TEXT_FACE, face, LF_FACESIZE) <= 0) std::strcpy(face, "Times New Roman");
    LOGFONT t{};
    t.lfHeight = -MulDiv(S, 3, 2);
    t.lfWeight = FW_NORMAL;
    // The face comes from the resources, but the character set follows the lyric font's
    // descriptor.
    t.lfCharSet = (BYTE)o.m_Fonts[CStaffOptions::FONT_LYRIC].nCharSet;
    std::memcpy(t.lfFaceName, face, LF_FACESIZE - 1);
    m_pFonts[FONT_TEXT] = new CFont;
    bOk = m_pFonts[FONT_TEXT]->CreateFontIndirect(&t);
  } while (false);
  // A font that failed leaves no object behind; those made stay until DeleteFonts.
  for (CFont*& f : m_pFonts) {
    if (f && !f->GetSafeHandle()) {
      delete f;
      f = nullptr;
    }
  }
  if (!pDC) ReleaseLayoutDC(pUse);
  return bOk;
}
