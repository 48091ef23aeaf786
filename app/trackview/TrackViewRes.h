// Resource ids of the track view: its frame's controls and commands, the
// grid's column titles and texts, its pictures.
#pragma once

// Commands of the frame's controls and the grid's keys.
#define ID_TRKV_ZOOM_IN_HORZ 32940
#define ID_TRKV_ZOOM_OUT_HORZ 32941
#define ID_TRKV_ZOOM_IN_VERT 32942
#define ID_TRKV_ZOOM_OUT_VERT 32943
#define ID_TRKV_SNAP_TO_GRID 32937
#define ID_TRKV_RULER_SNAP 32816
#define ID_TRKV_LASSO 33119
#define ID_TRKV_SNAP_PROPERTIES 33155
#define ID_TRKV_VERT_FADER 33124
#define ID_TRKV_HORZ_FADER 33125
#define ID_TRKV_LASSO_KEY 33324
#define ID_TRKV_ZOOM_BACK 33325
#define ID_TRKV_CENTER_NOW 33326
#define ID_TRKV_ZOOM_IN_BOTH 33327
#define ID_TRKV_ZOOM_OUT_BOTH 33328
#define ID_TRKV_SNAP_KEY 33329

// Column titles (the grid's column table names them by these ids).
#define IDS_TRKCOL_NUMBER 16684
#define IDS_TRKCOL_NAME 16685
#define IDS_TRKCOL_BUTTON 16686
#define IDS_TRKCOL_KEYPLUS 16688
#define IDS_TRKCOL_VELPLUS 16689
#define IDS_TRKCOL_TIMEPLUS 16690
#define IDS_TRKCOL_PORT 16691
#define IDS_TRKCOL_CHANNEL 16692
#define IDS_TRKCOL_BANK 16693
#define IDS_TRKCOL_PATCH 16694
#define IDS_TRKCOL_VOLUME 16695
#define IDS_TRKCOL_PAN 16696
#define IDS_TRKCOL_SIZE 16697
#define IDS_TRKCOL_SOURCE 16794
#define IDS_TRACK 16698
#define IDS_NOT_APPLICABLE 16740

// Pictures: the marks before MIDI and audio ports and sources, the frame's
// buttons.
#define IDB_DESTMIDI 17430
#define IDB_DESTAUDIO 17431
#define IDB_TRKV_SNAP 502
#define IDB_TRKV_ZOOM_IN 504
#define IDB_TRKV_ZOOM_OUT 506
#define IDB_TRKV_LASSO 507

// The clips pane: its pointers, its context menu and commands, and the
// dialogs of its options and of clip properties.
#define IDC_TRKV_MOVECLIP 3140
#define IDC_TRKV_LASSOZOOM 3141
#define IDR_CLIPS_POPUP 339
#define ID_CLIPS_SPLIT 32786
#define ID_CLIPS_COMBINE 32787
#define ID_CLIPS_PROPERTIES 32789
#define ID_CLIPS_UNLINK 32790
#define ID_CLIPS_VIEW_OPTIONS 32791
#define ID_CLIPS_MIDI_PLUGINS 33122
#define ID_CLIPS_AUDIO_PLUGINS 33123
#define IDS_SPLIT_CLIPS 16869
#define IDS_COMBINE_CLIPS 16870
#define IDS_CLIP_PROPERTIES 16871
#define IDS_UNLINK_CLIPS 16577

#define IDD_TRACKVIEW_OPTIONS 296
#define IDC_TVO_VERTICAL_RULES 1426
#define IDC_TVO_CLIP_NAMES 1427
#define IDC_TVO_CLIP_CONTENTS 1428
#define IDC_TVO_RIGHT_CLICK_NOW 1429
#define IDC_TVO_AUDIO_DB 1889
#define IDC_TVO_MIDI_VIEWER 1736
#define IDC_TVO_AUDIO_VIEWER 1737

#define IDD_CLIP_PROPERTIES 233
#define IDC_CLIP_NAME 1044
#define IDC_CLIP_START 1019
#define IDC_CLIP_LENGTH 1187
#define IDC_CLIP_LINKED 1188
#define IDC_CLIP_SWATCH 1189
#define IDC_CLIP_CHOOSE_COLOR 1190
#define IDC_CLIP_DEFAULT_COLOR 1191

// The grid's context menu and its Track Properties command.
#define IDR_TRACK_GRID_POPUP 340
#define ID_TRKV_TRACK_PROPERTIES 32778
#define IDS_TOO_MANY_AUDIO_TRACKS 16980
