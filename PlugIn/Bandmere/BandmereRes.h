// Resource ids of the Bandmere library.
#pragma once

#define IDS_NAME 1
#define IDS_MENU 4
#define IDS_PAGE_TITLE 7
#define IDS_HELP_FILE 8
// The preset names, 0 to 3.
#define IDS_PRESET_FIRST 11

// The controls' labels.
#define IDS_FREQ 17
#define IDS_GAIN 18
#define IDS_Q 19
#define IDS_DATA_HEADING 20
#define IDS_KIND_HEADING 21
#define IDS_LOW_SHELF 22
#define IDS_HIGH_SHELF 23
#define IDS_PEAK 24
#define IDS_SELECTOR 25
#define IDS_BYPASS 26
#define IDS_SELECTOR_KEY 28

#define IDD_BANDMERE_PAGE 129
#define IDB_PANEL 131

// The template's frames and placeholders (some share their ids with
// controls the page makes; the page goes by the template's own).
#define IDC_PH_GRAPH 1021
#define IDC_FRAME_GRAPH 1022
#define IDC_PH_KIND_HEADING 1023
#define IDC_PH_DATA_HEADING 1024
#define IDC_PH_GAIN 1028
#define IDC_PH_LOW_SHELF 1029
#define IDC_PH_PEAK 1030
#define IDC_PH_HIGH_SHELF 1031
#define IDC_PH_FREQ 1032
#define IDC_PH_Q 1034
#define IDC_PH_BYPASS 1035
#define IDC_PH_SELECTOR 1052
#define IDC_PANEL 1017

// The controls the page makes.
#define IDC_HIGH_SHELF_LABEL 1020
#define IDC_LOW_SHELF_LABEL 1021
#define IDC_PEAK_LABEL 1022
#define IDC_HIGH_SHELF 1023
#define IDC_LOW_SHELF 1024
#define IDC_PEAK 1025
#define IDC_GRAPH 1030
#define IDC_GAIN 1031
#define IDC_GAIN_EDIT 1032
#define IDC_GAIN_LABEL 1033
#define IDC_FREQ 1034
#define IDC_FREQ_EDIT 1035
#define IDC_FREQ_LABEL 1036
#define IDC_Q 1037
#define IDC_Q_EDIT 1038
#define IDC_Q_LABEL 1039
#define IDC_BYPASS_LABEL 1040
#define IDC_BYPASS 1041
#define IDC_SELECTOR_SPIN 1042
#define IDC_SELECTOR_LABEL 1043
#define IDC_SELECTOR 1044
#define IDC_KIND_HEADING 1046
#define IDC_DATA_HEADING 1047
