// Window messages, styles and control codes, with the platform's numbers.
#pragma once

#include "win32/Win32Types.h"
#include "win32/Win32Ui.h"

// HWND__ is only declared, so a handle can be passed and compared but not dereferenced, and the
// compiler keeps it apart from other handle types. AfxMsgBox.h repeats the same typedef, which C++
// allows, so the two headers can be included in either order.
typedef struct HWND__* HWND;

// The head of every WM_NOTIFY record.
struct NMHDR {
  // Control-specific records put this struct first, so a handler can cast lParam to NMHDR*, read
  // code, and only then cast to the larger record that code implies.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// A text the owner gives when it is asked (a tree item's label, a tool's tip).
#define LPSTR_TEXTCALLBACK ((LPSTR)(LONG_PTR)-1)

// What WM_HELP carries (lParam): the window F1 was pressed in.
struct HELPINFO {
  // The caller sets this to sizeof(HELPINFO).
  UINT cbSize;
  int iContextType;   // HELPINFO_WINDOW
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  // In screen coordinates, not relative to the window.
  POINT MousePos;
};
typedef HELPINFO* LPHELPINFO;
constexpr int HELPINFO_WINDOW = 1;

// Messages
constexpr UINT WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_SETCURSOR = 0x0020,
    WM_DRAWITEM = 0x002B,
    WM_CTLCOLOREDIT = 0x0133,
    WM_CTLCOLORLISTBOX = 0x0134,
    WM_CTLCOLORSTATIC = 0x0138,
    WM_MEASUREITEM = 0x002C,
    WM_VKEYTOITEM = 0x002E,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_NOTIFY = 0x004E,
    WM_HELP = 0x0053,
    WM_CONTEXTMENU = 0x007B,
    WM_GETICON = 0x007F,
    WM_SETICON = 0x0080,
    WM_NCDESTROY = 0x0082,
    WM_GETDLGCODE = 0x0087,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_CAPTURECHANGED = 0x0215,
    WM_SIZING = 0x0214,
    WM_CANCELMODE = 0x001F,
    WM_QUERYENDSESSION = 0x0011,
    WM_NCCALCSIZE = 0x0083,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086,
    WM_NCMOUSEMOVE = 0x00A0,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONUP = 0x00A2,
    WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_NCMBUTTONDBLCLK = 0x00A9,
    WM_KEYFIRST = 0x0100,
    WM_KEYLAST = 0x0109,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_SETTINGCHANGE = 0x001A,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
    WM_USER = 0x0400,
    WM_APP = 0x8000;
// The class library's own: command-user-interface updates during idle time.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// WM_SIZE's kinds of size change (wParam).
constexpr UINT SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// Mouse key flags of mouse messages
constexpr UINT MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010;

// Virtual keys


// Window styles


// Dialog styles


// Buttons

constexpr UINT BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_GETSTATE = 0x00F2,
    BM_SETSTATE = 0x00F3,
    BM_SETSTYLE = 0x00F4,
    BM_CLICK = 0x00F5,
    BM_SETIMAGE = 0x00F7;
// The wParam of BM_SETIMAGE that says lParam is a bitmap handle.
constexpr UINT IMAGE_BITMAP = 0;

// Statics: the icon of an SS_ICON control (wParam the HICON; answers the one before).
constexpr UINT STM_SETICON = 0x0170,
    STM_GETICON = 0x0171;
// The first three are values, BST_PUSHED is a bit. BM_GETSTATE may combine them: a checked button
// held down gives 1 | 4 = 5, so mask with 3 before comparing the check state.
constexpr int BST_UNCHECKED = 0,
    BST_CHECKED = 1,
    BST_INDETERMINATE = 2,
    BST_PUSHED = 4;
// Notification codes arrive in the high word of WM_COMMAND's wParam, with the control id in the
// low word. BN_CLICKED is 0, as is the high word of a menu command, so only lParam (the control's
// handle, or 0 for a menu) tells the two apart.
constexpr UINT BN_CLICKED = 0,
    BN_DOUBLECLICKED = 5;

// Edits
constexpr UINT CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3, CTLCOLOR_DLG = 4, CTLCOLOR_STATIC = 6;

// Lines and characters count from 0. EM_SETSEL with 0 and -1 selects everything, and EM_LINEINDEX
// with -1 means the caret's line. EM_GETLINE reads the buffer's size from the buffer's first WORD
// and adds no terminating zero.
constexpr UINT EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_LINESCROLL = 0x00B6,
    EM_SCROLLCARET = 0x00B7,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_GETLINECOUNT = 0x00BA,
    EM_LINEINDEX = 0x00BB,
    EM_LINELENGTH = 0x00C1,
    EM_REPLACESEL = 0x00C2,
    EM_GETLINE = 0x00C4,
    EM_LIMITTEXT = 0x00C5,
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_LINEFROMCHAR = 0x00C9,
    EM_SETTABSTOPS = 0x00CB,
    EM_GETFIRSTVISIBLELINE = 0x00CE,
    EM_SETREADONLY = 0x00CF,
    EM_CHARFROMPOS = 0x00D7;
// EN_UPDATE comes before the changed text is drawn, EN_CHANGE after it.
constexpr UINT EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_UPDATE = 0x0400;

// List boxes

constexpr UINT LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETSEL = 0x0185,
    LB_SETCURSEL = 0x0186,
    LB_GETSEL = 0x0187,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F,
    LB_GETSELCOUNT = 0x0190,
    LB_GETSELITEMS = 0x0191,
    LB_SETTABSTOPS = 0x0192,
    LB_SETTOPINDEX = 0x0197,
    LB_SETCARETINDEX = 0x019E,
    LB_GETCARETINDEX = 0x019F,
    LB_GETITEMRECT = 0x0198,
    LB_GETITEMDATA = 0x0199,
    LB_SETITEMDATA = 0x019A,
    LB_SETITEMHEIGHT = 0x01A0,
    LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2;
// LB_GETCURSEL also answers this when nothing is selected, so test for it before using the result
// as an index.
constexpr int LB_ERR = -1;
// These numbers overlap with the combo box's: 3 is LBN_SELCANCEL here but CBN_SETFOCUS there. A
// handler must know which kind of control sent the code.
constexpr UINT LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_SELCANCEL = 3,
    LBN_SETFOCUS = 4,
    LBN_KILLFOCUS = 5;

// Combo boxes

constexpr UINT CB_GETEDITSEL = 0x0140,
    CB_LIMITTEXT = 0x0141,
    CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149,
    CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B,
    CB_FINDSTRING = 0x014C,
    CB_SELECTSTRING = 0x014D,
    CB_SETCURSEL = 0x014E,
    CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151,
    CB_FINDSTRINGEXACT = 0x0158,
    CB_GETTOPINDEX = 0x015B,
    CB_SETTOPINDEX = 0x015C,
    CB_SETITEMHEIGHT = 0x0153,
    CB_GETITEMHEIGHT = 0x0154;
// CB_GETCURSEL answers this too when no list item is selected, for instance after the user typed a
// text of their own.
constexpr int CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8;

// Static controls


// Progress bars

constexpr UINT PBM_SETRANGE = 0x0401,
    PBM_SETPOS = 0x0402,
    PBM_DELTAPOS = 0x0403,
    PBM_SETRANGE32 = 0x0406,
    PBM_GETRANGE = 0x0407,
    PBM_GETPOS = 0x0408;

// Track bars and up-down controls

constexpr UINT TBM_GETPOS = 0x0400,
    TBM_GETRANGEMIN = 0x0401,
    TBM_GETRANGEMAX = 0x0402,
    TBM_SETTICFREQ = 0x0414,
    TBM_SETPOS = 0x0405,
    TBM_SETRANGE = 0x0406,
    TBM_SETRANGEMIN = 0x0407,
    TBM_SETRANGEMAX = 0x0408,
    TBM_SETPAGESIZE = 0x0415,
    TBM_GETPAGESIZE = 0x0416,
    TBM_SETLINESIZE = 0x0417,
    TBM_GETLINESIZE = 0x0418;
// Sent in the low word of wParam with WM_HSCROLL or WM_VSCROLL. The high word holds a position
// only for TB_THUMBPOSITION and TB_THUMBTRACK; for the others ask TBM_GETPOS. The values match
// SB_LINEUP to SB_ENDSCROLL.
constexpr UINT TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8;

// Control messages from WM_USER up have a meaning only within their control class: 0x0401 is
// PBM_SETRANGE to a progress bar and TBM_GETRANGEMIN to a track bar. UDM_SETRANGE packs the
// maximum in the low word and the minimum in the high word, while UDM_SETRANGE32 takes the minimum
// in wParam and the maximum in lParam.
constexpr UINT UDM_SETRANGE = 0x0465,
    UDM_GETRANGE = 0x0466,
    UDM_SETPOS = 0x0467,
    UDM_GETPOS = 0x0468,
    UDM_SETBUDDY = 0x0469,
    UDM_GETBUDDY = 0x046A,
    UDM_SETRANGE32 = 0x046F,
    UDM_GETRANGE32 = 0x0470;

// Scroll codes
constexpr UINT SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8;
// The same codes of a horizontal bar.
constexpr UINT SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_LEFT = 6, SB_RIGHT = 7;
// Scroll bar controls: the position and range are the program's to set
// (SBM_SETRANGE wParam minimum, lParam maximum).
constexpr UINT SBM_SETPOS = 0x00E0,
    SBM_GETPOS = 0x00E1,
    SBM_SETRANGE = 0x00E2,
    SBM_GETRANGE = 0x00E3,
    SBM_SETSCROLLINFO = 0x00E9,   // lParam SCROLLINFO*, wParam redraw
    SBM_GETSCROLLINFO = 0x00EA;   // lParam SCROLLINFO*
// SB_HORZ and SB_VERT name a window's own bars; with SB_CTL the handle passed is the scroll bar
// control itself.
constexpr int SB_HORZ = 0,
    SB_VERT = 1,
    SB_CTL = 2;

// Dialog codes (WM_GETDLGCODE)
constexpr UINT DLGC_WANTARROWS = 0x1,
    DLGC_WANTTAB = 0x2,
    DLGC_WANTALLKEYS = 0x4,
    DLGC_HASSETSEL = 0x8,
    DLGC_DEFPUSHBUTTON = 0x10,
    DLGC_UNDEFPUSHBUTTON = 0x20,
    DLGC_RADIOBUTTON = 0x40,
    DLGC_WANTCHARS = 0x80,
    DLGC_STATIC = 0x100,
    DLGC_BUTTON = 0x2000;

// Owner drawing
constexpr UINT ODT_MENU = 1,
    ODT_LISTBOX = 2,
    ODT_COMBOBOX = 3,
    ODT_BUTTON = 4,
    ODT_STATIC = 5;
// What made the drawing necessary, whereas the ODS_ bits give the state to draw.
constexpr UINT ODA_DRAWENTIRE = 1,
    ODA_SELECT = 2,
    ODA_FOCUS = 4;
// Bits that can be combined, so test them with & and not with ==.
constexpr UINT ODS_SELECTED = 0x1,
    ODS_GRAYED = 0x2,
    ODS_DISABLED = 0x4,
    ODS_CHECKED = 0x8,
    ODS_FOCUS = 0x10,
    ODS_DEFAULT = 0x20,
    ODS_COMBOBOXEDIT = 0x1000;  // the closed box's own item

// Show and position
constexpr int SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOW = 5,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_MINIMIZE = 6,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4;
// The SWP_NO... flags switch parts of the call off: without them it moves, resizes and reorders
// the window. 0x1 | 0x2 | 0x4 = 0x7 leaves all three as they were.
constexpr UINT SWP_NOSIZE = 0x1,
    SWP_NOMOVE = 0x2,
    SWP_NOZORDER = 0x4,
    SWP_NOREDRAW = 0x8,
    SWP_NOACTIVATE = 0x10,
    SWP_SHOWWINDOW = 0x40,
    SWP_HIDEWINDOW = 0x80;
// To walk a window's children, start with GW_CHILD, the topmost one, and go on with GW_HWNDNEXT
// until it gives null.
constexpr UINT GW_HWNDFIRST = 0,
    GW_HWNDLAST = 1,
    GW_HWNDNEXT = 2,
    GW_HWNDPREV = 3,
    GW_OWNER = 4,
    GW_CHILD = 5;
// Negative, because offsets from 0 up address the window's own extra bytes. The GWLP_ entries need
// the pointer-sized calls where a pointer is wider than a LONG.
constexpr int GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWLP_WNDPROC = -4,
    GWLP_ID = -12,
    GWLP_USERDATA = -21;
// RDW_ERASE works only together with RDW_INVALIDATE. RDW_UPDATENOW paints before the call returns.
constexpr UINT RDW_INVALIDATE = 0x1,
    RDW_ERASE = 0x4,
    RDW_UPDATENOW = 0x100,
    RDW_ALLCHILDREN = 0x80;

// A window's own scroll bars (SetScrollInfo, GetScrollInfo): the range
// nMin..nMax, the page and the position, which runs from nMin to
// nMax - max(nPage - 1, 0).
struct SCROLLINFO {
  // Set to sizeof(SCROLLINFO) before either call.
  UINT cbSize;
  // SIF_ bits choosing which fields are read or filled in; the others are left alone.
  UINT fMask;
  int nMin;
  // Inclusive: 100 lines are 0..99, and with a page of 10 the last position is 99 - 9 = 90.
  int nMax;
  // Unsigned, so cast it before subtracting it from a signed position or maximum.
  UINT nPage;
  int nPos;
  // The position while the thumb is dragged, in full 32 bits where the scroll message carries only
  // 16. Setting ignores it.
  int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
// SIF_ALL is 0x1 | 0x2 | 0x4 | 0x10 = 0x17. It leaves out SIF_DISABLENOSCROLL, which names no
// field but asks for an unneeded bar to be disabled instead of hidden.
constexpr UINT SIF_RANGE = 0x1,
    SIF_PAGE = 0x2,
    SIF_POS = 0x4,
    SIF_DISABLENOSCROLL = 0x8,
    SIF_TRACKPOS = 0x10,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Standard command and dialog ids



// Message boxes
constexpr UINT MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
    MB_APPLMODAL = 0x0,
    MB_TASKMODAL = 0x2000,
    MB_SETFOREGROUND = 0x10000;

// The DWORD step keeps a set top bit from being sign-extended into a 64-bit result: high word
// 0x8000 gives 0x80000000, not 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short keeps the sign of coordinates left of or above the origin: 0xFFF6 becomes -10,
// not 65526.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

struct MSG {
  struct HWND__* hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  // The cursor in screen coordinates when the message was posted.
  POINT pt;
};
typedef MSG* LPMSG;
