// The panel window in design mode: selecting, moving, copying and sizing
// widgets with the mouse and the arrow keys, snapping, inserting and the
// design menu. Every edit is one record of the window's undo history.
#include <algorithm>
#include <cstdlib>

#include "AfxCursor.h"
#include "AfxMsg.h"
#include "AfxWndClass.h"
#include "CDC.h"
#include "CMenu.h"
#include "CPanelUndoRecords.h"
#include "CPanelWindow.h"
#include "CPanelWindowDC.h"
#include "CWCluster.h"
#include "CWidget.h"
#include "CWidgetCtl.h"
#include "CWidgetCtlFactory.h"
#include "CWnd.h"
#include "IDialvaneHostApp.h"
#include "win32/Win32Beep.h"

namespace {
// Turns the messages of design mode into selection changes and layout edits. A left press selects
// a widget and arms a drag, a move beyond the threshold starts it, and the release applies the
// offsets to the panel; until then only outlines on the screen change. That drawing inverts
// pixels, so each outline or frame is taken away by drawing it again with the same offsets, and
// the offsets may change only in between. An edit that is recorded creates its undo record before
// it touches the panel and passes it to FinishEdit afterwards. Menu commands and arrow keys follow
// the same pattern without the drag. The drag state is static, shared by all panel windows, while
// anchor, offsets and pressed widget belong to one window.
bool IsRoot(const CWidget* w) { return w && !w->GetParent() && w->AsCluster(); }
}  // namespace

// Handles what design mode needs and leaves the rest to DefWindowProc. Mouse positions are
// converted to panel pixels here, once, so the mouse handlers take x and y as panel coordinates
// and must not add the origin again.
LRESULT CPanelWindow::DesignProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE: OnSize(hwnd, (UINT)wp, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT: OnDesignPaint(hwnd); return 0;
    case WM_CANCELMODE: OnDesignCancelMode(hwnd); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // The low word of lParam is the repeat count, the high word the key flags; OnDesignKey joins
      // them again for DefWindowProc.
      OnDesignKey(hwnd, (UINT)wp, msg == WM_KEYDOWN, (int)(lp & 0xFFFF), (UINT)(lp >> 16));
      return 0;
    case WM_COMMAND: OnDesignCommand(hwnd, LOWORD(wp)); return 0;
    case WM_HSCROLL: ScrollHorz(hwnd, LOWORD(wp), (short)HIWORD(wp)); return 0;
    case WM_VSCROLL: ScrollVert(hwnd, LOWORD(wp), (short)HIWORD(wp)); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      int x = PanelMouseX(lp), y = PanelMouseY(lp);
      ClientToPanel(&x, &y);
      const UINT keys = (UINT)wp;
      if (msg == WM_MOUSEMOVE) OnDesignMouseMove(hwnd, x, y, keys);
      else if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) OnDesignLButtonDown(hwnd, msg == WM_LBUTTONDBLCLK, x, y, keys);
      else if (msg == WM_LBUTTONUP) OnDesignLButtonUp(hwnd, x, y, keys);
      else if (msg == WM_RBUTTONDOWN) OnDesignRButtonDown(hwnd, x, y, keys);
      else OnDesignRButtonUp(hwnd, x, y);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// ---------------------------------------------------------------------------
// Drawing

void CPanelWindow::OnDesignPaint(HWND hwnd) {
  // The rectangles gathered for separate repainting are dropped, because this paint covers the
  // whole update box in one pass.
  m_paintRects.Clear();
  CPaintDC dc(CWnd::FromHandle(hwnd));
  CRect clip = dc.m_ps.rcPaint;
  ApplyOrigin(dc.GetSafeHdc());
  CPalette* old = CPanel::SelectPanelPalette(dc.GetSafeHdc());
  if (m_pPanel) {
    m_pPanel->Paint(dc.GetSafeHdc(), &clip);
    // The marks come after the widgets so that they lie on top of them.
    m_pPanel->DrawSelectionMarks(dc.GetSafeHdc());
  }
  CPanel::RestorePalette(dc.GetSafeHdc(), old);
}

// Draws or removes the outlines, depending on whether they are on the screen. The DC carries no
// scroll origin, unlike the one in InvertFrame.
void CPanelWindow::DrawOutlines() {
  if (!m_pWnd || !m_pPanel) return;
  CPanelWindowDC dc(this, false);
  m_pPanel->DrawDragOutlines(dc.Get());
}

