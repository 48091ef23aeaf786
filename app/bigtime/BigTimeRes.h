// Resource ids of the Big Time view: its icon, its bitmap and accelerator
// table, and its strings.
#pragma once

#define IDI_BIGTIMEVIEW 421
#define IDR_BIGTIMEVIEW 507
#define IDS_BIGTIME_MINIMIZED 16652
#define IDS_BIGTIME_FALLBACK_FACE 16651
#define IDS_BIGTIME_DEFAULT_FACE 16927
#define IDS_BIGTIME_TITLE 17238
