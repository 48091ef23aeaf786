// Resource ids of the program's own file dialogs: File Open with its
// "Go to Folder" list, and the open dialog of system-exclusive bank files.
#pragma once

#define IDD_FILE_OPEN_EXTRA 544
#define IDC_FILE_OPEN_GOTO 1620

#define IDH_FILE_OPEN 539
#define IDH_FILE_SYSX_LOAD 540

#define IDS_FILE_SYSX_FILTER 16641
#define IDS_FILE_SYSX_DEFEXT 16642
#define IDS_FILE_OPEN_FILTER 16682
#define IDS_FILE_GOTO_KSL 17132
#define IDS_FILE_GOTO_PANELS 17134
#define IDS_FILE_GOTO_PLAYLISTS 17136
#define IDS_FILE_GOTO_PROJECTS 17139
#define IDS_FILE_GOTO_TEMPLATES 17206