// Inverts one widget's selection frame at the current drag offsets. A second call with the same
// offsets restores the pixels, so callers zero the offsets first when they mean the frame at rest.
void CPanelWindow::InvertFrame(CWidget* w) {
  if (!m_pWnd || !w || !w->GetCtl()) return;
  CPanelWindowDC dc(this, true);
  w->GetCtl()->InvertSelectionFrame(dc.Get(), m_dx, m_dy, m_dw, m_dh);
}

void CPanelWindow::InvertFrames() {
  if (!m_pWnd || !m_pPanel) return;
  CPanelWindowDC dc(this, true);
  m_pPanel->DrawSelectionMarks(dc.Get());
}

// Repaints the whole window at once (a selection that changed takes its
// frames along), so that the inverting drawing starts from a clean state.
static void RepaintNow(HWND hwnd) {
  // InvalidateRect with a null window would invalidate every window on the desktop.
  if (!hwnd) return;
  ::InvalidateRect(hwnd, nullptr, FALSE);
  ::UpdateWindow(hwnd);
}

// ---------------------------------------------------------------------------
// Hit testing, cursors, snap

int CPanelWindow::HitTestEdges(CWidget* w, int x, int y) const {
  // Returns 0 outside the frame, 16 for the inside that moves the widget, otherwise a sum of edge
  // bits: 1 left, 2 top, 4 right, 8 bottom. Opposite edges never combine.
  if (!w || !w->GetCtl()) return 0;
  const CRect& f = w->GetCtl()->m_rcFrame;
  const CPoint pt(x, y);
  if (!f.PtInRect(pt)) return 0;
  CRect inner = f;
  inner.DeflateRect(m_cxMoveInset, m_cyMoveInset);
  if (inner.PtInRect(pt)) return 16;
  int mask = 0;
  // The band may be wider than the inset, which makes corners easier to grab. With the default 5
  // and 10 and a frame from 0 to 100, the point (3, 50) gives 1, while (3, 8) gives 1 + 2 = 3,
  // though y = 8 alone is already past the inset.
  if (x < f.left + m_cxEdgeBand) mask |= 1;
  else if (x > f.right - m_cxEdgeBand) mask |= 4;
  if (y < f.top + m_cyEdgeBand) mask |= 2;
  else if (y > f.bottom - m_cyEdgeBand) mask |= 8;
  return mask;
}

void CPanelWindow::SetEdgeCursor(int mask) {
  // The mask is kept even when the insert tool shows its own cursor: drags and arrow keys read it
  // later to decide between moving and sizing.
  m_nHandle = mask;
  if (m_nInsertKind >= 0) {
    SetCursor(m_hDragMove);
    return;
  }
  LPCSTR id = IDC_CROSS;
  switch (mask) {
    case 0: id = IDC_ARROW; break;
    case 1: case 4: id = IDC_SIZEWE; break;
    case 2: case 8: id = IDC_SIZENS; break;
    case 3: case 12: id = IDC_SIZENWSE; break;
    case 6: case 9: id = IDC_SIZENESW; break;
    case 16: id = IDC_SIZEALL; break;
    default: break;
  }
  SetCursor(LoadCursor(nullptr, id));
}

void CPanelWindow::GetDragRect(int* dx, int* dy, int* dw, int* dh) const {
  // Null pointers are allowed for values the caller does not want.
  if (dx) *dx = m_dx;
  if (dy) *dy = m_dy;
  if (dw) *dw = m_dw;
  if (dh) *dh = m_dh;
}

// Rounds toward zero to a grid point: with a grid of 5, 23 becomes 20 and -3 becomes 0. Does
// nothing while snapping is off.
void CPanelWindow::SnapPoint(int* x, int* y) const {
  if (!m_bSnap) return;
  if (x) *x = (*x / m_cxGrid) * m_cxGrid;
  if (y) *y = (*y / m_cyGrid) * m_cyGrid;
}

