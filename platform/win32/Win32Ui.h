// Numeric constants shared by resource scripts and the user-interface layer:
// window, dialog and control styles, menu and accelerator flags, virtual-key
// codes, dialog result ids and the class names of the common controls.
//
// The resource compiler reads this header before every script, so a script
// names these constants exactly as C++ code does. Keep it to plain
// "#define NAME value" lines (numbers, simple | expressions of names defined
// above, or string literals): the compiler's preprocessor reads nothing else.
// Unsigned literals keep style arithmetic in 32 bits on a 64-bit build.
#pragma once

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// Two bits, WS_BORDER | WS_DLGFRAME. Test for a caption with (style & WS_CAPTION) == WS_CAPTION,
// since a nonzero result alone is also true of a window that has just a border.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
// This bit and the next are the same as WS_GROUP and WS_TABSTOP. The window's role decides the
// meaning: group and tab stop on a control in a dialog, minimize and maximize boxes on a window
// with a caption.
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing because it is zero, so an overlapped window is
// recognised by having neither WS_POPUP nor WS_CHILD.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
// Comes to 0x80880000. It holds WS_BORDER but not WS_DLGFRAME, so WS_CAPTION has to be added for a
// title bar.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

// Extended window styles.
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_NOPARENTNOTIFY 0x00000004u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_ACCEPTFILES 0x00000010u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_MDICHILD 0x00000040u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_CONTEXTHELP 0x00000400u
// Zero names the default, so it can't be found with a bit test; left alignment means that
// WS_EX_RIGHT is clear.
#define WS_EX_LEFT 0x00000000u
#define WS_EX_RIGHT 0x00001000u
#define WS_EX_RTLREADING 0x00002000u
#define WS_EX_LEFTSCROLLBAR 0x00004000u
#define WS_EX_CONTROLPARENT 0x00010000u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_EX_APPWINDOW 0x00040000u
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
// Comes to 0x188, that is 0x100 | 0x80 | 0x08.
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Dialog styles.
#define DS_ABSALIGN 0x0001u
#define DS_SYSMODAL 0x0002u
#define DS_3DLOOK 0x0004u
#define DS_FIXEDSYS 0x0008u
#define DS_NOFAILCREATE 0x0010u
#define DS_LOCALEDIT 0x0020u
// In a dialog template this bit also governs the layout: font data follows the title only when it
// is set, so a writer and a reader of templates must both honour it.
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_NOIDLEMSG 0x0100u
#define DS_SETFOREGROUND 0x0200u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u
#define DS_CENTERMOUSE 0x1000u
#define DS_CONTEXTHELP 0x2000u
// Comes to 0x48. Because it includes DS_SETFONT, a template with this style carries font data too;
// test for both bits to tell it from plain DS_SETFONT.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Button styles; the low four bits are the kind (BS_TYPEMASK).
#define BS_PUSHBUTTON 0x0000u
// The kinds are consecutive numbers, not flags. Mask with BS_TYPEMASK and compare for equality:
// BS_AUTOCHECKBOX is 3, so a bit test for BS_DEFPUSHBUTTON (1) or BS_CHECKBOX (2) would match it
// wrongly.
#define BS_DEFPUSHBUTTON 0x0001u
#define BS_CHECKBOX 0x0002u
#define BS_AUTOCHECKBOX 0x0003u
#define BS_RADIOBUTTON 0x0004u
#define BS_3STATE 0x0005u
#define BS_AUTO3STATE 0x0006u
#define BS_GROUPBOX 0x0007u
#define BS_USERBUTTON 0x0008u
#define BS_AUTORADIOBUTTON 0x0009u
#define BS_PUSHBOX 0x000Au
#define BS_OWNERDRAW 0x000Bu
#define BS_TYPEMASK 0x000Fu
#define BS_LEFTTEXT 0x0020u
#define BS_RIGHTBUTTON BS_LEFTTEXT
#define BS_TEXT 0x0000u
#define BS_ICON 0x0040u
#define BS_BITMAP 0x0080u
#define BS_LEFT 0x0100u
#define BS_RIGHT 0x0200u
// Centre is both sides at once, 0x0100 | 0x0200, and BS_VCENTER is likewise BS_TOP | BS_BOTTOM.
// Compare the two-bit field as a whole, or a centred button also passes as left aligned.
#define BS_CENTER 0x0300u
#define BS_TOP 0x0400u
#define BS_BOTTOM 0x0800u
#define BS_VCENTER 0x0C00u
#define BS_PUSHLIKE 0x1000u
#define BS_MULTILINE 0x2000u
#define BS_NOTIFY 0x4000u
#define BS_FLAT 0x8000u

