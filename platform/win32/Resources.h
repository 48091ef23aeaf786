// Resources compiled into a module.
//
// A module's resource script is compiled at build time (fmrc, the function
// fm_resources in cmake/Fretmora.cmake) into a C++ file of static tables
// that registers itself, when the module loads, with the module (program or
// shared library) that links it; the registration is withdrawn when a
// library unloads. Lookups go by module handle and numeric id, as the system
// does; a null module means the program.
//
// Every text in these tables is in the ANSI code page (Windows-1252), lengths
// in bytes. Tables are read-only and live as long as their module.
#pragma once

#include <vector>

#include "Win32Types.h"
#include "Win32Ui.h"

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)
#endif

constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Kinds of resource, numbered as the platform numbers them.
enum ResKind : UINT {
  RES_CURSOR = 1,
  RES_BITMAP = 2,
  RES_ICON = 3,
  RES_MENU = 4,
  RES_DIALOG = 5,
  RES_STRING = 6,
  RES_ACCELERATOR = 9,
  RES_RCDATA = 10,
  RES_TOOLBAR = 241,
  // This layer's own: a bitmap's picture at twice the resolution, for
  // scaled screens (the file beside the bitmap's, named "<name>@2x.png").
  RES_BITMAP_2X = 0x8002,
};

// One string-table entry. pszText is zero-terminated; nLength excludes the
// terminator (a text may hold a zero byte written as "\0").
struct ResString {
  UINT nId;
  int nLength;
  LPCSTR pszText;
};

// One menu item. nFlags holds MF_* bits for either script form: MENU options
// (GRAYED -> MF_GRAYED, INACTIVE -> MF_DISABLED, CHECKED, MENUBREAK,
// MENUBARBREAK, HELP) and MENUEX type | state (MFT_*, MFS_*); MF_POPUP marks
// a popup, MF_SEPARATOR a separator. pszText keeps '&' before the mnemonic
// and "\t" before the shortcut text; "" for separators.
struct ResMenuItem {
  UINT nId;             // command id; 0 for separators and MENU popups
  UINT nFlags;          // MF_* bits, see above
  DWORD dwHelpId;       // MENUEX popups only, else 0
  LPCSTR pszText;
  const ResMenuItem* pItems;  // a popup's items, else null
  int nItems;
};

struct ResMenu {
  UINT nId;
  BOOL bEx;             // written as MENUEX
  DWORD dwHelpId;       // MENUEX only
  const ResMenuItem* pItems;
  int nItems;
};

// One accelerator as the platform lays it out: fVirt holds FVIRTKEY, FSHIFT,
// FCONTROL, FALT and FNOINVERT; key is a virtual-key code with FVIRTKEY,
// else a character code ("^C" is 3).
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

struct ResAccelTable {
  UINT nId;
  const ACCEL* pAccels;
  int nAccels;
};

// One control of a dialog, in the order the script lists them (which is the
// tab order). Coordinates are dialog units. dwStyle holds the control's
// full style: the defaults of its statement (LTEXT, AUTOCHECKBOX ...) plus
// WS_CHILD | WS_VISIBLE, with what the script adds and removes (NOT).
struct ResDialogItem {
  int nId;              // IDC_STATIC is -1
  LPCSTR pszClass;      // "Button", "Edit", "Static", "ListBox", "ComboBox",
                        // "ScrollBar" or a common control ("msctls_trackbar32")
  LPCSTR pszText;       // the caption; "" when the script gives none or a number
  int nTextId;          // a numeric caption (ICON 101, ...), else 0
  BOOL bTextIsId;       // the caption was a number: see nTextId
  DWORD dwStyle;
  DWORD dwExStyle;
  DWORD dwHelpId;
  short x, y, cx, cy;
};

struct ResDialog {
  UINT nId;
  BOOL bEx;             // written as DIALOGEX
  short x, y, cx, cy;
  DWORD dwStyle;        // STYLE, with WS_CAPTION when CAPTION and DS_SETFONT when FONT
  DWORD dwExStyle;
  DWORD dwHelpId;
  LPCSTR pszCaption;    // "" when none
  LPCSTR pszFontName;   // "" when no FONT
  WORD wPointSize;
  WORD wWeight;
  BYTE bItalic;
  BYTE bCharSet;
  UINT nMenuId;         // MENU statement, else 0
  LPCSTR pszClass;      // CLASS statement, else ""
  const ResDialogItem* pItems;
  int nItems;
};

// A bitmap, icon or cursor: the bytes of a PNG file. Cursors carry their hot
// spot (HOTSPOT x, y after the file name; 0, 0 when not given).
struct ResImage {
  UINT nKind;           // RES_BITMAP, RES_ICON or RES_CURSOR
  UINT nId;
  const BYTE* pData;
  DWORD cbData;
  short xHotSpot, yHotSpot;
};

// A tool bar: button size and the command id of each button, 0 for a separator.
struct ResToolBar {
  UINT nId;
  short cxButton, cyButton;
  const UINT* pIds;
  int nIds;
};

