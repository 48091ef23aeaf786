/*
 * Reads and runs KSL programs, written as nested forms in parentheses. Of up to three forms, the
 * first and the third are evaluated once and the second is handed to KslForEachEvent. RunText sets
 * up heap, frames and variables in g_ksl; KslEval splits a form with KslTokenize, finds its name
 * in g_table and calls the row's handler or sends a menu command. KslRaise throws a KslError,
 * which RunText catches and shows. As the state is global, only one run can be active at a time.
 */
#include "Ksl.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "AfxMsgBox.h"
#include "CCanDoCmdUI.h"
#include "CCommand.h"
#include "CFileDialog.h"
#include "CSplashWnd.h"
#include "CCmdKslForEachEvent.h"
#include "win32/CodePage.h"
#include "CFrameWnd.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CAppShell.h"
#include "CTrkEvtSelection.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "ISongDocument.h"
#include "KslBuiltins.h"
#include "KslHeap.h"
#include "KslLanguage.h"
#include "KslRes.h"
#include "ResString.h"
#include "SeqEngine.h"
#include "win32/Win32Ui.h"

namespace {

// Each frame is one form being evaluated: its private copy and its tokens.
struct KslFrame {
  // The tokens point into pszCopy, which KslTokenize cuts up in place, so they die with the copy.
  // KslEval fills at most 255 of the slots.
  char* pszCopy;
  char* tokens[256];
};

// The state of the one run. The pointers lead to objects that RunText owns and are null between
// runs. nDepth is the number of frames in use, bProgram tells that a program is being carried out,
// and bInBody bars menu commands.
struct KslState {
  BOOL bRunning = FALSE;  // the run guard
  KslHeap* pHeap = nullptr;
  KslFrame* pFrames = nullptr;
  int nFrames = 0;
  int nDepth = 0;
  BOOL bProgram = FALSE;
  BOOL bInBody = FALSE;
  BOOL bRemote = FALSE;
  unsigned long nEvals = 0;
};
KslState g_ksl;
KslSettings g_settings;

// The frame count a profile may ask for: the evaluator recurses once a
// frame, so a bound keeps a mistyped setting from exhausting the stack.
const int kMaxFrames = 512;

// The columns are name, number of arguments without the name (-1: not checked by KslEval), handler
// and menu command id. With an id of 0 the handler is called directly. Otherwise the handler is
// called only when arguments are given, and a bare form sends the command: (EditQuantize40) sends
// 32865, while the same name with arguments goes to KslEditCommand.
KslBuiltin g_table[] = {
    {"!=", 2, KslCompare, 0},
    {"%", 2, KslArith, 0},
    {"%=", 2, KslArithAssign, 0},
    {"&&", 2, KslCompare, 0},
    {"*", 2, KslArith, 0},
    {"*=", 2, KslArithAssign, 0},
    {"+", 2, KslArith, 0},
    {"++", 1, KslIncDec, 0},
    {"+=", 2, KslArithAssign, 0},
    {"-", 2, KslArith, 0},
    {"--", 1, KslIncDec, 0},
    {"-=", 2, KslArithAssign, 0},
    {"/", 2, KslArith, 0},
    {"/=", 2, KslArithAssign, 0},
    {"<", 2, KslCompare, 0},
    {"<=", 2, KslCompare, 0},
    {"=", 2, KslSet, 0},
    {"==", 2, KslCompare, 0},
    {">", 2, KslCompare, 0},
    {">=", 2, KslCompare, 0},
    {"DLL", -1, KslDll, 0},
    {"EditAudioSplit", -1, KslEditCommand, 32955},
    {"EditControlFill", -1, KslEditCommand, 32897},
    {"EditCopy", -1, KslEditCopyOld, 57634},
    {"EditCopy40", -1, KslEditCommand, 57634},
    {"EditCut", -1, KslEditCutOld, 57635},
    {"EditCut40", -1, KslEditCommand, 57635},
    {"EditDeglitch", -1, KslEditCommand, 33261},
    {"EditDelete40", -1, KslEditCommand, 32800},
    {"EditFitImprov", -1, KslEditFitImprovOld, 32873},
    {"EditFitImprov40", -1, KslEditCommand, 32873},
    {"EditFitToTime", -1, KslOldForm, 32872},
    {"EditFitToTime40", -1, KslEditCommand, 32872},
    {"EditGrooveQuantize", -1, KslOldForm, 32866},
    {"EditGrooveQuantize40", -1, KslEditCommand, 32866},
    {"EditInterpolate", -1, KslEditCommand, 32867},
    {"EditLength", -1, KslOldForm, 32868},
    {"EditLength40", -1, KslEditCommand, 32868},
    {"EditPaste", -1, KslEditPasteOld, 57637},
    {"EditPaste40", -1, KslEditCommand, 57637},
    {"EditPasteToTrack", -1, KslEditPasteOld, 0},
    {"EditQuantize", -1, KslOldForm, 32865},
    {"EditQuantize40", -1, KslEditCommand, 32865},
    {"EditRetrograde", -1, KslOldForm, 32869},
    {"EditRetrograde40", -1, KslEditCommand, 32869},
    {"EditSlide", -1, KslOldForm, 32835},
    {"EditSlide40", -1, KslEditCommand, 32835},
    {"EditTranspose", -1, KslOldForm, 32870},
    {"EditTranspose40", -1, KslEditCommand, 32870},
    {"EditVelocityScale", -1, KslOldForm, 32871},
    {"EditVelocityScale40", -1, KslEditCommand, 32871},
    {"FileExtract", -1, KslFileExtract, 0},
    {"FileMerge", -1, KslFileMerge, 0},
    {"FileNew", -1, KslFileNew, 0},
    {"FileOpen", -1, KslFileOpen, 57601},
    {"FileSave", 0, nullptr, 57603},
    {"FileSaveAs", -1, KslFileSaveAs, 57604},
    {"GetCurrentTrack", 0, KslGetCurrentTrack, 0},
    {"GotoSearch", -1, KslGotoSearch, 32912},
    {"GotoSearchNext", -1, KslGotoSearch, 32913},
    {"Play", 0, nullptr, 32797},
    {"Record", 0, nullptr, 32796},
    {"ResetFilter", 2, KslResetFilter, 0},
    {"Rewind", 0, nullptr, 32798},
    {"SetCurrentTrack", 1, KslSetCurrentTrack, 0},
    {"SetFilterKind", 3, KslSetFilterKind, 0},
    {"SetFilterRange", 5, KslSetFilterRange, 0},
    {"SettingsChannelTable", 17, KslSettingsProc, 0},
    {"SettingsChannelTable70", 3, KslSettingsProc, 0},
    {"SettingsMetronome", -1, KslSettingsProc, 0},   // 13, or 14 with the count-in units
    {"SettingsMidiIn", 16, KslSettingsProc, 0},
    {"SettingsMidiOut", 9, KslSettingsProc, 0},
    {"SettingsMidiThru", 6, KslSettingsProc, 0},
    {"SettingsRecordFilter", 8, KslSettingsProc, 0},
    {"TrackActive", -1, KslTrackCommand, 32916},
    {"TrackArchive", -1, KslTrackCommand, 32917},
    {"TrackArmAudio", 2, KslTrackArmAudio, 0},
    {"TrackBank", -1, KslTrackCommand, 32923},
    {"TrackChannel", -1, KslTrackCommand, 32919},
    {"TrackClone", -1, KslTrackClone, 32929},
    {"TrackKey+", -1, KslTrackCommand, 32920},
    {"TrackName", -1, KslTrackCommand, 32915},
    {"TrackPan", -1, KslTrackCommand, 32926},
    {"TrackPatch", -1, KslTrackCommand, 32924},
    {"TrackPort", -1, KslTrackCommand, 32918},
    {"TrackRecordEnable", -1, KslTrackRecordEnable, 32994},
    {"TrackSelect", -1, KslTrackSelect, 0},
    {"TrackSolo", -1, KslTrackRecordEnable, 32927},
    {"TrackTime+", -1, KslTrackCommand, 32922},
    {"TrackVel+", -1, KslTrackCommand, 32921},
    {"TrackVolume", -1, KslTrackCommand, 32925},
    {"beat", 1, KslMeas, 0},
    {"beep", 0, KslBeep, 0},
    {"delay", 1, KslDelay, 0},
    {"delete", 0, KslDelete, 0},
    {"do", -1, KslDo, 0},
    {"dword", -1, KslDeclare, 0},
    {"error", -1, KslErrorProc, 0},
    {"exit", 0, KslExit, 0},
    {"forEachEvent", 1, KslForEachEventProc, 0},
    {"format", -1, KslFormat, 0},
    {"getInt", 4, KslGetInt, 0},
    {"getTime", 2, KslGetTime, 0},
    {"getWord", 4, KslGetWord, 0},
    {"if", -1, KslIf, 0},
    {"include", 1, KslInclude, 0},
    {"index", 0, KslIndex, 0},
    {"insert", -1, KslInsert, 0},
    {"int", -1, KslDeclare, 0},
    {"long", -1, KslDeclare, 0},
    {"makeTime", 3, KslMakeTime, 0},
    {"meas", 1, KslMeas, 0},
    {"message", -1, KslMessage, 0},
    {"pause", -1, KslPause, 0},
    {"random", 2, KslRandom, 0},
    {"sendMIDI", -1, KslSendMidi, 0},
    {"string", -1, KslDeclare, 0},
    {"switch", -1, KslSwitch, 0},
    {"tick", 1, KslMeas, 0},
    {"undef", 1, KslUndef, 0},
    {"while", 2, KslWhile, 0},
    {"word", -1, KslDeclare, 0},
    {"||", 2, KslCompare, 0},
};
const int kTableSize = (int)(sizeof g_table / sizeof g_table[0]);
static_assert(sizeof g_table / sizeof g_table[0] == 123, "the built-in table has 123 rows");
bool g_bSorted = false;

void (*g_pfnEvalHook)() = nullptr;

// The binary search needs strcmp order, in which capitals come before small letters. Sorting moves
// rows, so it is done once and before a row's address is handed out.
void SortTable() {
  if (g_bSorted) return;
  std::sort(g_table, g_table + kTableSize,
            [](const KslBuiltin& a, const KslBuiltin& b) { return std::strcmp(a.pszName, b.pszName) < 0; });
  g_bSorted = true;
}

BOOL IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || std::isspace((unsigned char)c); }

