// Resource ids of Edit > Audio > Detect Pitch: its page and message.
#pragma once

#define IDD_DETECT_PITCH 275
#define IDC_PD_DESTINATION 1021
#define IDC_PD_THRESHOLD 1211
#define IDC_PD_LOW 1325
#define IDC_PD_HIGH 1326
#define IDC_PD_MIN_DURATION 1327
#define IDC_PD_BEND_RANGE 1328
#define IDC_PD_BEND_SPACING 1329

#define IDS_PITCH_NO_COMPONENT 26870
