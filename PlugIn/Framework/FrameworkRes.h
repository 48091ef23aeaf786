// Resource ids the framework's pages, controls and About box share; every
// framework library's resources define them (Framework.rc beside its own).
#pragma once

// The cursor the knobs show over their inner part, a vertical drag.
#define DRAG_VERTICAL 201

// The About box: dialog, picture and icon.
#define IDD_ABOUTBOX 100
#define IDB_ABOUT 143
#define IDI_ABOUT 144
#define IDC_ABOUT_ICON 32521
#define IDC_ABOUT_PRODUCT 724
#define IDC_ABOUT_NOTICE 725
// The picture frame: 1017 in most libraries, 1032 in some.
#define IDC_ABOUT_PICTURE 1017
#define IDC_ABOUT_PICTURE_ALT 1032

// The page's pop-up menu: help, About, then the presets from 32770 on.
#define ID_PAGE_HELP 32768
#define ID_PAGE_ABOUT 32769
#define ID_PAGE_PRESET_FIRST 32770