void ShowBox(LPCSTR text, UINT type = MB_ICONEXCLAMATION) { AfxMessageBox(text, type); }
void ShowBox(UINT id) { AfxMessageBox(GetCachedResString(nullptr, (int)id), MB_ICONEXCLAMATION); }

CSeq* DocSeq(KslContext* pCtx) { return pCtx && pCtx->m_pDoc ? pCtx->m_pDoc->GetSeq() : nullptr; }
CTrkEvtSelection* DocSel(KslContext* pCtx) { return pCtx && pCtx->m_pDoc ? pCtx->m_pDoc->GetSelection() : nullptr; }

// Reads one line at *pnPos into the buffer at *pnLen; TRUE when it ended in
// a line feed.
BOOL KslReadLine(const char* pszText, size_t* pnPos, char* pBuf, size_t* pnLen, BOOL* pbInString) {
  // Copies the line without its line feed, carriage returns and comment. The string flag belongs
  // to the caller and lives on across lines, so a ";" inside a string is kept even when the string
  // began on an earlier line.
  size_t pos = *pnPos, len = *pnLen;
  const size_t start = len;
  BOOL bComment = FALSE, bEol = FALSE;
  for (;;) {
    char c = pszText[pos];
    if (c == 0) break;
    pos++;
    if (c == '\n') {
      bEol = TRUE;
      break;
    }
    if (c == '\r' || bComment) continue;
    if (c == ';' && !*pbInString) {
      bComment = TRUE;
      continue;
    }
    if (c == '"') *pbInString = !*pbInString;
    pBuf[len++] = c;
  }
  if (len == start && len > 0 && !IsBlank(pBuf[len - 1])) pBuf[len++] = ' ';
  pBuf[len] = 0;
  *pnPos = pos;
  *pnLen = len;
  return bEol;
}

