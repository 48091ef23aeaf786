/*
 * Builds the window around a staff view and keeps its bars, ruler and fields in step with that
 * view. OnCreate makes the bars first, then the ruler and the fretboard bar, and RecalcLayout lays
 * the loose controls over separators that CreateBars has widened for them. Edits travel from a
 * control to a handler of the frame and on to the view or the document's options, while the view
 * writes back through the Set and Show methods. The frame and the duration field share the
 * accelerator handle: the field puts it aside on taking the focus and Leave restores it.
 */
#include "CStaffViewFrame.h"

#include "AfxCtrl.h"

#include <algorithm>

#include "AfxAccel.h"
#include "CBaseAppView.h"
#include "CDockBar.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CSeq.h"
#include "CShellHooks.h"
#include "CStaffDoc.h"
#include "CStaffTimeRulerWnd.h"
#include "CStaffView.h"
#include "CTarvelinDoc.h"
#include "IZoomControl.h"
#include "StaffViewRes.h"

IMPLEMENT_DYNCREATE(CStaffViewFrame, CChildFrame)

namespace {
// The staff tool bar: the places of the zoom fader (6), the snap field (11)
// and the resolution box (16) are separators as wide as their controls.
const UINT kToolButtons[] = {ID_STAFF_SELECT,     ID_STAFF_DRAW,      ID_STAFF_ERASE,     ID_STAFF_SCRUB,
                             ID_SEPARATOR,        ID_STAFF_ZOOM_OUT,  ID_SEPARATOR,       ID_STAFF_ZOOM_IN,
                             ID_SEPARATOR,        ID_SNAP_TO_GRID,    ID_SEPARATOR,       ID_SEPARATOR,
                             ID_STAFF_FILL,       ID_SEPARATOR,       ID_STAFF_TRIM,      ID_SEPARATOR,
                             ID_SEPARATOR,        ID_STAFF_LAYOUT,    ID_STAFF_PICK_TRACKS, ID_STAFF_PLAY_PREV,
                             ID_STAFF_PLAY_NEXT,  ID_STAFF_FRETBOARD};
// CreateBars and RecalcLayout use these places for a bar loaded from the resource as well, so the
// resource and the array above must keep the same order.
constexpr int kFaderIndex = 6, kSnapIndex = 11, kResolutionIndex = 16;
// The palette bar: the duration field at 10, the position field at 18.
const UINT kPaletteButtons[] = {ID_STAFF_WHOLE,     ID_STAFF_HALF,   ID_STAFF_QUARTER, ID_STAFF_EIGHTH,
                                ID_STAFF_SIXTEENTH, ID_STAFF_THIRTYSECOND, ID_SEPARATOR, ID_STAFF_DOTTED,
                                ID_STAFF_TRIPLET,   ID_SEPARATOR,    ID_SEPARATOR,     ID_SEPARATOR,
                                ID_STAFF_LYRIC,     ID_STAFF_CHORD,  ID_STAFF_EXPRESSION, ID_STAFF_HAIRPIN,
                                ID_STAFF_PEDAL,     ID_SEPARATOR,    ID_SEPARATOR};
constexpr int kDurationIndex = 10, kPositionIndex = 18;
constexpr int kFaderWidth = 90;
constexpr int kFaderChanged = 0x8001;
// The two arrays run in parallel, and their index is the resolution number itself: 0 is the
// quarter and 3 the thirty-second. Reordering them would change what OnResolutionSelected stores.
const char* const kResolutionNames[] = {"Note04", "Note08", "Note16", "Note32"};
const UINT kResolutionBitmaps[] = {IDB_STAFF_NOTE04, IDB_STAFF_NOTE08, IDB_STAFF_NOTE16, IDB_STAFF_NOTE32};

// Measures in the window's own font, or in the DC's default font when the window has none. The old
// font goes back before the DC is released.
int TextWidth(CWnd* w, LPCSTR psz) {
  CClientDC dc(w);
  CFont* f = w->GetFont();
  CFont* old = f ? dc.SelectObject(f) : nullptr;
  const int cx = dc.GetTextExtent(psz, (int)std::strlen(psz)).cx;
  if (old) dc.SelectObject(old);
  return cx;
}

// Places a control over a bar's separator, centred vertically.
void PlaceOn(CToolBar& bar, int index, CWnd& ctl, int height) {
  CRect r;
  bar.GetItemRect(index, &r);
  // A height of 0 fills the separator. A positive height is capped by it: 14 in a separator 22
  // high leaves a margin of 4 above the control.
  const int h = height > 0 ? std::min<int>(height, r.Height()) : r.Height();
  ctl.MoveWindow(r.left, r.top + (r.Height() - h) / 2, r.Width(), h);
}
}  // namespace

