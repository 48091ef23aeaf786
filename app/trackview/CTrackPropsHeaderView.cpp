/*
 * Draws the column titles above the grid and turns mouse drags on them into edits of the grid's
 * m_columns table. OnLButtonDown picks one of three actions (select all or none, resize, move),
 * and the two drags take the mouse capture. OnMouseMove then shifts an inverted line or outline,
 * and OnLButtonUp writes the table and repaints both panes. m_iSizeColumn and m_iMoveColumn tell
 * which drag runs, -1 meaning not that one. Table positions are in characters and are multiplied
 * by the grid's character width to get pixels.
 */
#include "CTrackPropsHeaderView.h"

#include <algorithm>

#include "AfxCtrl.h"
#include "AfxCursor.h"
#include "AfxRes.h"
#include "CBaseApp.h"
#include "CClipsView.h"
#include "CDC.h"
#include "CTrackView.h"
#include "CursorRes.h"
#include "SongCmdRes.h"

IMPLEMENT_DYNCREATE(CTrackPropsHeaderView, CView)

CTrackPropsHeaderView::CTrackPropsHeaderView()
    : m_hSizeBar(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_SIZEBARH))) {}

CTrackPropsHeaderView::~CTrackPropsHeaderView() {
  if (m_hSizeBar) DestroyCursor(m_hSizeBar);
}

// An edge wins over a title. The arrow marks the number title, which is clicked rather than
// dragged.
HCURSOR CTrackPropsHeaderView::CursorAt(int x) const {
  if (HitTestEdge(x) >= 0 && m_hSizeBar) return m_hSizeBar;
  if (m_pTrackView && m_nFirstColumn == 0 && x < m_pTrackView->m_columns[0].nWidth * CTrackView::GetCharWidth())
    return LoadCursor(nullptr, IDC_ARROW);
  return LoadCursor(nullptr, IDC_SIZEALL);
}

BOOL CTrackPropsHeaderView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

BOOL CTrackPropsHeaderView::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CTrackPropsHeaderView::OnDraw(CDC* pDC) {
  if (!m_pTrackView) return;
  const TRACKCOLUMN* cols = m_pTrackView->m_columns;
  const int W = CTrackView::GetCharWidth(), first = cols[m_nFirstColumn].nStart;
  CRect client;
  GetClientRect(&client);
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
  pDC->SetBkMode(TRANSPARENT);
  CFont* old = pDC->SelectObject(&g_fontNormal);
  for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i) {
    // A column covers nWidth + 1 characters: at start 4, width 12 and 8-pixel characters,
    // unscrolled, it runs from 32 to 136.
    CRect r((cols[i].nStart - first) * W, 0, (cols[i].nStart - first + cols[i].nWidth + 1) * W, client.bottom);
    if (r.left >= client.right) break;
    pDC->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CRect t = r;
    t.DeflateRect(1, 0);
    CString title = AfxLoadResString((UINT)cols[i].nTitle).c_str();
    pDC->DrawText(title, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  pDC->SelectObject(old);
}

// The low byte is the horizontal code, 0xFF meaning none. With bDoScroll FALSE the answer only
// says whether the pane would move.
BOOL CTrackPropsHeaderView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  const UINT code = LOBYTE(nScrollCode);
  if (code == 0xFF) return FALSE;
  const int first = CTrackView::ScrollColumns(m_nFirstColumn, code, nPos);
  if (first == m_nFirstColumn) return FALSE;
  if (!bDoScroll) return TRUE;
  m_nFirstColumn = first;
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  if (CScrollBar* bar = GetScrollBarCtrl(SB_HORZ)) bar->SetScrollPos(m_nFirstColumn);
  return TRUE;
}

void CTrackPropsHeaderView::OnHScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(MAKEWORD(code, 0xFF), pos, TRUE); }