BOOL HasNonBlank(const char* p, size_t n) {
  for (size_t i = 0; i < n; i++)
    if (!IsBlank(p[i])) return TRUE;
  return FALSE;
}

long Balance(const char* p, size_t n) {
  long d = 0;
  for (size_t i = 0; i < n; i++) {
    if (p[i] == '(') d++;
    else if (p[i] == ')') d--;
  }
  return d;
}

// The Open dialog for programs; FALSE when cancelled.
BOOL KslChooseFile(const std::string& folder, std::string* pPath) {
  std::string filter = GetCachedResString(nullptr, IDS_KSL_FILTER);
  // The resource keeps "^" where the dialog's filter format wants "|".
  std::replace(filter.begin(), filter.end(), '^', '|');
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.c_str());
  std::string title = GetCachedResString(nullptr, IDS_KSL_TITLE);
  dlg.m_ofn.lpstrTitle = title.c_str();
  dlg.m_ofn.lpstrInitialDir = folder.c_str();
  if (dlg.DoModal() != IDOK) return FALSE;
  *pPath = dlg.GetPathName();
  return TRUE;
}

// Program files are in the OEM code page.
std::string KslFromOem(const std::string& text) {
  std::string out(text.size(), '\0');
  if (!text.empty()) OemToCharBuff(text.data(), out.data(), (DWORD)text.size());
  return out;
}

}  // namespace

// ---- settings and the table

KslSettings& KslGetSettings() { return g_settings; }

void KslReadSettings() {
  SortTable();
  CWinApp* app = AfxGetApp();
  if (CBaseApp* base = dynamic_cast<CBaseApp*>(app)) {
    g_settings.nMaxEvalStack = (int)base->GetIniInt("MaxEvalStack", 32, "KSL View");
    g_settings.nHeapInitSize = (int)base->GetIniInt("HeapInitSize", 4096, "KSL View");
    g_settings.nSendMidiRaw = (int)base->GetIniInt("KslSendMIDIRaw", 0, "KSL View");
  }
}

// Names are matched exactly, case included: "beep" is found, "Beep" is not. Null means no such
// built-in; a row returned stays valid as long as the program runs.
const KslBuiltin* KslFindBuiltin(const char* pszName) {
  SortTable();
  int lo = 0, hi = kTableSize - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = std::strcmp(pszName, g_table[mid].pszName);
    if (c == 0) return &g_table[mid];
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return nullptr;
}
int KslGetBuiltinCount() { return kTableSize; }
const KslBuiltin* KslGetBuiltin(int i) {
  SortTable();
  return i >= 0 && i < kTableSize ? &g_table[i] : nullptr;
}

void KslSetEvalHook(void (*pfn)()) { g_pfnEvalHook = pfn; }

// ---- the run's heap and state

KslHeap* KslGetHeap() { return g_ksl.pHeap; }
BOOL KslIsInBody() { return g_ksl.bInBody; }
void KslSetInBody(BOOL bIn) { g_ksl.bInBody = bIn; }
BOOL KslIsRemote() { return g_ksl.bRemote; }
unsigned long KslGetEvalCount() { return g_ksl.nEvals; }
int IsKslRunning() { return g_ksl.bRunning; }

// Never returns null: without memory, or outside a run, when there is no heap, it raises an error.
// A null text is copied as an empty one. The copy lives on the run's heap and is given back with
// KslFree.
char* KslStrDup(const char* psz) {
  char* p = g_ksl.pHeap ? g_ksl.pHeap->StrDup(psz ? psz : "") : nullptr;
  if (!p) KslRaise(KSLERR_OUT_OF_MEMORY);
  return p;
}
void KslFree(void* p) {
  if (g_ksl.pHeap) g_ksl.pHeap->Free(p);
}
// The pointer is cleared for numbers too, so freeing the same value twice does no harm.
void KslFreeValue(KslValue& v) {
  if (v.nType == KSL_STRING) KslFree(v.pszValue);
  v.pszValue = nullptr;
}

// ---- errors

const char* KslErrorText(int nCode) {
  if (nCode < 0 || nCode >= KSLERR_COUNT) nCode = 0;
  return GetCachedResString(nullptr, IDS_KSL_ERROR_BASE + nCode);
}

// Does not return. The error holds its own copy of the text, which matters because pszText may
// point into a frame that the unwinding frees.
void KslRaise(int nCode, const char* pszText) { throw KslError{nCode, pszText ? pszText : ""}; }

void KslRaiseIfRunning(const char* pszText) {
  if (g_ksl.bProgram) KslRaise(KSLERR_ARG_COUNT, pszText);
}

