// The window of a song's audio meters: it draws nothing yet; the song's
// command opens it in a frame of its own (one per song comes forward).
#pragma once

#include "CView.h"

class CAudioMetersView : public CView {
  DECLARE_DYNCREATE(CAudioMetersView)
};
