// The panel view's resources and commands.
#pragma once

#define IDR_PANELVIEW_ACCEL 396
#define IDR_PANELVIEW_MENU 419
// The pictures of the button row (Save as layout shows the preset row's disk).
#define IDB_PANEL_SELECT 308
#define IDB_PANEL_SNAP 315
#define IDB_PANEL_SNAPSHOT 456
#define IDB_PANEL_UPDATE 460
#define IDB_PANEL_RECORD 461
#define ID_PANEL_SNAPSHOT 33031
#define ID_PANEL_RECORD 33032
#define ID_PANEL_UPDATE 33033
#define ID_PANEL_SAVEASLAYOUT 33034
#define ID_PANEL_DESIGN 33035
#define ID_PANEL_SNAP 33036
#define ID_PANEL_SNAPSETTINGS 33037
// The panel's own dialogs: the design password and saving as a panel file.
#define IDD_PANEL_PASSWORD 29480
#define IDD_PANEL_SAVE 29481
#define IDC_PANEL_DLG_NAME 9006
#define IDC_PANEL_DLG_PASSWORD 9007
#define IDC_PANEL_DLG_HELP 9162
