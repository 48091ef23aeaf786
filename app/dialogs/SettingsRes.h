// Resource ids of the settings and device dialogs.
#pragma once

// MIDI Ports and the two warnings.
#define IDD_MIDI_PORTS 260
#define IDD_NO_MIDI_IN_PORTS 263
#define IDD_NO_MIDI_OUT_PORTS 264
#define IDC_MIDIPORTS_IN 2601
#define IDC_MIDIPORTS_OUT 2602
#define IDC_MIDIPORTS_TOTOP 2603

// Initialization File Settings.
#define IDD_INI_FILES 254
#define IDC_INIFILES_LIST 2541
#define IDC_INIFILES_OPTION 2542
#define IDC_INIFILES_VALUE 2543
#define IDC_INIFILES_SET 2544
#define IDC_INIFILES_DELETE 2545

// The help button of every dialog.
#define IDC_SETTINGS_HELP 57670

// Clone.
#define IDD_CLONE 235
#define IDC_CLONE_EVENTS 1007
#define IDC_CLONE_PROPERTIES 1192
#define IDC_CLONE_TO_TRACK 1021

// Project Options: the sheet's caption, the Clock page and the questions of
// a moved SMPTE offset.
#define IDS_PROJECT_OPTIONS 17162
#define IDS_LOCKED_MARKERS_BEFORE_START 17030
#define IDS_LOCKED_MARKERS_MOVE 16434
#define IDD_CLOCK_PAGE 207
#define IDC_CLOCK_INTERNAL 2071
#define IDC_CLOCK_MIDI 2072
#define IDC_CLOCK_SMPTE 2073
#define IDC_CLOCK_AUDIO 2074
#define IDC_CLOCK_TIMEBASE0 2075
#define IDC_CLOCK_FORMAT24 2087
#define IDC_CLOCK_FORMAT25 2088
#define IDC_CLOCK_FORMAT30DROP 2089
#define IDC_CLOCK_FORMAT30 2090
#define IDC_CLOCK_OFFSET 2091
