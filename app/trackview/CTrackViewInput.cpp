// The grid's input: the number cells select tracks (click, Shift, Ctrl and
// a sweep), a press on a value cell drags the value one step per pixel,
// Shift-clicks on Source hand out audio inputs in turn, a double click
// edits, the context menu offers the track commands, and the keys move the
// focus, step, edit and run track commands.
#include <algorithm>

#include "AfxCursor.h"
#include "CAudChannels.h"
#include "CClipsView.h"
#include "CDocCmdRules.h"
#include "CMenu.h"
#include "CCmdTrackShift.h"
#include "CMoveTrack.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CSplitterWndEx.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackView.h"
#include "CTrkEvtSelection.h"
#include "DocHints.h"
#include "MacroRecord.h"
#include "TrackViewRes.h"
#include "VnxDraw.h"
#include "win32/Win32Beep.h"

namespace {
// Milliseconds that SweepTo hands to AutoRepeatMouse while the pointer is above or below the pane.
constexpr UINT kAutoRepeatMs = 100;
// Reads the key as it is now, the high bit meaning down. OnKeyDown uses GetKeyState instead, which
// gives the state belonging to the message being handled.
BOOL KeyHeld(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
}  // namespace

// nCode packs two scroll codes: the low byte moves the columns, the high byte the rows, and 0xFF
// leaves that axis alone. MAKEWORD(0xFF, SB_LINEUP) goes one row up, MAKEWORD(SB_LINERIGHT, 0xFF)
// one column right. m_nTopTrack and m_nFirstColumn may differ afterwards, so callers read them
// again.
void CTrackView::ScrollBy(UINT nCode, UINT nPos) {
  // The splitter's DoScroll takes no position, so a jump to a given row has to call the panes
  // directly.
  if (LOBYTE(nCode) == 0xFF && HIBYTE(nCode) == SB_THUMBPOSITION) {
    // A row to put at the top: this pane first, then the clips pane from
    // the shared bar this pane has set.
    OnScroll(nCode, nPos, TRUE);
    if (m_pClipsView) m_pClipsView->OnScroll(nCode, nPos, TRUE);
    return;
  }
  if (auto* splitter = dynamic_cast<CSplitterWndEx*>(GetParent())) splitter->DoScroll(this, nCode, TRUE);
  else OnScroll(nCode, nPos, TRUE);
}

// --- the number column ---

void CTrackView::BeginNumberSweep(int nRow) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  CSeq* seq = doc->GetSeq();
  const int track = m_nTopTrack + nRow;
  // With the capture, moves above or below the pane still arrive here, which SweepTo needs for
  // scrolling.
  SetCapture();
  m_bNumberSweep = TRUE;
  m_bSweeping = TRUE;
  const BOOL ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
  CTrkEvtSelection* sel = doc->GetSelection();
  if (ctrl) {
    SweepSelect(nRow, TRUE);
  } else if (shift) {
    if (seq->GetTrack(track)) {
      SelectTrack(track, TRUE);
      MacroRecordf("(TrackSelect %d %d)", 1, track);
      InvalidateNumberColumn();
    }
  } else {
    // The old state is read before SelectNone wipes it. A plain click on an unselected track
    // leaves just that track selected; on one of several selected tracks it keeps that one; on the
    // sole selected track it leaves none.
    const BOOL wasSelected = IsTrackSelected(track);
    BOOL othersSelected = FALSE;
    for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
      const int n = seq->m_Tracks.GetValueAt(i)->m_nNumber;
      if (n != track && IsTrackSelected(n)) othersSelected = TRUE;
    }
    // A click on a number changes tracks, not time: the range is saved ahead of SelectNone and set
    // again after it, unless it was empty (from equal to thru).
    const LONG from = sel->GetFrom(), thru = sel->GetThru();
    if (wasSelected) MacroRecordf("(TrackSelect %d %d)", 0, track);
    sel->SelectNone();
    InvalidateNumberColumn();
    if (from != thru) sel->SetTimeRange(from, thru);
    if (!wasSelected || othersSelected) {
      SelectTrack(track, TRUE);
      if (seq->GetTrack(track)) MacroRecordf("(TrackSelect %d %d)", 1, track);
    }
  }
  doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
  RefreshAll();
  MoveFocus(kKeepFocusColumn, nRow);
  // The anchor is a track number rather than a row, so it stays right when the pane scrolls during
  // the sweep.
  m_nSweepAnchor = track;
}

