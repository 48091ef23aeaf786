// String ids of the platform tests' own string table.
#pragma once

#define IDS_T_HELLO 1
#define IDS_T_LONG 2
#define IDS_T_LATIN 3
#define IDS_T_ZERO 4
#define IDS_T_SHARED 5   // also in the loader test library, with another text
