// Resource ids of the Hallmere library.
#pragma once

#define IDS_PAGE_TITLE 3
// The preset names, 0 to 7.
#define IDS_PRESET_FIRST 4
#define IDS_NAME 13
#define IDS_MENU 17
#define IDS_HELP_FILE 21

#define IDD_HALLMERE_PAGE 129
#define IDC_PLACEHOLDER 1000
