// Resource ids of the option pages.
#pragma once

#define IDD_METRONOME_PAGE 140
#define IDD_MIDI_OUT_PAGE 215
#define IDD_MIDI_INPUT_PAGE 479
#define IDD_MIDI_PAGE 481