// The search starts at column 1 or later, so the number column's edge is not found. An edge of
// mute, solo or arm ends it with -1.
int CTrackPropsHeaderView::HitTestEdge(int x) const {
  if (!m_pTrackView) return -1;
  const TRACKCOLUMN* cols = m_pTrackView->m_columns;
  const int W = CTrackView::GetCharWidth(), first = cols[m_nFirstColumn].nStart;
  for (int k = std::max(m_nFirstColumn, 1); k < TRACK_COLUMN_COUNT; ++k) {
    int edge = (cols[k].nStart - first + cols[k].nWidth + 1) * W;
    if (std::abs(edge - x) <= 2) {
      int id = cols[k].nId;
      return id == TRKCOL_MUTE || id == TRKCOL_SOLO || id == TRKCOL_ARM ? -1 : k;
    }
  }
  return -1;
}

// x is cut to whole characters and compared with each column's end: with 8-pixel characters, x 35
// is character 4, just past an unscrolled number column of width 3, so the next column is the
// answer. A negative x gives the first visible column.
int CTrackPropsHeaderView::ColumnAt(int x) const {
  if (!m_pTrackView || x < 0) return x < 0 ? m_nFirstColumn : -1;
  const TRACKCOLUMN* cols = m_pTrackView->m_columns;
  const int chars = x / CTrackView::GetCharWidth(), first = cols[m_nFirstColumn].nStart;
  for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i)
    if (cols[i].nStart - first + cols[i].nWidth + 1 > chars) return i;
  return -1;
}

// Inverts pixels, so a second call at the same x takes the line away again; -1 stands for no line.
void CTrackPropsHeaderView::DrawSizeLine(int x) {
  if (x < 0) return;
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect r(x, 0, x + 1, client.bottom);
  dc.InvertRect(&r);
}

// R2_NOT inverts as well: an outline on screen must be drawn once more, to erase it, before
// m_rcMove changes.
void CTrackPropsHeaderView::DrawMoveOutline() {
  CClientDC dc(this);
  CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  int oldRop = dc.SetROP2(R2_NOT);
  dc.Rectangle(&m_rcMove);
  dc.SetROP2(oldRop);
  dc.SelectObject(oldPen);
  if (oldBrush) dc.SelectObject((HGDIOBJ)oldBrush->m_hObject);
}

// Positions come first, because both panes draw from nStart, which a new width or order leaves out
// of date.
void CTrackPropsHeaderView::RepaintBoth() {
  if (m_pTrackView) {
    m_pTrackView->RecalcColumnPositions();
    if (m_pTrackView->m_hWnd) m_pTrackView->Invalidate(TRUE);
  }
  Invalidate(TRUE);
}

void CTrackPropsHeaderView::OnLButtonDown(UINT, CPoint p) {
  if (!m_pTrackView) return;
  const TRACKCOLUMN* cols = m_pTrackView->m_columns;
  const int W = CTrackView::GetCharWidth();
  if (m_nFirstColumn == 0 && p.x < cols[0].nWidth * W) {
    // Posted, so the command runs after this handler has returned. Without a main window the
    // parent frame gets it.
    if (CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr)
      main->PostMessage(WM_COMMAND, m_bSelectAll ? ID_SELECT_ALL : ID_SELECT_NONE, 0);
    else if (CWnd* frame = GetParentFrame())
      frame->PostMessage(WM_COMMAND, m_bSelectAll ? ID_SELECT_ALL : ID_SELECT_NONE, 0);
    m_bSelectAll = !m_bSelectAll;
    return;
  }
  int edge = HitTestEdge(p.x);
  if (edge >= 0) {
    m_iSizeColumn = edge;
    SetCapture();
    if (m_hSizeBar) ::SetCursor(m_hSizeBar);
    m_xSizeLine = p.x;
    DrawSizeLine(m_xSizeLine);
    return;
  }
  int col = ColumnAt(p.x);
  // Either there is no column here or it is the number column, which has to stay at index 0.
  if (col <= 0) return;
  const int first = cols[m_nFirstColumn].nStart;
  CRect client;
  GetClientRect(&client);
  m_iMoveColumn = col;
  m_rcMove = CRect((cols[col].nStart - first) * W, client.top, (cols[col].nStart - first + cols[col].nWidth + 1) * W,
                   client.bottom);
  // The distance from the title's left edge to the pointer, kept through the drag so that the
  // outline does not jump to the pointer.
  m_xGrab = p.x - m_rcMove.left;
  SetCapture();
  ::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
  DrawMoveOutline();
}