// Limits a move so that no selected cluster passes the panel's left or top side. With a cluster at
// left = 12, a dx of -20 becomes -12. Each correction only raises the offset, so a later cluster
// cannot undo the limit set by an earlier one.
void CPanelWindow::ClampDragToPanel(int* dx, int* dy) const {
  if (!m_pPanel) return;
  for (int i = 0; i < m_pPanel->GetSelectionCount(); ++i) {
    CWidget* w = m_pPanel->GetSelected(i);
    if (!w->AsCluster() || !w->GetCtl()) continue;
    const CRect& f = w->GetCtl()->m_rcFrame;
    if (dx && f.left + *dx < 0) *dx = -f.left;
    if (dy && f.top + *dy < 0) *dy = -f.top;
  }
}

// Leaves the offsets and the mouse capture alone; callers clear those themselves, after erasing
// whatever was drawn with the offsets.
void CPanelWindow::ResetDrag() {
  s_nDragState = 0;
  m_ptAnchor = CPoint(-1, -1);
  m_bDragging = FALSE;
  m_pPressed = nullptr;
}

// Closes an edit that has already been applied to the panel. The record goes to the undo history,
// and callers do not use it afterwards.
void CPanelWindow::FinishEdit(CPanelUndoAction* record) {
  // The state after the edit is a changed panel.
  if (m_pPanel) m_pPanel->MarkModified();
  record->Finish();
  m_undo.AddUndo(record);
}

// ---------------------------------------------------------------------------
// The mouse

void CPanelWindow::OnDesignMouseMove(HWND hwnd, int x, int y, UINT keys) {
  if (!m_pPanel) return;
  // No press is armed, so this is plain hovering. A selected widget that is also the topmost one
  // under the pointer takes the capture, so that the window still hears of the pointer leaving it
  // and can put the arrow back.
  if (!GetCaptureWidget() || s_nDragState == 0 || !m_pPressed) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    // A captured mouse also reports points outside the window, so the point is turned back into
    // client coordinates for the test against the client area.
    const CPoint inClient(x - m_ptOrigin.x, y - m_ptOrigin.y);
    CWidget* w = m_pPanel->SelectedWidgetAt(x, y);
    if (PtInRect(&client, inClient) && w && m_pPanel->WidgetAt(x, y) == w) {
      if (GetCaptureWidget() != w) {
        if (GetCaptureWidget()) ReleaseCaptureWidget();
        SetCaptureWidget(w, hwnd);
      }
      SetEdgeCursor(HitTestEdges(w, x, y));
    } else {
      if (GetCaptureWidget()) ReleaseCaptureWidget();
      SetEdgeCursor(0);
    }
    return;
  }
  int dx = x - m_ptAnchor.x, dy = y - m_ptAnchor.y;
  // Small movements during a click stay below the threshold and do not start a drag. With the
  // default of 3, a shift of 3 pixels is still a click and 4 starts the drag.
  if (s_nDragState == 1 && !m_bDragging &&
      (std::abs(dx) > m_cxDragThreshold || std::abs(dy) > m_cyDragThreshold)) {
    s_nDragState = 2;
    {
      // Removes the single outline drawn at the press. The block ends the DC's life before the
      // next calls open their own.
      CPanelWindowDC dc(this, false);
      m_pPanel->DrawDragOutline(dc.Get(), m_pPressed);
    }
    // The press had inverted the frame of the selected widget; this puts it back, so that
    // InvertFrames below finds all frames in the same state and outlines of the whole selection
    // can replace them.
    if (m_pPanel->IsSelected(m_pPressed)) InvertFrame(m_pPressed);
    else if (!m_pPanel->IsSelectedOrInside(m_pPressed)) {
      m_pPanel->ToggleSelect(m_pPressed);
      InvertFrame(m_pPressed);
    }
    InvertFrames();
    DrawOutlines();
    m_bDragging = TRUE;
  }
  if (!m_bDragging) return;
  // Erases the outlines at the old offsets. This must precede any change to m_dx, m_dy, m_dw and
  // m_dh, and the call at the end draws them at the new ones.
  DrawOutlines();
  RECT b;
  if (m_bSnap && m_pPanel->GetSelectionBounds(&b)) {
    // The grabbed edge lands on the grid (the remainder takes the sign of
    // the dividend, as the division truncates).
    if (m_nHandle == 16) {
      // With a selection at left = 12, dx = 6 and a grid of 5, the remainder of 18 is 3, so dx
      // becomes 3 and the left side lands on 15.
      x -= (b.left + dx) % m_cxGrid;
      y -= (b.top + dy) % m_cyGrid;
    } else {
      if (m_nHandle & 1) x -= (b.left + dx) % m_cxGrid;
      else if (m_nHandle & 4) x -= (b.right + dx) % m_cxGrid;
      if (m_nHandle & 2) y -= (b.top + dy) % m_cyGrid;
      else if (m_nHandle & 8) y -= (b.bottom + dy) % m_cyGrid;
    }
    dx = x - m_ptAnchor.x;
    dy = y - m_ptAnchor.y;
  }
  // Comes after snapping, so the panel's border wins over the grid.
  ClampDragToPanel(&dx, &dy);
  if (m_nHandle == 16) {
    m_dx = dx, m_dy = dy, m_dw = m_dh = 0;
    SetCursor((keys & MK_CONTROL) ? m_hDragCopy : m_hDragMove);
  } else {
    m_dx = m_dy = m_dw = m_dh = 0;
    // Dragging the right or bottom edge changes only the size; the position stays.
    if (m_nHandle & 4) m_dw = m_pPanel->ClampRightDelta(dx);
    if (m_nHandle & 8) m_dh = m_pPanel->ClampBottomDelta(dy);
    // Dragging the left edge moves the position and changes the width by the opposite amount, so
    // the right edge stays put: a delta of 4 gives m_dx = 4 and m_dw = -4. The root cluster's left
    // and top edges cannot be dragged.
    if ((m_nHandle & 1) && !IsRoot(m_pPressed)) {
      m_dx = m_pPanel->ClampLeftDelta(dx);
      m_dw = -m_dx;
    }
    if ((m_nHandle & 2) && !IsRoot(m_pPressed)) {
      m_dy = m_pPanel->ClampTopDelta(dy);
      m_dh = -m_dy;
    }
  }
  DrawOutlines();
}