// Extends the selection from the anchor to the track under the pointer. It adds tracks and takes
// none away, so moving back over selected rows leaves them selected.
void CTrackView::SweepTo(CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  const int R = std::max(1, GetRowHeight());
  const int top = m_nTopTrack;
  if (p.y < 0) ScrollBy(MAKEWORD(0xFF, SB_LINEUP));
  else if (p.y >= m_rcClient.Height()) ScrollBy(MAKEWORD(0xFF, SB_LINEDOWN));
  // At either end of the list a scroll may move nothing; comparing the top track tells whether it
  // did.
  const BOOL scrolled = top != m_nTopTrack;
  if (scrolled) {
    UpdateWindow();
    if (m_pClipsView && m_pClipsView->m_hWnd) m_pClipsView->UpdateWindow();
  }
  // Rounds down for heights above the pane, where plain division would round toward zero. With R =
  // 20, y = -1 gives (-1 - 20 + 1) / 20 = -1 and y = -21 gives -2, while -1 / 20 would be row 0.
  const int row = p.y >= 0 ? p.y / R : (p.y - R + 1) / R;
  const int under = std::clamp(m_nTopTrack + row, 0, TRACK_ROW_COUNT - 1);
  BOOL added = FALSE;
  const int step = under > m_nSweepAnchor ? 1 : -1;
  // Visits the rows after the anchor up to and including the one under the pointer, so a fast move
  // that skips rows still selects them. Anchor 5 and pointer on 8 visits 6, 7, 8; pointer on 3
  // visits 4, 3. Rows without a track are passed over.
  for (int n = m_nSweepAnchor + step; under != m_nSweepAnchor && n != under + step; n += step)
    if (doc->GetSeq()->GetTrack(n) && !IsTrackSelected(n)) {
      SelectTrack(n, TRUE);
      MacroRecordf("(TrackSelect %d %d)", 1, n);
      added = TRUE;
    }
  m_nSweepAnchor = under;
  if (added) {
    doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
    InvalidateNumberColumn();
    UpdateWindow();
  }
  // A pointer resting outside the pane sends no moves of its own, so the repeat keeps the
  // scrolling going.
  if (scrolled || p.y < 0 || p.y >= m_rcClient.Height()) AutoRepeatMouse(m_hWnd, m_hWnd, kAutoRepeatMs);
}

// --- value drag ---

void CTrackView::ValueDragTo(CPoint p) {
  // -1, set by OnLButtonDown, means no reference height yet: the first move records one and
  // changes no value.
  if (m_nSpinY == -1) {
    m_nSpinY = p.y;
    return;
  }
  // SetCursorPos below causes a mouse move itself; arriving at m_nSpinY, it ends here instead of
  // counting as a step.
  if (p.y == m_nSpinY) return;
  const BOOL up = p.y < m_nSpinY;
  // Holding the right button during the drag picks the large step, the same codes that OnChar
  // passes for the bracket keys.
  const BOOL large = KeyHeld(VK_RBUTTON);
  // Client y grows downward, so a smaller y raises the value. One call makes one step: with
  // m_nSpinY 40 and the pointer at 37, the value gets one '+', m_nSpinY becomes 39 and the pointer
  // is put at 39.
  DoCellAction(up ? (large ? ']' : '+') : (large ? '[' : '-'), 0);
  // One pixel toward the pointer, which goes back to the cell at that
  // height: every pixel of movement is one step, also past the screen edge.
  m_nSpinY += up ? -1 : 1;
  CTarvelinDoc* doc = GetDocument();
  CRect cell = doc ? GetCellRect(m_columns[m_nFocusColumn].nId, doc->GetCurrentTrack()) : CRect();
  CPoint back(cell.right - 1, m_nSpinY);
  ClientToScreen(&back);
  SetCursorPos(back.x, back.y);
}

void CTrackView::EndValueDrag() {
  if (!m_bValueDrag) return;
  // Cleared before ReleaseCapture, which notifies the window at once; a nested call then returns
  // at the test above.
  m_bValueDrag = FALSE;
  ClipCursor(nullptr);
  // The capture may already belong to another window, which must keep it.
  if (GetCapture() == this) ReleaseCapture();
}

// --- audio inputs by Shift-click ---

