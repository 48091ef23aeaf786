// What the panel fuzz targets share: one panel that lives throughout (so
// that what panels share is made once), and the input split into the byte
// that picks the reader and the bytes it reads.
#pragma once

#include <cstdlib>

#include "CPanel.h"
#include "CWnd.h"

struct PanelFuzzInput {
  // False for an empty input.
  PanelFuzzInput(const unsigned char* data, size_t size, int modes) {
    static CPanel* keeper = [] {
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      AfxEnsureApplication();
      return new CPanel(nullptr, nullptr);
    }();
    (void)keeper;
    if (size < 1) return;
    valid = true;
    mode = data[0] % modes;
    bytes = const_cast<BYTE*>(data + 1);
    n = (UINT)(size - 1);
  }
  bool valid = false;
  int mode = 0;
  BYTE* bytes = nullptr;
  UINT n = 0;
};