// Creates a widget of the chosen kind in the cluster, or returns null with the insert tool still
// active. A width or height of -1 asks for the factory's default size. The caller handles
// selection, stacking and the undo record.
CWidget* CPanelWindow::InsertWidget(CWCluster* cluster, int x, int y, int w, int h) {
  if (m_nInsertKind < 0 || !m_pInsertFactory || !cluster || !m_pPanel) return nullptr;
  CWidget* nw = CWidgetCtlFactory::CreateControl(m_nInsertKind, m_pPanel, cluster);
  if (!nw || !nw->GetCtl()) {
    delete nw;
    return nullptr;
  }
  nw->GetCtl()->SetLabelText(m_pInsertFactory->GetName());
  if (w == -1 || h == -1) {
    int fw = 0, fh = 0;
    m_pInsertFactory->GetDefaultSize(&fw, &fh);
    // If either default is unusable, both are replaced.
    if (fw <= 0 || fh <= 0) fw = 32, fh = 48;
    if (w == -1) w = fw;
    if (h == -1) h = fh;
  }
  nw->MoveTo(x, y, w, h);
  // The new widget takes its cluster's binding.
  char text[16];
  // A widget is bound either to a port or to a track, so setting one clears the other. A track
  // number below 1 is passed on as an empty text.
  if (cluster->IsDirectToPort()) {
    snprintf(text, sizeof text, "%d", cluster->GetPort());
    nw->SetPort(text);
    nw->SetTrack("");
  } else {
    const int n = cluster->GetTrackNumber();
    if (n >= 1) snprintf(text, sizeof text, "%d", n);
    else text[0] = 0;
    nw->SetTrack(text);
    nw->SetPort("");
  }
  // One choice of the tool inserts one widget; the tool bar is then told to show the selection
  // tool again.
  SetInsertKind(-1);
  if (IDialvaneHostApp* host = m_pPanel->GetHost()) host->UpdateToolBar();
  return nw;
}

void CPanelWindow::DesignSelectAtPress(CWidget* w, UINT keys) {
  // Remembered for the release, where a Ctrl click removes only a widget that was selected before
  // the press. An already selected widget leaves the selection as it is, so that several widgets
  // can be dragged together.
  s_bWasSelected = m_pPanel->IsSelected(w);
  if (s_bWasSelected) return;
  if (!(keys & (MK_SHIFT | MK_CONTROL))) m_pPanel->DeselectAll();
  // A widget inside a selected cluster is not selected on its own as well.
  if (!m_pPanel->IsSelectedOrInside(w)) m_pPanel->ToggleSelect(w);
  RepaintNow(m_hWnd);
}

