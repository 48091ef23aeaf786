/*
 * Passes formatted lines to one replaceable callback; while none is installed, no formatting is
 * done.
 */
#include "MacroRecord.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Built on first use, so installing a recorder does not depend on static initialisation order.
std::function<void(const char*)>& Recorder() {
  static std::function<void(const char*)> fn;
  return fn;
}
}  // namespace

void SetMacroRecorder(std::function<void(const char*)> fn) { Recorder() = std::move(fn); }

bool IsMacroRecording() { return static_cast<bool>(Recorder()); }

bool MacroRecordf(const char* pszFormat, ...) {
  if (!Recorder()) return false;
  char line[256];
  va_list ap;
  va_start(ap, pszFormat);
  vsnprintf(line, sizeof line, pszFormat, ap);
  va_end(ap);
  Recorder()(line);
  return true;
}
