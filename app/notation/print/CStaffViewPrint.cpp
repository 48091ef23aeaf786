// The staff view printed as a score: page headers (the song's title,
// subtitle, author, copyright and instructions on the first page, a page
// number on every page), then lines of measures laid out to the printable
// width, justified and stacked down the page with the height left over
// spread between the staves. Where a page starts depends on every page
// before it; the starts found are kept for the job, so that each page is
// laid out once.
#include <algorithm>
#include <cstring>
#include <vector>

#include "AfxMsgBox.h"
#include "CDC.h"
#include "CMeterKeyMap.h"
#include "CPrintConfigDlg.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffView.h"
#include "CStaffViewFrame.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "PrintPreview.h"
#include "ResString.h"
#include "StaffPrintRes.h"
#include "StaffRes.h"
#include "TarvelinRes.h"

CPrintInfo* CStaffView::s_pPrintJob = nullptr;

namespace {
// What a job keeps between its pages (the print information's user data).
struct PrintState {
  LOGFONT lfHeader{}, lfTitle{};
  CFont header, title;
  BOOL bDone = FALSE;
  int nResolution = 0;  // the vertical resolution the header fonts were made for
  int nRastral = -1;    // the rastral size the notation fonts were made for
  // pageStarts[p - 1]: the first measure of page p, as far as known.
  std::vector<int> pageStarts{1};
  int nLastMeasure = 0;  // the last measure to print, 0 until known
};

PrintState* StateOf(CPrintInfo* pInfo) { return pInfo ? static_cast<PrintState*>(pInfo->m_lpUserData) : nullptr; }

BOOL MakeHeaderFonts(PrintState& st, CDC* pDC, BYTE nCharSet) {
  const int R = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
  if (st.nResolution == R && st.header.GetSafeHandle() && st.title.GetSafeHandle()) return TRUE;
  if (st.header.GetSafeHandle()) st.header.DeleteObject();
  if (st.title.GetSafeHandle()) st.title.DeleteObject();
  const CString face = GetCachedResString(nullptr, IDS_STAFF_TEXT_FACE);
  auto make = [&](LOGFONT& lf, CFont& f, int points, int weight) {
    lf = LOGFONT{};
    lf.lfHeight = -MulDiv(points, R, 72);
    lf.lfWeight = weight;
    lf.lfOutPrecision = 7;
    lf.lfPitchAndFamily = 0x12;
    lf.lfCharSet = nCharSet;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return f.CreateFontIndirect(&lf);
  };
  if (!make(st.lfTitle, st.title, 24, 600) || !make(st.lfHeader, st.header, 10, 400)) return FALSE;
  st.nResolution = R;
  return TRUE;
}

// The measure (1-based) that holds a tick.
int MeasureOfTick(CSeq* seq, LONG lTick) {
  int m = 1, b = 1, t = 0;
  seq->GetMeterKeyMap()->TicksToMbt(std::max<LONG>(lTick, 0), &m, &b, &t);
  return std::max(m, 1);
}
}  // namespace

// --- the protocol ---

BOOL CStaffView::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!m_pTracks || m_pTracks->IsEmpty()) return FALSE;
  return DoPreparePrinting(pInfo);
}

void CStaffView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pInfo) return;
  s_pPrintJob = pInfo;
  auto* st = new PrintState;
  st->nRastral = Options().m_nRastralSize;
  pInfo->m_lpUserData = st;
  const BYTE charSet = (BYTE)Options().m_Fonts[CStaffOptions::FONT_LYRIC].nCharSet;
  // The screen's view is kept and comes back at the end.
  m_nSavedFirstStaff = m_nFirstVisibleStaff;
  m_bSavedLineStart = m_bLineStart;
  m_lSavedTimeLeft = m_lTimeLeft;
  m_nSavedXOrigin = m_nXOrigin;
  m_nSavedYOrigin = m_nYOrigin;
  m_bPrinting = TRUE;
  m_bPaintHeld = TRUE;
  m_nFirstVisibleStaff = 0;
  m_bLineStart = TRUE;
  m_nFitMessagePage = (UINT)-1;
  DeleteFonts();
  if (!MakeHeaderFonts(*st, pDC, charSet) || !CreateFonts(pDC, TRUE)) {
    delete st;
    pInfo->m_lpUserData = nullptr;
  }
}

