// String ids of the utility library's tests.
#pragma once

#define IDS_U_HELLO 1
#define IDS_U_LONG 2
#define IDS_U_SHARED 5      // the loader test library has it too, with another text
#define IDS_U_SET_FILTER 16768
#define IDS_U_FILTER_PAIRS 16769
#define IDS_U_FILTER_TWO_SEPS_AT_END 16770
#define IDS_U_FILTER_ONE_SEP_AT_END 16771
#define IDS_U_FILTER_ODD 16772
#define IDS_U_FILTER_ONE_PART 16773
