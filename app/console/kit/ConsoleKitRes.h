// Resource ids of the console framework and its control kit.
#pragma once

// The console's menus: 894 pop-up 0 for strips, pop-up 1 for fader-type
// controls; 886 the meter's range menu.
#define IDR_CONSOLE_MENU 894
#define IDR_METER_RANGE_MENU 886

// Strip menu
#define ID_CONSOLE_HIDE_MODULE 40070
#define ID_CONSOLE_ADD_AUDIO_TRACK 40071
#define ID_CONSOLE_ADD_MIDI_TRACK 40072
// Fader-type control menu
#define ID_CONSOLE_GROUP_FIRST 40006
#define ID_CONSOLE_BTN_GROUP_FIRST 40037
#define ID_CONSOLE_BTN_UNGROUP 40036
#define ID_CONSOLE_UNGROUP 40069
#define ID_CONSOLE_GROUP_PROPS 40068
#define ID_CONSOLE_MANAGE_GROUPS 40001
#define ID_CONSOLE_SET_START 40073
#define ID_CONSOLE_SET_END 40074
#define ID_CONSOLE_SET_SNAP 40075
#define ID_CONSOLE_EDIT_AUTOMATION 40076
#define ID_CONSOLE_REMOTE_CONTROL 40067
// Meter ranges
#define ID_METER_RANGE_24 40002
#define ID_METER_RANGE_42 40003
#define ID_METER_RANGE_60 40004
#define ID_METER_RANGE_90 40005

// Strings
#define IDS_DB_ZERO_POINT 26760   // "0."
#define IDS_DB_SUFFIX 26761       // " dB"
#define IDS_DB_MINUS_INF 26762    // "-INF"
#define IDS_CONSOLE_GROUP 26763   // "&Group"
#define IDS_CONSOLE_UNGROUP 26764 // "Ungroup"
#define IDS_CONSOLE_REMOTE 26765  // "Remote Control..."

// The fader's cap: 12 x 30 pixels, a grey body with a dark-red disc and a
// grip line.
#define IDB_FADER_THUMB 885

// The group properties dialog.
#define IDD_CONSOLE_GROUPS 895
#define IDC_GROUP_ABSOLUTE 26766
#define IDC_GROUP_RELATIVE 26767
#define IDC_GROUP_MEMBERS 26768
#define IDC_GROUP_START 26769
#define IDC_GROUP_END 26770
#define IDC_GROUP_SWAP 26771
#define IDS_GROUP_CAPTION 26772   // "Group %s Properties"
#define IDC_GROUP_CUSTOM 26773