void CTrackPropsHeaderView::OnMouseMove(UINT, CPoint p) {
  if (!m_pTrackView) return;
  if (GetCapture() != this) {
    ::SetCursor(CursorAt(p.x));
    return;
  }
  const TRACKCOLUMN* cols = m_pTrackView->m_columns;
  const int W = CTrackView::GetCharWidth(), first = cols[m_nFirstColumn].nStart;
  if (m_iMoveColumn >= 0) {
    DrawMoveOutline();
    m_rcMove.OffsetRect(p.x - m_xGrab - m_rcMove.left, 0);
    DrawMoveOutline();
  } else if (m_iSizeColumn >= 0) {
    DrawSizeLine(m_xSizeLine);
    CRect client;
    GetClientRect(&client);
    const int start = (cols[m_iSizeColumn].nStart - first) * W;
    // Closer than two characters to the column's start, or beyond the pane, the line is hidden.
    m_xSizeLine = p.x >= start + 2 * W && p.x < client.right ? p.x : -1;
    DrawSizeLine(m_xSizeLine);
  }
}

void CTrackPropsHeaderView::OnLButtonUp(UINT, CPoint p) {
  if (!m_pTrackView || GetCapture() != this) return;
  TRACKCOLUMN* cols = m_pTrackView->m_columns;
  const int W = CTrackView::GetCharWidth(), first = cols[m_nFirstColumn].nStart;
  if (m_iSizeColumn >= 0) {
    DrawSizeLine(m_xSizeLine);
    // The pointer's character position sets the new width, at least 2: start 4, x 100 and 8-pixel
    // characters, unscrolled, give 12 - 4 = 8.
    cols[m_iSizeColumn].nWidth = std::max(2, p.x / W + first - cols[m_iSizeColumn].nStart);
    m_iSizeColumn = -1;
    m_xSizeLine = -1;
    ReleaseCapture();
    RepaintBoth();
    return;
  }
  if (m_iMoveColumn >= 0) {
    DrawMoveOutline();
    const int moved = m_iMoveColumn;
    m_iMoveColumn = -1;
    ReleaseCapture();
    // The target is the column under the outline's left edge, not under the pointer. Past the last
    // column it is the last one, and the clamp keeps index 0 for the number column.
    int target = ColumnAt(std::max(0, p.x - m_xGrab));
    if (target < 0) target = TRACK_COLUMN_COUNT - 1;
    target = std::clamp(target, 1, TRACK_COLUMN_COUNT - 1);
    if (target != moved) {
      TRACKCOLUMN entry = cols[moved];
      // Closes the gap, then opens one at the target: moving index 2 to 4 turns 0 1 2 3 4 5 into 0
      // 1 3 4 2 5.
      for (int i = moved; i < TRACK_COLUMN_COUNT - 1; ++i) cols[i] = cols[i + 1];
      for (int i = TRACK_COLUMN_COUNT - 1; i > target; --i) cols[i] = cols[i - 1];
      cols[target] = entry;
      RepaintBoth();
    }
  }
}

// Gives a drag up without touching the table; the repaint clears the inverted line or outline.
void CTrackPropsHeaderView::EndTracking() {
  if (m_iSizeColumn < 0 && m_iMoveColumn < 0) return;
  m_iSizeColumn = m_iMoveColumn = -1;
  m_xSizeLine = -1;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate(TRUE);
}

void CTrackPropsHeaderView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_ESCAPE) {
    EndTracking();
    return;
  }
  CView::OnKeyDown(ch, repeat, flags);
}

BOOL CTrackPropsHeaderView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  // Windows sends this when a drag has to stop, for instance as a dialog opens. The base class
  // still gets the message.
  if (msg == WM_CANCELMODE) EndTracking();
  if (msg == WM_SETCURSOR) {
    // The pane sets its cursors itself as the pointer moves.
    *result = TRUE;
    return TRUE;
  }
  return CView::OnWndMsg(msg, w, l, result);
}