void CTrackView::AssignAudioInput() {
  CTarvelinDoc* doc = GetDocument();
  if (!doc || CDocCmdRules::IsPlaying()) return;
  const int n = CAudChannels::GetInputCount();
  if (n < 1) return;
  CSeq* seq = doc->GetSeq();
  const int track = doc->GetCurrentTrack();
  // The first Shift-click of a Shift press clears the record input of all tracks and restarts at
  // input 1. If the focused track had an input, the click ends there, so it serves as a way to
  // clear; the next one, with Shift still held, assigns input 1.
  if (m_bFreshShift) {
    m_bFreshShift = FALSE;
    m_nNextInput = 1;
    const CTrack* focused = seq->GetTrack(track);
    // Has to be read before the loop below sets the inputs to -1, which stands for none.
    const BOOL hadAudio = focused && focused->m_nRecInput != -1;
    for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) seq->m_Tracks.GetValueAt(i)->SetRecordInput(-1);
    doc->NotifyViews(nullptr, HINT_TRACK_SETTINGS, -1);
    if (m_hWnd) Invalidate(FALSE);
    if (hadAudio) return;
  }
  if (!CreateTrackIfMissing(track, nullptr)) return;
  ApplySourceValue(m_nNextInput);
  // Wraps after the last input: with n = 2 successive clicks give 1, 2, 1.
  m_nNextInput = m_nNextInput >= n ? 1 : m_nNextInput + 1;
}

// --- buttons ---

void CTrackView::OnLButtonDown(UINT flags, CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  // At least 1, because the row is found by dividing by it.
  const int R = std::max(1, GetRowHeight());
  if (p.y < 0) return;
  const int row = p.y / R;
  if (m_nTopTrack + row >= TRACK_ROW_COUNT) return;
  const int id = ColumnIdAt(p.x);
  if (id < 0) return;
  m_bMouseDown = TRUE;
  SetFocus();
  if (id == TRKCOL_NUMBER && m_nFirstColumn == 0) {
    BeginNumberSweep(row);
    return;
  }
  // The focus moves first: the cell actions, AssignAudioInput and the rectangle below work on the
  // current track, which must be the one clicked. The x position goes in as characters, not
  // pixels.
  MoveFocus(p.x / GetCharWidth(), row);
  switch (id) {
    case TRKCOL_NAME:
      BeginTrackDrag(p);
      return;
    case TRKCOL_MUTE:
    case TRKCOL_SOLO:
    case TRKCOL_ARM:
      // On a row without a track the press just moves the focus.
      if (doc->GetSeq()->GetTrack(doc->GetCurrentTrack())) DoCellAction(VK_RETURN, 0);
      return;
    case TRKCOL_SOURCE:
      if (KeyHeld(VK_SHIFT)) {
        AssignAudioInput();
        return;
      }
      break;
    default:
      break;
  }
  // A value drag: the pointer stays within the cell.
  CRect cell = GetCellRect(id, doc->GetCurrentTrack());
  // ClipCursor takes screen coordinates.
  ClientToScreen(&cell);
  ClipCursor(&cell);
  SetCapture();
  m_nSpinY = -1;
  m_bValueDrag = TRUE;
}

void CTrackView::OnLButtonDblClk(UINT flags, CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  const int R = std::max(1, GetRowHeight());
  if (p.y < 0 || m_nTopTrack + p.y / R >= TRACK_ROW_COUNT) {
    MessageBeep(0);
    return;
  }
  const int id = ColumnIdAt(p.x);
  if (id == TRKCOL_NUMBER && m_nFirstColumn == 0) {
    RefreshAll();
    CTrkEvtSelection* sel = doc->GetSelection();
    // Successive double clicks on the number column alternate between selecting all and none.
    m_bSelectAll = !m_bSelectAll;
    if (m_bSelectAll) {
      MacroRecordf("(TrackSelect 1 -1)");
      sel->SelectAll();
    } else {
      MacroRecordf("(TrackSelect 0 -1)");
      sel->SelectNone();
    }
    RefreshAll();
    doc->GetSelectionHolder().NotifyRangeChanged(nullptr);
    return;
  }
  // Windows reports the second of two quick clicks as a double click, so without this a rapid
  // series of Shift-clicks would open an edit instead of handing out the next input.
  if (id == TRKCOL_SOURCE && KeyHeld(VK_SHIFT)) {
    AssignAudioInput();
    return;
  }
  if (id < 0) return;
  DoCellAction(VK_RETURN, 0);
}

