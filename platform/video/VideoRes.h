// Resource ids of the video layer's property pages (its own range).
#pragma once

#define IDD_AVIMUX_PAGE 28701
#define IDD_CUTLIST_PAGE 28702
#define IDD_MEDIAFILE_PAGE 28703

#define IDC_VIDEO_PAGE_FILE 28711
#define IDC_VIDEO_PAGE_VIDEO 28712
#define IDC_VIDEO_PAGE_AUDIO 28713
#define IDC_VIDEO_PAGE_RATE 28714
#define IDC_VIDEO_PAGE_SIZE 28715
#define IDC_VIDEO_PAGE_LENGTH 28716
#define IDC_VIDEO_PAGE_CUTS 28717
