// Resource ids of the Mixbridge console: its view kind, driver dialog,
// strings and the effects bin's menu.
#pragma once

#define IDI_MIXBRIDGE_CONSOLE 598
#define IDR_MIXBRIDGE_CONSOLE_ACCEL 615
#define IDD_MIXBRIDGE_DRIVER 600
#define IDC_MIXBRIDGE_DRIVER_LIST 1620
#define IDW_MIXBRIDGE_TOOLBAR 59422

#define IDS_MIXBRIDGE_VIEW_TITLE 16833     // "- Mixbridge Console view"
#define IDS_MIXBRIDGE_CHANNEL_METER 17304  // "Channel Meter"
#define IDS_MIXBRIDGE_PEAK 17305           // "Peak Indicator"
#define IDS_MIXBRIDGE_SOURCE_PREFIX 17307  // "Source: "
#define IDS_MIXBRIDGE_EMPTY_BIN 17329      // "Right click to patch an effect"
#define IDS_MIXBRIDGE_DELETE 17362         // "&Delete"
#define IDS_MIXBRIDGE_FX_REFUSED 17366       // "The mixer driver refused ... (%08X)"
#define ID_MIXBRIDGE_DELETE_EFFECT 33239