std::string KslErrorReport(int nCode, const char* pszText) {
  char buf[128];
  if (pszText && *pszText && nCode == KSLERR_PROGRAM_ERROR) {
    std::snprintf(buf, sizeof buf, "%s", pszText);
  } else if (pszText && *pszText) {
    int n = std::snprintf(buf, sizeof buf, "KSL Error %03d:\n  %s\n", nCode, KslErrorText(nCode));
    // snprintf returns the length it wanted, which can exceed the buffer. The detail is added only
    // when room is left, and the whole report is cut at 127 characters.
    if (n >= 0 && n < (int)sizeof buf - 1) std::snprintf(buf + n, sizeof buf - (size_t)n, "%s", pszText);
  } else {
    std::snprintf(buf, sizeof buf, "KSL Error %03d:\n  %s", nCode, KslErrorText(nCode));
  }
  return buf;
}

// ---- the reader

char* KslReadForm(const char* pszText, size_t* pnPos, BOOL bFirstForm) {
  // Collects whole lines until the parentheses balance and returns them as one string, which the
  // caller frees with delete[]; null at the end of the text or on a failure. *pnPos moves past
  // what was read, so that the next call finds the next form.
  size_t total = std::strlen(pszText);
  size_t pos = *pnPos;
  if (pos > total) pos = total;
  // Room for the rest of the text, one space that KslReadLine can add at the very end, and the
  // closing null. Elsewhere an added space stands for at least one character consumed.
  char* buf = new (std::nothrow) char[total - pos + 2];
  if (!buf) {
    ShowBox(IDS_KSL_OUT_OF_MEMORY);
    return nullptr;
  }
  while (pszText[pos] && IsBlank(pszText[pos])) pos++;
  size_t len = 0;
  buf[0] = 0;
  BOOL bInString = FALSE;
  for (;;) {
    BOOL bEol = KslReadLine(pszText, &pos, buf, &len, &bInString);
    if (bEol) {
      // A form ends only at the end of a line. For "(do", "(beep)" and ")" on three lines the
      // balance is 1, 1 and 0, so it is complete after the third. Leading lines with nothing but
      // blanks or a comment leave the buffer blank, and reading goes on.
      if (HasNonBlank(buf, len) && Balance(buf, len) <= 0) break;
      continue;
    }
    // The end of the text.
    if (!HasNonBlank(buf, len)) {
      // Only a text without a first form gets a message; the second and third may be missing.
      if (bFirstForm) ShowBox(IDS_KSL_UNEXPECTED_END);
      delete[] buf;
      *pnPos = pos;
      return nullptr;
    }
    if (Balance(buf, len) > 0) {
      ShowBox(IDS_KSL_MISSING_PARENS);
      delete[] buf;
      *pnPos = pos;
      return nullptr;
    }
    break;
  }
  *pnPos = pos;
  return buf;
}

// Splits the outer form in place and leaves nested forms whole, for a later evaluation. "(+ 1 (* 2
// 3))" yields "+", "1" and "(* 2 3)": the outer parentheses and the blanks outside nested forms
// become nulls. Quotes stay in their tokens and protect the blanks, parentheses and ";" between
// them.
int KslTokenize(char* pszForm, char** ppTokens, int nMax) {
  // Kept for the error messages, as the form itself is cut up by nulls.
  const std::string original = pszForm;
  int depth = 0;
  BOOL bInString = FALSE;
  char* p = pszForm;
  for (; *p; ++p) {
    char c = *p;
    if (c == '"') {
      bInString = !bInString;
      continue;
    }
    if (bInString) continue;
    if (c == '(') {
      if (++depth == 1) *p = 0;
    } else if (c == ')') {
      if (depth-- == 1) *p = 0;
    } else if (c == ';') {
      *p = 0;
      break;
    } else if ((depth == 0 || depth == 1) && IsBlank(c)) {
      *p = 0;
    }
  }
  char* end = p;
  if (bInString) KslRaise(KSLERR_CLOSING_QUOTE, original.c_str());
  if (depth != 0) KslRaise(KSLERR_PARENTHESES, original.c_str());
  int n = 0;
  for (char* q = pszForm; q < end;) {
    // Neighbouring separators leave runs of nulls, which give no empty tokens. The loop needs end,
    // since a null no longer marks the end of the form.
    if (!*q) {
      q++;
      continue;
    }
    if (n >= nMax) KslRaise(KSLERR_TOO_COMPLEX, original.c_str());
    ppTokens[n++] = q;
    q += std::strlen(q);
  }
  return n;
}

// ---- literals, variables, conversion

KslValue KslParseLiteral(const char* tok) {
  // The first character decides the kind of literal: a string, a hexadecimal or decimal number, or
  // a character in single quotes; anything else is a syntax error. A string result is a heap copy
  // that the caller frees.
  const size_t len = std::strlen(tok);
  char c = tok[0];
  if (c == '"') {
    const char* close = std::strchr(tok + 1, '"');
    if (!close) KslRaise(KSLERR_SYNTAX, tok);
    std::string s(tok + 1, (size_t)(close - tok - 1));
    KslValue v = KslValue::Make(KSL_STRING, 0);
    v.pszValue = KslStrDup(s.c_str());
    return v;
  }
  if (c == '0' && (tok[1] == 'x' || tok[1] == 'X')) {
    if (len >= 20) KslRaise(KSLERR_SYNTAX, tok);
    DWORD v = 0;
    for (const char* p = tok + 2; *p; ++p) {
      int d;
      if (*p >= '0' && *p <= '9') d = *p - '0';
      else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
      else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
      else KslRaise(KSLERR_SYNTAX, tok);
      v = (v << 4) | (DWORD)d;
    }
    return KslValue::Make(v <= 65535 ? KSL_WORD : KSL_DWORD, v);
  }
  if ((c >= '0' && c <= '9') || c == '-') {
    if (len >= 20) KslRaise(KSLERR_SYNTAX, tok);
    // The text-to-long conversion of a 32-bit long: it stops at the first
    // character that is no digit and saturates at the 32-bit limits.
    long long n = std::strtoll(tok, nullptr, 10);
    if (n > 2147483647LL) n = 2147483647LL;
    if (n < -2147483648LL) n = -2147483648LL;
    DWORD v = (DWORD)(LONG)n;
    if (c == '-') return KslValue::Make(v <= 65535 ? KSL_INT : KSL_LONG, v);
    // The size picks the type: 40000 is a WORD, 70000 a DWORD, and 3000000000 is held at
    // 2147483647, also a DWORD.
    return KslValue::Make(v <= 65535 ? KSL_WORD : KSL_DWORD, v);
  }
  // The character is sign-extended and then cut to 16 bits: 'A' gives 65, and the byte 0xE9 gives
  // 0xFFE9, an INT of -23.
  if (c == '\'' && len >= 3 && tok[2] == '\'') return KslValue::Make(KSL_INT, (DWORD)(WORD)(short)(signed char)tok[1]);
  KslRaise(KSLERR_SYNTAX, tok);
}