// ---- the bars that do not float

void CNonFloatingToolBar::OnLButtonDown(UINT flags, CPoint p) {
  // The buttons work; a press on the bar itself never starts a drag.
  if (HitTest(p) >= 0) CToolBar::OnLButtonDown(flags, p);
}

// The second press of a quick double click counts as an ordinary press, so fast clicking on a
// button loses nothing. The base class's double-click handling is not reached from here.
void CNonFloatingToolBar::OnLButtonDblClk(UINT flags, CPoint p) {
  if (HitTest(p) >= 0) CToolBar::OnLButtonDown(flags, p);
}

// ---- the duration field

namespace {
// The frame around a control of its bars (the bars live in dock bars).
CStaffViewFrame* FrameOf(CWnd* w) {
  // The direct parent of a control is its bar and the bar's parent a dock bar, so the search
  // climbs until it meets the frame. It yields null for a control outside such a frame.
  for (CWnd* p = w ? w->GetParent() : nullptr; p; p = p->GetParent())
    if (auto* f = dynamic_cast<CStaffViewFrame*>(p)) return f;
  return nullptr;
}
}  // namespace

// Takes Escape, Tab and Enter before they are dispatched, and returns TRUE so that nobody else
// handles them. The Ctrl shortcuts are sent straight to the edit for the same reason: a menu
// shortcut cannot claim them first.
BOOL CDurationEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) {
    const BOOL ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (msg->wParam) {
      case VK_ESCAPE: Leave(FALSE); return TRUE;
      case VK_TAB:
      case VK_RETURN: Leave(TRUE); return TRUE;
      default: break;
    }
    if (ctrl) {
      switch (msg->wParam) {
        case 'C': SendMessage(WM_COPY); return TRUE;
        case 'V': SendMessage(WM_PASTE); return TRUE;
        case 'X': SendMessage(WM_CUT); return TRUE;
        case 'Z': SendMessage(EM_UNDO); return TRUE;
        default: break;
      }
    }
  }
  return CPropEditCtrl::PreTranslateMessage(msg);
}

// The arrows leave the field only when the caret has nowhere left to go. With "1:000", Right
// leaves at caret 5 with nothing selected; if all five characters are selected, start is 0 and end
// is 5, and both Left and Right go to the edit as usual.
void CDurationEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  int start = 0, end = 0;
  GetSel(start, end);
  switch (ch) {
    case VK_ESCAPE: Leave(FALSE); return;
    case VK_UP:
    case VK_DOWN: Leave(TRUE); return;
    case VK_LEFT:
      if (start == 0 && end == 0) {
        Leave(TRUE);
        return;
      }
      break;
    case VK_RIGHT:
      if (start == GetWindowTextLength() && end == start) {
        Leave(TRUE);
        return;
      }
      break;
    default: break;
  }
  CPropEditCtrl::OnKeyDown(ch, repeat, flags);
}

// The characters that end the edit are swallowed here, so none of them gets into the text.
void CDurationEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case '\t': case '\n': case '\r': case ' ': Leave(TRUE); return;
    case 27: Leave(FALSE); return;
    default: CPropEditCtrl::OnChar(ch, repeat, flags); return;
  }
}

