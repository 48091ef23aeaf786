// The standard controls, as thin objects that talk to their windows by
// messages (so that a subclassed window procedure sees every call).
#pragma once

#include "CWnd.h"

typedef int* LPINT;

// An owner-drawn control's parent hands the question of its lines' height
// (WM_MEASUREITEM, wParam the id, lParam the MEASUREITEMSTRUCT) back to the
// control as this message, for the control to answer itself.
constexpr UINT OCM_MEASUREITEM = 0xBC00 + 0x002C;
// A static control with SS_NOTIFY tells its parent of a left click
// (WM_COMMAND, the control's id and this code).
constexpr UINT STN_CLICKED = 0;

// Check boxes, radio buttons and group boxes are this window class too; the style given to Create
// picks the kind.
class CButton : public CWnd {
public:
  BOOL Create(LPCSTR caption, DWORD style, const RECT& r, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", caption, style, r, parent, id);
  }
  // The cast lets a const query use SendMessage; asking for the state changes nothing in the
  // object. The answer is 0 for unchecked, 1 for checked and 2 for the grey state of a three-state
  // box.
  int GetCheck() const { return (int)const_cast<CButton*>(this)->SendMessage(BM_GETCHECK); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, (WPARAM)check); }
  // The low byte holds the kind and some flags: 0x23 is BS_AUTOCHECKBOX (0x03) with BS_LEFTTEXT
  // (0x20), so mask with 0x0F before comparing kinds.
  UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // A set of bits, not just the check: the low two bits are GetCheck's value, 0x4 means pushed and
  // 0x8 means focused. A checked button that has the focus gives 0x9.
  UINT GetState() const { return (UINT)const_cast<CButton*>(this)->SendMessage(BM_GETSTATE); }
  // Changes only the pushed look; the check mark stays as it was.
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, pushed); }
};

class CEdit : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) { return CWnd::Create("EDIT", "", style, r, parent, id); }
  // Positions count from 0 and end is the one after the last selected character. 0 and -1 select
  // the whole text; a start of -1 drops the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE) { SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end); }
  void GetSel(int& start, int& end) const;
  // 0 asks for the control's own largest limit, not for an empty field. The limit holds for what
  // the user enters; it does not cut text already there.
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)max); }
  BOOL SetReadOnly(BOOL ro = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, ro); }
  // Multi-line edits; positions count a line break as two characters.
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, (WPARAM)canUndo, (LPARAM)text); }
  int LineFromChar(int index = -1) const { return (int)const_cast<CEdit*>(this)->SendMessage(EM_LINEFROMCHAR, (WPARAM)index); }
  int LineIndex(int line = -1) const { return (int)const_cast<CEdit*>(this)->SendMessage(EM_LINEINDEX, (WPARAM)line); }
  // Takes a character position, not a line number, so the length of line n is
  // LineLength(LineIndex(n)).
  int LineLength(int index = -1) const { return (int)const_cast<CEdit*>(this)->SendMessage(EM_LINELENGTH, (WPARAM)index); }
  // Copies at most max characters of the line, without a terminator.
  int GetLine(int line, LPSTR buffer, int max) const;
  // The address of the parameter is good enough, as SendMessage returns only once the control has
  // handled the message. A count of 1 makes the distance repeat across the line.
  BOOL SetTabStops(int dialogUnits) { return (BOOL)SendMessage(EM_SETTABSTOPS, 1, (LPARAM)&dialogUnits); }
  // The character nearest a point of the client area (single-line edits:
  // the low word; past the end, the text's length).
  int CharFromPos(CPoint p) const {
    return (int)LOWORD(const_cast<CEdit*>(this)->SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y)));
  }
};

class CStatic : public CWnd {
public:
  // The default id suits labels that nobody looks up, and several may share it. One that reports
  // clicks needs an id of its own to be told apart.
  BOOL Create(LPCSTR text, DWORD style, const RECT& r, CWnd* parent, UINT id = 0xFFFF) {
    return CWnd::Create("STATIC", text, style, r, parent, id);
  }
};

