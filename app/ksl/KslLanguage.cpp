// The built-ins of the language itself: control flow, arithmetic and
// comparison, declarations, text, dialogs, random numbers, waiting,
// include, sendMIDI and DLL.
#include "KslLanguage.h"

#include <ffi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CFrameWnd.h"
#include "CMidiOutDev.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "CSinglePropDlg.h"
#include "CWinApp.h"
#include "KslBuiltins.h"
#include "KslHeap.h"
#include "KslRes.h"
#include "ISongDocument.h"
#include "SeqEngine.h"
#include "win32/Win32Beep.h"
#include "win32/Win32Module.h"
#include "win32/Win32Time.h"
#include "win32/Win32Ui.h"

namespace {

// Empty until KslSetFieldAsker fills it; AskField then falls back to KslAskFieldDialog.
KslFieldAsker g_asker;

// KslDeclare passes the name of the form itself, so a name that is none of the four number types
// declares a string.
int DeclType(const char* name) {
  if (!std::strcmp(name, "int")) return KSL_INT;
  if (!std::strcmp(name, "word")) return KSL_WORD;
  if (!std::strcmp(name, "long")) return KSL_LONG;
  if (!std::strcmp(name, "dword")) return KSL_DWORD;
  return KSL_STRING;
}

// The upper half of a 16-bit value carries no meaning and is masked off before the test.
BOOL IsZero(const KslValue& v) { return v.Is16() ? (v.dwValue & 0xFFFF) == 0 : v.dwValue == 0; }

// One operator of + - * / % on promoted operands; the result wraps in the
// operands' width. Division truncates toward zero; the remainder takes the
// dividend's sign for the signed types; the one quotient that does not fit
// (the most negative value over -1) wraps to itself, remainder 0.
template <class T>
T Apply(char op, T a, T b) {
  switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a / b;
    default: return a % b;
  }
}

// Both operands must already have the same type, as EvalOperands leaves them: only l.nType picks
// the width and the result's type.
KslValue Compute(char op, const KslValue& l, const KslValue& r) {
  KslValue out = KslValue::Make(l.nType, 0);
  // This has to come before Apply, where an integer division by zero would be undefined behaviour.
  if ((op == '/' || op == '%') && IsZero(r)) KslRaise(KSLERR_DIVIDE_BY_ZERO);
  // Signed kinds compute in 64 bits (no overflow, -min / -1 included) and
  // keep their width's low bits; unsigned kinds wrap by themselves.
  switch (l.nType) {
    case KSL_INT:
      // 32767 + 1 gives 32768 here, and its low 16 bits, 0x8000, read back as -32768.
      out.dwValue = (DWORD)(Apply<long long>(op, (short)(l.dwValue & 0xFFFF), (short)(r.dwValue & 0xFFFF)) & 0xFFFF);
      break;
    // Computing in unsigned gives 3 - 5 = 65534 after the mask, and 65535 * 65535 still fits in 32
    // bits.
    case KSL_WORD: out.dwValue = Apply<unsigned>(op, l.dwValue & 0xFFFF, r.dwValue & 0xFFFF) & 0xFFFF; break;
    case KSL_LONG:
      out.dwValue = (DWORD)(unsigned long long)Apply<long long>(op, (LONG)l.dwValue, (LONG)r.dwValue);
      break;
    default: out.dwValue = Apply<DWORD>(op, l.dwValue, r.dwValue); break;
  }
  return out;
}

KslValue EvalOperands(char** t, KslContext* pCtx, KslValue* pRight) {
  // Left is evaluated before right, and both are evaluated before either type is checked, so side
  // effects of the right operand happen even when the left one is a string.
  KslValue l = KslEval(t[1], pCtx);
  KslValue r = KslEval(t[2], pCtx);
  if (!l.IsNumber() || !r.IsNumber()) {
    KslFreeValue(l);
    KslFreeValue(r);
    KslRaise(KSLERR_TYPES);
  }
  // From here on l and r share one type, which Compute and Order rely on.
  KslPromote(&l, &r);
  *pRight = r;
  return l;
}