void CStaffView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CAppView::OnPrepareDC(pDC, pInfo);
  if (!pInfo) return;
  PrintState* st = StateOf(pInfo);
  if (!st) {
    pInfo->m_bContinuePrinting = FALSE;
    return;
  }
  if (pInfo->m_bPreview) {
    // The preview asks for pages up to the last one printing found.
    pInfo->m_bContinuePrinting = TRUE;
    // A rastral size chosen while the preview shows: fonts and page starts
    // are made again for it.
    if (Options().m_nRastralSize != st->nRastral) {
      DeleteFonts();
      CreateFonts(pDC, TRUE);
      st->nRastral = Options().m_nRastralSize;
      st->pageStarts.assign(1, 1);
      st->nLastMeasure = 0;
      st->bDone = FALSE;
    }
  } else {
    pInfo->m_bContinuePrinting = !st->bDone;
  }
}

void CStaffView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  delete StateOf(pInfo);
  if (pInfo) pInfo->m_lpUserData = nullptr;
  s_pPrintJob = nullptr;
  m_nFirstVisibleStaff = m_nSavedFirstStaff;
  m_bLineStart = m_bSavedLineStart;
  m_lTimeLeft = m_lSavedTimeLeft;
  m_nXOrigin = m_nSavedXOrigin;
  m_nYOrigin = m_nSavedYOrigin;
  DeleteFonts();
  m_bPrinting = FALSE;
  CreateFonts(nullptr, FALSE);
  m_bPaintHeld = FALSE;
  LayoutLine(STAFF_LAYOUT_ALL, ViewMeasure(), ClientWidth(), nullptr);
  if (m_bRepaintOwed && m_hWnd) {
    m_bRepaintOwed = FALSE;
    Invalidate(FALSE);
  }
  (void)pDC;
}

int CStaffView::PrintHeaderLine(CDC* pDC, CFont* pFont, BOOL bDraw, int x, int* pnY, int nPageWidth, int nMargin,
                                const CString& strText, int nAlign) {
  if (strText.IsEmpty()) return 0;
  CFont* old = pFont ? pDC->SelectObject(pFont) : nullptr;
  const CSize size = pDC->GetTextExtent(strText);
  const int at = nAlign == 1 ? (nPageWidth - size.cx) / 2 : nAlign == 2 ? nPageWidth - size.cx - nMargin : x;
  if (bDraw) pDC->TextOut(at, *pnY, strText);
  *pnY += size.cy;
  if (old) pDC->SelectObject(old);
  return strText.GetLength();
}

