// Bytes run as a KSL program against a small song with selected notes: the
// reader, the evaluator and every built-in must end with a result or a
// numbered error, never a crash, a hang or a sanitizer report. Message boxes
// and the one-field dialog answer OK; the Escape key trips after a bounded
// number of evaluations or a short time, so endless loops end as a user
// would end them; include reads from a temporary folder that is the current
// folder while a run lasts.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "AfxMsgBox.h"
#include "CWnd.h"
#include "Ksl.h"
#include "KslLanguage.h"
#include "win32/Win32Time.h"
#include "win32/Win32Ui.h"

#include "../app/tests/SelectedNotesDoc.h"

namespace {

unsigned long g_nCalls = 0;
DWORD g_dwStart = 0;

void TripEscape() {
  if (++g_nCalls > 20000 || GetTickCount() - g_dwStart > 300) AfxSetAsyncKeyState(VK_ESCAPE, true);
}

std::string Setup() {
  // FileNew and FileOpen make song windows: no display is needed for them.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char tmpl[] = "/tmp/ksl_fuzz_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) abort();
  // The settings rows write the registry and the engine's options: into
  // the temporary folder, never the user's own settings.
  setenv("FRETMORA_CONFIG_DIR", dir, 1);
  FILE* f = fopen((std::string(dir) + "/a.ksl").c_str(), "wb");
  if (f) {
    fputs("(int inc 1)\n(++ inc)\n", f);
    fclose(f);
  }
  KslReadSettings();
  KslSetEvalHook(TripEscape);
  AfxSetMessageBoxHook([](const AfxMessageBoxRecord&) { return IDOK; });
  // getInt, getWord and getTime: the field answered OK as it stands.
  KslSetFieldAsker([](KslFieldRequest&, KslContext*) { return TRUE; });
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static std::string dir = Setup();
  std::string text(reinterpret_cast<const char*>(data), size);
  CSelectedNotesDoc doc{SelectedNotesLayout()};
  g_nCalls = 0;
  g_dwStart = GetTickCount();
  AfxSetAsyncKeyState(VK_ESCAPE, false);
  char reply[64];
  // The run's current folder is the temporary one; libFuzzer's paths are
  // relative to the folder it started in.
  char here[4096];
  if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0) abort();
  // As the control socket's text: no libraries, no files written.
  KslRunProgram(&doc, text.c_str(), reply, sizeof reply, nullptr, nullptr, TRUE);
  if (chdir(here) != 0) abort();
  AfxClearMessageBoxLog();
  return 0;
}
