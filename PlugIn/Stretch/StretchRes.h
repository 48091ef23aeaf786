// Resource ids of the Stretch library.
#pragma once

#define IDS_MENU 1
#define IDS_SETTINGS_TITLE 2
#define IDS_ADVANCED_TITLE 3
#define IDS_NAME 4
#define IDS_HELP_FILE 5
// The source-material names, 0 to 13.
#define IDS_MATERIAL_FIRST 100

#define IDD_STRETCH_SETTINGS 129
#define IDD_STRETCH_ADVANCED 130

// Advanced page
#define IDC_BLOCK_RATE 1000
#define IDC_OVERLAP 1001
#define IDC_CROSSFADE 1002
#define IDC_ACCURACY_NORMAL 1003
#define IDC_ACCURACY_HIGH 1004
#define IDC_ALGORITHM_NORMAL 1005
#define IDC_ALGORITHM_FORMANT 1006

// Settings page
#define IDC_TIME_EDIT 1008
#define IDC_PITCH_EDIT 1010
#define IDC_MATERIAL 1011
#define IDC_XY 1012
#define IDC_TIME_SLIDER 1013
#define IDC_PITCH_SLIDER 1014
