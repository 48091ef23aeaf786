// Resource ids of the two-band equaliser's library.
#pragma once

// The band types, in type order (1 high-pass ... 4 band-stop).
#define IDS_TYPE_FIRST 1
#define IDS_MENU 5
#define IDS_PAGE_TITLE 6
#define IDS_HELP_FILE 7

#define IDD_TWINBAND_PAGE 129

// Band 1; band 2's controls are these + 10.
#define IDC_F1_LABEL 1001
#define IDC_F1_EDIT 1002
#define IDC_F2_LABEL 1003
#define IDC_F2_EDIT 1004
#define IDC_GAIN_LABEL 1005
#define IDC_GAIN_EDIT 1006
#define IDC_CUT_LABEL 1007
#define IDC_CUT_EDIT 1008
#define IDC_ENABLE 1009
#define IDC_TYPE 1010
#define IDC_BAND_STEP 10
