// Ids shared by the test script and the test's C++ code.
#pragma once

#define IDS_HELLO 100
#define IDS_ESCAPES 101
#define IDS_LATIN 102
#define IDS_LONG 103
#define IDS_JOINED 104
#define IDS_EXPR (IDS_HELLO + 10 * 2)

#define IDR_MAIN 200
#define IDR_MAINEX 201
#define IDR_ACCEL 202
#define IDR_TOOLBAR 203

#define IDD_OPTIONS 300
#define IDD_OLD 301

#define IDB_TOOL 400
#define IDI_APP 401
#define IDC_PEN 402
#define IDR_BLOB 403
#define IDR_TABLE 404
#define IDR_WORDS       405

#define ID_FILE_NEW 0x1001
#define ID_FILE_OPEN 0x1002
#define ID_FILE_RECENT 0x1003
#define ID_EDIT_UNDO 0x1010
#define ID_VIEW_GRID 0x1020
#define ID_HELP_ABOUT 0x1030
#define ID_POPUP_TOOLS 0x1040

#define IDC_NAME 1000
#define IDC_COUNT 1001
#define IDC_COUNT_SPIN 1002
#define IDC_LOOP 1003
#define IDC_MODE_A 1004
#define IDC_MODE_B 1005
#define IDC_LIST 1006
#define IDC_KIND 1007
#define IDC_SCROLL 1008
#define IDC_LEVEL 1009
#define IDC_TRACKS 1010
#define IDC_GROUP 1011
#define IDC_MANUAL 1012
#define IDC_TRI 1013

#include <string>              // C++ headers are passed over
#include "win32/Win32Types.h"  // read for its #defines only

// C++ may define more than scripts read; a script only fails on what it uses.
#define DEFAULT_TEMPO 100.0
#define TEMPO_OF(x) ((x) * 100)
#define KEY_SEPARATOR '^'
#define KEY_QUOTE '\''