void CStaffView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  PrintState* st = StateOf(pInfo);
  CSeq* seq = GetSeq();
  if (!st || !seq || !pDC) return;
  const BYTE charSet = (BYTE)Options().m_Fonts[CStaffOptions::FONT_LYRIC].nCharSet;
  if (!MakeHeaderFonts(*st, pDC, charSet)) {
    st->bDone = TRUE;
    pInfo->m_bFailed = !pInfo->m_bPreview;
    return;
  }
  const int R = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY));
  const int M = R / 2, T = R / 4;
  const int pageW = pDC->GetDeviceCaps(HORZRES), pageH = pDC->GetDeviceCaps(VERTRES);
  const int W = pageW - 2 * M, bottom = pageH - M;
  m_rcPrintPage.SetRect(0, 0, pageW, pageH);
  const UINT P = pInfo->m_nCurPage;
  // Start at the latest page whose first measure is known.
  UINT p = std::min<UINT>(P, (UINT)st->pageStarts.size());
  int F = st->pageStarts[p - 1];
  const int last = st->nLastMeasure > 0 ? st->nLastMeasure : 0xFFFF;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->SetTextAlign(TA_TOP | TA_LEFT);
  CTarvelinDoc* doc = GetDocument();
  for (; p <= P; ++p) {
    const BOOL draw = p == P;
    int y = T;
    CString number;
    number.Format("%u", p);
    PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, number, p % 2 ? 2 : 0);
    y += R / 16;
    if (p == 1) {
      CString title = seq->m_strTitle.c_str();
      if (title.IsEmpty() && doc) title = doc->GetTitle();
      if (PrintHeaderLine(pDC, &st->title, draw, M, &y, pageW, M, title, 1)) y += R / 8;
      int lines = 0;
      lines += PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, seq->m_strSubtitle.c_str(), 1) ? 1 : 0;
      lines += PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, seq->m_strAuthor.c_str(), 2) ? 1 : 0;
      lines += PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, seq->m_strCopyright.c_str(), 2) ? 1 : 0;
      if (Options().m_bPrintProgramText) {
        // The product's name and the trademark sign of the ANSI page.
        const CString product = CString(GetCachedResString(nullptr, IDR_MAINFRAME)) + "\x99";
        lines += PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, product, 2) ? 1 : 0;
      }
      if (Options().m_bPrintWindowText && GetParentFrame()) {
        CString caption;
        GetParentFrame()->GetWindowText(caption);
        lines += PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, caption.Left(80), 2) ? 1 : 0;
      }
      if (lines) y += R / 8;
      if (PrintHeaderLine(pDC, &st->header, draw, M, &y, pageW, M, seq->m_strInstructions.c_str(), 0)) y += R / 8;
    }
    BOOL ended = FALSE;
    int next = F;
    if (!PrintPage(pDC, draw, p, &next, last, &y, W, bottom, pInfo, &ended)) {
      st->bDone = TRUE;
      // Outside the preview a page that cannot be printed fails the job:
      // no part of the score goes out as if it were all of it.
      if (!pInfo->m_bPreview) pInfo->m_bFailed = TRUE;
      return;
    }
    if (draw) m_nPagesPrinted++;
    if (st->pageStarts.size() == p) st->pageStarts.push_back(next);
    F = next;
    if (ended) {
      st->bDone = TRUE;
      pInfo->SetMaxPage(p);
      return;
    }
  }
  if (st->nLastMeasure > 0 && F > st->nLastMeasure) {
    st->bDone = TRUE;
    pInfo->SetMaxPage(P);
  }
}