// Equal types succeed at once, strings included; otherwise a side that is no number gives FALSE
// and leaves the value as it was. Going down to 16 bits keeps the low half: 70000 becomes 4464.
// Going up, an INT is sign-extended and a WORD zero-extended: 0xFFFF becomes -1 from an INT and
// 65535 from a WORD. Between LONG and DWORD only the type changes.
BOOL KslConvert(KslValue* v, int nType) {
  if (v->nType == nType) return TRUE;
  if (!v->IsNumber() || nType < KSL_INT || nType > KSL_DWORD) return FALSE;
  if (nType == KSL_INT || nType == KSL_WORD) {
    v->dwValue &= 0xFFFF;
  } else if (v->nType == KSL_INT) {
    v->dwValue = (DWORD)(LONG)(short)(v->dwValue & 0xFFFF);
  } else if (v->nType == KSL_WORD) {
    v->dwValue &= 0xFFFF;
  }
  v->nType = nType;
  return TRUE;
}

// Brings both operands to one type. At equal width the left one's type wins, so INT with WORD
// gives INT but WORD with INT gives WORD; at unequal width the 16-bit side is widened to the
// other's type.
void KslPromote(KslValue* l, KslValue* r) {
  if (!l->IsNumber() || !r->IsNumber()) KslRaise(KSLERR_TYPES);
  if (l->nType == r->nType) return;
  if (l->Is16() == r->Is16()) KslConvert(r, l->nType);
  else if (l->Is16()) KslConvert(l, r->nType);
  else KslConvert(r, l->nType);
}

// Program variables are searched before the song's Now, From, Thru and End, so a variable of the
// same name hides them. A string comes back as a copy that the caller frees. An unknown name
// raises an error or gives KSL_NOVAR, as bRaise says.
KslValue KslLookupVar(KslContext* pCtx, const char* pszName, BOOL bRaise) {
  if (KslVariable* var = pCtx->Find(pszName)) {
    KslValue v = KslValue::Make(var->nType, var->dwValue);
    if (var->nType == KSL_STRING) {
      v.pszValue = g_ksl.pHeap ? g_ksl.pHeap->StrDup(var->pszValue ? var->pszValue : "") : nullptr;
      if (!v.pszValue) KslRaise(KSLERR_OUT_OF_MEMORY, pszName);
    }
    return v;
  }
  CSeq* seq = DocSeq(pCtx);
  CTrkEvtSelection* sel = DocSel(pCtx);
  if (seq && std::strcmp(pszName, "Now") == 0) return KslValue::Dword((DWORD)seq->GetNow());
  if (sel && std::strcmp(pszName, "From") == 0) return KslValue::Dword((DWORD)sel->GetFrom());
  if (sel && std::strcmp(pszName, "Thru") == 0) return KslValue::Dword((DWORD)sel->GetThru());
  if (seq && std::strcmp(pszName, "End") == 0) return KslValue::Dword((DWORD)seq->GetLastEventTime());
  if (bRaise) KslRaise(KSLERR_UNKNOWN_VAR, pszName);
  return KslValue::Make(KSL_NOVAR, 0);
}

// A variable keeps its type, and a number is converted to it. A string is copied and not taken
// over, so the caller still has its own to free.
void KslAssign(KslContext* pCtx, const char* pszName, const KslValue& value) {
  KslValue v = value;
  if (KslVariable* var = pCtx->Find(pszName)) {
    if (var->bConstant) KslRaise(KSLERR_CONSTANT, pszName);
    if (var->nType == KSL_STRING) {
      if (v.nType != KSL_STRING) KslRaise(KSLERR_TYPES, pszName);
      // Copied before the old text is freed, so the variable keeps its text when memory runs out.
      char* copy = KslStrDup(v.pszValue);
      KslFree(var->pszValue);
      var->pszValue = copy;
      return;
    }
    // NIL can be set only to NIL, which changes nothing, so NOTHING and NIL keep their value
    // without being constants.
    if (var->nType == KSL_NIL) {
      if (v.nType != KSL_NIL) KslRaise(KSLERR_TYPES, pszName);
      return;
    }
    if (!KslConvert(&v, var->nType)) KslRaise(KSLERR_TYPES, pszName);
    var->dwValue = v.dwValue;
    return;
  }
  // From here on the name can only be one of the song's times, which are taken as DWORD. End can
  // be read but not set, and raises as unknown.
  if (!KslConvert(&v, KSL_DWORD)) KslRaise(KSLERR_TYPES, pszName);
  CSeq* seq = DocSeq(pCtx);
  CTrkEvtSelection* sel = DocSel(pCtx);
  const LONG t = (LONG)v.dwValue;
  if (seq && std::strcmp(pszName, "Now") == 0) {
    if (!SeqIsPlaying()) seq->SetNow(t);
    return;
  }
  if (sel && std::strcmp(pszName, "From") == 0) {
    // From may not pass Thru: with a range of 100 to 300, setting From to 500 gives 500 to 500.
    // Setting Thru to 50 below likewise gives 50 to 50.
    LONG thru = sel->GetThru();
    if (v.dwValue <= (DWORD)thru) sel->SetTimeRange(t, thru);
    else sel->SetTimeRange(t, t);
    return;
  }
  if (sel && std::strcmp(pszName, "Thru") == 0) {
    LONG from = sel->GetFrom();
    if (v.dwValue >= (DWORD)from) sel->SetTimeRange(from, t);
    else sel->SetTimeRange(t, t);
    return;
  }
  KslRaise(KSLERR_UNKNOWN_VAR, pszName);
}

