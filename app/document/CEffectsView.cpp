/*
 * Supplies the run-time class through which MFC can create the view dynamically.
 */
#include "CEffectsView.h"

IMPLEMENT_DYNCREATE(CEffectsView, CView)
