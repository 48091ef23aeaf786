// The string table's ids (Streampress.rc).
#pragma once

// 1004 is unassigned here, and Streampress.h refers to 1003 by its number, so keep these values.
#define IDS_CAPTION             1000
#define IDS_BAD_FLAVOR          1001
#define IDS_NEED_MONO_CODEC     1002
#define IDS_INIT_FAILED         1003
#define IDS_OPEN_WAV_FAILED     1005
#define IDS_BAD_WAV_HEADER      1006
#define IDS_NEED_16_BIT         1007
#define IDS_ENCODE_FAILED       1008
