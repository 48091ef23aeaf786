// The panel string: a 32-bit signed length, then the text's bytes with their
// two 4-bit halves exchanged, no terminator. Every text of a panel body, a
// widget chunk and a selection stream is one.
#pragma once

#include "win32/Win32Types.h"

class CFile;

inline BYTE SwapNibbles(BYTE b) { return (BYTE)(((b & 0x0F) << 4) | ((b & 0xF0) >> 4)); }
// An absent text is written as length 0; FALSE on a write error.
BOOL WritePanelString(CFile* file, LPCSTR text);
// The new text (the caller frees it with delete[]), or null for a length of
// 0 or less, a length beyond the bytes left in the chunk being read, or a
// short read. The length is checked before anything is allocated.
LPSTR ReadPanelString(CFile* file, BOOL bExchange);

struct GUID;
// Writes a chunk's 20-byte header again at p0 with the length of what was
// written from countFrom to the file's position, and returns there; nothing
// when nothing was written since countFrom. Throws as the file does.
void RewriteChunkHeader(CFile* file, ULONGLONG p0, const GUID& guid, ULONGLONG countFrom);
