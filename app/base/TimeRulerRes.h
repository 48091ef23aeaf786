// Resource ids of the time ruler and its snap grid: the zoom and snap
// commands, the ruler's popup menu, the Snap to Grid dialog and the names
// of the note values it offers.
#pragma once

// Commands.
#define ID_ZOOM_IN_HORZ 32940
#define ID_ZOOM_OUT_HORZ 32941
#define ID_SNAP_TO_GRID 32816
#define ID_SNAP_PROPERTIES 33155

// The popup menu of the ruler (its commands go to the main window).
#define IDR_RULER_POPUP 402

// The zoom fader of an editing frame's time column, a child of its splitter.
#define IDC_HORZ_ZOOM_FADER 33125

// Snap to Grid.
#define IDD_SNAP 286
#define IDC_SNAP_RESOLUTION 1252
#define IDC_SNAP_MOVE_TO 1751
#define IDC_SNAP_MOVE_BY 1752
#define IDC_SNAP_MODE_LABEL 1899

// Note values of the Snap dialog, and its two extra choices.
#define IDS_SNAP_WHOLE 16521
#define IDS_SNAP_HALF 16522
#define IDS_SNAP_QUARTER 16523
#define IDS_SNAP_EIGHTH 16524
#define IDS_SNAP_EIGHTH_TRIPLET 16525
#define IDS_SNAP_SIXTEENTH 16526
#define IDS_SNAP_SIXTEENTH_TRIPLET 16527
#define IDS_SNAP_32ND 16528
#define IDS_SNAP_32ND_TRIPLET 16529
#define IDS_SNAP_HALF_TRIPLET 16530
#define IDS_SNAP_QUARTER_TRIPLET 16531
#define IDS_SNAP_MEASURE 16532
#define IDS_SNAP_NONE 16649
#define IDS_SNAP_EVENTS 16879