BOOL CStaffView::PrintPage(CDC* pDC, BOOL bDraw, UINT nPage, int* pnFirstMeasure, int nLastMeasure, int* pnY,
                           int nWidth, int nBottom, CPrintInfo* pInfo, BOOL* pbEnded) {
  CSeq* seq = GetSeq();
  PrintState* st = StateOf(pInfo);
  if (!seq || !pnFirstMeasure || !pnY) return FALSE;
  if (pbEnded) *pbEnded = FALSE;
  const int S = std::max(1, StaffSpace());
  // The vertical weight of a line: 2, 4 a track, 6 a split track.
  int weight = 2;
  for (int h = 0; h < m_nHeaders; ++h) weight += m_Headers[h].nSplit ? 6 : 4;
  const int F0 = *pnFirstMeasure, y0 = *pnY;
  int leftover = 0, totalWeight = 0, measuredLines = -1;
  BOOL fitsMore = FALSE;
  for (int pass = bDraw ? 0 : 1; pass < 2; ++pass) {
    const BOOL drawing = pass == 1 && bDraw;
    int F = F0, y = y0, lines = 0;
    BOOL finalLine = FALSE;
    // The drawing pass lays out only the lines the measuring pass found.
    while (!finalLine && (measuredLines < 0 || lines < measuredLines)) {
      m_lTimeLeft = seq->GetMeterKeyMap()->MbtToTicks(F, 1, 0);
      const WORD res = LayoutLine(STAFF_LAYOUT_ALL, F, nWidth, pDC);
      if (res == STAFF_LAYOUT_FAILED) {
        if (!m_bClosing) ShowStaffMessage(IDS_STAFF_PRINT_OUT_OF_MEMORY);
        return FALSE;
      }
      // The last measure the layout fitted may run past the width: the line
      // keeps the measures that end within it.
      int n = m_nMeasuresInLine > 1 ? m_nMeasuresInLine - 1 : 0;
      while (n > 0 && LineEnd(n) > nWidth) n--;
      const StaffRecord& lastStaff = m_Staves[std::max(m_nStaves - 1, 0)];
      const int height =
          m_nStaves ? lastStaff.y + lastStaff.nBelow + (lastStaff.nClef == CLEF_PERC_ONE_LINE ? 0 : 4 * S) : 0;
      if (n == 0 || (lines == 0 && y + height > nBottom)) {
        if (m_nFitMessagePage != nPage) {
          m_nFitMessagePage = nPage;
          char text[245];
          CString fmt = GetCachedResString(nullptr, n == 0 ? IDS_STAFF_PRINT_MEASURE_TOO_WIDE
                                                           : IDS_STAFF_PRINT_TOO_MANY_STAVES);
          if (n == 0) std::snprintf(text, sizeof text, fmt, (unsigned)F);
          else std::snprintf(text, sizeof text, fmt, m_nStaves);
          AfxMessageBox(text, MB_ICONEXCLAMATION);
        }
        return FALSE;
      }
      if (y + height > nBottom) break;  // the next page starts here
      m_nMeasuresInLine = n;
      if (st && st->nLastMeasure == 0) {
        const WORD lastToPrint = LastMeasureToPrint();
        if (lastToPrint != 0xFFFF) st->nLastMeasure = lastToPrint;
      }
      const int last = st && st->nLastMeasure > 0 ? st->nLastMeasure : nLastMeasure;
      const int lineLast = m_Measures[m_nMeasuresInLine].nMeasure;
      if (lineLast >= last) {
        // Clipped at the song's last measure: the final line.
        while (m_nMeasuresInLine > 1 && m_Measures[m_nMeasuresInLine].nMeasure > last) m_nMeasuresInLine--;
        finalLine = TRUE;
      }
      if (drawing) {
        JustifyLine(nWidth);
        // The height left over, spread between the staves by parts.
        std::vector<int> ys((size_t)m_nStaves), tabs((size_t)m_nStaves);
        for (int k = 0; k < m_nStaves; ++k) ys[(size_t)k] = m_Staves[k].y, tabs[(size_t)k] = m_Staves[k].nTabY;
        if (leftover > 0 && totalWeight >= 1) {
          int parts = lines == 0 ? 0 : 3;
          for (int h = 0; h < m_nHeaders; ++h) {
            if (h > 0) parts += 2;
            const int first = m_Headers[h].nFirstStaff;
            const int shift = MulDiv(parts, leftover, totalWeight);
            m_Staves[first].y += shift;
            m_Staves[first].nTabY += shift;
            if (m_Headers[h].nSplit && first + 1 < m_nStaves) {
              parts += 2;
              const int s2 = MulDiv(parts, leftover, totalWeight);
              m_Staves[first + 1].y += s2;
              m_Staves[first + 1].nTabY += s2;
            }
            if (h + 1 < m_nHeaders) parts += 2;
          }
        }
        const int saveX = m_nXOrigin, saveY = m_nYOrigin;
        m_nXOrigin = -(m_rcPrintPage.Width() - nWidth) / 2;
        m_nYOrigin = -y;
        PaintStrip(pDC, F, m_nXOrigin, nWidth, finalLine);
        m_nLinesPrinted++;
        m_nXOrigin = saveX;
        m_nYOrigin = saveY;
        for (int k = 0; k < m_nStaves; ++k) m_Staves[k].y = ys[(size_t)k], m_Staves[k].nTabY = tabs[(size_t)k];
      }
      F = m_Measures[m_nMeasuresInLine].nMeasure + 1;
      y += height;
      lines++;
      if (finalLine && pbEnded) *pbEnded = TRUE;
    }
    if (pass == 0) {
      // The measuring pass: what the page holds and the height left.
      leftover = nBottom - y;
      totalWeight = lines * weight - 6;
      measuredLines = lines;
      fitsMore = finalLine && leftover > 0 && lines > 0 && leftover >= (y - y0) / lines;
      if (totalWeight < 1 || fitsMore) leftover = 0;
      continue;
    }
    *pnFirstMeasure = F;
    *pnY = y;
  }
  return TRUE;
}