void KslDefineVar(KslContext* pCtx, const char* pszName, const KslValue& v, BOOL bConstant) {
  if (pCtx->Find(pszName)) KslRaise(KSLERR_REDEFINED, pszName);
  if (!pCtx->Add(pszName, v, bConstant)) KslRaise(KSLERR_OUT_OF_MEMORY, pszName);
}

// ---- evaluation

void KslCheckEscape() {
  if (g_pfnEvalHook) g_pfnEvalHook();
  // The high bit says the key is down now, the low bit that it was pressed since the last query,
  // so a short tap between two evaluations is noticed as well.
  if (!(GetAsyncKeyState(VK_ESCAPE) & 0x8001)) return;
  CWinApp* app = AfxGetApp();
  HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  MessageBox(owner, "", "", MB_OKCANCEL);
  KslRaise(KSLERR_CANCEL);
}

namespace {
// Pops a frame on every way out of the evaluation of a form.
struct FramePop {
  // Runs on a return and on an exception alike, so the depth and the copies stay in step. The
  // frame to free is the top one, as nested evaluations have popped theirs by then.
  ~FramePop() {
    KslFrame& f = g_ksl.pFrames[g_ksl.nDepth - 1];
    KslFree(f.pszCopy);
    f.pszCopy = nullptr;
    g_ksl.nDepth--;
  }
};

KslValue SendMenuCommand(const KslBuiltin* row, const char* pszName) {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  CCanDoCmdUI ui;
  // A greyed command, or a main window disabled as it is behind a modal dialog, raises an error.
  // SendMessage returns only after the window has handled the message.
  if (!main || !ui.CanDo((UINT)row->nCmdId) || !main->IsWindowEnabled()) KslRaise(KSLERR_DISABLED, pszName);
  main->SendMessage(WM_COMMAND, (WPARAM)row->nCmdId, 0);
  return KslValue::Nil();
}
}  // namespace

// Evaluates one token. Without a leading "(" it is a variable or, failing that, a literal. With
// one it is a form, whose handler gets its arguments as unevaluated text, which lets it skip or
// repeat them.
KslValue KslEval(const char* pszToken, KslContext* pCtx) {
  g_ksl.nEvals++;
  KslCheckEscape();
  if (pszToken[0] != '(') {
    KslValue v = KslLookupVar(pCtx, pszToken, FALSE);
    if (v.nType != KSL_NOVAR) return v;
    return KslParseLiteral(pszToken);
  }
  if (!g_ksl.pFrames || g_ksl.nDepth >= g_ksl.nFrames) KslRaise(KSLERR_EVAL_STACK, pszToken);
  KslFrame& frame = g_ksl.pFrames[g_ksl.nDepth];
  frame.pszCopy = g_ksl.pHeap->StrDup(pszToken);
  if (!frame.pszCopy) KslRaise(KSLERR_OUT_OF_MEMORY, pszToken);
  // The depth goes up only once the copy is there, and FramePop comes right after it, since it
  // frees the frame at nDepth - 1.
  g_ksl.nDepth++;
  FramePop pop;
  int n = KslTokenize(frame.pszCopy, frame.tokens, 255);
  if (n == 0) KslRaise(KSLERR_UNKNOWN_PROC, pszToken);
  const char* name = frame.tokens[0];
  const KslBuiltin* row = KslFindBuiltin(name);
  if (!row) KslRaise(KSLERR_UNKNOWN_PROC, name);
  // n counts the name too: (random 1 6) has n = 3 and two arguments.
  if (row->nArgs != -1 && row->nArgs != n - 1) KslRaise(KSLERR_ARG_COUNT, name);
  KslValue result;
  if (row->pfnHandler && row->nCmdId == 0) {
    row->pfnHandler(&result, n, frame.tokens, pCtx);
    return result;
  }
  if (row->nCmdId <= 0) KslRaise(KSLERR_MISC, name);
  // Rows with a command id are refused while bInBody is set; rows without one have returned above
  // and are allowed there.
  if (g_ksl.bInBody) KslRaise(KSLERR_NOT_IN_BODY, name);
  // Text from outside may not write files.
  if (g_ksl.bRemote && (row->nCmdId == 57603 || row->nCmdId == 57604)) KslRaise(KSLERR_MISC, name);
  if (n > 1 && row->pfnHandler) row->pfnHandler(&result, n, frame.tokens, pCtx);
  else result = SendMenuCommand(row, name);
  return result;
}

// Strings are not converted to or from numbers. On a mismatch the value is freed before raising,
// as no caller will get to see it.
KslValue KslEvalAs(const char* pszToken, int nType, KslContext* pCtx) {
  KslValue v = KslEval(pszToken, pCtx);
  if (nType == KSL_STRING || v.nType == KSL_STRING) {
    if (v.nType != nType) {
      KslFreeValue(v);
      KslRaise(KSLERR_TYPES, pszToken);
    }
    return v;
  }
  if (!KslConvert(&v, nType)) KslRaise(KSLERR_TYPES, pszToken);
  return v;
}

