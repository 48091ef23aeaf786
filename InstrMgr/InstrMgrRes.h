// Resource ids of the instrument manager.
#pragma once

#define IDD_INSTRUMENT_TREE 954
#define IDC_INSTRTREE_INSTRUMENTS 9541
#define IDC_INSTRTREE_NAMES 9542
#define IDC_INSTRTREE_INSTR_PATH 9543
#define IDC_INSTRTREE_NAMES_PATH 9544
#define IDC_INSTRTREE_IMPORT 9545
#define IDC_INSTRTREE_HELP 9546
// The pointer of a drag that copies.
#define INM_DRAGCOPY 9547

#define IDD_BANK_NUMBER 955
#define IDC_BANKNUMBER_VALUE 9551
#define IDD_PATCH_NUMBER 956
#define IDC_PATCHNUMBER_VALUE 9561

#define IDD_IMPORT_INSTRUMENTS 952
#define IDC_IMPORTINSTR_LIST 9521
#define IDC_IMPORTINSTR_HELP 9522

// The trees' pictures: a strip of 16 x 16 pictures in the order of
// InstrMgrImage.
#define IDB_INSTRTREE_IMAGES 9540