class CListBox : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) { return CWnd::Create("LISTBOX", "", style, r, parent, id); }
  int GetCount() const { return (int)S(LB_GETCOUNT); }
  // -1 when no row is selected.
  int GetCurSel() const { return (int)S(LB_GETCURSEL); }
  // -1 clears the selection, and the result is then -1 as well, so that is no sign of failure.
  int SetCurSel(int i) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)i); }
  // Above 0 if selected, 0 if not and -1 for a bad row; test for > 0, since -1 also counts as
  // true.
  int GetSel(int i) const { return (int)S(LB_GETSEL, (WPARAM)i); }
  // For lists of several selected rows. The message wants the flag first and the row second, the
  // reverse of the arguments here; row -1 means all rows.
  int SetSel(int i, BOOL select = TRUE) { return (int)SendMessage(LB_SETSEL, select, i); }
  int GetSelCount() const { return (int)S(LB_GETSELCOUNT); }
  int GetSelItems(int max, LPINT items) const { return (int)S(LB_GETSELITEMS, (WPARAM)max, (LPARAM)items); }
  // A sorted list chooses the place itself, so use the returned index for SetItemData and the
  // like.
  int AddString(LPCSTR s) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)s); }
  // Puts the row where told even in a sorted list; -1 appends it.
  int InsertString(int i, LPCSTR s) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)i, (LPARAM)s); }
  // Later rows move up by one, so delete several from the highest index down. Returns how many
  // rows remain.
  int DeleteString(UINT i) { return (int)SendMessage(LB_DELETESTRING, i); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // The buffer must hold GetTextLen(i) + 1 characters, as the length leaves out the terminator.
  int GetText(int i, LPSTR buf) const { return (int)S(LB_GETTEXT, (WPARAM)i, (LPARAM)buf); }
  void GetText(int i, CString& out) const;
  int GetTextLen(int i) const { return (int)S(LB_GETTEXTLEN, (WPARAM)i); }
  int GetItemRect(int i, LPRECT r) const { return (int)S(LB_GETITEMRECT, (WPARAM)i, (LPARAM)r); }
  int GetTopIndex() const { return (int)S(LB_GETTOPINDEX); }
  // The focus row of a list of several selected rows (the caret).
  int GetCaretIndex() const { return (int)S(LB_GETCARETINDEX); }
  // The message's flag has the opposite sense, hence the negation: 0 scrolls until the row is
  // wholly visible, 1 is content with part of it.
  int SetCaretIndex(int i, BOOL bScroll = TRUE) { return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)i, !bScroll); }
  int SetTopIndex(int i) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)i); }
  DWORD_PTR GetItemData(int i) const { return (DWORD_PTR)S(LB_GETITEMDATA, (WPARAM)i); }
  int SetItemData(int i, DWORD_PTR d) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)i, (LPARAM)d); }
  int SetItemHeight(int i, UINT h) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)i, (LPARAM)h); }
  // Tab stops of a list with LBS_USETABSTOPS, in dialog units: none gives
  // one every 32, one a stop every so many, more the stops' positions.
  BOOL SetTabStops() { return (BOOL)SendMessage(LB_SETTABSTOPS, 0, 0); }
  BOOL SetTabStops(const int& every) { return (BOOL)SendMessage(LB_SETTABSTOPS, 1, (LPARAM)&every); }
  BOOL SetTabStops(int count, const int* stops) { return (BOOL)SendMessage(LB_SETTABSTOPS, (WPARAM)count, (LPARAM)stops); }
  int GetItemHeight(int i) const { return (int)S(LB_GETITEMHEIGHT, (WPARAM)i); }
  // Matches the beginning of a row, ignoring case. The search starts at the row following after
  // and wraps round; -1 starts at the top.
  int FindString(int after, LPCSTR s) const { return (int)S(LB_FINDSTRING, (WPARAM)after, (LPARAM)s); }
  int FindStringExact(int after, LPCSTR s) const { return (int)S(LB_FINDSTRINGEXACT, (WPARAM)after, (LPARAM)s); }

private:
  // The const queries go through here, so that the cast stands in one place; calls that change the
  // list use SendMessage directly.
  LRESULT S(UINT m, WPARAM w = 0, LPARAM l = 0) const { return const_cast<CListBox*>(this)->SendMessage(m, w, l); }
};

class CComboBox : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) { return CWnd::Create("COMBOBOX", "", style, r, parent, id); }
  int GetCount() const { return (int)S(CB_GETCOUNT); }
  int GetCurSel() const { return (int)S(CB_GETCURSEL); }
  int SetCurSel(int i) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)i); }
  int AddString(LPCSTR s) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)s); }
  int InsertString(int i, LPCSTR s) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)i, (LPARAM)s); }
  int DeleteString(UINT i) { return (int)SendMessage(CB_DELETESTRING, i); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  // As in the list box, the buffer needs GetLBTextLen(i) + 1 characters.
  int GetLBText(int i, LPSTR buf) const { return (int)S(CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf); }
  void GetLBText(int i, CString& out) const;
  int GetLBTextLen(int i) const { return (int)S(CB_GETLBTEXTLEN, (WPARAM)i); }
  DWORD_PTR GetItemData(int i) const { return (DWORD_PTR)S(CB_GETITEMDATA, (WPARAM)i); }
  int SetItemData(int i, DWORD_PTR d) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)i, (LPARAM)d); }
  int FindStringExact(int after, LPCSTR s) const { return (int)S(CB_FINDSTRINGEXACT, (WPARAM)after, (LPARAM)s); }
  // The first line the list shows when it opens (and while it is open).
  int GetTopIndex() const { return (int)S(CB_GETTOPINDEX); }
  int SetTopIndex(int i) { return (int)SendMessage(CB_SETTOPINDEX, (WPARAM)i); }
  // Finds by prefix like a list box's FindString, but also selects the match; without one it
  // returns -1 and the selection stays.
  int SelectString(int after, LPCSTR s) { return (int)SendMessage(CB_SELECTSTRING, (WPARAM)after, (LPARAM)s); }

