// Resource ids of Tools > Mixdown Audio.
#pragma once

#define IDD_MIXDOWN 261
#define IDC_MIXDOWN_DEST 1021
#define IDC_MIXDOWN_PER_DEVICE 1284
#define IDS_MIXDOWN_FILE_ERROR 17106
#define IDS_MIXDOWN_OK 16560
