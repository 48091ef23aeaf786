// The drag and drop resources: the names of a drag's undo step, the
// options page and the pane's message about dropped files.
#pragma once

#define IDS_DRAG_MOVE 16547
#define IDS_DRAG_COPY 16548
#define IDS_DROP_ONE_FILE 16597

#define IDD_DRAGDROP_OPTIONS 170
#define IDC_DRAGDROP_ASK 1018
