// Resource ids of the delay effects' library.
#pragma once

#define IDS_MENU_ECHO 1
#define IDS_MENU_CHORUS 2
#define IDS_MENU_FLANGER 3
#define IDS_PAGE_TITLE 4

#define IDD_DELAY_PAGE 129

// Each edit's id is its slider's plus one, but the pairs do not follow the page's Param order;
// kControls joins the two.
#define IDC_DELAY_SLIDER 1000
#define IDC_DELAY_EDIT 1001
#define IDC_FB_SLIDER 1002
#define IDC_FB_EDIT 1003
#define IDC_RATE_SLIDER 1004
#define IDC_RATE_EDIT 1005
#define IDC_WET_SLIDER 1006
#define IDC_WET_EDIT 1007
#define IDC_DEPTH_SLIDER 1008
#define IDC_DEPTH_EDIT 1009
#define IDC_DRY_SLIDER 1010
#define IDC_DRY_EDIT 1011
