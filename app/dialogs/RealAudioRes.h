// The RealAudio export's pages, progress window and texts.
#pragma once

#define IDD_RA_FORMATS 278
#define IDD_RA_PROGRESS 279
#define IDD_RA_SETTINGS 280

#define IDC_RA_FILE 27200
#define IDC_RA_TITLE 27201
#define IDC_RA_AUTHOR 27202
#define IDC_RA_COPYRIGHT 27203
#define IDC_RA_PERFECTPLAY 27204
#define IDC_RA_SELECTIVE 27205
#define IDC_RA_PROGRESS 27206
#define IDC_RA_STATUS 27207
// Format f's check box, and choice c of it (c = 0..3).
#define IDC_RA_FORMAT0 27210
#define IDC_RA_CHOICE0 27220

#define IDS_RA_ENCODING 17112
#define IDS_RA_SETTINGS 17113
#define IDS_RA_NO_FORMAT 17114
