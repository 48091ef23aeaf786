/*
 * Draws a small fret grid with a frame round the frets the hand covers, in the place of a dialog
 * control. Create takes over that control's rectangle and has FitGrid derive the cell size, which
 * GetHandRect and Draw share. The setters store state and ask for a repaint only if there is a
 * window, so they also work before Create.
 */
#include "CFretBoxCtl.h"

#include <algorithm>

#include "CDC.h"
#include "ScreenColors.h"

namespace {
const COLORREF kNeck = RGB(128, 0, 0);
const int kHandColor = 15;  // screen colour of an active hand window
}  // namespace

CFretBoxCtl::CFretBoxCtl(int nFingerSpan, int nLowestFret) : m_nFingerSpan(nFingerSpan), m_nLowestFret(nLowestFret) {}

BOOL CFretBoxCtl::Create(CWnd* pDialog, UINT nId) {
  CWnd* pItem = pDialog ? pDialog->GetDlgItem((int)nId) : nullptr;
  if (!pItem) return FALSE;
  RECT rc;
  // Read while the old control still exists; a child is placed in its parent's client coordinates,
  // hence the conversion.
  pItem->GetWindowRect(&rc);
  pDialog->ScreenToClient(&rc);
  pItem->DestroyWindow();
  if (!CWnd::CreateEx(0, "FmFretBoxCtl", "", WS_CHILD | WS_VISIBLE, rc, pDialog, nId)) return FALSE;
  RECT client;
  GetClientRect(&client);
  FitGrid(client.right - client.left, client.bottom - client.top);
  return TRUE;
}

void CFretBoxCtl::FitGrid(int cx, int cy) {
  // Integer division can leave spare pixels: 200 by 40 gives cells of 8 by 7 and a grid from (0,
  // 2) to (193, 37).
  m_nCellWidth = cx / Columns;
  const int top = 2, bottom = cy - 3;
  m_nCellHeight = (bottom - top) / Rows;
  m_rcGrid = {0, top, Columns * m_nCellWidth + 1, top + Rows * m_nCellHeight};
}

void CFretBoxCtl::SetWindow(int nFingerSpan, int nLowestFret) {
  if (nFingerSpan >= 0) m_nFingerSpan = nFingerSpan;
  if (nLowestFret >= 0) m_nLowestFret = nLowestFret;
  if (m_hWnd) Invalidate();
}

void CFretBoxCtl::SetWindowActive(BOOL bActive) {
  m_bActive = bActive;
  if (m_hWnd) Invalidate();
}

RECT CFretBoxCtl::GetHandRect() const {
  // With cells 8 wide, lowest fret 5 and span 4, the frame runs from 38 to 75.
  const int left = std::max(0, m_nLowestFret * m_nCellWidth - 2);
  const int right = std::min((int)m_rcGrid.right, (m_nLowestFret + m_nFingerSpan) * m_nCellWidth + 3);
  return {left, 0, right, m_rcGrid.bottom + 3};
}

BOOL CFretBoxCtl::OnEraseBkgnd(CDC* pDC) {
  RECT rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CFretBoxCtl::OnPaint() {
  CPaintDC dc(this);
  RECT rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
  Draw(&dc);
}

void CFretBoxCtl::Draw(CDC* pDC) {
  const RECT& g = m_rcGrid;
  pDC->FillSolidRect(&g, kNeck);
  CBrush black(RGB(0, 0, 0));
  for (int r = 0; r < Rows; r++)
    for (int c = 0; c < Columns; c++) {
      // Neighbouring cells share their edge.
      RECT cell{g.left + c * m_nCellWidth, g.top + r * m_nCellHeight, g.left + (c + 1) * m_nCellWidth + 1,
                g.top + (r + 1) * m_nCellHeight + 1};
      pDC->FrameRect(&cell, &black);
    }
  auto dot = [&](int c, int r) {
    int x = g.left + c * m_nCellWidth + m_nCellWidth / 2, y = g.top + r * m_nCellHeight + m_nCellHeight / 2;
    pDC->FillSolidRect(x - 1, y - 1, 2, 2, RGB(255, 255, 255));
  };
  // Columns count from 0, so 2 is the third fret; column 11, the twelfth, gets two dots.
  for (int c : {2, 4, 6, 8, 14, 16, 18, 20}) dot(c, 2);
  dot(11, 1);
  dot(11, 3);
  RECT hand = GetHandRect();
  CBrush frame(m_bActive ? GetScreenColor(kHandColor) : GetSysColor(COLOR_BTNSHADOW));
  pDC->FrameRect(&hand, &frame);
}
