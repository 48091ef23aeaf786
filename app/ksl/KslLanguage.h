// The value printer of the language built-ins, shared with the posting of a
// run's results, and the dialogs that ask the user for a number or a time.
#pragma once

#include <functional>
#include <string>

#include "Ksl.h"

// Appends the printed value to the NUL-terminated text in pBuf when the
// text, the value and its terminator fit in nSize; frees a string value
// either way. 1 appended, 0 no room.
int KslAppendValue(char* pBuf, int nSize, KslValue& v);
// Prints the arguments 1.. of a form in order until one does not fit.
void KslFormatArgs(char* pBuf, int nSize, int nTokens, char** ppTokens, KslContext* pCtx);

// What the one-field dialog of getInt, getWord and getTime is asked: the
// prompt, the value and its limits (a time in ticks for kind 2); FALSE when
// cancelled. Tests install their own answer.
struct KslFieldRequest {
  int nKind;  // 0 int, 1 word, 2 time
  std::string strPrompt;
  LONG nValue;
  LONG nMin, nMax;
};
typedef std::function<BOOL(KslFieldRequest& request, KslContext* pCtx)> KslFieldAsker;
KslFieldAsker KslSetFieldAsker(KslFieldAsker fn);
// The program's own one-field dialog (caption "KSL").
BOOL KslAskFieldDialog(KslFieldRequest& request, KslContext* pCtx);

// The folder of the library folder in which DLL finds its libraries.
#define KSL_LIBRARY_FOLDER "ksl"

// Tests and the fuzz target: called at every evaluation, before the Escape
// key is tested.
void KslSetEvalHook(void (*pfn)());
void KslCheckEscape();