void CPanelWindow::OnDesignLButtonDown(HWND hwnd, BOOL bDouble, int x, int y, UINT keys) {
  if ((keys & MK_RBUTTON) || !m_pPanel) return;
  if (HWND parent = GetParent(hwnd))
    if (CWnd* view = CWnd::FromHandle(parent)) view->SetFocus();
  m_bDragging = FALSE;
  CWidget* w = m_pPanel->WidgetAt(x, y);
  if (w && w != GetCaptureWidget()) {
    if (GetCaptureWidget()) ReleaseCaptureWidget();
    SetCaptureWidget(w, hwnd);
  }
  if (bDouble && w) {
    if (s_propertiesDialog) s_propertiesDialog(this, w);
    return;
  }
  // The insert tool acts on empty space and on clusters; a press on any other widget selects it as
  // usual.
  if (!w || (w->AsCluster() && m_nInsertKind >= 0)) {
    m_pPanel->DeselectAll();
    if (m_nInsertKind >= 0) {
      CWCluster* cluster = m_pPanel->ClusterAt(x, y, FALSE);
      if (!cluster) cluster = m_pPanel->GetRoot();
      int ax = x, ay = y;
      SnapPoint(&ax, &ay);
      m_ptAnchor = CPoint(ax, ay);
      // The record is created before the new widget exists, and is deleted if nothing could be
      // inserted.
      auto* record = new CPanelUndoInsert(m_pPanel);
      CWidget* nw = InsertWidget(cluster, ax, ay, -1, -1);
      if (nw) {
        cluster->BringChildToFront(nw);
        cluster->FitToChildren(FALSE);
        m_pPanel->ToggleSelect(nw);
        FinishEdit(record);
      } else {
        delete record;
      }
    }
    if (GetCaptureWidget()) ReleaseCaptureWidget();
    ResetDrag();
    RepaintNow(hwnd);
    return;
  }
  // The selection comes first because it may repaint the window at once, which would wipe out
  // inverted drawing made earlier.
  DesignSelectAtPress(w, keys);
  m_ptAnchor = CPoint(x, y);
  // InvertFrame below uses these offsets, so they must be zero before it runs.
  m_dx = m_dy = m_dw = m_dh = 0;
  m_pPressed = w;
  if (m_pPanel->IsSelected(w)) InvertFrame(w);
  {
    CPanelWindowDC dc(this, false);
    m_pPanel->DrawDragOutline(dc.Get(), w);
  }
  SetEdgeCursor(HitTestEdges(w, x, y));
  s_nDragState = 1;
}

void CPanelWindow::OnDesignLButtonUp(HWND hwnd, int x, int y, UINT keys) {
  if (!m_pPanel || !GetCaptureWidget() || !m_pPressed || s_nDragState == 0) return;
  // Processes the release point as a last move, so the result matches where the button came up
  // even if no move message arrived there. This call can itself start the drag.
  OnDesignMouseMove(hwnd, x, y, keys | MK_LBUTTON);
  CWidget* pressed = m_pPressed;
  if (!m_bDragging) {
    {
      CPanelWindowDC dc(this, false);
      m_pPanel->DrawDragOutline(dc.Get(), pressed);
    }
    if (m_pPanel->IsSelected(pressed)) {
      InvertFrame(pressed);
      // A plain click on one of several selected widgets narrows the selection to it. This waits
      // for the release because the press could have been the start of a drag of them all.
      if (!(keys & MK_CONTROL) && !(keys & MK_SHIFT) && m_pPanel->GetSelectionCount() > 1) {
        m_pPanel->DeselectAll();
        m_pPanel->ToggleSelect(pressed);
        RepaintNow(hwnd);
      }
    }
    if ((keys & MK_CONTROL) && s_bWasSelected) {
      m_pPanel->Deselect(pressed);
      RepaintNow(hwnd);
    }
  } else {
    // Erases the outlines while the offsets still match what is on the screen.
    DrawOutlines();
    CPanelUndoAction* record = nullptr;
    // Ctrl counts as it is at the release, not at the press.
    if (m_nHandle == 16 && (keys & MK_CONTROL)) {
      record = new CPanelUndoDragCopy(m_pPanel, m_dx, m_dy);
      m_pPanel->CopyMoveSelection(m_dx, m_dy, 0, 0);
    } else {
      // The root cluster cannot be moved; with all offsets zero, no record is made below.
      if (m_nHandle == 16 && IsRoot(pressed)) m_dx = m_dy = m_dw = m_dh = 0;
      const bool edge = (m_nHandle & 3) && !IsRoot(pressed);
      if (edge) m_pPanel->SetDraggingWidgets(TRUE);
      // An unchanged size makes it a move. A left edge drag has both m_dx and m_dw set and
      // therefore counts as sizing.
      if (m_dw == 0 && m_dh == 0 && (m_dx || m_dy)) {
        record = new CPanelUndoDragMove(m_pPanel, m_dx, m_dy);
        m_pPanel->MoveSelection(m_dx, m_dy, 0, 0);
      } else if (m_dw || m_dh) {
        record = new CPanelUndoDragSize(m_pPanel, m_dx, m_dy, m_dw, m_dh);
        m_pPanel->MoveSelection(m_dx, m_dy, m_dw, m_dh);
      }
      m_pPanel->SetDraggingWidgets(FALSE);
    }
    // A drag that ends where it began leaves no step in the undo history.
    if (record) FinishEdit(record);
    m_dx = m_dy = m_dw = m_dh = 0;
    InvertFrames();
  }
  if (GetCaptureWidget()) ReleaseCaptureWidget();
  ResetDrag();
}

