// Resource ids of the Echomere library.
#pragma once

#define IDS_DELAY_NAME 2
#define IDS_CHORUS_NAME 3
#define IDS_FLANGER_NAME 4
#define IDS_PAGE_TITLE 11
#define IDS_HELP_FILE 13
#define IDS_DEFAULT_PRESET 1100

#define IDD_ECHOMERE_PAGE 129
#define IDC_PLACEHOLDER 1000