int KslEvalInt(const char* tok, KslContext* pCtx, int lo, int hi) {
  // The value is cut to 16 bits before the range test, so 65535 is read as -1; KslEvalWord reads
  // the same bits unsigned, -1 as 65535.
  int n = (short)(KslEvalAs(tok, KSL_INT, pCtx).dwValue & 0xFFFF);
  if (n < lo || n > hi) KslRaise(KSLERR_RANGE, tok);
  return n;
}
WORD KslEvalWord(const char* tok, KslContext* pCtx, DWORD lo, DWORD hi) {
  DWORD n = KslEvalAs(tok, KSL_WORD, pCtx).dwValue & 0xFFFF;
  if (n < lo || n > hi) KslRaise(KSLERR_RANGE, tok);
  return (WORD)n;
}
LONG KslEvalLong(const char* tok, KslContext* pCtx, LONG lo, LONG hi) {
  LONG n = (LONG)KslEvalAs(tok, KSL_LONG, pCtx).dwValue;
  if (n < lo || n > hi) KslRaise(KSLERR_RANGE, tok);
  return n;
}
DWORD KslEvalDword(const char* tok, KslContext* pCtx, DWORD lo, DWORD hi) {
  DWORD n = KslEvalAs(tok, KSL_DWORD, pCtx).dwValue;
  if (n < lo || n > hi) KslRaise(KSLERR_RANGE, tok);
  return n;
}
// The caller owns the string and frees it with KslFree.
char* KslEvalString(const char* tok, KslContext* pCtx) { return KslEvalAs(tok, KSL_STRING, pCtx).pszValue; }

// ---- runs

namespace {

void FillPredefined(KslContext* ctx, const char* pszResult, int* pResult) {
  static const char* const kIntFields[] = {"Event.Kind", "Event.Chan", "Note.Key",    "Note.Vel",
                                           "Patch.Num",  "Patch.Bank", "Control.Num", "Control.Val",
                                           "KeyAft.Key", "KeyAft.Val", "ChanAft.Val", "Wheel.Val"};
  for (const char* n : kIntFields) KslDefineVar(ctx, n, KslValue::Make(KSL_INT, 0), FALSE);
  KslDefineVar(ctx, "Note.Dur", KslValue::Make(KSL_WORD, 0), FALSE);
  KslDefineVar(ctx, "Event.Time", KslValue::Make(KSL_DWORD, 0), FALSE);
  static const struct {
    const char* name;
    LONG value;
  } kKinds[] = {{"NOTE", 144},     {"KEYAFT", 160}, {"CONTROL", 176},    {"PATCH", 192},  {"CHANAFT", 208},
                {"WHEEL", 224},    {"SYSX", 0},     {"TEXT", 1},         {"LYRIC", 2},    {"WAVE", 3},
                {"MCI", 4},        {"EXPRESSION", 5}, {"HAIRPIN", 6},    {"CHORD", 7},    {"SYSXDATA", 8},
                {"RPN", 9},        {"NRPN", 10}};
  // The values from 144 to 224 are MIDI status bytes for channel 0, such as 144 = 0x90 for a note.
  for (const auto& k : kKinds) KslDefineVar(ctx, k.name, KslValue::Long(k.value), TRUE);
  KslDefineVar(ctx, "NOTHING", KslValue::Nil(), FALSE);
  KslDefineVar(ctx, "NIL", KslValue::Nil(), FALSE);
  CSeq* seq = DocSeq(ctx);
  KslDefineVar(ctx, "TIMEBASE", KslValue::Long(seq ? seq->m_nTimebase : 480), TRUE);
  KslDefineVar(ctx, "VERSION", KslValue::Long(60), TRUE);
  KslDefineVar(ctx, "TRUE", KslValue::Long(1), TRUE);
  KslDefineVar(ctx, "FALSE", KslValue::Long(0), TRUE);
  // The caller's result variable starts with the value passed in, so a program can read it as well
  // as set it.
  if (pszResult && pResult) KslDefineVar(ctx, pszResult, KslValue::Long(*pResult), FALSE);
}

void PostResult(KslValue& v, KslContext* ctx, char* pReply, int nReplyRoom, const char* pszResult, int* pResult) {
  if (pReply && nReplyRoom > 0) {
    KslAppendValue(pReply, nReplyRoom, v);
  } else {
    KslFreeValue(v);
  }
  if (pszResult && pResult) {
    // Only the low 16 bits come back, signed: 65535 is returned as -1. As this runs after the
    // first and again after the third form, the later value stands.
    KslValue r = KslLookupVar(ctx, pszResult, TRUE);
    *pResult = (int)(short)(r.dwValue & 0xFFFF);
    KslFreeValue(r);
  }
}

// Returns 0 only when another run is active; 1 says that this call had its turn, even if it ended
// in an error. The guard matters because message boxes and menu commands handle messages during a
// run, and a second run started from there would overwrite the same globals.
int RunText(ISongDocument* pDoc, const char* pszText, char* pReply, int nReply, int nReplyRoom,
            const char* pszResult, int* pResult, BOOL bRemote) {
  if (g_ksl.bRunning) return 0;
  g_ksl.bRunning = TRUE;
  if (pReply && nReply > 0) pReply[0] = 0;
  GetAsyncKeyState(VK_ESCAPE);  // forget a press from before the run
  SortTable();
  std::unique_ptr<KslHeap> heap(new (std::nothrow) KslHeap((size_t)std::max(g_settings.nHeapInitSize, 0)));
  // A setting of 0 gives one frame, one of 10000 gives 512.
  const int nFrames = std::clamp(g_settings.nMaxEvalStack, 1, kMaxFrames);
  std::unique_ptr<KslFrame[]> frames(new (std::nothrow) KslFrame[(size_t)nFrames]);
  std::unique_ptr<KslContext> ctx;
  if (heap) ctx.reset(new (std::nothrow) KslContext(pDoc, heap.get()));
  if (!heap || !frames || !ctx) {
    ShowBox(IDS_KSL_OUT_OF_MEMORY);
  } else {
    g_ksl.pHeap = heap.get();
    g_ksl.pFrames = frames.get();
    g_ksl.nFrames = nFrames;
    g_ksl.nDepth = 0;
    g_ksl.nEvals = 0;
    g_ksl.bRemote = bRemote;
    ctx->m_bRemote = bRemote;
    g_ksl.bProgram = TRUE;
    // Declared outside the try so that the handler can free a form whose evaluation threw. It is
    // set to null after each normal delete, which keeps it from being freed twice.
    char* form = nullptr;
    try {
      FillPredefined(ctx.get(), pszResult, pResult);
      size_t pos = 0;
      for (int nForm = 0; nForm < 3; nForm++) {
        form = KslReadForm(pszText, &pos, nForm == 0);
        if (!form) break;
        if (nForm == 1) {
          KslForEachEvent(form, ctx.get());
        } else {
          g_ksl.bInBody = FALSE;
          KslValue v = KslEval(form, ctx.get());
          PostResult(v, ctx.get(), pReply, nReplyRoom, pszResult, pResult);
        }
        delete[] form;
        form = nullptr;
      }
    } catch (const KslError& e) {
      g_ksl.nDepth = 0;
      g_ksl.bInBody = FALSE;
      delete[] form;
      ShowBox(KslErrorReport(e.nCode, e.strText.c_str()).c_str());
      if (pReply && nReply > 0) {
        std::strncpy(pReply, "#ERROR#", (size_t)nReply);
        // strncpy writes no null when the text fills the buffer: with nReply 4 this leaves "#ER",
        // with 8 or more all seven characters.
        pReply[nReply - 1 < 7 ? nReply - 1 : 7] = 0;
      }
    }
    g_ksl.bProgram = FALSE;
    g_ksl.bInBody = FALSE;
    if (ctx->m_pDoc) ctx->m_pDoc->GetSelectionHolder().NotifyRangeChanged(nullptr);
    // The context goes while g_ksl.pHeap is still set, since the strings assigned to its variables
    // come from that heap.
    ctx.reset();
    g_ksl.pFrames = nullptr;
    g_ksl.nFrames = 0;
    g_ksl.pHeap = nullptr;
    g_ksl.bRemote = FALSE;
  }
  CWinApp* app = AfxGetApp();
  if (CFrameWnd* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr)
    frame->SetMessageText((UINT)AFX_IDS_IDLEMESSAGE);
  g_ksl.bRunning = FALSE;
  return 1;
}

}  // namespace

