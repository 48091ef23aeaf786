// The KSL interpreter: a program's text is read one top-level form at a
// time, a form is cut into tokens, and a token is evaluated as a literal, a
// variable or a call of a built-in procedure of the sorted table. A run is
// synchronous, on the main thread, against one song document; a second run
// while one is in progress is refused. Errors are numbered (KslValue.h),
// raised anywhere inside a run and reported once by the run.
#pragma once

#include <string>

#include "KslContext.h"
#include "KslValue.h"

class ISongDocument;
class KslHeap;

// A built-in's handler: tokens[0] is the procedure's name as written, the
// rest are the unevaluated argument texts.
typedef KslValue* (*KslHandler)(KslValue* pResult, int nTokens, char** ppTokens, KslContext* pCtx);

struct KslBuiltin {
  const char* pszName;
  int nArgs;  // arguments required, or -1 (the handler checks)
  KslHandler pfnHandler;
  int nCmdId;  // the menu command the row stands for, or 0
};

// What a raise carries up to the run (never caught elsewhere, except by a
// command that must finish its own clean-up and raises it again).
struct KslError {
  int nCode;
  std::string strText;
};

// --- runs (all on the main thread) ---
// Runs a program against a song document. A reply buffer receives the
// printed results of the first and third forms, or "#ERROR#". With a result
// name, that variable (long) is predefined from *pResult and copied back.
// bRemote marks text from outside the process. 0 when another run is in
// progress, else 1.
int KslRunProgram(ISongDocument* pDoc, const char* pszText, char* pReply = nullptr, int nReply = 0,
                  const char* pszResultName = nullptr, int* pResult = nullptr, BOOL bRemote = FALSE);
// The same without the wait cursor, using the whole reply buffer.
int KslRun(ISongDocument* pDoc, const char* pszText, char* pReply = nullptr, int nReply = 0,
           const char* pszResultName = nullptr, int* pResult = nullptr, BOOL bRemote = FALSE);
// Loads a program file and runs it: null asks with the Open dialog, a name
// without '/' (or '\') is in the KSL folder, "." alone is AUTOEXEC.KSL
// there (silent when missing).
int KslRunFile(ISongDocument* pDoc, const char* pszPath);
int IsKslRunning();
// Sorts the table and reads the settings; once, at start-up.
void KslReadSettings();

// --- the reader, for the run and include ---
// Reads the next top-level form from *pnPos; null when there is none (the
// messages of an empty or unbalanced text shown as the Part of the run
// says). The form is allocated with new[].
char* KslReadForm(const char* pszText, size_t* pnPos, BOOL bFirstForm);
// Cuts a form (its outer parentheses included) in place into tokens;
// returns the count. Raises 8, 19 or 9.
int KslTokenize(char* pszForm, char** ppTokens, int nMax);

// --- errors ---
[[noreturn]] void KslRaise(int nCode, const char* pszText = nullptr);
void KslRaiseIfRunning(const char* pszText);
// The report of an error as the message box shows it.
std::string KslErrorReport(int nCode, const char* pszText);
const char* KslErrorText(int nCode);

// --- evaluation, for the built-ins ---
KslValue KslEval(const char* pszToken, KslContext* pCtx);
KslValue KslEvalAs(const char* pszToken, int nType, KslContext* pCtx);
int KslEvalInt(const char* pszToken, KslContext* pCtx, int nLow = -32768, int nHigh = 32767);
WORD KslEvalWord(const char* pszToken, KslContext* pCtx, DWORD nLow = 0, DWORD nHigh = 65535);
LONG KslEvalLong(const char* pszToken, KslContext* pCtx, LONG nLow = (-2147483647 - 1), LONG nHigh = 2147483647);
DWORD KslEvalDword(const char* pszToken, KslContext* pCtx, DWORD nLow = 0, DWORD nHigh = 0xFFFFFFFF);
// A string argument (error 10 naming the token when it is none); the
// caller frees it with KslFree.
char* KslEvalString(const char* pszToken, KslContext* pCtx);
void KslAssign(KslContext* pCtx, const char* pszName, const KslValue& v);
KslValue KslLookupVar(KslContext* pCtx, const char* pszName, BOOL bRaise);
void KslDefineVar(KslContext* pCtx, const char* pszName, const KslValue& v, BOOL bConstant);
// Promotion of two operands and conversion (error 10 when impossible).
void KslPromote(KslValue* pLeft, KslValue* pRight);
BOOL KslConvert(KslValue* pValue, int nType);
KslValue KslParseLiteral(const char* pszToken);

// --- the run's heap and state ---
char* KslStrDup(const char* psz);  // error 7 when the heap is exhausted
void KslFree(void* p);
void KslFreeValue(KslValue& v);
KslHeap* KslGetHeap();
BOOL KslIsInBody();
void KslSetInBody(BOOL bIn);
BOOL KslIsRemote();
// Evaluations since the run started (the fuzz target trips Escape by it).
unsigned long KslGetEvalCount();

// --- settings (read by KslReadSettings; tests set them) ---
struct KslSettings {
  int nMaxEvalStack = 32;
  int nHeapInitSize = 4096;
  int nSendMidiRaw = 0;
};
KslSettings& KslGetSettings();

// The table, sorted once; tests and the editor's help look names up.
const KslBuiltin* KslFindBuiltin(const char* pszName);
int KslGetBuiltinCount();
const KslBuiltin* KslGetBuiltin(int i);
