// Resource ids of the staff view's printing: the rastral size dialog, the
// print preview's bar and the messages of a page that cannot be laid out.
#pragma once

#define IDD_STAFF_PRINT_CONFIG 370
#define IDC_STAFF_PRINT_RASTRAL 1595
#define IDD_STAFF_PREVIEW_BAR 501

#define IDS_STAFF_PRINT_TOO_MANY_STAVES 16539
#define IDS_STAFF_PRINT_MEASURE_TOO_WIDE 16540
#define IDS_STAFF_PRINT_OUT_OF_MEMORY 17146
// The rastral sizes' names, 0 .. 8.
#define IDS_STAFF_RASTRAL_FIRST 26170
