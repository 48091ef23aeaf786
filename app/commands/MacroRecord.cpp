/*
 * Turns commands into lines of text and delivers each to one sink. Both formatters hold a line to
 * 255 characters and pass it to Take, which prefers the installed callback and otherwise writes to
 * the target window. The callback, the window and the suppress flag are process-wide state.
 */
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
  // Each write replaces the edit window's selection and leaves the caret behind the new text, so
  // the three pieces join up in order.
  MacroRecordWrite("\t");
  MacroRecordWrite(line);
  MacroRecordWrite("\r\n");
  return true;
}
}  // namespace

void SetMacroRecorder(std::function<void(const char*)> fn) { Recorder() = std::move(fn); }

// Tests the same conditions as Take, so callers can skip the formatting when nothing would receive
// the line.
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

// Handing the returned value back on leaving keeps nested use correct: an inner caller then does
// not lift an outer suppression.
BOOL MacroRecordSuppress(BOOL bSuppress) {
  BOOL old = g_bSuppress;
  g_bSuppress = bSuppress;
  return old;
}

void MacroRecordWrite(const char* pszText) {
  if (g_bSuppress || !g_pTarget || !pszText || !g_pTarget->m_hWnd) return;
  g_pTarget->SendMessage(EM_REPLACESEL, FALSE, (LPARAM)pszText);
}

void MacroRecordCommandList(CSeq* pSeq, const char* pszName, CProperty* const* ppProps, int nCount) {
  if (!IsMacroRecording()) return;
  std::string form = "(";
  form += pszName ? pszName : "";
  form += " ";
  for (int i = 0; i < nCount && i < 64; ++i) {
    CString text;
    ppProps[i]->ToRawString(text, pSeq);
    form += text.GetString();
    form += " ";
  }
  form += ")";
  if (form.size() > kMaxLine) form.resize(kMaxLine);
  Take(form.c_str());
}

void MacroRecordCommand(CSeq* pSeq, const char* pszName, ...) {
  if (!IsMacroRecording()) return;
  CProperty* props[64];
  int n = 0;
  va_list ap;
  va_start(ap, pszName);
  // The terminator must be passed as a null pointer, not a plain 0, because va_arg reads a whole
  // pointer.
  while (CProperty* p = va_arg(ap, CProperty*)) {
    if (n == 64) break;
    props[n++] = p;
  }
  va_end(ap);
  MacroRecordCommandList(pSeq, pszName, props, n);
}
