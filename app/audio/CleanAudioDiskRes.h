// Resource ids of the Clean Audio Disk dialog and its strings.
#pragma once

#define IDD_CLEAN_AUDIO_DISK 231
#define IDC_CAD_LIST 1181
#define IDC_CAD_FIND 1182
#define IDC_CAD_PLAY 1183
#define IDC_CAD_DELETE 1184
#define IDC_CAD_DELETE_ALL 1185
#define IDC_CAD_STATUS 1186

#define IDS_CAD_FIND_WARNING 102
#define IDS_CAD_DELETE_ALL 103
#define IDS_CAD_CANNOT_OPEN 16417
#define IDS_CAD_CANNOT_READ 16872
#define IDS_CAD_FOUND 16893
#define IDS_CAD_STOP 16841
#define IDS_CAD_PLAY 16799
#define IDS_CAD_CANNOT_PLAY 16601
// The help context of the dialog's messages: the command's own.
#define IDH_CLEAN_AUDIO_DISK 32838