// -1 below, 0 equal, 1 above, in the promoted type.
int Order(const KslValue& l, const KslValue& r) {
  // The type decides how equal bits compare: 0xFFFF against 1 is -1 and so below as KSL_INT, but
  // 65535 and so above as KSL_WORD.
  switch (l.nType) {
    case KSL_INT: {
      short a = (short)(l.dwValue & 0xFFFF), b = (short)(r.dwValue & 0xFFFF);
      return a < b ? -1 : a > b;
    }
    case KSL_WORD: {
      WORD a = (WORD)l.dwValue, b = (WORD)r.dwValue;
      return a < b ? -1 : a > b;
    }
    case KSL_LONG: {
      LONG a = (LONG)l.dwValue, b = (LONG)r.dwValue;
      return a < b ? -1 : a > b;
    }
    default:
      return l.dwValue < r.dwValue ? -1 : l.dwValue > r.dwValue;
  }
}

// Null when there is no application or its main window is not a frame; KslMessage then shows
// nothing and the field dialog gets no parent.
CFrameWnd* MainFrame() {
  CWinApp* app = AfxGetApp();
  return app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
}

// The program's arguments as a C call sees them, in the library's order.
struct DllArg {
  ffi_type* pType;
  union {
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    const char* psz;
  };
};

}  // namespace

// Hands back the previous asker so that a caller can put it back later; installing an empty
// function brings the dialog back.
KslFieldAsker KslSetFieldAsker(KslFieldAsker fn) {
  KslFieldAsker old = g_asker;
  g_asker = std::move(fn);
  return old;
}

namespace {
// A time field that reads and writes measure:beat:tick through the meter map
// of the run's song, whichever song window is active.
class CKslTimeField : public CPropMBT {
 public:
  // The upper limit is the largest signed 32-bit tick count, the same one AskField puts in a time
  // request.
  CKslTimeField(LONG value, CSeq* pSeq) : CPropMBT((int)value, 0, 0x7FFFFFFF), m_pSeq(pSeq) {}
  // The copy has to be of this class, or it would lose m_pSeq and convert through whatever song
  // the caller passes.
  CProperty* Clone() const override { return new CKslTimeField(*this); }
  void ToString(CString& out, CSeq* song) const override { CPropMBT::ToString(out, m_pSeq ? m_pSeq : song); }
  BOOL FromString(LPCSTR text, CSeq* song) override { return CPropMBT::FromString(text, m_pSeq ? m_pSeq : song); }
  void Step(UINT key, CSeq* song) override { CPropMBT::Step(key, m_pSeq ? m_pSeq : song); }

 private:
  // Not owned; when null, the song handed to each call is used instead.
  CSeq* m_pSeq;
};
}  // namespace

BOOL KslAskFieldDialog(KslFieldRequest& request, KslContext* pCtx) {
  // Without a document the sequence stays null and the time field falls back to the song the
  // dialog supplies.
  CSeq* pSeq = pCtx && pCtx->m_pDoc ? pCtx->m_pDoc->GetSeq() : nullptr;
  CPropInt asInt((int)request.nValue, (int)request.nMin, (int)request.nMax);
  CPropWord asWord((WORD)request.nValue, (WORD)request.nMin, (WORD)request.nMax);
  CKslTimeField asTime(request.nValue, pSeq);
  // All three fields are built, but only the one chosen here is shown; the reading of the answer
  // below must test nKind the same way.
  CProperty* field = request.nKind == 2 ? (CProperty*)&asTime : request.nKind == 1 ? (CProperty*)&asWord : &asInt;
  CSinglePropDlg dlg(field, AfxLoadResString(IDS_KSL_TITLE), request.strPrompt, 0, MainFrame());
  const INT_PTR answer = dlg.DoModal();
  if (answer != IDOK) return FALSE;
  // Written only after OK, so a cancelled request keeps the value it came with.
  request.nValue = request.nKind == 2 ? (LONG)asTime.m_nValue : request.nKind == 1 ? (LONG)asWord.m_wValue : asInt.m_nValue;
  return TRUE;
}

