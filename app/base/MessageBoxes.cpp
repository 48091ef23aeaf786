/*
 * Each box adds its buttons to the caller's style and hands the rest to AfxMessageBox.
 */
#include "MessageBoxes.h"

namespace {
// Zero means that no help context was given: HelpOr(0, 107) is 107, HelpOr(12, 107) is 12. A
// caller therefore cannot ask for context 0.
UINT HelpOr(UINT helpId, UINT fallback) { return helpId ? helpId : fallback; }
}  // namespace

int OkCancelBoxId(UINT stringId, UINT style) { return AfxMessageBox(stringId, style | MB_OKCANCEL, stringId); }

int YesNoBox(LPCSTR text, UINT style, UINT helpId) {
  return AfxMessageBox(text, style | MB_YESNO, HelpOr(helpId, 107));
}

int YesNoCancelBox(LPCSTR text, UINT style, UINT helpId) {
  return AfxMessageBox(text, style | MB_YESNOCANCEL, HelpOr(helpId, 108));
}

int OkCancelBox(LPCSTR text, UINT style, UINT helpId) {
  return AfxMessageBox(text, style | MB_OKCANCEL, HelpOr(helpId, 106));
}

int PlainBox(LPCSTR text, UINT style, UINT helpId) { return AfxMessageBox(text, style, HelpOr(helpId, 105)); }