void CTrackView::OnContextMenu(CWnd*, CPoint p) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  CPoint at = p;
  // Both coordinates are -1 when the menu is asked for from the keyboard; it then opens at the
  // right edge of the focused cell, halfway down.
  if (p.x == -1 && p.y == -1) {
    CRect cell = GetCellRect(m_columns[m_nFocusColumn].nId, doc->GetCurrentTrack());
    at = CPoint(cell.right, cell.top + cell.Height() / 2);
    ClientToScreen(&at);
  } else {
    CPoint client = p;
    ScreenToClient(&client);
    const int R = std::max(1, GetRowHeight());
    // A right click also moves the focus, so that commands for the current track act on the row
    // under the menu.
    if (client.y >= 0 && m_nTopTrack + client.y / R < TRACK_ROW_COUNT) MoveFocus(client.x / GetCharWidth(), client.y / R);
  }
  CMenu menu;
  CMenu* popup = menu.LoadMenu(IDR_TRACK_GRID_POPUP) ? menu.GetSubMenu(0) : nullptr;
  if (!popup) return;
  TrackPaneMenu(popup, at, this, doc);
}

void TrackPaneMenu(CMenu* pPopup, CPoint at, CWnd* pPane, CTarvelinDoc* pDoc) {
  CWnd* main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead of
  // sending the command to the owner window.
  const UINT id = (UINT)pPopup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, main ? main : pPane);
  if (!id) return;
  // The pane's own commands come here; the others go as menu commands.
  if (pPane->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) return;
  if (main) main->SendMessage(WM_COMMAND, id, 0);
  else if (pDoc) pDoc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

// --- keys ---

void CTrackView::MoveFocusByKey(UINT nKey) {
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  const int R = std::max(1, GetRowHeight());
  const int rows = m_rcClient.Height() / R;
  const int cur = doc->GetCurrentTrack(), rel = cur - m_nTopTrack;
  // When the focus has been scrolled out of view, the key just brings it back near the middle.
  // With 10 rows and current track 50, track 45 goes to the top; for track 3 the list goes to its
  // start.
  if (rel < 0 || rel > rows) {
    ScrollBy(MAKEWORD(0xFF, SB_THUMBPOSITION), (UINT)(cur < rows / 2 ? 0 : cur - rows / 2));
    return;
  }
  const int W = GetCharWidth();
  // Used for jumps that scroll by more than a line. The frame is hidden before the scroll and
  // shown after the current track has changed; the notification carries the old track in the low
  // word and the new one in the high word.
  auto setCurrent = [&](int track, UINT scroll) {
    const int old = doc->GetCurrentTrack();
    HideFocusFrame();
    ScrollBy(MAKEWORD(0xFF, scroll));
    doc->SetCurrentTrack(track);
    doc->NotifyViews(this, 21, (LPARAM)(DWORD)MAKELONG(old, track));
    Invalidate(FALSE);
    ShowFocusFrame();
  };
  // A column's offset in characters from the first visible column. It reads m_nFirstColumn when
  // called, so calling it again after a scroll gives the new place.
  auto focusX = [&](int column) { return m_columns[column].nStart - m_columns[m_nFirstColumn].nStart; };
  switch (nKey) {
    case VK_RIGHT: {
      if (m_nFocusColumn >= TRACK_COLUMN_COUNT - 1) return;
      const int next = m_nFocusColumn + 1;
      if (focusX(next) + m_columns[next].nWidth + 1 > m_rcClient.Width() / W) ScrollBy(MAKEWORD(SB_LINERIGHT, 0xFF));
      MoveFocus(focusX(next), rel);
      return;
    }
    case VK_LEFT: {
      if (m_nFocusColumn <= 0) return;
      const int prev = m_nFocusColumn - 1;
      if (prev < m_nFirstColumn) ScrollBy(MAKEWORD(SB_LINELEFT, 0xFF));
      MoveFocus(focusX(prev), rel);
      return;
    }
    case VK_UP:
      if (cur == 0) return;
      if (rel == 0) ScrollBy(MAKEWORD(0xFF, SB_LINEUP));
      // Worked out from the top track again rather than from rel, since the scroll may have moved
      // it: track 5 at the top becomes top 4, and track 4 is row 0.
      MoveFocus(kKeepFocusColumn, cur - 1 - m_nTopTrack);
      return;
    case VK_DOWN:
      if (cur >= TRACK_ROW_COUNT - 1) return;
      if (rel >= rows - 1) ScrollBy(MAKEWORD(0xFF, SB_LINEDOWN));
      MoveFocus(kKeepFocusColumn, cur + 1 - m_nTopTrack);
      return;
    case VK_PRIOR:
      // Since cur is at least m_nTopTrack here, cur - rows cannot fall below 0. With less than a
      // page above, the key acts as Home.
      if (m_nTopTrack >= rows) {
        setCurrent(cur - rows, SB_PAGEUP);
        return;
      }
      [[fallthrough]];
    case VK_HOME:
      if (cur == 0) return;
      if (m_nTopTrack > 0) setCurrent(0, SB_TOP);
      else MoveFocus(kKeepFocusColumn, 0);
      return;
    case VK_NEXT:
      // Near the end of the list Page Down acts as End.
      if (m_nTopTrack + rows < TRACK_ROW_COUNT - 1) {
        setCurrent(std::min(cur + rows, TRACK_ROW_COUNT - 1), SB_PAGEDOWN);
        return;
      }
      [[fallthrough]];
    case VK_END:
      if (cur >= TRACK_ROW_COUNT - 1) return;
      if (m_nTopTrack < TRACK_ROW_COUNT - 1 - rows) setCurrent(TRACK_ROW_COUNT - 1, SB_BOTTOM);
      else MoveFocus(kKeepFocusColumn, TRACK_ROW_COUNT - 1 - m_nTopTrack);
      return;
    default:
      return;
  }
}

