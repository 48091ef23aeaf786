// Inside the layer: what a dialog and a dialog bar share in building their
// face from a dialog template: the template's font and base units, its
// controls placed (in rows when the template gives no coordinates) and its
// size in pixels; then the controls made as children of the window.
#pragma once

#include <vector>

#include "CGdiObject.h"
#include "CRect.h"
#include "win32/Resources.h"

class CWnd;

struct AfxDialogFace {
  CFont* font = nullptr;   // the caller's; made from the template
  int baseX = 6, baseY = 13;
  std::vector<ResDialogItem> items;
  CSize size;
};

// Dialog units to pixels with the base units of a font.
void AfxMapDialogUnits(LPRECT r, int baseX, int baseY);
void AfxPrepareDialogFace(const ResDialog* t, AfxDialogFace* face);
// The controls, in template order (the tab order); the id of the default
// push button, else 0.
UINT AfxCreateDialogControls(CWnd* host, const AfxDialogFace& face);
