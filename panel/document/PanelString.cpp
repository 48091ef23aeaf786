/*
 * Texts go out in pieces through a stack buffer and come back into one heap block; a chunk's
 * length is filled in after its body, by seeking back.
 */
#include "PanelString.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "CFile.h"
#include "CPanel.h"
#include "win32/Guid.h"

BOOL WritePanelString(CFile* file, LPCSTR text) {
  try {
    LONG n = text ? (LONG)strlen(text) : 0;
    file->Write(&n, 4);
    // Exchanged in pieces of a small buffer: no allocation per text.
    BYTE piece[256];
    for (LONG at = 0; at < n;) {
      LONG count = std::min<LONG>(n - at, (LONG)sizeof piece);
      // The exchange undoes itself, so reading applies the same one: 0x41 is stored as 0x14.
      for (LONG i = 0; i < count; ++i) piece[i] = SwapNibbles((BYTE)text[at + i]);
      file->Write(piece, (UINT)count);
      at += count;
    }
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

LPSTR ReadPanelString(CFile* file, BOOL bExchange) {
  LONG n = 0;
  if (file->Read(&n, 4) != 4 || n <= 0) return nullptr;
  if ((ULONGLONG)n > PanelReadBound::BytesLeft(file)) return nullptr;
  char* text = new (std::nothrow) char[(size_t)n + 1];
  if (!text) return nullptr;
  if (file->Read(text, (UINT)n) != (UINT)n) {
    delete[] text;
    return nullptr;
  }
  text[n] = 0;
  if (bExchange)
    for (LONG i = 0; i < n; ++i) text[i] = (char)SwapNibbles((BYTE)text[i]);
  return text;
}

void RewriteChunkHeader(CFile* file, ULONGLONG p0, const GUID& guid, ULONGLONG countFrom) {
  ULONGLONG end = file->GetPosition();
  if (end <= countFrom) return;
  // Unsigned, hence the test above: countFrom 120 and end 150 give 30.
  DWORD length = (DWORD)(end - countFrom);
  file->Seek((LONGLONG)p0, CFile::begin);
  file->Write(&guid, 16);
  file->Write(&length, 4);
  // Without this, the next write would land on the body just after the header.
  file->Seek((LONGLONG)end, CFile::begin);
}
