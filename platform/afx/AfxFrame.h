// Messages, styles and ids of frames, menus, control bars and file drops,
// with the platform's and the class library's numbers.
#pragma once

#include <string>
#include <vector>

#include "AfxGdi.h"
#include "AfxMsg.h"

constexpr UINT WM_ACTIVATEAPP = 0x001C,
    WM_MOUSEACTIVATE = 0x0021,
    WM_GETMINMAXINFO = 0x0024,
    WM_NCCREATE = 0x0081,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F,
    WM_MENUCHAR = 0x0120,
    WM_ENTERIDLE = 0x0121,
    WM_PARENTNOTIFY = 0x0210,
    WM_MDICREATE = 0x0220,
    WM_MDIDESTROY = 0x0221,
    WM_MDIACTIVATE = 0x0222,
    WM_MDIRESTORE = 0x0223,
    WM_MDINEXT = 0x0224,
    WM_MDIMAXIMIZE = 0x0225,
    WM_MDITILE = 0x0226,
    WM_MDICASCADE = 0x0227,
    WM_MDIICONARRANGE = 0x0228,
    WM_MDIGETACTIVE = 0x0229,
    WM_MDISETMENU = 0x0230,
    WM_DROPFILES = 0x0233,
    WM_SETMESSAGESTRING = 0x0362,
    WM_SIZEPARENT = 0x0361,
    WM_COMMANDHELP = 0x0365,   // lParam: the help context; TRUE when handled
    WM_RECALCPARENT = 0x0368;

// A dialog's help context: this base plus its template id.
constexpr DWORD HID_BASE_RESOURCE = 0x20000;

// WM_MOUSEACTIVATE answers and the hit-test codes it carries.
constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
constexpr int HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3, HTHSCROLL = 6, HTVSCROLL = 7, HTBORDER = 18,
              HTCLOSE = 20;

// WM_SYSCOMMAND codes.
constexpr UINT SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060,
               SC_RESTORE = 0xF120;
// WM_ENTERIDLE reasons.
constexpr UINT MSGF_DIALOGBOX = 0, MSGF_MENU = 2, MSGF_DDEMGR = 0x8001;

// Frame styles of the class library.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000, FWS_PREFIXTITLE = 0x00040000, FWS_SNAPTOBARS = 0x00080000;

// Control bar styles (the low word is the window's, the high word the bar's).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000,
                CBRS_ALIGN_BOTTOM = 0x8000, CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_LEFT = 0x0100,
                CBRS_BORDER_TOP = 0x0200, CBRS_BORDER_RIGHT = 0x0400, CBRS_BORDER_BOTTOM = 0x0800,
                CBRS_BORDER_ANY = 0x0F00, CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020, CBRS_FLOAT_MULTI = 0x0040,
                CBRS_BORDER_3D = 0x0080, CBRS_HIDE_INPLACE = 0x0008, CBRS_SIZE_DYNAMIC = 0x0004,
                CBRS_SIZE_FIXED = 0x0002, CBRS_FLOATING = 0x0001, CBRS_GRIPPER = 0x00400000,
                CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
                CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT, CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, CBRS_ALL = 0x0040FFFF;
constexpr DWORD TBSTYLE_FLAT = 0x0800, TBSTYLE_TOOLTIPS = 0x0100;
// A bar's extended style: its drop-down buttons show an arrow part of their own.
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x0001;
// A drop-down button (button style): pressing it, or its arrow part with
// TBSTYLE_EX_DRAWDDARROWS, asks the owner (WM_NOTIFY, TBN_DROPDOWN) to drop
// its menu instead of sending the command.
constexpr UINT TBSTYLE_DROPDOWN = 0x0008;
constexpr UINT TBN_DROPDOWN = (UINT)(0u - 700u - 10u);
constexpr LRESULT TBDDRET_DEFAULT = 0;
// What TBN_DROPDOWN carries: the button's command and its place in the bar.
struct NMTOOLBAR {
  NMHDR hdr;
  int iItem;
  RECT rcButton;
};
// Tool bar button styles.
constexpr UINT TBBS_BUTTON = 0x00, TBBS_SEPARATOR = 0x01, TBBS_CHECKBOX = 0x02, TBBS_GROUP = 0x04,
               TBBS_CHECKED = 0x0100, TBBS_PRESSED = 0x0200, TBBS_DISABLED = 0x0400, TBBS_INDETERMINATE = 0x0800,
               TBBS_HIDDEN = 0x1000, TBBS_WRAPPED = 0x2000;

// Window ids of the class library.
constexpr UINT AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801, AFX_IDW_PREVIEW_BAR = 0xE802,
               AFX_IDW_RESIZE_BAR = 0xE803, AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C,
               AFX_IDW_DOCKBAR_RIGHT = 0xE81D, AFX_IDW_DOCKBAR_BOTTOM = 0xE81E, AFX_IDW_DOCKBAR_FLOAT = 0xE81F,
               AFX_IDW_PANE_FIRST = 0xE900, AFX_IDW_PANE_LAST = 0xE9FF, AFX_IDM_FIRST_MDICHILD = 0xFF00;
// Standard command ids.
constexpr UINT ID_SEPARATOR = 0, ID_APP_EXIT = 57665, ID_APP_ABOUT = 57664, ID_FILE_NEW = 57600,
               ID_FILE_OPEN = 57601, ID_FILE_CLOSE = 57602, ID_FILE_SAVE = 57603, ID_FILE_PRINT_SETUP = 57606,
               ID_FILE_PRINT = 57607, ID_FILE_PRINT_DIRECT = 57608, ID_FILE_PRINT_PREVIEW = 57609,
               ID_FILE_MRU_FILE1 = 57616, ID_WINDOW_NEW = 57648, ID_WINDOW_ARRANGE = 57649,
               ID_WINDOW_CASCADE = 57650, ID_WINDOW_TILE_HORZ = 57651, ID_WINDOW_TILE_VERT = 57652,
               ID_HELP_INDEX = 57667, ID_HELP_FINDER = 57668, ID_HELP = 57670, ID_DEFAULT_HELP = 57671,
               ID_CONTEXT_HELP = 57669, AFX_IDS_IDLEMESSAGE = 57345, ID_INDICATOR_CAPS = 59137,
               ID_INDICATOR_NUM = 59138, ID_INDICATOR_SCRL = 59139;

// The platform's window placement record: 44 bytes, as it is stored.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "a stored placement is 44 bytes");
constexpr UINT WPF_SETMINPOSITION = 0x1, WPF_RESTORETOMAXIMIZED = 0x2;
constexpr int SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOWMINNOACTIVE = 7;
BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* wp);
BOOL IsIconic(HWND h);
BOOL IsZoomed(HWND h);

// A top-level window's limits, as WM_GETMINMAXINFO fills them (pixels).
struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};
// Asks the top-level window for its limits (WM_GETMINMAXINFO, lParam the
// record filled with the screen's size and no smallest size) and keeps the
// window between its smallest and largest tracking sizes from then on.
void AfxApplyMinMaxInfo(HWND h);

// Dropped files: the handle of one drop, read by DragQueryFile and freed by DragFinish.
typedef struct HDROP__* HDROP;
// index 0xFFFFFFFF gives the count; otherwise the length of the path (copied
// when a buffer is given, cut to its size with a zero).
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The point of the drop in the client area of the window it was made on.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);
void DragAcceptFiles(HWND h, BOOL accept);
// A drop of the given paths (the layer's widgets and tests make them).
HDROP AfxMakeDrop(const std::vector<std::string>& paths, POINT pt = POINT{0, 0});
