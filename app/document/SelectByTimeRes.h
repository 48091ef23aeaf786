// Resource ids of the Select by Time dialog.
#pragma once

#define IDD_SELECT_BY_TIME 284
#define IDC_SELECT_FROM 1200
#define IDC_SELECT_THRU 1201
