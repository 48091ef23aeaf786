// Resource ids of the piano roll: its frame (tool bar, its bitmap and the
// accelerators share one id), the buttons and faders set into the
// splitter's bars, the commands of the tool bar and of the panes, the
// context menu, the Note Names and Drum Mode dialog and the strings.
#pragma once

#define IDR_PIANOROLL 198
#define IDI_PIANOROLL 415
#define IDB_PROLL_ZOOM_IN 504
#define IDB_PROLL_ZOOM_OUT 506
#define IDB_PROLL_LASSO 507
#define IDR_PROLL_POPUP 571

// The mouse tools (tool bar and accelerators).
#define ID_PROLL_SELECT 32810
#define ID_PROLL_SCRUB 32812
#define ID_PROLL_ERASE 32813
#define ID_PROLL_DRAW 32814
#define ID_PROLL_LINE 32815
#define ID_PROLL_SNAP 32816
#define ID_PROLL_PICK_TRACK 33027

// The note tools' cursors: "DRAGMOVE", "DRAGCOPY" and "LASSOZOOM" of the
// Select tool, "PENCIL" of Draw and Draw Line, "ERASER" and "SCRUB".
#define IDC_PROLL_DRAGMOVE 3140
#define IDC_PROLL_DRAGCOPY 3141
#define IDC_PROLL_LASSOZOOM 3142
#define IDC_PROLL_PENCIL 3143
#define IDC_PROLL_ERASER 3144
#define IDC_PROLL_SCRUB 3145

// The controller pane's boxes on the tool bar's placeholder.
#define IDC_PROLL_CTRL_KIND 1652
#define IDC_PROLL_CTRL_NUMBER 1653
#define IDC_PROLL_CTRL_CHANNEL 1654

// The controls of the splitter's bars.
#define ID_PROLL_ZOOM_IN_HORZ 32940
#define ID_PROLL_ZOOM_OUT_HORZ 32941
#define ID_PROLL_ZOOM_IN_VERT 32942
#define ID_PROLL_ZOOM_OUT_VERT 32943
#define ID_PROLL_LASSO 33119
#define ID_PROLL_VERT_FADER 33124
#define ID_PROLL_HORZ_FADER 33125
#define ID_PROLL_SNAP_PROPERTIES 33155

// The edit commands of the grid's context menu.
#define ID_PROLL_DEGLITCH 33261
#define ID_PROLL_SLIDE 32835
#define ID_PROLL_QUANTIZE 32865
#define ID_PROLL_GROOVE_QUANTIZE 32866
#define ID_PROLL_INTERPOLATE 32867
#define ID_PROLL_LENGTH 32868
#define ID_PROLL_RETROGRADE 32869
#define ID_PROLL_TRANSPOSE 32870
#define ID_PROLL_VELOCITY_SCALE 32871
#define ID_PROLL_FIT_TO_TIME 32872
#define ID_PROLL_FIT_IMPROV 32873
#define ID_PROLL_PLUGIN_ROOT 33600

// Note Names and Drum Mode.
#define IDD_NOTE_NAMES 265
#define IDC_NN_USE_INSTRUMENT 1285
#define IDC_NN_USE_THESE 1286
#define IDC_NN_LIST 1287
#define IDC_NN_DRUM 1288
#define IDC_NN_CONFIGURE 428
#define IDC_NN_LIST_LABEL 1900

#define IDS_PROLL_TRACK 17232
#define IDS_PROLL_CONTROLLERS 17239
#define IDS_PROLL_PIANO_ROLL 17240
#define IDS_PROLL_OUT_OF_MEMORY 17146

// The controller pane: its kinds, the channel box's entries, its undo steps.
#define IDS_PROLL_KIND_VELOCITY 17241
#define IDS_PROLL_KIND_WHEEL 17242
#define IDS_PROLL_KIND_CHANAFT 17243
#define IDS_PROLL_KIND_CONTROL 17244
#define IDS_PROLL_KIND_RPN 17245
#define IDS_PROLL_KIND_NRPN 17246
#define IDS_PROLL_CHANNEL_N 17247
#define IDS_PROLL_DRAW_VELOCITIES 17195
#define IDS_PROLL_DRAW_CONTROLLERS 17196
#define IDS_PROLL_ERASE_CONTROLLERS 17197

// Note Properties.
#define IDD_NOTE_PROPS 266
#define IDC_NP_TIME 1019
#define IDC_NP_PITCH 1151
#define IDC_NP_VELOCITY 1289
#define IDC_NP_DURATION 1290
#define IDC_NP_CHANNEL 1291
#define IDC_NP_FRET 1292
#define IDC_NP_STRING 1293
#define IDS_NP_CANNOT_PLAY 16723
