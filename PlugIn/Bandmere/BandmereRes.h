// Resource ids of the Bandmere library.
#pragma once

#define IDS_NAME 1
#define IDS_MENU 4
#define IDS_PAGE_TITLE 7
#define IDS_HELP_FILE 8
// The preset names, 0 to 3.
#define IDS_PRESET_FIRST 11

#define IDD_BANDMERE_PAGE 129
#define IDC_PLACEHOLDER 1000