// Rearms the field for a new edit, since Leave does nothing while m_bDone is set. The handle is
// moved only when it is not null, so a repeated focus message cannot overwrite the saved one with
// null.
void CDurationEdit::OnSetFocus(CWnd* old) {
  m_bDone = FALSE;
  m_bAccepted = TRUE;
  if (CStaffViewFrame* f = FrameOf(this)) {
    // Letters and digits reach the field, not the frame's accelerators.
    if (f->m_hAccel) f->m_hAccelSaved = f->m_hAccel, f->m_hAccel = nullptr;
  }
  CPropEditCtrl::OnSetFocus(old);
}

// Losing the focus in some other way, such as a click elsewhere, drops the text. After a regular
// Leave m_bDone is already set and nothing more happens.
void CDurationEdit::OnKillFocus(CWnd* next) {
  CPropEditCtrl::OnKillFocus(next);
  if (!m_bDone) Leave(FALSE);
}

void CDurationEdit::Leave(BOOL bAccept) {
  if (m_bDone) return;
  // This must be set before the focus moves: SetFocus below brings on OnKillFocus, which would
  // otherwise call Leave(FALSE) in the middle of this one.
  m_bDone = TRUE;
  m_bAccepted = bAccept;
  if (CStaffViewFrame* f = FrameOf(this)) {
    // The accelerators return before the frame takes the value, so they work again whether the
    // text is accepted or not.
    if (f->m_hAccelSaved) f->m_hAccel = f->m_hAccelSaved, f->m_hAccelSaved = nullptr;
    f->OnDurationDone(bAccept);
    // The focus is handed on only if the field still holds it; a window the user has already
    // clicked keeps it.
    if (GetFocus() == this) f->SetFocus();
  }
}

// ---- the resolution box

CResolutionComboBox::CResolutionComboBox() {
  // Its parent hands the question of the lines' height back to it.
  OnMessage(OCM_MEASUREITEM, [this](WPARAM, LPARAM l) -> LRESULT {
    MeasureItem((LPMEASUREITEMSTRUCT)l);
    return TRUE;
  });
}

// The thirty-second's picture sets the size for all lines, as a fixed owner-drawn list has one
// line height. If the bitmap cannot be loaded, the sizes already in the structure stand.
void CResolutionComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  CBitmap bmp;
  BITMAP bm{};
  if (bmp.LoadBitmap(IDB_STAFF_NOTE32) && bmp.GetBitmap(&bm)) {
    mis->itemWidth = (UINT)bm.bmWidth;
    mis->itemHeight = (UINT)bm.bmHeight;
  }
}

void CResolutionComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (dis->CtlID != IDC_STAFF_RESOLUTION || !dis->hDC) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  const CRect r = dis->rcItem;
  dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  CBitmap bmp;
  BITMAP bm{};
  // An itemID of -1 means there is no item, as in an empty list, and just the background is
  // painted. Otherwise the item data is the bitmap's resource id, put there by CreateBars.
  if (dis->itemID != (UINT)-1 && bmp.LoadBitmap((UINT)dis->itemData) && bmp.GetBitmap(&bm)) {
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&bmp);
    const int x = r.left + (r.Width() - bm.bmWidth) / 2, y = r.top + (r.Height() - bm.bmHeight) / 2;
    // The pictures are black on white: on the highlight the white gives way.
    dc->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, selected ? SRCAND : SRCCOPY);
    // The bitmap has to leave the memory DC before bmp is destroyed, because GDI does not delete a
    // bitmap that is still selected.
    mem.SelectObject(old);
  }
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

// ---- the frame

