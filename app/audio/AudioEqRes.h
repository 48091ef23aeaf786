// Resource ids of the equaliser pages: the graphic equaliser's ten bands
// (a track bar and its gain label each) and the parametric equaliser's
// frequencies, quality, filter type and gains.
#pragma once

#define IDD_GRAPHIC_EQ 246
#define IDC_GEQ_LABEL_FIRST 1231   // ten labels, 1231..1240
#define IDC_GEQ_SLIDER_FIRST 1241  // ten track bars, 1241..1250

#define IDD_PARAMETRIC_EQ 271
#define IDC_PEQ_HIGHPASS 1295
#define IDC_PEQ_LOWPASS 1296
#define IDC_PEQ_BANDPASS 1297
#define IDC_PEQ_BANDSTOP 1298
#define IDC_PEQ_F1 1299
#define IDC_PEQ_F2_LABEL 1300
#define IDC_PEQ_F2 1301
#define IDC_PEQ_QUALITY 1302
#define IDC_PEQ_CUT 1303
#define IDC_PEQ_GAIN 1304