// ---- the printer

int KslAppendValue(char* pBuf, int nSize, KslValue& v) {
  char tmp[32];
  const char* text = tmp;
  // Numbers print with a trailing space, strings and NIL without one: the arguments "a", 5 and 6
  // come out as "a5 6 ".
  switch (v.nType) {
    case KSL_INT: std::snprintf(tmp, sizeof tmp, "%d ", (int)(short)(v.dwValue & 0xFFFF)); break;
    case KSL_WORD: std::snprintf(tmp, sizeof tmp, "%u ", (unsigned)(v.dwValue & 0xFFFF)); break;
    case KSL_LONG: std::snprintf(tmp, sizeof tmp, "%ld ", (long)(LONG)v.dwValue); break;
    case KSL_DWORD: std::snprintf(tmp, sizeof tmp, "%lu ", (unsigned long)v.dwValue); break;
    case KSL_STRING: text = v.pszValue ? v.pszValue : ""; break;
    case KSL_NIL: text = "NIL"; break;
    default: KslRaise(KSLERR_TYPES);
  }
  size_t used = std::strlen(pBuf), add = std::strlen(text);
  // Strictly less leaves room for the terminator: with nSize 127 the text can grow to 126
  // characters. A size of zero or below never has room.
  int ok = used + add < (size_t)(nSize > 0 ? nSize : 0);
  if (ok) std::memcpy(pBuf + used, text, add + 1);
  // Must follow the copy, because text may point into the string being freed.
  KslFreeValue(v);
  return ok;
}

// A value that does not fit is dropped whole, and the arguments after it are not even evaluated.
// With 120 characters in a buffer of 127, a string of 10 is left out and the text stays at 120.
void KslFormatArgs(char* pBuf, int nSize, int nTokens, char** t, KslContext* pCtx) {
  pBuf[0] = 0;
  for (int i = 1; i < nTokens; i++) {
    KslValue v = KslEval(t[i], pCtx);
    if (!KslAppendValue(pBuf, nSize, v)) break;
  }
}

// ---- control flow

KSL_HANDLER(KslIf) {
  if (nTokens != 3 && nTokens != 4) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  // Only the chosen branch is evaluated, so the other one has no side effects. A false condition
  // with no else branch gives NIL.
  if (KslEvalInt(ppTokens[1], pCtx)) *pResult = KslEval(ppTokens[2], pCtx);
  else if (nTokens == 4) *pResult = KslEval(ppTokens[3], pCtx);
  else *pResult = KslValue::Nil();
  return pResult;
}

// Evaluates its forms in order and returns the value of the last one, or int 0 when there are
// none.
KSL_HANDLER(KslDo) {
  *pResult = KslValue::Make(KSL_INT, 0);
  for (int i = 1; i < nTokens; i++) {
    // The value of each earlier form is dropped before the next one overwrites it; otherwise a
    // string result would stay allocated until the run ends.
    KslFreeValue(*pResult);
    *pResult = KslEval(ppTokens[i], pCtx);
  }
  return pResult;
}

KSL_HANDLER(KslSwitch) {
  if (nTokens < 2) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  int sel = KslEvalInt(ppTokens[1], pCtx);
  *pResult = KslValue::Nil();
  // Tokens go in pairs of case value and form. Case values are evaluated in order up to the first
  // match, and an unpaired last token is ignored: with five tokens only the pair at 2 and 3 is
  // looked at.
  for (int i = 2; i + 1 < nTokens; i += 2) {
    if (KslEvalInt(ppTokens[i], pCtx) == sel) {
      *pResult = KslEval(ppTokens[i + 1], pCtx);
      break;
    }
  }
  return pResult;
}