CStaffViewFrame::CStaffViewFrame() {
  // The handlers are tied to control ids, so they can be registered before the controls exist. The
  // fader's handler asks for the view and the IZoomControl interface at the time of the call, and
  // does nothing when either is missing.
  OnControlNotify(IDC_STAFF_RESOLUTION, CBN_SELCHANGE, [this] { OnResolutionSelected(); });
  OnControlNotify(ID_STAFF_ZOOM, kFaderChanged, [this] {
    auto* z = dynamic_cast<IZoomControl*>(m_pZoomFader);
    if (CStaffView* v = GetStaffView(); v && z) v->SetPointSize((int)z->GetPos());
  });
}

// Deleting null is harmless, so this also holds for a frame without a fader or one whose creation
// stopped before the ruler.
CStaffViewFrame::~CStaffViewFrame() {
  delete m_pZoomFader;
  delete m_pRuler;
}

// Null until the pane holds a view, and also when the view there is of another class; callers have
// to test the result.
CStaffView* CStaffViewFrame::GetStaffView() const {
  return dynamic_cast<CStaffView*>(GetDlgItem((int)AFX_IDW_PANE_FIRST));
}

// Creates both bars with their controls and docks the tool bar. The palette bar is left for
// PlacePaletteBar, which needs the tool bar's final place. FALSE makes OnCreate fail, and with it
// the window.
BOOL CStaffViewFrame::CreateBars() {
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
  if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(1, 2, 1, 2), ID_STAFF_TOOLBAR)) return FALSE;
  // The built-in button list stands in when the resource cannot be loaded.
  if (!m_toolBar.LoadToolBar(IDR_STAFFVIEW)) m_toolBar.SetButtons(kToolButtons, (int)std::size(kToolButtons));
  // The Layout button drops its menu from an arrow of its own.
  m_toolBar.SetExtendedStyle(m_toolBar.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
  if (const int layout = m_toolBar.CommandToIndex(ID_STAFF_LAYOUT); layout >= 0)
    m_toolBar.SetButtonStyle(layout, m_toolBar.GetButtonStyle(layout) | TBSTYLE_DROPDOWN);
  if (!m_paletteBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(1, 2, 1, 2), ID_STAFF_PALETTEBAR)) return FALSE;
  if (!m_paletteBar.LoadToolBar(IDR_STAFF_PALETTE))
    m_paletteBar.SetButtons(kPaletteButtons, (int)std::size(kPaletteButtons));
  if (CFont* font = GetFont()) {
    m_toolBar.SetFont(font);
    m_paletteBar.SetFont(font);
  }
  // The zoom fader (the console kit's, when the program has it).
  m_toolBar.SetButtonInfo(kFaderIndex, ID_SEPARATOR, TBBS_SEPARATOR, kFaderWidth);
  // Without this hook m_pZoomFader stays null, and the code that uses the fader tests for that.
  if (CShellHooks::Get().makeZoomFader) {
    m_pZoomFader = CShellHooks::Get().makeZoomFader(&m_toolBar, this, ID_STAFF_ZOOM, 128, 26, TRUE);
  }
  // The snap field.
  const int snapWidth = TextWidth(this, "0:000") + 4;
  // Each separator gets the width its control will need, here a sample text plus 4 pixels, because
  // PlaceOn later takes the control's width from the separator.
  m_toolBar.SetButtonInfo(kSnapIndex, ID_SEPARATOR, TBBS_SEPARATOR, snapWidth);
  if (!m_snap.Create("0:000", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 0, 0), &m_toolBar, IDC_STAFF_SNAP))
    return FALSE;
  // The resolution box.
  const int charWidth = std::max(1, TextWidth(this, "x"));
  // Room for six characters and 16 pixels more: an "x" 6 pixels wide gives 52.
  m_toolBar.SetButtonInfo(kResolutionIndex, ID_SEPARATOR, TBBS_SEPARATOR, 6 * charWidth + 16);
  if (!m_resolution.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(0, 0, 0, 0), &m_toolBar, IDC_STAFF_RESOLUTION))
    return FALSE;
  // The list is not sorted, so the items keep this order and the selected index can serve as the
  // resolution.
  for (int i = 0; i < 4; i++) {
    const int n = m_resolution.AddString(kResolutionNames[i]);
    m_resolution.SetItemData(n, kResolutionBitmaps[i]);
  }
  // The duration field and the position field.
  const int durWidth = TextWidth(this, "0:000") + charWidth + 2 + 8;
  // For a sample 30 pixels wide and an "x" of 6, the field gets 30 + 6 + 2 + 8 = 46 pixels.
  m_paletteBar.SetButtonInfo(kDurationIndex, ID_SEPARATOR, TBBS_SEPARATOR, durWidth);
  if (!m_durationEdit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL,
                               CRect(0, 0, 0, 0), &m_paletteBar, IDC_STAFF_DURATION))
    return FALSE;
  m_paletteBar.SetButtonInfo(kPositionIndex, ID_SEPARATOR, TBBS_SEPARATOR, TextWidth(this, "18:888 G#8 (88)") + 8);
  if (!m_position.Create("18:888 G#8 (88)", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 0, 0),
                         &m_paletteBar, IDC_STAFF_POSITION))
    return FALSE;
  m_toolBar.EnableDocking(CBRS_ALIGN_TOP);
  m_paletteBar.EnableDocking(CBRS_ALIGN_TOP);
  // The frame's dock bars are created by this call, so it has to come before DockControlBar.
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
  return TRUE;
}

