// Resource ids of the tempo view and of the tempo dialogs: the frame's tool
// bar, bitmap and accelerators (one id), the buttons and faders set into
// the splitter's bars, the commands of the tool bar and of the list, the
// Tempo and Insert Series of Tempos dialogs, and the strings.
#pragma once

#define IDR_TEMPOVIEW 371
#define IDI_TEMPOVIEW 418

// The tools (tool bar and accelerators) and the graph's own commands.
#define ID_TEMPO_SELECT 32810
#define ID_TEMPO_ERASE 32813
#define ID_TEMPO_DRAW 32814
#define ID_TEMPO_LINE 32815
#define ID_TEMPO_SNAP 32816
#define ID_TEMPO_STRETCH_AUDIO 32991

// The controls of the splitter's bars.
#define ID_TEMPO_ZOOM_IN_HORZ 32940
#define ID_TEMPO_ZOOM_OUT_HORZ 32941
#define ID_TEMPO_ZOOM_IN_VERT 32942
#define ID_TEMPO_ZOOM_OUT_VERT 32943
#define ID_TEMPO_LASSO 33119
#define ID_TEMPO_VERT_FADER 33124
#define ID_TEMPO_HORZ_FADER 33125

// The list's commands, at the tool bar's right end.
#define ID_TEMPO_INSERT 33165
#define ID_TEMPO_DELETE 33166
#define ID_TEMPO_PROPERTIES 33167
#define ID_TEMPO_SHOW_LIST 33168
#define IDC_TEMPO_LIST 59648

// The Tempo dialog.
#define IDD_TEMPO 293
#define IDC_TEMPO_VALUE 1420
#define IDC_TEMPO_TAP 1421
#define IDC_TEMPO_CHANGE 1422
#define IDC_TEMPO_INSERT_NEW 1423
#define IDC_TEMPO_TIME 1019
#define IDC_TEMPO_STRETCH 1229

// The Insert Series of Tempos dialog.
#define IDD_SERIES_OF_TEMPOS 294
#define IDC_SERIES_FROM 1301
#define IDC_SERIES_THRU 1302
#define IDC_SERIES_BEGIN 1303
#define IDC_SERIES_END 1304
#define IDC_SERIES_STEP 1305
#define IDC_SERIES_STRETCH 1229

// Strings.
#define IDS_DRAW_TEMPOS 16543
#define IDS_TEMPO_TITLE 17227

// The tools' cursors.
#define IDC_TEMPO_LASSOZOOM 3171
#define IDC_TEMPO_PENCIL 3172
#define IDC_TEMPO_ERASER 3173
