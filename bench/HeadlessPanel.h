// One panel without a window or song for the panel benches: made once, on
// the offscreen platform, and kept to the end of the run.
#pragma once

#include <cstdlib>

#include "CPanel.h"
#include "CWnd.h"

inline CPanel& HeadlessPanel() {
  static CPanel* panel = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    AfxEnsureApplication();
    return new CPanel(nullptr, nullptr);
  }();
  return *panel;
}
