/*
 * Builds the request one token at a time: ParseDumpRequestMacro reads a token, asks through Prompt
 * where a token needs the user's value, and appends the finished byte to a global block that
 * GrowGlobalBuffer enlarges by one. Failures after the allocation free the block and leave the
 * length at 0, so a caller gets either a whole request or null.
 */
#include "SysxRequest.h"

#include <cstdlib>
#include <cstring>

#include "AfxMsgBox.h"
#include "CPropPlain.h"
#include "CSinglePropDlg.h"
#include "ResString.h"
#include "SysxRes.h"
#include "win32/Win32Global.h"

std::function<BOOL(UINT, int, int, int*)> g_dumpRequestPrompt;

namespace {
void Message(UINT id) { AfxMessageBox(AfxLoadResString(id).c_str(), MB_OK | MB_ICONEXCLAMATION); }

// The dialog path writes *pnValue only on OK; its value on entry is the one first shown.
BOOL Prompt(UINT nLabel, int nMin, int nMax, int* pnValue, UINT nHelp) {
  if (g_dumpRequestPrompt) return g_dumpRequestPrompt(nLabel, nMin, nMax, pnValue);
  CPropInt value(*pnValue, nMin, nMax);
  CSinglePropDlg dlg(&value, AfxLoadResString(IDS_SYSX_MACRO_INPUT), AfxLoadResString(nLabel), nHelp);
  if (dlg.DoModal() != IDOK) return FALSE;
  *pnValue = value.m_nValue;
  return TRUE;
}
}  // namespace

LPVOID GrowGlobalBuffer(LPVOID p, SIZE_T nSize, UINT nFlags) {
  HGLOBAL h = GlobalHandle(p);
  if (!h) return nullptr;
  // A locked movable block cannot be moved, so the lock is dropped before growing. On failure it
  // is taken again, leaving p usable. On success p may be stale and only the returned address
  // counts.
  GlobalUnlock(h);
  if (!GlobalReAlloc(h, nSize, nFlags)) {
    GlobalLock(h);
    return nullptr;
  }
  return GlobalLock(h);
}

void FreeDumpRequest(BYTE* pRequest) {
  if (HGLOBAL h = GlobalHandle(pRequest)) {
    GlobalUnlock(h);
    GlobalFree(h);
  }
}

BYTE* ParseDumpRequestMacro(char* pszText, DWORD* pnLength) {
  *pnLength = 0;
  if (!pszText) return nullptr;
  // Checked before the comment is cut off, so text after ';' counts towards the limit too.
  if (std::strlen(pszText) > (size_t)kMaxDumpMacroLength) {
    // Cut, it would ask for something else.
    Message(IDS_SYSX_MACRO_TOO_LONG);
    return nullptr;
  }
  if (char* comment = std::strchr(pszText, ';')) *comment = 0;
  // An empty or comment-only macro still returns this one-byte block with a count of 0; null is
  // kept for refusal and cancel.
  HGLOBAL h = GlobalAlloc(GHND, 1);
  BYTE* block = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
  if (!block) {
    if (h) GlobalFree(h);
    Message(IDS_SYSX_OUT_OF_MEMORY);
    return nullptr;
  }
  DWORD count = 0;
  int held = -1;       // FC: the value to OR into the next
  BOOL holdNext = FALSE;
  const char* p = pszText;
  for (;;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    char* end = nullptr;
    // N or S is accepted without a number in front; no hexadecimal parse is tried for it.
    const BOOL counter = *p == 'N' || *p == 'n' || *p == 'S' || *p == 's';
    const long number = counter ? 0 : std::strtol(p, &end, 16);
    if (!counter && end == p) {
      FreeDumpRequest(block);
      Message(IDS_SYSX_USE_A_NUMBER);
      return nullptr;
    }
    if (!counter) p = end;
    if (*p == 'N' || *p == 'n' || *p == 'S' || *p == 's') {
      // A note or size count the request does not carry.
      ++p;
      std::strtol(p, &end, 10);
      p = end;
      if (*p && *p != ' ') {
        FreeDumpRequest(block);
        Message(IDS_SYSX_USE_A_NUMBER);
        return nullptr;
      }
      continue;
    }
    if (*p && *p != ' ') {
      FreeDumpRequest(block);
      Message(IDS_SYSX_USE_A_NUMBER);
      return nullptr;
    }
    int value = (int)(number & 0xFF);
    if (value == 0xFC) {
      holdNext = TRUE;
      continue;
    }
    if (value == 0xFD || value == 0xFE) {
      int answer = value == 0xFD ? 1 : 0;
      const BOOL channel = value == 0xFD;
      if (!Prompt(channel ? IDS_SYSX_MACRO_CHANNEL : IDS_SYSX_MACRO_PATCH, channel ? 1 : 0, channel ? 128 : 127,
                  &answer, channel ? 514 : 515)) {
        FreeDumpRequest(block);
        return nullptr;
      }
      value = channel ? answer - 1 : answer;
    }
    // Runs after the prompts, so an answer can be held or combined as well: for "FC 10 FD" with
    // channel 3, 10 is held, FD gives 2, and the one byte stored is 12 hexadecimal.
    if (holdNext) {
      held = value;
      holdNext = FALSE;
      continue;
    }
    if (held >= 0) {
      value |= held;
      held = -1;
    }
    block[count++] = (BYTE)value;
    // Keeps the block one byte ahead of count, so the next store at block[count] lies inside it.
    BYTE* grown = static_cast<BYTE*>(GrowGlobalBuffer(block, count + 1, GMEM_MOVEABLE | GMEM_ZEROINIT));
    if (!grown) {
      FreeDumpRequest(block);
      Message(IDS_SYSX_OUT_OF_MEMORY);
      return nullptr;
    }
    block = grown;
  }
  *pnLength = count;
  return block;
}
