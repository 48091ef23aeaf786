// The dump request of a receive: a macro text of the profile's section
// "Dump Request Macros" turned into the bytes that ask an instrument to send
// its system-exclusive data, in a global memory block one byte longer than
// the request.
#pragma once

#include <functional>

#include "win32/Win32Global.h"
#include "win32/Win32Types.h"

// The longest macro text taken; a longer one is refused with a message.
constexpr int kMaxDumpMacroLength = 511;

// Grows the global block whose first byte is p to nSize bytes: the new
// address, or null (p stays valid) when it cannot grow or p is no block.
LPVOID GrowGlobalBuffer(LPVOID p, SIZE_T nSize, UINT nFlags);

// The request bytes of a macro text (cut at its first ';' in place), their
// count in *pnLength; null when the text is refused (a message was shown)
// or the user cancelled a prompt. The block is freed with FreeDumpRequest.
// Tokens: hexadecimal numbers, blank separated, their low 8 bits a byte;
// FC holds the next value and ORs it into the one after; FD asks for a
// channel (1..128, less one), FE for a patch (0..127); a number followed by
// N or S and a decimal number adds nothing.
BYTE* ParseDumpRequestMacro(char* pszText, DWORD* pnLength);
void FreeDumpRequest(BYTE* pRequest);

// The prompts of FD and FE (tests answer them): FALSE for Cancel.
extern std::function<BOOL(UINT nLabel, int nMin, int nMax, int* pnValue)> g_dumpRequestPrompt;
