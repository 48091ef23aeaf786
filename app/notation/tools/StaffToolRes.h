// Resource ids of the staff tools: their cursors (PNG pictures with hot
// spots, drawn by tools/make_app_images.py) and their prompts.
#pragma once

// The tools' own cursors.
#define IDC_STAFF_PENCIL 3150
#define IDC_STAFF_ERASER 3151
#define IDC_STAFF_SCRUB 3152
// The ten cursors of the view, in the order of StaffCursor.
#define IDC_STAFF_NODROP 3153
#define IDC_STAFF_DRAGMOVE 3154
#define IDC_STAFF_DRAGCOPY 3155
#define IDC_STAFF_TABLETOP 3156
#define IDC_STAFF_MARKERDRAG 3157
#define IDC_STAFF_MARKERCOPY 3158
#define IDC_STAFF_MARKERMOVE 3159
#define IDC_STAFF_XHAIR 3160
#define IDC_STAFF_XHAIRCOPY 3161
#define IDC_STAFF_XHAIRMOVE 3162

// Prompts of the tools and the palette.
#define IDS_STAFF_PROMPT_SELECT 16962
#define IDS_STAFF_PROMPT_SCRUB 16963
#define IDS_STAFF_PROMPT_DRAW 16964
#define IDS_STAFF_PROMPT_ERASE 16965
#define IDS_STAFF_PROMPT_NOTES 16967
#define IDS_STAFF_PROMPT_LYRIC 16968
#define IDS_STAFF_PROMPT_CHORD 16969
#define IDS_STAFF_PROMPT_EXPRESSION 16970
#define IDS_STAFF_PROMPT_HAIRPIN 16971
#define IDS_STAFF_PROMPT_PEDAL 16972
#define IDS_STAFF_TIED_HEAD 16620
