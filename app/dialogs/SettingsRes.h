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
