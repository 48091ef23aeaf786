// Resource ids of Edit > Audio > Extract Timing: its page and messages.
#pragma once

#define IDD_EXTRACT_TIMING 241
#define IDC_ET_TRIGGER 1211
#define IDC_ET_MIN_LENGTH 1212
#define IDC_ET_STEADY 1213
#define IDC_ET_TEMPOS 1214
#define IDC_ET_PULSE_LABEL 1215
#define IDC_ET_PULSE 1216
#define IDC_ET_TO_NOTES 1217
#define IDC_ET_NOTE 1218
#define IDC_ET_VARY 1219
#define IDC_ET_SAME 1220
#define IDC_ET_VELOCITY 1221
#define IDC_ET_VEL_GROUP 1222

#define IDS_TIMING_ON_CLIPBOARD 16437
#define IDS_TIMING_NO_STEADY_BEAT 16840
#define IDS_TIMING_NO_PULSES 17045
