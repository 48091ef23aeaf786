// Ids of the driver's strings that its mixing graph uses (the driver's
// string table holds them; the resource script includes this header).
#pragma once

#define IDS_DX_PARAM_UNITS 130          // "Percent (%)"
#define IDS_DX_PARAM_TRACKVOL 131       // track id + 1
#define IDS_DX_PARAM_TRACKPAN 132
#define IDS_DX_PARAM_AUXRETVOL 133      // aux return id + 1
#define IDS_DX_PARAM_AUXRETBAL 134
#define IDS_DX_PARAM_SENDVOL 135        // aux bus + 1, track + 1
#define IDS_DX_PARAM_SENDPAN 136
#define IDS_DX_PARAM_AUXMASTERVOL 137   // aux bus + 1
#define IDS_DX_PARAM_AUXMASTERBAL 138
#define IDS_DX_PARAM_MAINVOLL 139       // output + 1
#define IDS_DX_PARAM_MAINVOLR 140
