// Resource ids of the Beatwright library.
#pragma once

// Strings.
#define IDS_PLUGIN_NAME 1
#define IDS_PAGE_NAME 2
#define IDS_PAGE_TITLE 3
#define IDS_TIP_SETTINGS 4
#define IDS_TIP_CLEAR 5
#define IDS_TIP_UP 6
#define IDS_TIP_DOWN 7
#define IDS_TIP_REMOVE 8
#define IDS_TIP_ADD 9
#define IDS_TIP_LOAD 10
#define IDS_TIP_SAVE 11
#define IDS_EMPTY_SONG 100

// The editor page and the settings dialog.
#define IDD_THUMPWELL_PAGE 1000
#define IDD_THUMPWELL_SETTINGS 106

// Controls of the page.
#define IDC_PATTERN_LABEL 1030
#define IDC_SETTINGS 1031
#define IDC_UP 1039
#define IDC_DOWN 1040
#define IDC_STYLE_LIST 1041
#define IDC_ADD 1042
#define IDC_REMOVE 1043
#define IDC_PATTERN_LIST 1044
#define IDC_SONG_LIST 1045
#define IDC_CLEAR 1046
#define IDC_SONG_LABEL 1047
#define IDC_STYLE_LABEL 1048
#define IDC_LOAD 1049
#define IDC_SAVE 1050

// Controls of the settings dialog.
#define IDC_FOLDER_EDIT 1032
#define IDC_FOLDER_BROWSE 1033
#define IDC_SETTINGS_HELP 1034
#define IDC_DRUM_MAP 1037
#define IDC_PORT_COMBO 1049
#define IDC_CHANNEL_COMBO 150

// Bitmaps.
#define IDB_UP 1005
#define IDB_DOWN 1006
#define IDB_ADD 1007
#define IDB_REMOVE 1010
#define IDB_SETTINGS 1011
#define IDB_CLEAR 1012
#define IDB_BACKGROUND 1013
#define IDB_BACKGROUND_LOW 1014
#define IDB_LOAD 1015
#define IDB_SAVE 1016

// Help of the settings dialog.
#define HIDD_THUMPWELL_SETTINGS 0x2006A
