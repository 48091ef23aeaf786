// Resource ids of the tablature generator's dialogs and the fretboard bar.
#pragma once

#define IDD_GENERATE_TAB 602

#define IDC_TAB_TRACK_LIST 1586
#define IDC_TAB_METHOD 1864
#define IDC_TAB_FINGER_SPAN 1865
#define IDC_TAB_LOWEST_FRET 1866
#define IDC_TAB_FRET_BOX 1867
#define IDC_TAB_FIRST_CHANNEL 1868
#define IDC_TAB_FRETS 1869
#define IDC_TAB_SKIP_CHANNEL10 1885

#define IDS_TAB_FIXED 16441
#define IDS_TAB_FLOATING 16442
#define IDS_TAB_MIDI_CHANNEL 16480
#define IDS_TAB_UNTITLED_TRACK 16627
