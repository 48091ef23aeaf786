// Resource ids of the script host's dialog.
#pragma once

#define IDD_SCRIPT 165
#define IDC_SCRIPT_TYPE 1058
#define IDC_SCRIPT_TEXT 1059
