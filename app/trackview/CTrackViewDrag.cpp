// Dragging a track by its name cell to another row: pending on the press,
// dragging after 300 ms or a 3-pixel move, a double dotted frame (drawn by
// XOR, so drawing it twice erases it) that moves by whole rows and scrolls
// the pane at its edges, and one "Drag Move" undo step on the release.
#include <algorithm>
#include <cstdlib>

#include "AfxCursor.h"
#include "AfxRes.h"
#include "CClipsView.h"
#include "CDC.h"
#include "CDocCmdRules.h"
#include "CMoveTrack.h"
#include "CSplitterWndEx.h"
#include "CTarvelinDoc.h"
#include "CTrackView.h"
#include "CursorRes.h"
#include "VnxDraw.h"

namespace {
constexpr UINT_PTR kDragTimer = 3;
constexpr UINT kDragDelayMs = 300;
constexpr int kDragSlop = 3;
constexpr UINT kAutoRepeatMs = 100;
}  // namespace

// Column starts and widths are in characters, and each column takes one character more than
// nWidth. With characters 8 pixels wide, a column that starts 10 after the first shown one and is
// 5 wide covers x from 80 to 127. The result is -1 outside the shown columns.
int CTrackView::ColumnIdAt(int x) const {
  const int W = GetCharWidth(), first = m_columns[m_nFirstColumn].nStart;
  for (int i = m_nFirstColumn; i < TRACK_COLUMN_COUNT; ++i) {
    const int left = (m_columns[i].nStart - first) * W;
    if (x >= left && x < left + (m_columns[i].nWidth + 1) * W) return m_columns[i].nId;
  }
  return -1;
}

// Each draw needs a second one with the same m_rcDrag to take it off, so the rectangle may change
// only between erasing and drawing again.
void CTrackView::DrawDragFrame() {
  CClientDC dc(this);
  CRect r = m_rcDrag;
  r.bottom -= 1;
  COLORREF oldText = dc.SetTextColor(RGB(255, 255, 0)), oldBk = dc.SetBkColor(RGB(255, 255, 255));
  dc.DrawFocusRect(&r);
  r.DeflateRect(1, 1);
  dc.DrawFocusRect(&r);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBk);
}

void CTrackView::BeginTrackDrag(CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || CDocCmdRules::IsPlaying()) return;
  const int R = std::max(1, GetRowHeight());
  // Makes the pressed row the current track, which is read just below as the one to drag.
  MoveFocus((p.x / GetCharWidth()), p.y / R);
  m_nDragState = 1;
  m_nDragTrack = doc->GetCurrentTrack();
  m_ptDragPress = p;
  m_nDragColumnX = p.x / GetCharWidth();
  const int top = R * (m_nDragTrack - m_nTopTrack);
  m_rcDrag = CRect(0, top, m_rcClient.Width(), top + R);
  SetCapture();
  SetFocus();
  SetTimer(kDragTimer, kDragDelayMs);
}

void CTrackView::StartTrackDrag() {
  KillTimer(kDragTimer);
  // A timer message still queued after the release or after an early move finds another state here
  // and does nothing.
  if (m_nDragState != 1) return;
  m_nDragState = 2;
  HideFocusFrame();
  DrawDragFrame();
}

void CTrackView::OnTimer(UINT_PTR id) {
  if (id == kDragTimer) {
    StartTrackDrag();
    return;
  }
  CView::OnTimer(id);
}