// Takes back a drag by erasing its drawing; the panel itself needs no restoring, since widgets
// change only at the release.
void CPanelWindow::OnDesignCancelMode(HWND hwnd) {
  if (GetCaptureWidget() && m_pPanel) {
    if (s_nDragState == 2 && m_bDragging) {
      DrawOutlines();
      m_dx = m_dy = m_dw = m_dh = 0;
      InvertFrames();
    } else if (s_nDragState == 1 && m_pPressed) {
      CPanelWindowDC dc(this, false);
      m_pPanel->DrawDragOutline(dc.Get(), m_pPressed);
      // This DC has no origin applied, so the negated origin is passed as the offset to reach the
      // same pixels that InvertFrame drew.
      if (m_pPanel->IsSelected(m_pPressed)) m_pPressed->GetCtl()->InvertSelectionFrame(dc.Get(), -m_ptOrigin.x, -m_ptOrigin.y, 0, 0);
    }
    ReleaseCaptureWidget();
  }
  m_dx = m_dy = m_dw = m_dh = 0;
  ResetDrag();
  (void)hwnd;
}

void CPanelWindow::OnDesignRButtonDown(HWND hwnd, int x, int y, UINT keys) {
  if ((keys & MK_LBUTTON) || !m_pPanel) return;
  m_ptMenu = CPoint(x, y);
  m_bDragging = FALSE;
  if (!GetCaptureWidget())
    if (CWidget* w = m_pPanel->WidgetAt(x, y)) SetCaptureWidget(w, hwnd);
  if (CWidget* w = GetCaptureWidget()) DesignSelectAtPress(w, keys);
}

void CPanelWindow::OnDesignRButtonUp(HWND hwnd, int x, int y) {
  // The menu opens only once both buttons are up, by their current state rather than the
  // message's.
  if (GetCaptureWidget() && (PanelKeyDown(VK_LBUTTON) || PanelKeyDown(VK_RBUTTON))) {
    MessageBeep(0);
    return;
  }
  if (GetCaptureWidget()) OnDesignCancelMode(hwnd);
  ShowDesignMenu(x, y);
}

void CPanelWindow::ShowDesignMenu(int x, int y) {
  if (GetCaptureWidget()) ReleaseCaptureWidget();
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, kCmdProperties, "&Properties...");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdGroup, "&Group");
  menu.AppendMenu(MF_STRING, kCmdRadioGroup, "&Radio Group");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdBringToTop, "Bring to &Top");
  menu.AppendMenu(MF_STRING, kCmdSendToBottom, "Send to Botto&m");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdForeBitmap, "Foreground &Bitmap...");
  menu.AppendMenu(MF_STRING, kCmdForeColor, "Foreground &Color...");
  menu.AppendMenu(MF_STRING, kCmdBackBitmap, "Background B&itmap...");
  menu.AppendMenu(MF_STRING, kCmdBackColor, "Background C&olor...");
  // What has no dialog yet in this program cannot be chosen.
  if (!s_propertiesDialog) menu.EnableMenuItem(kCmdProperties, MF_GRAYED);
  if (!s_bitmapDialog) {
    menu.EnableMenuItem(kCmdForeBitmap, MF_GRAYED);
    menu.EnableMenuItem(kCmdBackBitmap, MF_GRAYED);
  }
  if (!s_colorDialog) {
    menu.EnableMenuItem(kCmdForeColor, MF_GRAYED);
    menu.EnableMenuItem(kCmdBackColor, MF_GRAYED);
  }
  // The menu's WM_COMMAND carries no position, so the point is kept here for OnDesignCommand to
  // find the widget under it.
  m_ptAnchor = CPoint(x, y);
  POINT p{x, y};
  PanelToScreen(m_hWnd, &p);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, m_pWnd);
}

