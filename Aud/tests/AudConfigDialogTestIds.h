/*
 * Numbers the test dialog and its controls; the three mode ids are consecutive because a group is
 * named by its first and last.
 */
#pragma once

#define IDD_AUDCONFIG_TEST 3100
#define IDC_LEVEL 3101
#define IDC_SIZE 3102
#define IDC_KIND 3103
#define IDC_PORTS 3104
#define IDC_LOCK 3105
#define IDC_MODE_A 3106
#define IDC_MODE_B 3107
#define IDC_MODE_C 3108