void CTrackView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // While the mouse is held only Escape and Delete act: both cancel it.
  if (GetCapture() == this) {
    if (ch == VK_ESCAPE || ch == VK_DELETE) OnCancelMode();
    return;
  }
  CTarvelinDoc* doc = GetDocument();
  if (!doc) {
    CView::OnKeyDown(ch, repeat, flags);
    return;
  }
  const BOOL shift = GetKeyState(VK_SHIFT) < 0;
  switch (ch) {
    case VK_DELETE: {
      // With tracks or events selected the key deletes them as Edit Delete.
      CTrkEvtSelection* sel = doc->GetSelection();
      if (!sel || !sel->IsAnythingSelected()) DeleteCurrentTrack(doc);
      else CView::OnKeyDown(ch, repeat, flags);
      return;
    }
    case VK_TAB: MoveFocusByKey(shift ? VK_LEFT : VK_RIGHT); return;
    case VK_SHIFT:
      // A fresh press starts the hand-out of audio inputs again.
      if (!(flags & 0x4000)) m_bFreshShift = TRUE;
      return;
    case VK_SPACE:
      if (shift) {
        SweepSelect(doc->GetCurrentTrack() - m_nTopTrack, TRUE);
        return;
      }
      break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: MoveFocusByKey(ch); return;
    case VK_INSERT: InsertTrackAtCurrent(doc); return;
    case VK_ADD: DoCellAction('+', 0); return;
    case VK_SUBTRACT: DoCellAction('-', 0); return;
    case VK_F2: DoCellAction(VK_RETURN, 0); return;
    // On the main keyboard these keys begin an edit with the typed character, while the keypad's
    // plus and minus step the value. OnChar drops the same characters, or one press would act
    // twice.
    case VK_OEM_PLUS: DoCellAction(VK_RETURN, shift ? '+' : '='); return;
    case VK_OEM_MINUS: DoCellAction(VK_RETURN, shift ? '_' : '-'); return;
    default: break;
  }
  CView::OnKeyDown(ch, repeat, flags);
}

void CTrackView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (GetCapture() == this) return;
  CTarvelinDoc* doc = GetDocument();
  if (!doc) return;
  switch (ch) {
    case ',': SweepSelect(doc->GetCurrentTrack() - m_nTopTrack, TRUE); return;
    case '\r': DoCellAction(VK_RETURN, 0); return;
    case '[':
    case ']': DoCellAction(ch, 0); return;
    // Characters dropped here belong to keys dealt with in OnKeyDown or start no edit.
    case '\b':
    case '\t':
    case '\n':
    case 0x1B:
    case ' ':
    case '+':
    case '-':
    case '=':
    case '_': return;
    default: break;
  }
  const int id = m_columns[m_nFocusColumn].nId;
  // Typing starts no edit in the number column or on the three switches.
  if (id == TRKCOL_NUMBER || id == TRKCOL_MUTE || id == TRKCOL_SOLO || id == TRKCOL_ARM) return;
  // The typed character goes along with the edit request, whereas Return passes 0.
  if (ch >= ' ') DoCellAction(VK_RETURN, ch);
}
