// The print preview's bar of the printing views (the event list, the
// markers view): Print, Next Page, Prev Page, Configure... (the view's own
// print-font command) and Close. The preview's own buttons carry the ids
// the layer's preview answers (CPreviewView.h).
#pragma once

#define IDD_PREVIEW_BAR 505
#define ID_PREVIEW_CLOSE 0xE300
#define ID_PREVIEW_NEXT 0xE302
#define ID_PREVIEW_PREV 0xE303
#define ID_PREVIEW_PRINT 0xE304
#define ID_PREVIEW_CONFIGURE 33117