// RCDATA: raw bytes, from a file or listed in the script.
struct ResData {
  UINT nId;
  const BYTE* pData;
  DWORD cbData;
};

// A resource of a type the script names itself ("DICT") rather than one of
// the kinds above: the bytes of one file. Type and name are each a text or a
// number (the text null, the number in nTypeId / nNameId); texts are kept as
// written and matched without case.
struct ResCustom {
  LPCSTR pszType;
  UINT nTypeId;
  LPCSTR pszName;
  UINT nNameId;
  WORD wLanguage;       // the LANGUAGE in force, 0 when none
  const BYTE* pData;
  DWORD cbData;
};

// What one compiled script holds; every array sorted by id (images by kind
// and id; custom resources in script order). nVersion lets the runtime
// refuse tables of another layout.
struct ResModuleTable {
  UINT nVersion;
  LPCSTR pszScript;     // the script's file name, for messages
  const ResString* pStrings; int nStrings;
  const ResMenu* pMenus; int nMenus;
  const ResAccelTable* pAccels; int nAccels;
  const ResDialog* pDialogs; int nDialogs;
  const ResImage* pImages; int nImages;
  const ResToolBar* pToolBars; int nToolBars;
  const ResData* pData; int nData;
  const ResCustom* pCustom; int nCustom;
};
constexpr UINT RES_TABLE_VERSION = 2;

// Registration, called by the compiled tables themselves: the module is the
// one whose image holds the table.
void ResRegisterTable(const ResModuleTable* table);
void ResUnregisterTable(const ResModuleTable* table);
struct ResAutoRegister {
  const ResModuleTable* m_pTable;
  explicit ResAutoRegister(const ResModuleTable* table) : m_pTable(table) { ResRegisterTable(table); }
  ~ResAutoRegister() { ResUnregisterTable(m_pTable); }
  ResAutoRegister(const ResAutoRegister&) = delete;
  ResAutoRegister& operator=(const ResAutoRegister&) = delete;
};

// Lookups in one module (null: the program); null when the module has no
// such resource. Tables of several scripts linked into one module are
// searched in the order they registered.
const ResString* ResFindString(HINSTANCE module, UINT id);
const ResMenu* ResFindMenu(HINSTANCE module, UINT id);
const ResAccelTable* ResFindAccelerators(HINSTANCE module, UINT id);
const ResDialog* ResFindDialog(HINSTANCE module, UINT id);
const ResImage* ResFindImage(HINSTANCE module, UINT kind, UINT id);
const ResToolBar* ResFindToolBar(HINSTANCE module, UINT id);
const ResData* ResFindData(HINSTANCE module, UINT id);

// Resources of named types, as the platform reaches them. Type and name are
// texts or MAKEINTRESOURCE numbers, texts matched without case; the first
// match among the module's tables wins. A found resource is read-only and
// lives as long as its module: LoadResource and LockResource only hand it
// out, FreeResource has nothing to release.
typedef const struct ResCustom* HRSRC;
typedef HANDLE HGLOBAL;
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// Null for a null resource.
HGLOBAL LoadResource(HMODULE module, HRSRC res);
LPVOID LockResource(HGLOBAL data);
// The resource's size in bytes (0 for a null resource).
DWORD SizeofResource(HMODULE module, HRSRC res);
BOOL FreeResource(HGLOBAL data);

// The modules that registered resources, in the order they did.
std::vector<HINSTANCE> ResGetModules();
// The tables one module registered (null: the program), in the order it did:
// for checks that walk every text a module can show.
std::vector<const ResModuleTable*> ResGetTables(HINSTANCE module);

// The kind of control a dialog item is, from its class and style.
enum ResControlKind {
  RESCTL_UNKNOWN, RESCTL_LABEL, RESCTL_ICON, RESCTL_FRAME,   // Static kinds
  RESCTL_EDIT,
  RESCTL_PUSHBUTTON, RESCTL_DEFPUSHBUTTON, RESCTL_CHECKBOX, RESCTL_RADIOBUTTON,
  RESCTL_GROUPBOX, RESCTL_OWNERDRAWBUTTON,
  RESCTL_LISTBOX, RESCTL_COMBOBOX, RESCTL_SCROLLBAR,
  RESCTL_TRACKBAR, RESCTL_UPDOWN, RESCTL_PROGRESS, RESCTL_LISTVIEW, RESCTL_TREEVIEW,
  RESCTL_TABCONTROL, RESCTL_HOTKEY, RESCTL_CUSTOM,
};
ResControlKind ResGetControlKind(const ResDialogItem& item);
// Whether a check box or radio button checks itself when clicked
// (BS_AUTOCHECKBOX, BS_AUTO3STATE, BS_AUTORADIOBUTTON).
BOOL ResIsAutoButton(const ResDialogItem& item);

// The text of a string-table entry, in the platform's shape: copies at most
// size - 1 bytes and a terminating zero, and returns the bytes copied
// (without the zero); 0 when the module has no such string or size < 1 (the
// buffer then holds "" if it has room).
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
// The same text in UTF-16; size counts WCHARs.
int LoadStringW(HINSTANCE module, UINT id, WCHAR* buffer, int size);