// Edit styles.
#define ES_LEFT 0x0000u
// Alignment is a value in the low two bits, with ES_LEFT as zero. To change it, clear both bits
// first: adding ES_RIGHT to ES_CENTER gives 3, which is none of the three.
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NOHIDESEL 0x0100u
#define ES_OEMCONVERT 0x0400u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u

// Static styles; the low five bits are the kind (SS_TYPEMASK).
#define SS_LEFT 0x0000u
#define SS_CENTER 0x0001u
#define SS_RIGHT 0x0002u
#define SS_ICON 0x0003u
#define SS_BLACKRECT 0x0004u
#define SS_GRAYRECT 0x0005u
#define SS_WHITERECT 0x0006u
#define SS_BLACKFRAME 0x0007u
#define SS_GRAYFRAME 0x0008u
#define SS_WHITEFRAME 0x0009u
#define SS_USERITEM 0x000Au
#define SS_SIMPLE 0x000Bu
#define SS_LEFTNOWORDWRAP 0x000Cu
#define SS_OWNERDRAW 0x000Du
#define SS_BITMAP 0x000Eu
#define SS_ENHMETAFILE 0x000Fu
// From here the kind needs the fifth bit, which is why SS_TYPEMASK is 0x1F and not 0x0F. A
// four-bit mask would turn SS_ETCHEDHORZ (0x10) into SS_LEFT (0).
#define SS_ETCHEDHORZ 0x0010u
#define SS_ETCHEDVERT 0x0011u
#define SS_ETCHEDFRAME 0x0012u
#define SS_TYPEMASK 0x001Fu
#define SS_NOPREFIX 0x0080u
#define SS_NOTIFY 0x0100u
#define SS_CENTERIMAGE 0x0200u
#define SS_RIGHTJUST 0x0400u
#define SS_REALSIZEIMAGE 0x0800u
#define SS_SUNKEN 0x1000u
#define SS_ENDELLIPSIS 0x4000u
#define SS_PATHELLIPSIS 0x8000u
// The ellipsis styles form a two-bit field in which this value is SS_ENDELLIPSIS |
// SS_PATHELLIPSIS. Mask with 0xC000 and compare, rather than testing one bit.
#define SS_WORDELLIPSIS 0xC000u

// List box styles.
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_NOREDRAW 0x0004u
#define LBS_MULTIPLESEL 0x0008u
#define LBS_OWNERDRAWFIXED 0x0010u
#define LBS_OWNERDRAWVARIABLE 0x0020u
#define LBS_HASSTRINGS 0x0040u
#define LBS_USETABSTOPS 0x0080u
#define LBS_NOINTEGRALHEIGHT 0x0100u
#define LBS_MULTICOLUMN 0x0200u
#define LBS_WANTKEYBOARDINPUT 0x0400u
#define LBS_EXTENDEDSEL 0x0800u
#define LBS_DISABLENOSCROLL 0x1000u
#define LBS_NODATA 0x2000u
#define LBS_NOSEL 0x4000u
// Mixes list box bits with window styles from the top half of the word and comes to 0x00A00003.
// Clearing it from a style therefore removes the border and the scroll bar as well.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// Combo box styles; the low two bits are the kind.
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
// Equal to CBS_SIMPLE | CBS_DROPDOWN, so the kind must be compared after masking with 3. Zero is
// not one of the kinds named here.
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_OWNERDRAWVARIABLE 0x0020u
#define CBS_AUTOHSCROLL 0x0040u
#define CBS_OEMCONVERT 0x0080u
#define CBS_SORT 0x0100u
#define CBS_HASSTRINGS 0x0200u
#define CBS_NOINTEGRALHEIGHT 0x0400u
#define CBS_DISABLENOSCROLL 0x0800u
#define CBS_UPPERCASE 0x2000u
#define CBS_LOWERCASE 0x4000u