// The base class goes first, since the bars need a working frame window, and PlacePaletteBar last,
// since it measures bars that must already exist. Returning -1 at any step cancels the window.
int CStaffViewFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CChildFrame::OnCreate(cs) == -1) return -1;
  m_hAccel = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STAFFVIEW));
  if (!CreateBars()) return -1;
  m_pRuler = new CStaffTimeRulerWnd;
  if (!m_pRuler->Create(this, ID_STAFF_RULER)) return -1;
  if (!m_fretBar.Create(this, ID_STAFF_FRETBAR)) return -1;
  LoadPreScanMeasures();
  PlacePaletteBar();
  return 0;
}

void CStaffViewFrame::OnDestroy() {
  // The view's data is saved before the base class takes the frame down, while the child windows
  // still exist.
  if (CBaseAppView* v = CBaseAppView::FromWnd(this)) v->SaveViewData();
  CChildFrame::OnDestroy();
}

// The base class places the bars and the pane first; the rest is worked out from those new
// rectangles. Running it earlier would set the controls over old separator places and cut the
// ruler's strip from a stale pane.
void CStaffViewFrame::RecalcLayout(BOOL notify) {
  CChildFrame::RecalcLayout(notify);
  if (!m_hWnd) return;
  PlaceOn(m_toolBar, kSnapIndex, m_snap, 0);
  PlaceOn(m_toolBar, kResolutionIndex, m_resolution, 0);
  if (m_pZoomFader) PlaceOn(m_toolBar, kFaderIndex, *m_pZoomFader, 0);
  PlaceOn(m_paletteBar, kDurationIndex, m_durationEdit, 0);
  PlaceOn(m_paletteBar, kPositionIndex, m_position, 0);
  // The ruler stands above the view, inside the pane's place.
  CWnd* view = GetDlgItem((int)AFX_IDW_PANE_FIRST);
  if (!view || !m_pRuler || !m_pRuler->m_hWnd) return;
  CRect r;
  view->GetWindowRect(&r);
  ScreenToClient(&r);
  // The ruler takes its height off the top of the pane: with 300 pixels and a ruler of 20 the view
  // gets 280. In a pane lower than the ruler, the ruler shrinks and the view's height becomes 0,
  // not negative.
  const int h = std::min<int>(m_pRuler->GetHeight(), std::max<LONG>(r.Height(), 0));
  m_pRuler->MoveWindow(r.left, r.top, r.Width(), h);
  view->MoveWindow(r.left, r.top + h, r.Width(), std::max<LONG>(r.Height() - h, 0));
}

