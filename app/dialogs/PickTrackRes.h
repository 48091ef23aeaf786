// Resource ids of the dialogs with which views pick one track, several
// tracks or one track out of a subset.
#pragma once

#define IDD_PICK_TRACK 297
#define IDD_PICK_TRACKS 299
#define IDD_PICK_TRACK_SUBSET 617
#define IDC_PICK_TRACK_LIST 1296
#define IDC_PICK_TRACKS_LIST 1297
#define IDC_PICK_SUBSET_LIST 1298

#define IDS_PICK_TRACK_BLANK 26754