// Scroll bar styles.
#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u
#define SBS_TOPALIGN 0x0002u
// Shares its value with SBS_TOPALIGN, as SBS_RIGHTALIGN does with SBS_BOTTOMALIGN. SBS_VERT tells
// which edge is meant: 0x0003 is a vertical bar aligned left, 0x0002 a horizontal one aligned to
// the top.
#define SBS_LEFTALIGN 0x0002u
#define SBS_BOTTOMALIGN 0x0004u
#define SBS_RIGHTALIGN 0x0004u
#define SBS_SIZEBOX 0x0008u
#define SBS_SIZEGRIP 0x0010u

// Track bar (slider) styles.
#define TBS_HORZ 0x0000u
#define TBS_AUTOTICKS 0x0001u
#define TBS_VERT 0x0002u
#define PBS_VERTICAL 0x0004u
#define TBS_TOP 0x0004u
#define TBS_BOTTOM 0x0000u
// As with scroll bars, the side depends on the direction: 0x0004 is TBS_TOP on a horizontal bar
// and TBS_LEFT once TBS_VERT is set. The opposite sides are zero, hence the default.
#define TBS_LEFT 0x0004u
#define TBS_RIGHT 0x0000u
#define TBS_BOTH 0x0008u
#define TBS_NOTICKS 0x0010u
#define TBS_ENABLESELRANGE 0x0020u
#define TBS_FIXEDLENGTH 0x0040u
#define TBS_NOTHUMB 0x0080u
#define TBS_TOOLTIPS 0x0100u

// Up-down (spin) styles.
#define UDS_WRAP 0x0001u
#define UDS_SETBUDDYINT 0x0002u
// Unlike the track bar's sides, right and left have a bit each, so a style with neither is a
// distinct case.
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_ALIGNLEFT 0x0008u
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ARROWKEYS 0x0020u
#define UDS_HORZ 0x0040u
#define UDS_NOTHOUSANDS 0x0080u
#define UDS_HOTTRACK 0x0100u

// List view styles; the low two bits are the view (LVS_TYPEMASK).
#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
#define LVS_SMALLICON 0x0002u
// Equal to LVS_REPORT | LVS_SMALLICON, so a bit test for either would also match a list view in
// this mode. Mask with LVS_TYPEMASK first.
#define LVS_LIST 0x0003u
#define LVS_TYPEMASK 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_SORTASCENDING 0x0010u
#define LVS_SORTDESCENDING 0x0020u
#define LVS_SHAREIMAGELISTS 0x0040u
#define LVS_NOLABELWRAP 0x0080u
#define LVS_AUTOARRANGE 0x0100u
#define LVS_EDITLABELS 0x0200u
#define LVS_OWNERDRAWFIXED 0x0400u
#define LVS_ALIGNTOP 0x0000u
#define LVS_ALIGNLEFT 0x0800u
#define LVS_OWNERDATA 0x1000u
#define LVS_NOSCROLL 0x2000u
#define LVS_NOCOLUMNHEADER 0x4000u
#define LVS_NOSORTHEADER 0x8000u

// Tree view styles.
#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_EDITLABELS 0x0008u
#define TVS_DISABLEDRAGDROP 0x0010u
#define TVS_SHOWSELALWAYS 0x0020u

// Progress bar styles.
#define PBS_SMOOTH 0x0001u
// A macro may be defined twice only with the same replacement. This name also stands among the
// track bar styles, so the two values have to change together.
#define PBS_VERTICAL 0x0004u

