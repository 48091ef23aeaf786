// The application's host object for the instrument code. The application
// registers it with SeqSetInstrumentChangeSink at start-up and clears it at
// shut-down; the engine only borrows it.
#pragma once

#include "win32/Win32Types.h"

class IInstrMgrHostApp {
 public:
  // Number of MIDI output ports.
  virtual int GetOutputPortCount() = 0;
  // The port's name, NUL-terminated, owned by the engine.
  virtual LPCSTR GetOutputPortName(int port) = 0;
  // Shows a formatted text in the status bar.
  virtual void SetStatusText(LPCSTR format, ...) = 0;
  // Shows the text in a message box.
  virtual void ShowMessage(LPCSTR text) = 0;
  // Tells every open song's views that instruments changed (hint 23).
  virtual void InstrumentsChanged() = 0;

 protected:
  ~IInstrMgrHostApp() = default;
};