// ---------------------------------------------------------------------------
// Commands and keys

void CPanelWindow::OnDesignCommand(HWND hwnd, UINT id) {
  if (!m_pPanel) return;
  // Copied first, because the next line clears the anchor for the menu's own commands and for
  // delete, while the properties command still needs it.
  const CPoint anchor = m_ptAnchor;
  if ((id >= kCmdProperties && id <= kCmdBackColor) || id == kCmdDelete) m_ptAnchor = CPoint(-1, -1);
  CPanelUndoAction* record = nullptr;
  switch (id) {
    case kCmdProperties:
      if (CWidget* w = m_pPanel->WidgetAt(anchor.x, anchor.y); w && s_propertiesDialog) s_propertiesDialog(this, w);
      break;
    case kCmdGroup:
    case kCmdRadioGroup: m_pPanel->GroupSelection(id == kCmdRadioGroup); break;
    case kCmdBringToTop:
    case kCmdSendToBottom:
      m_pPanel->ChangeStacking(id == kCmdBringToTop);
      RepaintNow(hwnd);
      break;
    case kCmdForeBitmap:
    case kCmdBackBitmap:
      if (m_pPanel->GetFirstSelected() && s_bitmapDialog) s_bitmapDialog(this, id == kCmdForeBitmap);
      break;
    case kCmdForeColor:
    case kCmdBackColor: {
      CWidget* first = m_pPanel->GetFirstSelected();
      if (!first || !first->GetCtl() || !s_colorDialog) break;
      const BOOL fore = id == kCmdForeColor;
      // The dialog starts with the first selected widget's colour and writes the choice back into
      // c; on cancel, no record exists yet.
      COLORREF c = fore ? first->GetCtl()->m_clrFore : first->GetCtl()->m_clrBack;
      if (!s_colorDialog(&c)) break;
      record = fore ? (CPanelUndoAction*)new CPanelUndoForegroundColor(m_pPanel, c)
                    : (CPanelUndoAction*)new CPanelUndoBackgroundColor(m_pPanel, c);
      // A null pointer stands for an attribute not to be set, so only the chosen colour is passed.
      m_pPanel->SetSelectionAppearance(nullptr, fore ? &c : nullptr, nullptr, fore ? nullptr : &c);
      break;
    }
    case kCmdDelete:
      if (!m_pPanel->GetFirstSelected()) break;
      // The window must let go of its widget pointers before the widgets are destroyed.
      ForgetWidgets();
      record = new CPanelUndoDelete(m_pPanel);
      m_pPanel->DeleteSelection();
      break;
    case kCmdCut:
      if (!m_pPanel->CanCopy()) break;
      ForgetWidgets();
      record = new CPanelUndoCut(m_pPanel);
      m_pPanel->Cut();
      break;
    case kCmdCopy:
      if (m_pPanel->CanCopy()) m_pPanel->Copy();
      break;
    case kCmdPaste:
      if (!m_pPanel->CanPaste()) break;
      record = new CPanelUndoPaste(m_pPanel);
      m_pPanel->Paste();
      break;
    case kCmdUndo:
    case kCmdRedo: {
      const bool undo = id == kCmdUndo;
      if (!(undo ? m_undo.CanUndo() : m_undo.CanRedo())) {
        MessageBeep(0);
        break;
      }
      // Undo and redo destroy and rebuild widgets.
      ForgetWidgets();
      if (undo) m_undo.Undo();
      else m_undo.Redo();
      UpdateScrollBars();
      break;
    }
    case kCmdHistory:
      ForgetWidgets();
      m_undo.ShowHistoryDialog(hwnd);
      UpdateScrollBars();
      break;
    default: break;
  }
  // Undo, redo and the history dialog leave record null, so they add no step of their own but are
  // still repainted below.
  if (record) FinishEdit(record);
  if (record || id == kCmdUndo || id == kCmdRedo || id == kCmdHistory) RepaintNow(hwnd);
  if (m_pWnd) m_pWnd->SetFocus();
}

