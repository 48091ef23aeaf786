// Resource ids of the Tubeforge library.
#pragma once

#define IDS_NAME 1
#define IDS_PAGE_TITLE 2
#define IDS_HELP_FILE 3
#define IDS_PRESET_NONE 4
#define IDS_PRESET_AMERICAN 5
#define IDS_PRESET_BRITISH 9

#define IDD_TUBEFORGE_PAGE 129
#define IDC_PLACEHOLDER 1000