KSL_HANDLER(KslWhile) {
  while (KslEvalInt(ppTokens[1], pCtx)) {
    KslValue v = KslEval(ppTokens[2], pCtx);
    // Freed on each pass, so that a long loop whose body yields strings does not use up the run's
    // heap.
    KslFreeValue(v);
  }
  *pResult = KslValue::Nil();
  return pResult;
}

// ---- assignment and arithmetic

KSL_HANDLER(KslSet) {
  KslValue v = KslEval(ppTokens[2], pCtx);
  KslAssign(pCtx, ppTokens[1], v);
  // KslAssign leaves v with the caller. The result is then read back from the variable, so it is
  // what the variable now holds, not the value that was assigned.
  KslFreeValue(v);
  *pResult = KslLookupVar(pCtx, ppTokens[1], TRUE);
  return pResult;
}

// The first character of the form's name is the operator that Compute switches on.
KSL_HANDLER(KslArith) {
  KslValue r;
  KslValue l = EvalOperands(ppTokens, pCtx, &r);
  *pResult = Compute(ppTokens[0][0], l, r);
  return pResult;
}

// Takes its operator from the first character too, so a name such as "+=" computes as '+'. The
// result is the computed value in the promoted type, not a read-back as in KslSet.
KSL_HANDLER(KslArithAssign) {
  KslValue r;
  KslValue l = EvalOperands(ppTokens, pCtx, &r);
  *pResult = Compute(ppTokens[0][0], l, r);
  KslAssign(pCtx, ppTokens[1], *pResult);
  return pResult;
}

KSL_HANDLER(KslCompare) {
  KslValue r;
  KslValue l = EvalOperands(ppTokens, pCtx, &r);
  const char* op = ppTokens[0];
  BOOL b;
  // Both operands were evaluated above, so && and || do not short-circuit: a right side with side
  // effects runs whatever the left side is.
  if (!std::strcmp(op, "&&")) b = !IsZero(l) && !IsZero(r);
  else if (!std::strcmp(op, "||")) b = !IsZero(l) || !IsZero(r);
  else {
    int o = Order(l, r);
    if (!std::strcmp(op, "<")) b = o < 0;
    else if (!std::strcmp(op, ">")) b = o > 0;
    else if (!std::strcmp(op, "<=")) b = o <= 0;
    else if (!std::strcmp(op, ">=")) b = o >= 0;
    else if (!std::strcmp(op, "==")) b = o == 0;
    else b = o != 0;
  }
  *pResult = KslValue::Long(b ? 1 : 0);
  return pResult;
}

KSL_HANDLER(KslIncDec) {
  KslValue v = KslEval(ppTokens[1], pCtx);
  // Adding 0xFFFFFFFF is subtracting one modulo 2^32, which lets one addition serve both
  // directions. In 16 bits the mask completes it: 5 becomes 4 and 0 becomes 0xFFFF.
  const DWORD step = ppTokens[0][0] == '+' ? 1u : 0xFFFFFFFFu;
  if (v.Is16()) v.dwValue = (v.dwValue + step) & 0xFFFF;
  else if (v.IsNumber()) v.dwValue += step;
  KslAssign(pCtx, ppTokens[1], v);
  *pResult = v;
  return pResult;
}

KSL_HANDLER(KslRandom) {
  LONG lo = KslEvalLong(ppTokens[1], pCtx);
  LONG hi = KslEvalLong(ppTokens[2], pCtx);
  if (hi < lo) KslRaise(KSLERR_RANGE, ppTokens[2]);
  // In 64 bits: the range of two longs, and its product with the generator's
  // 15 bits, both fit.
  long long range = (long long)hi - lo + 1;
  // For 1 to 6 the range is 6: r = 16383 scales to 3 and gives 4. The two top values of r, 32766
  // and 32767, scale to 6 itself, and the final remainder folds them back to 0, giving 1.
  long long r = std::rand() & 0x7FFF;
  *pResult = KslValue::Long((LONG)(lo + (r * range / 32766) % range));
  return pResult;
}