WORD CStaffView::LastMeasureToPrint() {
  CSeq* seq = GetSeq();
  if (!seq || m_nMeasuresInLine < 1) return 0xFFFF;
  const LONG end = seq->GetLastEventTime() + (LONG)(Options().m_nResTicks / 2);
  int last = MeasureOfTick(seq, end);
  // A note of the line's last measure tied into the next takes it along.
  for (int k = 1; k <= m_nMeasuresInLine; ++k) {
    const MeasureRecord& rec = m_Measures[k];
    if (rec.nMeasure < last) continue;
    if (rec.nMeasure > last) break;
    const LONG measureEnd = rec.lTick + (LONG)rec.Length32() * (LONG)Options().m_nTimebase / 8;
    for (int s = 0; s < m_nStaves; ++s)
      for (const VoiceNode* v = rec.pVoices[s]; v; v = v->pNext)
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext)
          for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
            const CEvent* e = n->pClip ? n->pClip->GetEventRef(n->nEvent) : nullptr;
            if (e && (LONG)e->GetTime() + (LONG)e->GetNoteDuration() > measureEnd)
              last = std::max(last, rec.nMeasure + 1);
          }
  }
  if (last > m_Measures[m_nMeasuresInLine].nMeasure) return 0xFFFF;
  return (WORD)last;
}

int CStaffView::LineEnd(int nMeasures) const {
  if (nMeasures < 1) return 0;
  const MeasureRecord& last = m_Measures[nMeasures];
  return last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5);
}

void CStaffView::JustifyLine(int nLineWidth) {
  if (m_nMeasuresInLine < 1) return;
  long long total = 0;
  for (int r = 1; r <= m_nMeasuresInLine; ++r)
    total += ((long long)m_Measures[r].scale * m_Measures[r].Length32() + 16) / 32;
  const int free = nLineWidth - LineEnd(m_nMeasuresInLine);
  if (total <= 0 || free <= 0) return;
  int grown = 0;
  for (int r = 1; r <= m_nMeasuresInLine; ++r) {
    MeasureRecord& rec = m_Measures[r];
    const int before = (int)(((long long)rec.scale * rec.Length32() + 16) / 32);
    rec.x += grown;
    rec.scale = (int)(((long long)rec.scale * (total + free)) / total);
    const int after = (int)(((long long)rec.scale * rec.Length32() + 16) / 32);
    grown += after - before;
  }
}

// --- the commands ---

void CStaffView::OnPrintConfigure() {
  CStaffDoc* sd = GetStaffDoc();
  if (!sd) return;
  CStaffOptions& o = sd->m_Options;
  CPrintConfigDlg dlg(o.m_nRastralSize, this);
  if (dlg.DoModal() != IDOK) return;
  o.SetRastralSize(dlg.m_nRastralSize);
  o.Save();
  // A preview showing draws its pages again at the new size.
  if (s_pPrintJob && s_pPrintJob->m_bPreview) Invalidate(FALSE);
}

void CStaffView::OnFilePrintPreview() { RunPrintPreview(this, IDD_STAFF_PREVIEW_BAR); }
