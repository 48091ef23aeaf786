// The panel window's resources: the design-mode drag cursors.
#pragma once

#define IDC_PANEL_DRAGMOVE 3961
#define IDC_PANEL_DRAGCOPY 3962
