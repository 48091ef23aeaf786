// A parent window for the controls' tests: it keeps the notification code
// of every WM_COMMAND its children send or post.
#pragma once

#include <vector>

#include "afx/CWnd.h"

namespace controltest {

class CRecorder : public CWnd {
 public:
  BOOL OnCommand(WPARAM w, LPARAM) override {
    codes.push_back(HIWORD(w));
    return TRUE;
  }
  std::vector<UINT> codes;
};

}  // namespace controltest
