// The main frame's dock bar: lays docked bars out like the standard one but
// never shifts a bar back or wraps it onto a new row when the frame is too
// narrow, so bars keep the places the user gave them and are clipped until
// the frame grows again.
#pragma once

#include "CDockBar.h"

class COurDockBar : public CDockBar {
public:
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override { return LayoutRows(stretch, horz, false); }
};
