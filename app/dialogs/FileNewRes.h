// Resource ids of the New Project File dialog and the New Project command.
#pragma once

#define IDD_FILE_NEW 341
#define IDC_FILE_NEW_LIST 1210

#define IDS_NEW_KSL_SCRIPT 16464
#define IDS_NEW_PLAY_LIST 16465
#define IDS_NEW_PANEL 16466
#define IDS_NEW_PANEL_NEEDS_SONG 16467
#define IDS_OPEN_PANEL_NEEDS_SONG 16468