void CTrackView::OnMouseMove(UINT flags, CPoint p) {
  if (m_bNumberSweep) {
    SweepTo(p);
    return;
  }
  if (m_bValueDrag) {
    ValueDragTo(p);
    return;
  }
  if (m_nDragState == 1 && (std::abs(p.x - m_ptDragPress.x) >= kDragSlop || std::abs(p.y - m_ptDragPress.y) >= kDragSlop))
    StartTrackDrag();
  if (m_nDragState != 2) {
    // Hovering over the names offers the drag.
    if (GetCapture() != this) SetHoverCursor(p);
    CView::OnMouseMove(flags, p);
    return;
  }
  // It must come off before the scroll moves the pixels under it, or the second XOR would land
  // beside the first.
  DrawDragFrame();  // erased
  const int R = std::max(1, GetRowHeight());
  const int top = m_nTopTrack;
  auto scroll = [&](UINT code) {
    if (auto* splitter = dynamic_cast<CSplitterWndEx*>(GetParent())) splitter->DoScroll(this, code, TRUE);
    else OnScroll(code, 0, TRUE);
  };
  // The low byte is the horizontal scroll code and the high byte the vertical one; 0xFF leaves the
  // horizontal alone.
  if (p.y < 0) scroll(MAKEWORD(0xFF, SB_LINEUP));
  else if (p.y > m_rcClient.Height()) scroll(MAKEWORD(0xFF, SB_LINEDOWN));
  const BOOL scrolled = m_nTopTrack != top;
  if (scrolled) {
    // The frame stays on its track while the rows move under it.
    m_rcDrag.OffsetRect(0, (top - m_nTopTrack) * R);
    // Both panes paint before the frame is drawn, since a later paint would wipe part of it and
    // the next XOR would leave marks.
    UpdateWindow();
    if (m_pClipsView) m_pClipsView->UpdateWindow();
  }
  while (p.y < m_rcDrag.top && m_rcDrag.top > 0) m_rcDrag.OffsetRect(0, -R);
  while (p.y >= m_rcDrag.bottom && m_rcDrag.bottom + R <= m_rcClient.Height()) m_rcDrag.OffsetRect(0, R);
  if (m_rcDrag.top < 0) m_rcDrag.OffsetRect(0, -m_rcDrag.top);
  DrawDragFrame();
  if (scrolled) AutoRepeatMouse(m_hWnd, m_hWnd, kAutoRepeatMs);
}

void CTrackView::EndTrackDrag(BOOL bDrop) {
  KillTimer(kDragTimer);
  const int state = m_nDragState;
  // Cleared before ReleaseCapture, which sends a message to the window at once, so its handler
  // finds no drag running.
  m_nDragState = 0;
  if (GetCapture() == this) ReleaseCapture();
  // A press that never became a drag has drawn no frame and moves nothing.
  if (state != 2) return;
  DrawDragFrame();  // erased
  ShowFocusFrame();
  CTarvelinDoc* doc = GetDocument();
  if (!bDrop || !doc) return;
  const int R = std::max(1, GetRowHeight());
  // Adding half a row rounds to the nearest one: with rows of 20, a frame top at 38 gives (38 +
  // 10) / 20 = 2.
  const int target = std::clamp(m_nTopTrack + (m_rcDrag.top + R / 2) / R, 0, TRACK_ROW_COUNT - 1);
  if (target == m_nDragTrack) return;
  MoveTrackTo(doc, m_nDragTrack, target);
  MoveFocus(m_nDragColumnX, target - m_nTopTrack);
  m_nDragTrack = -1;
}

void CTrackView::OnLButtonUp(UINT flags, CPoint p) {
  m_bMouseDown = FALSE;
  if (m_bValueDrag) {
    EndValueDrag();
    return;
  }
  if (m_bNumberSweep) {
    m_bNumberSweep = FALSE;
    if (GetCapture() == this) ReleaseCapture();
    const int R = std::max(1, GetRowHeight());
    MoveFocus(kKeepFocusColumn, std::clamp(p.y / R, 0, std::max(0, TRACK_ROW_COUNT - 1 - m_nTopTrack)));
    return;
  }
  if (m_nDragState == 0) {
    CView::OnLButtonUp(flags, p);
    return;
  }
  EndTrackDrag(TRUE);
}

void CTrackView::OnCancelMode() {
  // Unlike a release, this erases the frame without moving the track.
  EndTrackDrag(FALSE);
  EndValueDrag();
  if (m_bNumberSweep && GetCapture() == this) ReleaseCapture();
  m_bNumberSweep = FALSE;
  m_bMouseDown = FALSE;
}

void CTrackView::SetHoverCursor(CPoint p) {
  HCURSOR c = ColumnIdAt(p.x) == TRKCOL_NAME ? LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CURSOR_SPINCTRL_DRAG))
                                              : nullptr;
  ::SetCursor(c ? c : LoadCursor(nullptr, IDC_ARROW));
}

BOOL CTrackView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_CANCELMODE) {
    OnCancelMode();
    *result = 0;
    return TRUE;
  }
  // Answering TRUE keeps Windows from setting the class cursor over the one chosen here.
  if (msg == WM_SETCURSOR && GetCapture() != this) {
    CPoint p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    SetHoverCursor(p);
    *result = TRUE;
    return TRUE;
  }
  return CView::OnWndMsg(msg, w, l, result);
}
