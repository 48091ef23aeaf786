/*
 * Forwards each request to the engine, main frame, application or documents and keeps no state;
 * without a frame or application, status texts and messages are dropped.
 */
#include "CInstrMgrHostApp.h"

#include <cstdarg>
#include <cstdio>

#include "CMainFrame.h"
#include "CMidiOutDev.h"
#include "CTarvelinApp.h"
#include "CTarvelinDoc.h"
#include "DocHints.h"
#include "SeqEngine.h"

CInstrMgrHostApp& CInstrMgrHostApp::Get() {
  static CInstrMgrHostApp host;
  return host;
}

int CInstrMgrHostApp::GetOutputPortCount() { return SeqGetMidiOutPortCount(); }

LPCSTR CInstrMgrHostApp::GetOutputPortName(int port) {
  // The device keeps its name for as long as the port exists.
  CMidiOutDev* d = port >= 0 ? SeqGetMidiOutPort(port) : nullptr;
  // A negative port, or one without a device, gives an empty name.
  return d ? d->GetName() : "";
}

void CInstrMgrHostApp::SetStatusText(LPCSTR format, ...) {
  CMainFrame* f = GetMainFrame();
  if (!f) return;
  if (!format) {
    f->SetMessageText(nullptr);
    return;
  }
  char buf[512];
  va_list ap;
  va_start(ap, format);
  // Cuts longer texts to 511 characters plus the terminating null.
  std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  // Passed through "%s" because a percent sign in the finished text would otherwise be formatted
  // again.
  f->SetMessageText("%s", buf);
}

void CInstrMgrHostApp::ShowMessage(LPCSTR text) {
  if (CTarvelinApp* app = CTarvelinApp::Get()) app->MessageBoxText(text, 0);
}

void CInstrMgrHostApp::InstrumentsChanged() { CTarvelinDoc::NotifyAllDocs(HINT_INSTRUMENTS, -1); }
