#include "MacroRecord.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "CProperty.h"
#include "CString.h"
#include "CWnd.h"

namespace {
std::function<void(const char*)>& Recorder() {
  static std::function<void(const char*)> fn;
  return fn;
}

CWnd* g_pTarget = nullptr;
BOOL g_bSuppress = FALSE;

// The longest form a recorded line holds; a longer one is cut, never
// written past its buffer.
const size_t kMaxLine = 255;

bool Take(const char* line) {
  if (g_bSuppress) return false;
  if (Recorder()) {
    Recorder()(line);
    return true;
  }
  if (!g_pTarget) return false;
  MacroRecordWrite("\t");
  MacroRecordWrite(line);
  MacroRecordWrite("\r\n");
  return true;
}
}  // namespace

void SetMacroRecorder(std::function<void(const char*)> fn) { Recorder() = std::move(fn); }

bool IsMacroRecording() { return !g_bSuppress && (static_cast<bool>(Recorder()) || g_pTarget != nullptr); }

bool MacroRecordf(const char* pszFormat, ...) {
  if (!IsMacroRecording()) return false;
  char line[kMaxLine + 1];
  va_list ap;
  va_start(ap, pszFormat);
  vsnprintf(line, sizeof line, pszFormat, ap);
  va_end(ap);
  return Take(line);
}

void MacroRecordSetTarget(CWnd* pEdit) { g_pTarget = pEdit; }
CWnd* MacroRecordGetTarget() { return g_pTarget; }

BOOL MacroRecordSuppress(BOOL bSuppress) {
  BOOL old = g_bSuppress;
  g_bSuppress = bSuppress;
  return old;
}

void MacroRecordWrite(const char* pszText) {
  if (g_bSuppress || !g_pTarget || !pszText || !g_pTarget->m_hWnd) return;
  g_pTarget->SendMessage(EM_REPLACESEL, FALSE, (LPARAM)pszText);
}

void MacroRecordCommand(CSeq* pSeq, const char* pszName, ...) {
  if (!IsMacroRecording()) return;
  std::string form = "(";
  form += pszName ? pszName : "";
  form += " ";
  va_list ap;
  va_start(ap, pszName);
  int n = 0;
  while (CProperty* p = va_arg(ap, CProperty*)) {
    if (++n > 64) break;
    CString text;
    p->ToRawString(text, pSeq);
    form += text.GetString();
    form += " ";
  }
  va_end(ap);
  form += ")";
  if (form.size() > kMaxLine) form.resize(kMaxLine);
  Take(form.c_str());
}
