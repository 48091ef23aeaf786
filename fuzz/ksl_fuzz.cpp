// Bytes run as a KSL program against a small song with selected notes: the
// reader, the evaluator and every built-in must end with a result or a
// numbered error, never a crash, a hang or a sanitizer report. Message boxes
// answer OK; the Escape key trips after a bounded number of evaluations or
// a short time, so endless loops end as a user would end them; include
// reads from a temporary folder that is the current folder while a run lasts.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "AfxMsgBox.h"
#include "CEvent.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "CWnd.h"
#include "ISongDocument.h"
#include "Ksl.h"
#include "KslLanguage.h"
#include "win32/Win32Time.h"
#include "win32/Win32Ui.h"

namespace {

class CFuzzDoc : public ISongDocument {
 public:
  CFuzzDoc() : m_pSeq(CSeq::Create()), m_holder(this) {
    CTrack* t = CTrack::Create(m_pSeq, 0);
    CStream* c = CStream::Create(t, 0, TRUE);
    for (int i = 0; i < 8; i++) {
      CEvent e;
      e.Init(CEvent::Note, (DWORD)(i * 120));
      e.SetKey(60 + i);
      e.SetVelocity(100);
      e.SetNoteDuration(60);
      c->AddEvent(e);
    }
    m_holder.Reset(m_pSeq);
    m_holder.GetSelection()->SelectTrack(0, TRUE);
    m_holder.GetSelection()->SetTimeRange(0, 100000);
  }
  ~CFuzzDoc() override {
    m_history.Clear();
    m_holder.Reset(nullptr);
    CSeq::Destroy(m_pSeq);
  }
  CSeq* GetSeq() override { return m_pSeq; }
  void NotifyViews(CView*, int nHint, LPARAM lParam) override { m_holder.OnDocHint(nHint, lParam); }
  CUndoHistory& GetUndoHistory() override { return m_history; }
  CSelectionHolder& GetSelectionHolder() override { return m_holder; }

  CSeq* m_pSeq;
  CUndoHistory m_history;
  CSelectionHolder m_holder;
};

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
  FILE* f = fopen((std::string(dir) + "/a.ksl").c_str(), "wb");
  if (f) {
    fputs("(int inc 1)\n(++ inc)\n", f);
    fclose(f);
  }
  KslReadSettings();
  KslSetEvalHook(TripEscape);
  AfxSetMessageBoxHook([](const AfxMessageBoxRecord&) { return IDOK; });
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static std::string dir = Setup();
  std::string text(reinterpret_cast<const char*>(data), size);
  CFuzzDoc doc;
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
