// The names of a drag's undo step.
#pragma once

#define IDS_DRAG_MOVE 16547
#define IDS_DRAG_COPY 16548
