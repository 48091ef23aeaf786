// The window in which a song's real-time audio effects are configured: it
// draws nothing and handles no messages; the song's command opens it in a
// frame of its own (one per song comes forward).
#pragma once

#include "CView.h"

class CEffectsView : public CView {
  DECLARE_DYNCREATE(CEffectsView)
};
