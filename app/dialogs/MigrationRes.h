// Resources of the migration of an earlier installation's settings.
#pragma once

#define IDD_MIGRATE 406
#define IDD_UPGRADE 407
#define IDB_MIGRATE 408

#define IDC_MIGRATE_PICTURE 28501
#define IDC_MIGRATE_BROWSE 28502
#define IDC_UPGRADE_LIST 28503
#define IDC_UPGRADE_PICTURE 28504

#define IDS_MIGRATE_DATADIR 16935
#define IDS_MIGRATE_BROWSE_TITLE 28510
