// The audio view's resources: its frame's tool bar and accelerators (369),
// its context menu (133), the icon of its kind, its cursors, its commands
// and its strings.
#pragma once

#define IDR_AUDIOVIEW 369
#define IDR_AUDIOVIEW_MENU 133
#define IDI_AUDIOVIEW 409
// The scroll bars' buttons share the pictures of the track view's.
#define IDB_AUDV_ZOOM_IN 504
#define IDB_AUDV_ZOOM_OUT 506
#define IDB_AUDV_LASSO 507

// Cursors (PNG pictures with their hot spots); the ruler's four marker
// cursors are the program's shared ones.
#define IDC_AUDV_DRAGMOVE 3121
#define IDC_AUDV_DRAGCOPY 3122
#define IDC_AUDV_MOVECLIP 3123
#define IDC_AUDV_LASSOZOOM 3124
#define IDC_AUDV_PTRFOURWAY 3125
#define IDC_AUDV_PTRUPDOWN 3126
#define IDC_AUDV_PTRLFTRGT 3127

// Commands.
#define ID_AUDV_TOOL_SELECT 32810
#define ID_AUDV_TOOL_SPLIT 32811
#define ID_AUDV_TOOL_SCRUB 32812
#define ID_AUDV_TOOL_LINE 32815
#define ID_AUDV_SNAP_TO_GRID 32816
#define ID_AUDV_SNAP_ZERO 32817
#define ID_AUDV_PICK_TRACKS 32818
#define ID_AUDV_DISPLAY_MBT 32831
#define ID_AUDV_DISPLAY_HMSF 32832
#define ID_AUDV_DISPLAY_SAMPLES 32833
#define ID_AUDV_ZOOM_IN_HORZ 32940
#define ID_AUDV_ZOOM_OUT_HORZ 32941
#define ID_AUDV_ZOOM_IN_VERT 32942
#define ID_AUDV_ZOOM_OUT_VERT 32943
#define ID_AUDV_LASSO 33119
#define ID_AUDV_VERT_FADER 33124
#define ID_AUDV_HORZ_FADER 33125
#define ID_AUDV_SHOW_VOL_ENV 33210
#define ID_AUDV_SHOW_PAN_ENV 33211
#define ID_AUDV_EVENT_PROPERTIES 33212
#define ID_AUDV_SCALE_PERCENT 33247
#define ID_AUDV_SCALE_DB 33248
#define ID_AUDV_SCALE_SAMPLES 33249

// Strings.
#define IDS_AUDV_NOT_A_WAVE_FILE 16602
#define IDS_AUDV_IMPORT_FAILED 16885
#define IDS_AUDV_LINE_STATUS 16931
#define IDS_AUDV_LINE_STATUS_Y 16933
#define IDS_AUDV_NO_TRACK_FOR_RIGHT 16934
#define IDS_AUDV_TITLE 17226
#define IDS_AUDV_ONE_TRACK 17232
#define IDS_AUDV_MULTIPLE_TRACKS 17234
#define IDS_AUDV_MOVE_AUTOMATION 17365
#define IDS_AUDV_ADD_NODE 17369
#define IDS_AUDV_RESET_NODE 17373
