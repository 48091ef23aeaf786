// Resource ids of Compact Audio Data and Change Audio Format: the format
// dialog and the walk's progress text. The warning before either is the
// Clean Audio Disk one (CleanAudioDiskRes.h); the failure messages are the
// audio commands' (AudioCmdRes.h).
#pragma once

#define IDD_CHANGE_AUDIO_FORMAT 577
#define IDC_CAF_BIT_DEPTH 1817
#define IDC_CAF_DITHER 1624

#define IDS_COMPACT_SCANNING 16843
// The engine takes no audio of the chosen depth (a limited engine).
#define IDS_COMPACT_DEPTH_REFUSED 26900
