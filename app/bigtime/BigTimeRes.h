// Resource ids of the Big Time view: its icon, its resource id (of the
// accelerator table; the bitmap of that id is the views' lasso), and its
// strings.
#pragma once

#define IDI_BIGTIMEVIEW 421
#define IDR_BIGTIMEVIEW 507
#define IDS_BIGTIME_MINIMIZED 16652
#define IDS_BIGTIME_FALLBACK_FACE 16651
#define IDS_BIGTIME_DEFAULT_FACE 16927
#define IDS_BIGTIME_TITLE 17238