// ---- declarations

KSL_HANDLER(KslDeclare) {
  if (nTokens != 2 && nTokens != 3) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  const int type = DeclType(ppTokens[0]);
  KslValue v = KslValue::Make(type, 0);
  // The initial value is converted to the declared type. Without one a number starts at 0 and a
  // string at an allocated empty text, not at null.
  if (nTokens == 3) v = KslEvalAs(ppTokens[2], type, pCtx);
  else if (type == KSL_STRING) v.pszValue = KslStrDup("");
  // Tested after the initial value is evaluated, so a name that this very expression defined is
  // caught as well. The value is freed first because KslRaise does not return.
  if (pCtx->Find(ppTokens[1])) {
    KslFreeValue(v);
    KslRaise(KSLERR_REDEFINED, ppTokens[1]);
  }
  KslDefineVar(pCtx, ppTokens[1], v, FALSE);
  *pResult = KslLookupVar(pCtx, ppTokens[1], TRUE);
  return pResult;
}

KSL_HANDLER(KslUndef) {
  // Removing a name that does not exist is an error, not a silent no-op.
  if (!pCtx->Remove(ppTokens[1])) KslRaise(KSLERR_UNDEF, ppTokens[1]);
  *pResult = KslValue::Nil();
  return pResult;
}

// ---- text and dialogs

KSL_HANDLER(KslMessage) {
  char buf[128];
  // Passing one less than the buffer's size limits the text to 126 characters.
  KslFormatArgs(buf, (int)sizeof buf - 1, nTokens, ppTokens, pCtx);
  if (CFrameWnd* f = MainFrame()) f->SetMessageText(buf);
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslPause) {
  char buf[128];
  KslFormatArgs(buf, (int)sizeof buf - 1, nTokens, ppTokens, pCtx);
  // Cancel raises the same error as a cancelled input dialog, so the forms after the pause do not
  // run.
  if (AfxMessageBox(buf, MB_ICONINFORMATION | MB_OKCANCEL) == IDCANCEL) KslRaise(KSLERR_CANCEL);
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslFormat) {
  char buf[256];
  KslFormatArgs(buf, (int)sizeof buf - 1, nTokens, ppTokens, pCtx);
  *pResult = KslValue::Make(KSL_STRING, 0);
  // The buffer lives on the stack, so the result needs its own copy; text beyond 254 characters
  // never gets here.
  pResult->pszValue = KslStrDup(buf);
  return pResult;
}

namespace {
// Serves getInt, getWord and getTime: t[1] is the variable, t[2] the prompt, and for numbers t[3]
// and t[4] are the minimum and maximum. A time form has no limits of its own.
KslValue AskField(int nKind, char** t, KslContext* pCtx) {
  KslFieldRequest req;
  req.nKind = nKind;
  if (nKind == 2) {
    req.nMin = 0;
    req.nMax = 2147483647;
    req.nValue = (LONG)KslEvalDword(t[1], pCtx);
  } else if (nKind == 1) {
    // The arguments are evaluated maximum first, then minimum, then value, and the prompt last;
    // side effects in them happen in that order.
    req.nMax = KslEvalWord(t[4], pCtx);
    req.nMin = KslEvalWord(t[3], pCtx);
    req.nValue = KslEvalWord(t[1], pCtx);
  } else {
    req.nMax = KslEvalInt(t[4], pCtx);
    req.nMin = KslEvalInt(t[3], pCtx);
    req.nValue = KslEvalInt(t[1], pCtx);
  }
  char* prompt = KslEvalString(t[2], pCtx);
  req.strPrompt = prompt;
  // The request holds its own copy by now, so the string can go before the dialog opens or a
  // cancel raises.
  KslFree(prompt);
  BOOL ok = g_asker ? g_asker(req, pCtx) : KslAskFieldDialog(req, pCtx);
  // Raised before the assignment below, so cancelling leaves the variable as it was.
  if (!ok) KslRaise(KSLERR_CANCEL);
  // Each kind returns a fixed type: time a dword, word a word, and int a long.
  KslValue v = nKind == 2 ? KslValue::Dword((DWORD)req.nValue)
                          : (nKind == 1 ? KslValue::Make(KSL_WORD, (DWORD)req.nValue & 0xFFFF) : KslValue::Long(req.nValue));
  KslAssign(pCtx, t[1], v);
  return v;
}
}  // namespace