int KslRun(ISongDocument* pDoc, const char* pszText, char* pReply, int nReply, const char* pszResult, int* pResult,
           BOOL bRemote) {
  return RunText(pDoc, pszText ? pszText : "", pReply, nReply, nReply, pszResult, pResult, bRemote);
}

// Like KslRun, but between BeginWait and EndWait and with one character less of room for the
// reply. The guard is tested here as well, so a refused call returns before BeginWait.
int KslRunProgram(ISongDocument* pDoc, const char* pszText, char* pReply, int nReply, const char* pszResult,
                  int* pResult, BOOL bRemote) {
  if (g_ksl.bRunning) return 0;
  CCommand::BeginWait();
  int r = RunText(pDoc, pszText ? pszText : "", pReply, nReply, nReply - 1, pszResult, pResult, bRemote);
  CCommand::EndWait();
  return r;
}

// There are four ways to name the file: null asks the user, "." is the start-up program in the KSL
// folder, a bare name is sought in that folder, and a name with a slash or backslash is used as a
// path of its own. Returns 0 when nothing was run.
int KslRunFile(ISongDocument* pDoc, const char* pszPath) {
  CAppShell* app = CAppShell::Get();
  std::string path;
  BOOL bAutoExec = FALSE;
  std::string folder = app ? std::string(app->m_pathKsl.GetCurrent().GetString()) : std::string();
  if (folder.empty() && app) folder = app->m_pathKsl.GetFolder().GetString();
  if (!pszPath) {
    std::string chosen;
    if (!KslChooseFile(folder, &chosen)) return 0;
    path = chosen;
  } else if (std::strcmp(pszPath, ".") == 0) {
    // Only the name "." itself stands for the start-up program.
    bAutoExec = TRUE;
    path = (folder.empty() ? std::string(".") : folder) + "/AUTOEXEC.KSL";
  } else if (!std::strchr(pszPath, '/') && !std::strchr(pszPath, '\\')) {
    path = (folder.empty() ? std::string(".") : folder) + "/" + pszPath;
  } else {
    path = pszPath;
    std::replace(path.begin(), path.end(), '\\', '/');
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    // A start-up program is optional, so its absence is not reported.
    if (!bAutoExec) ShowBox("File not found");
    return 0;
  }
  if (app) {
    size_t slash = path.rfind('/');
    // The folder of the file just opened becomes the current one, so the next bare name is sought
    // there.
    if (slash != std::string::npos) app->m_pathKsl.SetCurrent(path.substr(0, slash).c_str());
  }
  std::string text;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    ShowBox(IDS_KSL_TOO_LARGE);
    return 0;
  }
  try {
    text.resize((size_t)size);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    ShowBox(IDS_KSL_OUT_OF_MEMORY);
    return 0;
  }
  size_t got = size ? std::fread(text.data(), 1, (size_t)size, f) : 0;
  std::fclose(f);
  // After a short read the text keeps only the bytes that were really read.
  text.resize(got);
  text = KslFromOem(text);
  if (bAutoExec) HideSplash(FALSE);  // also gives the main window the focus
  return KslRunProgram(pDoc, text.c_str());
}
