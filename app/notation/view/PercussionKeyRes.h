// Resource ids of the percussion bindings page.
#pragma once

#define IDD_PERCUSSION_BINDINGS 274

#define IDC_PERC_MIDI_NOTES 1306
#define IDC_PERC_DISPLAY_AS 1307
#define IDC_PERC_DEFAULT 1308
#define IDC_PERC_KEY_FRAME 1309
#define IDC_PERC_RECOMMENDED 1310
#define IDC_PERC_HEAD_FIRST 1311  // .. 1315, the notehead types in order
#define IDC_PERC_HEAD_LAST 1315
#define IDC_PERC_CIRCLED 1316
#define IDC_PERC_ARTIC_FIRST 1317  // .. 1320, the articulations in order
#define IDC_PERC_ARTIC_LAST 1320
#define IDC_PERC_BIND 1321
#define IDC_PERC_UNBIND 1322
#define IDC_PERC_DEFAULT_NOTE 1323
#define IDC_PERC_ZAP_ALL 1324
#define IDC_PERC_KEY 1691

// "Recommended for": 17010 + the display note's diatonic steps above middle C.
#define IDS_PERC_RECOMMENDED_FIRST 17010
#define IDS_PERC_RECOMMENDED_LAST 17027
#define IDS_PERC_ZAP_ALL 17028
#define IDS_PERC_SHEET_TITLE 17029
