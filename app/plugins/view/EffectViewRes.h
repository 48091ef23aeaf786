// Resource ids of the effect property view: its controls, strings and icon.
#pragma once

#define IDI_EFFECTPROPSVIEW 411

#define IDC_EFFECTVIEW_TABS 1000
#define IDC_EFFECTVIEW_LABEL 1001
#define IDC_EFFECTVIEW_PRESETS 1002
#define IDC_EFFECTVIEW_SAVE 1003
#define IDC_EFFECTVIEW_DELETE 1004

#define IDS_EFFECTVIEW_TRACK 17237
#define IDS_EFFECTVIEW_PRESETS 17268