// Applies one arrow key step of a pixel to the selection, moving or sizing by the edge mask last
// set under the pointer. Over the left edge, the left key gives at most mx = -1 and dw = 1, so the
// widget grows to the left. The caller must have checked m_pPanel.
void CPanelWindow::DesignStep(HWND hwnd, int sx, int sy) {
  CWidget* capture = GetCaptureWidget();
  const bool root = IsRoot(capture) || IsRoot(m_pPanel->GetFirstSelected());
  const int mask = m_nHandle;
  int mx = 0, my = 0, dw = 0, dh = 0;
  if (mask == 16 || mask == 0) {
    // If the captured or the first selected widget is the root, the whole step is dropped.
    if (!root) mx = sx, my = sy;
  } else {
    if (mask & 4) dw = m_pPanel->ClampRightDelta(sx);
    else if ((mask & 1) && !IsRoot(capture)) mx = m_pPanel->ClampLeftDelta(sx), dw = -mx;
    if (mask & 8) dh = m_pPanel->ClampBottomDelta(sy);
    else if ((mask & 2) && !IsRoot(capture)) my = m_pPanel->ClampTopDelta(sy), dh = -my;
  }
  if (mask & 3) m_pPanel->SetDraggingWidgets(TRUE);
  CPanelUndoAction* record = nullptr;
  if (m_pPanel->GetFirstSelected()) {
    if (dw == 0 && dh == 0) {
      if (mx || my) {
        record = new CPanelUndoDragMove(m_pPanel, mx, my);
        m_pPanel->MoveSelection(mx, my, 0, 0);
      }
    } else {
      record = new CPanelUndoDragSize(m_pPanel, mx, my, dw, dh);
      m_pPanel->MoveSelection(mx, my, dw, dh);
    }
  }
  m_pPanel->SetDraggingWidgets(FALSE);
  if (record) {
    FinishEdit(record);
    RepaintNow(hwnd);
  }
  // An edge edit takes the pointer along, where the display lets it; the
  // widget has moved either way.
  const int px = (mask & 4) ? dw : (mask & 1) ? mx : 0;
  const int py = (mask & 8) ? dh : (mask & 2) ? my : 0;
  // Keeping the pointer on the edge lets the next hit test find the same mask, so that repeated
  // keys go on sizing the same edge.
  if (mask != 16 && mask != 0 && (px || py)) {
    POINT p;
    if (GetCursorPos(&p)) SetCursorPos(p.x + px, p.y + py);
  }
}

void CPanelWindow::OnDesignKey(HWND hwnd, UINT key, BOOL down, int repeat, UINT flags) {
  // Handled before the test for key down, since releasing Ctrl during a move must also switch the
  // cursor back.
  if (key == VK_CONTROL) {
    if (m_bDragging && m_nHandle == 16) SetCursor(PanelKeyDown(VK_CONTROL) ? m_hDragCopy : m_hDragMove);
    return;
  }
  if (!down || !m_pPanel) return;
  switch (key) {
    case VK_ESCAPE:
      // Goes to whichever window of the program holds the mouse; if that is this one, the message
      // ends in OnDesignCancelMode.
      if (CWnd* c = CWnd::GetCapture()) c->SendMessage(WM_CANCELMODE);
      return;
    case VK_LEFT: DesignStep(hwnd, -1, 0); return;
    case VK_RIGHT: DesignStep(hwnd, 1, 0); return;
    case VK_UP: DesignStep(hwnd, 0, -1); return;
    case VK_DOWN: DesignStep(hwnd, 0, 1); return;
    default: break;
  }
  IDialvaneHostApp* host = m_pPanel->GetHost();
  // The host's key commands are held back while the mouse is captured, so they cannot act in the
  // middle of a drag.
  if (!CWnd::GetCapture() && host && host->TranslateKey(key)) return;
  DefWindowProc(hwnd, WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
}