// Class names of the predefined and common controls.
#define WC_BUTTON "Button"
#define WC_EDIT "Edit"
#define WC_STATIC "Static"
#define WC_LISTBOX "ListBox"
#define WC_COMBOBOX "ComboBox"
#define WC_SCROLLBAR "ScrollBar"
// The common controls have class names unlike their macro names. These strings are what a dialog
// template stores to pick a control, so their spelling is part of the data format and can't be
// tidied.
#define TRACKBAR_CLASS "msctls_trackbar32"
#define UPDOWN_CLASS "msctls_updown32"
#define PROGRESS_CLASS "msctls_progress32"
#define HOTKEY_CLASS "msctls_hotkey32"
#define STATUSCLASSNAME "msctls_statusbar32"
#define TOOLBARCLASSNAME "ToolbarWindow32"
#define WC_LISTVIEW "SysListView32"
#define WC_TREEVIEW "SysTreeView32"
#define WC_TABCONTROL "SysTabControl32"
#define WC_HEADER "SysHeader32"
#define ANIMATE_CLASS "SysAnimate32"

// Menu item flags. A MENU item's options and a MENUEX item's type and state
// share these bits, so one field describes either.
#define MF_STRING 0x0000u
// The zero flags name the absence of another bit: enabled means neither MF_GRAYED nor MF_DISABLED,
// and MF_BYCOMMAND means no MF_BYPOSITION. Adding one to a set of flags changes nothing; the
// opposite bit has to be cleared.
#define MF_ENABLED 0x0000u
#define MF_UNCHECKED 0x0000u
#define MF_BYCOMMAND 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_BITMAP 0x0004u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MF_MENUBARBREAK 0x0020u
#define MF_MENUBREAK 0x0040u
#define MF_HILITE 0x0080u
#define MF_UNHILITE 0x0000u
#define MF_OWNERDRAW 0x0100u
#define MF_USECHECKBITMAPS 0x0200u
#define MF_BYPOSITION 0x0400u
#define MF_SEPARATOR 0x0800u
#define MF_DEFAULT 0x1000u
#define MF_HELP 0x4000u
// Same bit as MF_HELP, so the two can't be told apart once stored.
#define MF_RIGHTJUSTIFY 0x4000u
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
// Same bit as MF_USECHECKBITMAPS. Which of the two it means depends on whether the value is read
// as an item type or as the older menu flags.
#define MFT_RADIOCHECK 0x0200u
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x2000u
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
// Covers MF_GRAYED | MF_DISABLED, and MFS_DISABLED is the same value. An item with MF_DISABLED
// alone (2) still gives nonzero against this mask, so compare with 3 where the difference matters.
#define MFS_GRAYED 0x0003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

// Accelerator flags (ACCEL::fVirt).
#define FVIRTKEY 0x01
// These flags combine in one byte: Ctrl+Shift with a virtual key is FVIRTKEY | FSHIFT | FCONTROL,
// or 0x0D. Without FVIRTKEY the accelerator's key is a character code, not one of the VK_ values
// below.
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// Dialog results and standard control ids.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
// Shared by controls that nobody looks up, so it need not be unique in a dialog. In a 16-bit id
// field it becomes 0xFFFF, which no longer equals the int -1. The parentheses keep the minus sign
// with the number inside larger expressions.
#define IDC_STATIC (-1)

// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key; VK_PRIOR and VK_NEXT below are Page Up and Page Down, and VK_SNAPSHOT is Print
// Screen.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
// Key codes are not characters, even where the numbers meet: 0x2D is '-' in ASCII but Insert here,
// and 0x2E is '.' but Delete.
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
// Equals ASCII 'a' (0x61), so a letter must be made upper case before it serves as a key code;
// otherwise 'a' reads as numpad 1. The ten digits are consecutive, so digit d is VK_NUMPAD0 + d.
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
// The function keys run without a gap, so key n is VK_F1 + n - 1: for F10, 0x70 + 9 = 0x79.
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Codes for one side of a modifier, left then right. They differ from VK_SHIFT, VK_CONTROL and
// VK_MENU, so a comparison with the general code doesn't match them.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The numbered OEM keys carry characters that vary with the keyboard layout, while plus, comma,
// minus and period keep theirs.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
// The numbering continues but the codes jump from 0xC0 to 0xDB, so these can't be computed from
// VK_OEM_1.
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