void CStaffViewFrame::PlacePaletteBar() {
  if (!m_toolBar.m_hWnd || !m_paletteBar.m_hWnd || m_toolBar.IsFloating() || m_paletteBar.IsFloating()) return;
  // Brings the bars' rectangles up to date before they are measured. All the rectangles compared
  // below are in screen coordinates.
  RecalcLayout();
  CDockBar* dock = m_toolBar.m_pDockBar;
  if (!dock) return;
  CRect bar;
  m_toolBar.GetWindowRect(&bar);
  CRect frame;
  GetWindowRect(&frame);
  const CSize pal = m_paletteBar.CalcFixedLayout(FALSE, TRUE);
  CRect want(bar.right, bar.top, bar.right + pal.cx, bar.top + pal.cy);
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  // If the tool bar ends at 500 and the palette is 320 wide, it would reach 820; with the client
  // area ending at 800 it goes to the left edge of the next row instead.
  if (want.right > client.right) want.SetRect(client.left, bar.bottom, client.left + pal.cx, bar.bottom + pal.cy);
  // Already there: nothing moves.
  CRect now;
  // OnSize comes here on every size change, so a bar already in place is left alone and not docked
  // anew.
  if (m_paletteBar.m_pDockBar == dock) {
    m_paletteBar.GetWindowRect(&now);
    if (now.left == want.left && now.top == want.top) return;
  }
  DockControlBar(&m_paletteBar, dock, &want);
  RecalcLayout();
}

// A new width may let the palette bar rise beside the tool bar or push it to the next row. Sizes
// that arrive before the bars have windows are ignored by PlacePaletteBar.
void CStaffViewFrame::OnSize(UINT type, int cx, int cy) {
  CChildFrame::OnSize(type, cx, cy);
  PlacePaletteBar();
}

// Painting also brings the box in line with the view's options. SetCurSel sends no CBN_SELCHANGE,
// so this does not set off OnResolutionSelected.
void CStaffViewFrame::OnPaint() {
  CStaffView* v = GetStaffView();
  if (v && m_resolution.m_hWnd && m_resolution.GetCurSel() != v->Options().m_nResolution) {
    m_resolution.SetCurSel(v->Options().m_nResolution);
    m_resolution.Invalidate();
  }
  CChildFrame::OnPaint();
}

void CStaffViewFrame::SelectResolution(int nResolution) {
  if (m_resolution.m_hWnd && m_resolution.GetCurSel() != nResolution) {
    m_resolution.SetCurSel(nResolution);
    m_resolution.Invalidate();
  }
}

// Stores the chosen index in the document's options, saves them and posts the change to the staff
// views. Choosing the current value again neither saves nor posts.
void CStaffViewFrame::OnResolutionSelected() {
  CStaffView* v = GetStaffView();
  if (!v || !v->GetStaffDoc()) return;
  const int sel = m_resolution.GetCurSel();
  if (sel < 0 || sel > 3) return;
  CStaffOptions& o = v->GetStaffDoc()->m_Options;
  if (sel != o.m_nResolution) {
    o.SetResolution(sel);
    o.Save();
    PostToStaffViews(v->GetDocument(), WM_STAFF_RESOLUTION, 0, 0);
  }
  // Gives the keyboard back to the view, so that the arrow keys scroll the staff and no longer
  // change the box.
  if (GetFocus() == &m_resolution) v->SetFocus();
}

// The cast of a null fader gives null, so the call has no effect when there is no fader.
void CStaffViewFrame::ShowZoom(int nPoints) {
  if (auto* z = dynamic_cast<IZoomControl*>(m_pZoomFader)) z->SetPos((float)nPoints, FALSE);
}

// Like the two readers below, this returns an empty string while the control has no window.
CString CStaffViewFrame::GetSnapText() const {
  CString s;
  if (m_snap.m_hWnd) m_snap.GetWindowText(s);
  return s;
}

