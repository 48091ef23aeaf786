// Helpers of the dialog tests: a button pressed as a click sends it, and the
// beeps counted while a test looks.
#pragma once

#include "CDialog.h"
#include "win32/Win32Beep.h"

namespace dlgtest {

inline void Press(CWnd* d, int id) {
  d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
}

// The tones of the speaker and the alert sounds while it lives.
struct BeepCount : IBeepSink {
  int tones = 0;
  IBeepSink* previous = SetBeepSink(this);
  ~BeepCount() override { SetBeepSink(previous); }
  void Tone(DWORD freq, DWORD) override { tones += freq != 0; }
};

}  // namespace dlgtest
