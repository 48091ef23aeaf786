// Resource ids of the Reverb library.
#pragma once

#define IDS_MENU 2
#define IDS_PAGE_TITLE 3
// The preset names, 0 to 7.
#define IDS_PRESET_FIRST 4
// The eight preset names, IDS_PRESET_FIRST plus the preset index, take 4 to 11, so the next free
// id is 12.
#define IDS_NAME 12
#define IDS_HELP_FILE 13

#define IDD_REVERB_PAGE 129

// The page looks its controls up by these ids in dialog 129.
#define IDC_DECAY_SLIDER 1000
#define IDC_DECAY_EDIT 1001
#define IDC_DRY_SLIDER 1004
#define IDC_DRY_EDIT 1005
#define IDC_WET_SLIDER 1006
#define IDC_WET_EDIT 1007
#define IDC_LPF_EDIT 1008
#define IDC_HPF_EDIT 1009
#define IDC_ECHO_NONE 1011
#define IDC_ECHO_SPARSE 1012
#define IDC_ECHO_DENSE 1013
#define IDC_HPF_CHECK 1014
#define IDC_LPF_CHECK 1015
