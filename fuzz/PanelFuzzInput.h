// What the panel fuzz targets share: one panel that lives throughout (so
// that what panels share is made once), the input split into the byte that
// picks the reader and the bytes it reads, a fresh panel to read them into
// and the memory file over them.
#pragma once

#include <cstdlib>

#include "CPanel.h"
#include "CPanelMemFile.h"
#include "CWnd.h"

struct PanelFuzzInput {
  PanelFuzzInput(const unsigned char* data, size_t size, int modes)
      : valid((Keep(), size >= 1)),
        mode(valid ? data[0] % modes : 0),
        n(valid ? (UINT)(size - 1) : 0),
        file(valid ? const_cast<BYTE*>(data + 1) : nullptr, n) {}
  ~PanelFuzzInput() { file.Detach(); }
  // The panel written out again.
  void SaveAgain() {
    CPanelMemFile out;
    panel.Save(&out);
  }
  static void Keep() {
    static CPanel* keeper = [] {
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      AfxEnsureApplication();
      return new CPanel(nullptr, nullptr);
    }();
    (void)keeper;
  }
  // False for an empty input.
  const bool valid;
  const int mode;
  const UINT n;
  CPanel panel{nullptr, nullptr};
  CPanelMemFile file;
};
