// Resource ids of Sonadrive: strings, dialogs and their controls.
#pragma once

// Preprocessor constants only, grouped by prefix: strings, dialogs, then a single control. The
// numbers are unique within each group but have gaps, so an id can't be worked out from its
// neighbour.
#define IDS_DX_LEFT 1
#define IDS_DX_RIGHT 2
#define IDS_DX_SIZEUNITS 4
#define IDS_DX_OFFSETUNITS 5
#define IDS_DX_MONO 6
#define IDS_DX_NONE 114
#define IDS_DX_RATE 120
#define IDS_DX_OUTPORT 121
#define IDS_DX_INPORT 122
#define IDS_DX_RESTART 150
#define IDS_DX_CAPTION 151
#define IDS_DX_DATADIR 153
#define IDS_DX_BITS 155
#define IDS_DX_RESETFORMAT 156
#define IDS_DX_ALLDISABLED 157
#define IDS_DX_FILEBITS 158
#define IDS_DX_NOSTEREO 159
#define IDS_DX_PICTUREDIR 160

#define IDD_DX_GENERAL 101
#define IDD_DX_ADVANCED 102
#define IDD_DX_DRIVERS 106
#define IDD_DX_BADFORMAT 109

#define IDC_DX_BADLIST 1064
