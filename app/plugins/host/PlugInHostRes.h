// Resource ids of the effect plug-in host: the menus' titles and anchors,
// the plug-in dialog, its Mixing page and the Apply Effects dialogs.
#pragma once

#define IDS_AUDIO_PLUGIN_TITLE 17223
#define IDS_AUDIO_PLUGIN_ANCHOR 17224
#define IDS_MIDI_PLUGIN_TITLE 17337
#define IDS_MIDI_PLUGIN_ANCHOR 17338
#define IDS_AMFILTER_NO_ROOM 17339

#define IDD_PLUGIN_DLG 327
#define IDD_MIXING_PAGE 135
#define IDD_APPLY_MIDIFX 557
#define IDD_APPLY_AUDIOFX 607

#define IDC_DELETE_EFFECTS 1750

// The Mixing page's controls.
#define IDC_MIX_MONO 1401
#define IDC_MIX_STEREO 1402
#define IDC_MIX_SUBMIX 1403
#define IDC_MIX_RETURN_TRACK 1404
#define IDC_MIX_KEEP_ORIGINAL 1405
#define IDC_MIX_RETURN_LABEL 1406

// Options > Audio Hardware.
#define IDD_AUDIO_HARDWARE 219
#define IDC_AUDIOHW_LIST 1144
#define IDS_AUDIOHW_RESTART 17099
#define IDS_AUDIOHW_CAPTION 17100
