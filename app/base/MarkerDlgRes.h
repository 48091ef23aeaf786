// Resource ids of the Marker dialog.
#pragma once

#define IDD_MARKER 258
#define IDC_MARKER_NAME 1044
#define IDC_MARKER_LOCK 1277
#define IDC_MARKER_TIME 1019
