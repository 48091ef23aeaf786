// File > Print Preview of a printing view: the view is lent to the main
// frame's MDI client while the layer's preview is set up with the bar
// IDD_PREVIEW_BAR, then given back to its frame. When the preview cannot
// start, the framework's message that the command failed (61705).
#pragma once

#include "Afx.h"

class CView;

// nBar: the preview's bar template (IDD_PREVIEW_BAR unless the view has its own).
BOOL RunPrintPreview(CView* pView, UINT nBar = 0);