private:
  LRESULT S(UINT m, WPARAM w = 0, LPARAM l = 0) const { return const_cast<CComboBox*>(this)->SendMessage(m, w, l); }
};

// A progress bar: a position within a range (0..100 at first).
class CProgressCtrl : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_progress32", "", style, r, parent, id);
  }
  // Both ends travel as 16-bit halves of one value: 0 and 200 are sent as 0x00C80000.
  void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
  // Returns the position before the change, as does OffsetPos.
  int SetPos(int pos) { return (int)SendMessage(PBM_SETPOS, (WPARAM)pos); }
  int GetPos() const { return (int)const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS); }
  int OffsetPos(int delta) { return (int)SendMessage(PBM_DELTAPOS, (WPARAM)delta); }
};

class CSliderCtrl : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_trackbar32", "", style, r, parent, id);
  }
  // Packs both ends into 16 bits each; for larger values use SetRangeMin and SetRangeMax, which
  // send a whole int.
  void SetRange(int min, int max, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(min, max)); }
  void SetRangeMin(int min, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, min); }
  void SetRangeMax(int max, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, max); }
  void GetRange(int& min, int& max) const { min = GetRangeMin(); max = GetRangeMax(); }
  int GetRangeMin() const { return (int)const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMIN); }
  int GetRangeMax() const { return (int)const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMAX); }
  // TRUE makes the slider redraw at the new position at once.
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
  int GetPos() const { return (int)const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPOS); }
  int SetLineSize(int n) { return (int)SendMessage(TBM_SETLINESIZE, 0, n); }
  int GetLineSize() const { return (int)const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETLINESIZE); }
  int SetPageSize(int n) { return (int)SendMessage(TBM_SETPAGESIZE, 0, n); }
  int GetPageSize() const { return (int)const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPAGESIZE); }
  // Takes effect only with the TBS_AUTOTICKS style; n is the distance between ticks in positions.
  void SetTicFreq(int n) { SendMessage(TBM_SETTICFREQ, (WPARAM)n); }
};

class CSpinButtonCtrl : public CWnd {
public:
  BOOL Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_updown32", "", style, r, parent, id);
  }
  // The message has the upper end in the low word, so the arguments swap places: 0 and 100 are
  // sent as 0x00000064. SetRange32 keeps the plain order.
  void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
  void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, (WPARAM)lower, upper); }
  void GetRange32(int& lower, int& upper) const;
  // Only the low 16 bits of pos are sent.
  int SetPos(int pos) { return (int)SendMessage(UDM_SETPOS, 0, MAKELPARAM(pos, 0)); }
  int GetPos() const { return (int)const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS); }
  // Returns the previous buddy. A null buddy is sent as a null handle instead of being
  // dereferenced.
  CWnd* SetBuddy(CWnd* buddy) { return FromHandle((HWND)SendMessage(UDM_SETBUDDY, (WPARAM)(buddy ? buddy->m_hWnd : nullptr))); }
};

class CScrollBar : public CWnd {
public:
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return (int)SendMessage(SBM_SETPOS, (WPARAM)pos, redraw); }
  int GetScrollPos() const { return (int)const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS); }
  void SetScrollRange(int min, int max, BOOL redraw = TRUE) { SendMessage(SBM_SETRANGE, (WPARAM)min, (LPARAM)max); }
  void GetScrollRange(int* min, int* max) const {
    const_cast<CScrollBar*>(this)->SendMessage(SBM_GETRANGE, (WPARAM)min, (LPARAM)max);
  }
  // The caller's fMask decides which fields are applied, and cbSize must be filled in.
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
    SendMessage(SBM_SETSCROLLINFO, (WPARAM)redraw, (LPARAM)info);
    return TRUE;
  }
  // Overwrites the caller's fMask with mask, but cbSize must be set beforehand.
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) {
    if (!info) return FALSE;
    info->fMask = mask;
    return (BOOL)SendMessage(SBM_GETSCROLLINFO, 0, (LPARAM)info);
  }
};


