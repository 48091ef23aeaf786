// The main window's field bars, the Toolbars dialog and the large transport
// bar: their tool-bar resources, controls and texts.
#pragma once

// Tool-bar resources (and their image strips).
#define IDR_POSITIONBAR 395
#define IDR_LOOPBAR 390
#define IDR_MARKERSBAR 356
#define IDR_METRONOMEBAR 553
#define IDR_RECORDBAR 364
#define IDR_SELECTBAR 392
#define IDR_SYNCBAR 389
#define IDR_TEMPOBAR 360

// Transmit MMC: on the Sync bar's resource, taken off the bar.
#define ID_SYNC_TRANSMIT_MMC 18015

// The bars' controls.
#define IDC_NOW_MBT 50
#define IDC_NOW_SMPTE 51
#define IDC_NOW_SLIDER 52
#define IDC_BAR_FROM 1200
#define IDC_BAR_THRU 1201
#define IDC_MARKER_LIST 99
#define IDC_RECORD_MODE_LIST 98
#define IDC_COUNT_IN 100
#define IDC_SMPTE_FORMAT_LIST 33045
#define IDC_TEMPO_FIELD 1420

// Tips (a status text, a line feed, the tip).
#define IDS_TIP_NOW_MBT 33046
#define IDS_TIP_NOW_SMPTE 33047
#define IDS_TIP_NOW_SLIDER 33048
#define IDS_TIP_LOOP_FROM 16471
#define IDS_TIP_LOOP_THRU 16472
#define IDS_TIP_MARKER 16473
#define IDS_TIP_PUNCH_IN 16474
#define IDS_TIP_PUNCH_OUT 16475
#define IDS_TIP_SELECT_FROM 16476
#define IDS_TIP_SELECT_THRU 16477
#define IDS_TIP_TEMPO 16478
#define IDS_TIP_METERKEY 16479
#define IDS_TIP_COUNT_IN 16951
#define IDS_TIP_RECORD_MODE 16873
#define IDS_TIP_SMPTE_FORMAT 33045


// The Toolbars dialog.
#define IDD_TOOLBARS 572
#define IDC_TB_STANDARD 1780
#define IDC_TB_LOOP 1781
#define IDC_TB_MARKERS 1782
#define IDC_TB_METRONOME 1783
#define IDC_TB_POSITION 1784
#define IDC_TB_RECORD 1785
#define IDC_TB_SOLO 1040
#define IDC_TB_SELECT 1786
#define IDC_TB_SYNC 1787
#define IDC_TB_TEMPO 1788
#define IDC_TB_TRANSPORT 1789
#define IDC_TB_LARGE_TRANSPORT 1790
#define IDC_TB_VIEWS 1791
#define IDC_TB_FLAT 1815

// The large transport bar: its template, controls and button pictures.
#define IDD_TRANSPORTBAR 475
#define IDC_TBAR_NOW_MBT 1502
#define IDC_TBAR_NOW_SMPTE 1503
#define IDC_TBAR_SLIDER 1504
#define IDC_TBAR_METERKEY 1505
#define IDB_TBAR_STOP 487
#define IDB_TBAR_PLAY 443
#define IDB_TBAR_RECORD 486
#define IDB_TBAR_RESET 496
#define IDB_TBAR_REWIND 490
#define IDB_TBAR_END 491