KSL_HANDLER(KslGetInt) {
  *pResult = AskField(0, ppTokens, pCtx);
  return pResult;
}
KSL_HANDLER(KslGetWord) {
  *pResult = AskField(1, ppTokens, pCtx);
  return pResult;
}
KSL_HANDLER(KslGetTime) {
  *pResult = AskField(2, ppTokens, pCtx);
  return pResult;
}

KSL_HANDLER(KslErrorProc) {
  // The argument is passed on as the text written in the program; it is not evaluated.
  KslRaise(KSLERR_PROGRAM_ERROR, nTokens > 1 ? ppTokens[1] : nullptr);
}

// Leaving is an exception like an error, so it unwinds through nested forms and included files
// alike.
KSL_HANDLER(KslExit) { KslRaise(KSLERR_EXIT); }

KSL_HANDLER(KslBeep) {
  MessageBeep(0);
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslDelay) {
  DWORD ms = KslEvalDword(ppTokens[1], pCtx);
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32 ms.
  while (GetTickCount() - start < ms) {
    // Nothing is evaluated during the wait, so Escape has to be polled here for a long delay to be
    // interruptible.
    KslCheckEscape();
    Sleep(1);
  }
  *pResult = KslValue::Nil();
  return pResult;
}

KSL_HANDLER(KslInclude) {
  char* path = KslEvalString(ppTokens[1], pCtx);
  // Copied out at once so the heap string can be freed before one of the raises below.
  std::string name = path;
  KslFree(path);
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) KslRaise(KSLERR_INCLUDE, ppTokens[1]);
  // Stays -1 when seeking fails, which the next test treats like a failed ftell. Every raise while
  // the file is open closes it first, since nothing else would.
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    KslRaise(KSLERR_INCLUDE, ppTokens[1]);
  }
  // The text comes from the run's heap, so a file too large for the run's limit ends in the
  // out-of-memory error.
  char* text = static_cast<char*>(KslGetHeap()->Alloc((size_t)size + 1));
  if (!text) {
    std::fclose(f);
    KslRaise(KSLERR_OUT_OF_MEMORY);
  }
  size_t got = size ? std::fread(text, 1, (size_t)size, f) : 0;
  std::fclose(f);
  // Terminated after the bytes actually read, which may be fewer than size; an empty file becomes
  // an empty text.
  text[got] = 0;
  size_t pos = 0;
  try {
    // Reads and evaluates one form at a time in the caller's context, so a form can use what an
    // earlier one defined, and earlier forms have already taken effect when a later one fails.
    while (char* form = KslReadForm(text, &pos, FALSE)) {
      // Frees the form even when its evaluation throws.
      std::unique_ptr<char[]> own(form);
      KslValue v = KslEval(form, pCtx);
      KslFreeValue(v);
    }
  } catch (...) {
    // Errors and exit both pass through here; rethrowing lets an exit inside the included file
    // leave the including program too.
    KslFree(text);
    throw;
  }
  KslFree(text);
  *pResult = KslValue::Nil();
  return pResult;
}

// ---- MIDI