CString CStaffViewFrame::GetPositionText() const {
  CString s;
  if (m_position.m_hWnd) m_position.GetWindowText(s);
  return s;
}

CString CStaffViewFrame::GetDurationText() const {
  CString s;
  if (m_durationEdit.m_hWnd) m_durationEdit.GetWindowText(s);
  return s;
}

void CStaffViewFrame::SetSnapText(LPCSTR psz) {
  if (m_snap.m_hWnd) m_snap.SetWindowText(psz);
}

void CStaffViewFrame::SetPositionText(LPCSTR psz) {
  if (m_position.m_hWnd) m_position.SetWindowText(psz);
}

void CStaffViewFrame::SetDuration(LONG nTicks) {
  // Longer values are cut to the field's range: 70000 ticks show as 65535. The value is kept even
  // before the edit has a window.
  m_duration.m_nValue = (int)std::clamp<LONG>(nTicks, 0, 65535);
  if (!m_durationEdit.m_hWnd) return;
  CStaffView* v = GetStaffView();
  CString text;
  m_duration.ToString(text, v ? v->GetSeq() : nullptr);
  m_durationEdit.SetWindowText(text);
}

// The text is parsed into a separate value, so input that fails, or a length of 0, leaves the
// view's duration as it was. Whatever the outcome, the field is then rewritten from that duration,
// which replaces rejected text.
void CStaffViewFrame::OnDurationDone(BOOL bAccept) {
  CStaffView* v = GetStaffView();
  if (!v) return;
  CString text;
  m_durationEdit.GetWindowText(text);
  CPropDur parsed;
  if (bAccept && parsed.FromString(text, v->GetSeq()) && parsed.m_nValue > 0) {
    v->m_nDuration = parsed.m_nValue;
    // A typed length is no palette length, so FitSnapToNote will not simply copy it to the snap
    // grid.
    v->m_bPaletteLength = FALSE;
  }
  // ShowDuration skips a value it believes is already shown; -1 makes it write again.
  v->m_nShownDuration = -1;
  SetDuration(v->m_nDuration);
  v->ShowDuration(v->m_nDuration);
}

BOOL CStaffViewFrame::PreTranslateMessage(MSG* msg) {
  // Keys typed into an edit box (a lyric, the duration field) are its own,
  // not the view's one-letter commands.
  const BOOL inEdit = dynamic_cast<CEdit*>(CWnd::FromHandle(msg->hwnd)) != nullptr;
  if (m_hAccel && !inEdit && TranslateAccelerator(m_hWnd, m_hAccel, msg)) return TRUE;
  return CChildFrame::PreTranslateMessage(msg);
}

BOOL CStaffViewFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CChildFrame::OnCmdMsg(id, code, extra, handlerInfo);
}

void CStaffViewFrame::OnUpdateFrameTitle(BOOL bAddToTitle) { CChildFrame::OnUpdateFrameTitle(bAddToTitle); }

// The notification is taken only from the staff tool bar's Layout arrow; the sender is compared
// because other bars can send the same code. Everything else goes to the base class.
BOOL CStaffViewFrame::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(l);
  if (hdr && hdr->code == TBN_DROPDOWN && hdr->hwndFrom == m_toolBar.m_hWnd) {
    const auto* nm = reinterpret_cast<const NMTOOLBAR*>(l);
    if (nm->iItem == ID_STAFF_LAYOUT) {
      DropLayoutMenu(nm->rcButton);
      if (result) *result = TBDDRET_DEFAULT;
      return TRUE;
    }
  }
  return CChildFrame::OnNotify(w, l, result);
}

void CStaffViewFrame::DropLayoutMenu(const RECT& rcButton) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_STAFF_LAYOUT_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  POINT at{rcButton.left, rcButton.bottom};
  // The button's rectangle is relative to the tool bar, while TrackPopupMenu wants screen
  // coordinates. The popup belongs to menu, which must therefore live until the call returns.
  m_toolBar.ClientToScreen(&at);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}
