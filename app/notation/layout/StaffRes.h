// String ids of the staff layout engine.
#pragma once

#define IDS_STAFF_METER_TOO_LONG 16538
#define IDS_STAFF_TEXT_FACE 16674
#define IDS_STAFF_NOT_GRAPHIC_PRINTER 16675