KSL_HANDLER(KslSendMidi) {
  if (nTokens < 4) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  // Ports and channels count from 0, and -1 stands for all of them.
  int port = KslEvalInt(ppTokens[1], pCtx, -1, 15);
  int chan = KslEvalInt(ppTokens[2], pCtx, -1, 15);
  int kind = KslEvalInt(ppTokens[3], pCtx) & 0xFF;
  const int nPorts = SeqGetMidiOutPortCount();
  auto forPorts = [&](auto fn) {
    // Also guards the remainder below against zero ports; the form still returns 1 when there is
    // nothing to send to.
    if (nPorts <= 0) return;
    if (port < 0)
      for (int p = 0; p < nPorts; p++) fn(p);
    else
      fn(port % nPorts);
  };
  // Both kinds send one system-exclusive message made of all the remaining arguments, and the
  // channel plays no part.
  if (kind == 0 || kind == 240) {
    std::vector<BYTE> bytes;
    // In raw mode the bytes go out exactly as given; otherwise the F0 and F7 around them are added
    // here.
    const BOOL raw = KslGetSettings().nSendMidiRaw != 0;
    if (!raw) bytes.push_back(0xF0);
    for (int i = 4; i < nTokens; i++) {
      int b = KslEvalInt(ppTokens[i], pCtx, 0, 255);
      if (!raw && b >= 128) {
        // Framing the script wrote itself is skipped, not doubled: 1 2 and 240 1 2 247 both send
        // F0 01 02 F7. Any other byte of 128 or more is a range error.
        if ((b == 240 && i == 4) || (b == 247 && i == nTokens - 1)) continue;
        KslRaise(KSLERR_RANGE, ppTokens[i]);
      }
      bytes.push_back((BYTE)b);
    }
    if (!raw) bytes.push_back(0xF7);
    // Sending starts only once every byte has passed its check, so a bad argument sends nothing to
    // any port.
    forPorts([&](int p) {
      if (CMidiOutDev* dev = SeqGetMidiOutPort(p)) SeqSendSysx(dev, bytes.data(), (DWORD)bytes.size());
    });
    *pResult = KslValue::Make(KSL_INT, 1);
    return pResult;
  }
  int d1 = 0, d2 = 0;
  switch (kind) {
    case 144:
    case 160:
    case 176:
      if (nTokens != 6) KslRaise(KSLERR_ARG_COUNT);
      d2 = KslEvalInt(ppTokens[5], pCtx, 0, 127);
      d1 = KslEvalInt(ppTokens[4], pCtx, 0, 127);
      break;
    case 192:
    case 208:
      if (nTokens != 5) KslRaise(KSLERR_ARG_COUNT);
      d1 = KslEvalInt(ppTokens[4], pCtx, 0, 127);
      break;
    case 224: {
      if (nTokens != 5) KslRaise(KSLERR_ARG_COUNT);
      // Shifts the signed bend to 0..16383 and splits it into 7-bit halves, low one first: 0
      // becomes 8192, so d1 = 0 and d2 = 64.
      int v = KslEvalInt(ppTokens[4], pCtx, -8192, 8191) + 8192;
      d1 = v % 128;
      d2 = v / 128;
      break;
    }
    default:
      // Kinds must have a zero channel nibble: 145 is refused, because the channel is a separate
      // argument.
      KslRaise(KSLERR_RANGE, "Event.Kind");
  }
  // These kinds carry a single data byte, so the third byte of the message stays 0.
  const BOOL two = kind == 192 || kind == 208;
  forPorts([&](int p) {
    CMidiOutDev* dev = SeqGetMidiOutPort(p);
    if (!dev) return;
    for (int c = chan < 0 ? 0 : chan; c <= (chan < 0 ? 15 : chan); c++) {
      // Status in the low byte, then the data bytes: kind 144 on channel 2 with 60 and 100 packs
      // to 0x643C92.
      DWORD msg = (DWORD)(kind + c) | ((DWORD)d1 << 8) | (two ? 0u : (DWORD)d2 << 16);
      dev->SendShortMsg(msg);
    }
  });
  *pResult = KslValue::Make(KSL_INT, 1);
  return pResult;
}

