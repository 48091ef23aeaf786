// Resource ids of the dialogs in which the clip commands ask how to split
// and how to unlink.
#pragma once

#define IDD_SPLIT_CLIPS 289
#define IDC_SPLIT_AT_TIME 1381
#define IDC_SPLIT_REPEATEDLY 1382
#define IDC_SPLIT_AT_MARKERS 1384
#define IDC_SPLIT_WHEN_SILENT 1385
#define IDC_SPLIT_TIME 1019
#define IDC_SPLIT_START_MEASURE 1278
#define IDC_SPLIT_EVERY 1383
#define IDC_SPLIT_SILENCE 1386

#define IDD_UNLINK_CLIPS 302
#define IDC_UNLINK_NEW_GROUP 1440
#define IDC_UNLINK_INDEPENDENT 1441
