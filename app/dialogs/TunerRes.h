// Resource ids of the tuner: its dialog, its display and buttons, and the
// pictures of the meter face and its lights.
#pragma once

#define IDD_TUNER 546
#define IDC_TUNER_DISPLAY 1721
#define IDC_TUNER_RESET 1722
#define IDB_TUNER_FACE 617
#define IDB_TUNER_FLAT 618
#define IDB_TUNER_SHARP 619
#define IDB_TUNER_INTUNE 620