// ---- shared libraries

KSL_HANDLER(KslDll) {
  if (nTokens < 3) KslRaise(KSLERR_ARG_COUNT, ppTokens[0]);
  char* lib = KslEvalString(ppTokens[1], pCtx);
  std::string strLib = lib;
  KslFree(lib);
  char* proc = KslEvalString(ppTokens[2], pCtx);
  std::string strProc = proc;
  KslFree(proc);
  // Only a bare name, only from the KSL library folder, and never for text
  // from outside the process.
  if (KslIsRemote() || strLib.find('/') != std::string::npos || strLib.find('\\') != std::string::npos)
    KslRaise(KSLERR_MISC, ppTokens[1]);
  HMODULE h = LoadLibraryIn(KSL_LIBRARY_FOLDER, strLib.c_str());
  if (!h) KslRaise(KSLERR_MISC, ppTokens[1]);
  // Lets go of the library on every way out, including an error raised while the arguments are
  // evaluated, so it must stay declared right after the load succeeds.
  struct Release {
    HMODULE h;
    ~Release() { FreeLibrary(h); }
  } release{h};
  FARPROC fn = GetProcAddress(h, strProc.c_str());
  if (!fn) KslRaise(KSLERR_MISC, ppTokens[2]);
  const int nArgs = nTokens - 3;
  std::vector<DllArg> args((size_t)nArgs);
  std::vector<std::string> strings((size_t)nArgs);
  // Arguments are evaluated last to first but stored at their own index, so the call still sees
  // them in written order.
  for (int i = nArgs - 1; i >= 0; i--) {
    KslValue v = KslEval(ppTokens[3 + i], pCtx);
    DllArg& a = args[(size_t)i];
    // The value's type alone fixes how the argument is passed, so the script must supply values of
    // the widths the function expects. NIL cannot be passed.
    switch (v.nType) {
      case KSL_INT: a.pType = &ffi_type_sint16; a.i16 = (int16_t)(v.dwValue & 0xFFFF); break;
      case KSL_WORD: a.pType = &ffi_type_uint16; a.u16 = (uint16_t)(v.dwValue & 0xFFFF); break;
      case KSL_LONG: a.pType = &ffi_type_sint32; a.i32 = (int32_t)v.dwValue; break;
      case KSL_DWORD: a.pType = &ffi_type_uint32; a.u32 = v.dwValue; break;
      case KSL_STRING:
        // Copied so the script's string can be freed now; the copy lives until the handler
        // returns.
        strings[(size_t)i] = v.pszValue ? v.pszValue : "";
        KslFreeValue(v);
        a.pType = &ffi_type_pointer;
        a.psz = nullptr;
        break;
      default: KslRaise(KSLERR_TYPES, ppTokens[0]);
    }
  }
  std::vector<ffi_type*> types((size_t)nArgs);
  std::vector<void*> values((size_t)nArgs);
  // The addresses taken here point into args and strings, so neither vector may be resized before
  // ffi_call is done.
  for (int i = 0; i < nArgs; i++) {
    DllArg& a = args[(size_t)i];
    if (a.pType == &ffi_type_pointer) a.psz = strings[(size_t)i].c_str();
    types[(size_t)i] = a.pType;
    values[(size_t)i] = &a.i16;  // every member starts at the union's address
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, (unsigned)nArgs, &ffi_type_uint32, types.data()) != FFI_OK)
    KslRaise(KSLERR_MISC, ppTokens[2]);
  // libffi may write a whole ffi_arg even for a 32-bit result, so a plain DWORD could be too
  // small; the low 32 bits become the form's dword.
  ffi_arg ret = 0;
  ffi_call(&cif, fn, &ret, values.data());
  *pResult = KslValue::Dword((DWORD)ret);
  return pResult;
}
