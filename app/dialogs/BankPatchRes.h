// Resource ids of the Bank/Patch Change dialog and the Patch Browser.
#pragma once

#define IDD_BANKPATCH 184
#define IDC_BANKPATCH_PORT 1841
#define IDC_BANKPATCH_CHANNEL 1842
#define IDC_BANKPATCH_METHOD 1843
#define IDC_BANKPATCH_BANK 1844
#define IDC_BANKPATCH_PATCH 1845
#define IDC_BANKPATCH_BROWSE 1846

// The browse button's picture (grey tones follow the 3-D colours).
#define IDB_BANKPATCH_BROWSE 548

#define IDD_PATCHBROWSER 545
#define IDC_PATCHBROWSER_SEARCH 5451
#define IDC_PATCHBROWSER_LIST 5452

// The undo step of a bank/patch change at the start of a song.
#define IDS_INSERT_BANKPATCH 16892
