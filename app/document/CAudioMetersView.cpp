#include "CAudioMetersView.h"

IMPLEMENT_DYNCREATE(CAudioMetersView, CView)
