// The program's host object for the instrument code: output ports from the
// engine, the status line, the program's message box, and the notice to
// every song that instruments changed. One object for the process, registered
// with the engine while the program runs (CTarvelinApp).
#pragma once

#include "IInstrMgrHostApp.h"

class CInstrMgrHostApp : public IInstrMgrHostApp {
 public:
  int GetOutputPortCount() override;
  LPCSTR GetOutputPortName(int port) override;
  // A null format shows the idle text.
  void SetStatusText(LPCSTR format, ...) override;
  void ShowMessage(LPCSTR text) override;
  void InstrumentsChanged() override;

  static CInstrMgrHostApp& Get();
};
