// The frame of one audio archive chunk and the plain values inside it. A
// chunk begins with a four-byte magic; behind it (the base) come the offset
// of the file table from the base, the count of region lists, the lists and
// the table. All integers are 32-bit little-endian; a string is an int32
// length and that many bytes (a length of 0 or less is no string).
//
// Every read is checked against the bytes the file still holds, so a
// damaged count or length fails the read instead of reaching past the chunk.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CAudDocument;
class CFile;

class CEventArchive {
 public:
  // The file stays the caller's.
  CEventArchive(CFile* pFile, CAudDocument* pDoc) : m_pFile(pFile), m_pDoc(pDoc) {}
  CEventArchive(const CEventArchive&) = delete;
  CEventArchive& operator=(const CEventArchive&) = delete;

  // The four magics by version (0..3); -1 for none of them.
  static int VersionOfMagic(const BYTE magic[4]);
  static const char* MagicOfVersion(int nVersion);

  // Writing: the magic and the placeholders of table offset and list count.
  // File exceptions pass to the caller.
  void BeginWrite(int nVersion);
  void CountList() { m_nLists++; }
  // Patches table offset and list count, then writes the table ("fref",
  // count, each path with an empty second string) and leaves the file at
  // the chunk's end.
  void EndWrite(const std::vector<std::string>& paths);

  // Reading: the magic (its version, or -1 with AUDERR_ARCHIVE), then
  // SeekTable moves to the table and checks "fref", SeekLists to the list
  // count. Each FALSE leaves the engine's last error set.
  int BeginRead();
  BOOL SeekTable(LONG* pCount);
  BOOL SeekLists(LONG* pCount);
  // Just behind the table, where the chunk ends.
  BOOL SeekEnd();

  // Values; FALSE on a short read, a length past the bytes left or a file
  // exception.
  BOOL ReadLong(LONG& v);
  BOOL ReadString(std::string& s);
  void WriteLong(LONG v);
  void WriteString(const std::string& s);
  // The bytes left behind the file position.
  ULONGLONG Left() const;
  // Whether n records of cb bytes each fit in what is left.
  BOOL Fits(LONG n, ULONGLONG cb) const { return n >= 0 && (ULONGLONG)n * cb <= Left(); }

  CFile* GetFile() const { return m_pFile; }
  CAudDocument* GetDocument() const { return m_pDoc; }
  LONG GetListCount() const { return m_nLists; }

 private:
  BOOL SeekBase(ULONGLONG llOffset);

  CFile* m_pFile;
  LONG m_nLists = 0;
  ULONGLONG m_llBase = 0;          // just behind the magic
  ULONGLONG m_llTableOffset = 0;   // from the base
  ULONGLONG m_llSize = 0;          // of the chunk from the base, once the table is known
  CAudDocument* m_pDoc;
};
