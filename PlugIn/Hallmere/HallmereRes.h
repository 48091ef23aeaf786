// Resource ids of the Hallmere library.
#pragma once

#define IDS_PAGE_TITLE 3
// The preset names, 0 to 7.
#define IDS_PRESET_FIRST 4
// Ids 4 to 11 belong to the eight preset names, reached as IDS_PRESET_FIRST plus the index, so no
// other string may use them.
#define IDS_NAME 13
#define IDS_MENU 17
#define IDS_HELP_FILE 21

// The controls' labels.
#define IDS_DRY 23
#define IDS_WET 25
#define IDS_LINK 26
#define IDS_DECAY 27
#define IDS_SPARSE 28
#define IDS_DENSE 29
#define IDS_NONE 30
#define IDS_HIGHPASS 31
#define IDS_LOWPASS 32
#define IDS_HIGHPASS_ON 33
#define IDS_LOWPASS_ON 34
#define IDS_BYPASS 35

#define IDD_HALLMERE_PAGE 129
#define IDB_PANEL 130

// The template's placeholders: where each group of controls goes.
#define IDC_PH_DRY 1018
// These ids don't follow the knob or lamp order; the page's layout tables pair each placeholder
// with its control by name.
#define IDC_PH_WET 1019
#define IDC_PH_DECAY 1020
#define IDC_PH_SPARSE 1021
#define IDC_PH_LINK 1022
#define IDC_PH_DENSE 1023
#define IDC_PH_NONE 1024
#define IDC_PH_LOWPASS 1025
#define IDC_PH_HIGHPASS 1026
#define IDC_PH_LOWPASS_ON 1027
#define IDC_PH_HIGHPASS_ON 1028
#define IDC_PH_BYPASS 1029
#define IDC_PANEL 1031

// The controls the page makes.
#define IDC_SPARSE 2010
// 2010 to 2016 must stay consecutive and in the page's lamp order, since it subtracts IDC_SPARSE
// to get the index.
#define IDC_DENSE 2011
#define IDC_NONE 2012
#define IDC_HIGHPASS_ON 2013
#define IDC_LOWPASS_ON 2014
#define IDC_LINK 2015
#define IDC_BYPASS 2016
// Likewise for 2017 to 2021 and the knobs: 2019 - 2017 = 2, the decay knob.
#define IDC_DRY 2017
#define IDC_WET 2018
#define IDC_DECAY 2019
#define IDC_HIGHPASS 2020
#define IDC_LOWPASS 2021
#define IDC_DRY_LABEL 2022
#define IDC_WET_LABEL 2023
#define IDC_LINK_LABEL 2024
#define IDC_DECAY_LABEL 2025
#define IDC_SPARSE_LABEL 2026
#define IDC_DENSE_LABEL 2027
#define IDC_NONE_LABEL 2028
#define IDC_HIGHPASS_LABEL 2029
#define IDC_HIGHPASS_ON_LABEL 2030
#define IDC_LOWPASS_LABEL 2031
#define IDC_LOWPASS_ON_LABEL 2032
#define IDC_BYPASS_LABEL 2033
// The edit ids skip 2036, so the page finds the knob by searching its table, not by subtraction.
#define IDC_DRY_EDIT 2034
#define IDC_WET_EDIT 2035
#define IDC_DECAY_EDIT 2037
#define IDC_HIGHPASS_EDIT 2038
#define IDC_LOWPASS_EDIT 2039
