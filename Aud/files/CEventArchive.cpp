/*
 * Writes and reads the frame of one archive chunk. BeginWrite leaves two placeholders behind the
 * magic, the caller writes its lists and counts them with CountList, and EndWrite goes back to
 * fill both in before it adds the file table. Reading goes BeginRead, SeekTable, the table's
 * strings, SeekLists, the lists, SeekEnd. That order matters, because SeekLists takes the chunk's
 * end from the position where reading the table stopped.
 */
#include "CEventArchive.h"

#include <cstring>

#include "AudError.h"
#include "CFile.h"
#include "CFileException.h"

namespace {
const char* const kMagic[4] = {"evnt", "aud1", "aud2", "aud3"};
}

int CEventArchive::VersionOfMagic(const BYTE magic[4]) {
  for (int i = 0; i < 4; i++)
    if (std::memcmp(magic, kMagic[i], 4) == 0) return i;
  return -1;
}

const char* CEventArchive::MagicOfVersion(int nVersion) {
  return nVersion >= 0 && nVersion < 4 ? kMagic[nVersion] : nullptr;
}

void CEventArchive::BeginWrite(int nVersion) {
  m_pFile->Write(MagicOfVersion(nVersion), 4);
  m_llBase = m_pFile->GetPosition();
  m_nLists = 0;
  WriteLong(0);
  WriteLong(0);
}

void CEventArchive::EndWrite(const std::vector<std::string>& paths) {
  // With the magic at byte 0 the base is 4, so lists that end at byte 28 give a table offset of
  // 24. The two patched values leave the position at the first list, hence the second seek back to
  // the end before the table is written.
  ULONGLONG end = m_pFile->GetPosition();
  m_llTableOffset = end - m_llBase;
  m_pFile->Seek((LONGLONG)m_llBase, 0);
  WriteLong((LONG)m_llTableOffset);
  WriteLong(m_nLists);
  m_pFile->Seek((LONGLONG)end, 0);
  m_pFile->Write("fref", 4);
  WriteLong((LONG)paths.size());
  for (const std::string& p : paths) {
    WriteString(p);
    WriteString(std::string());
  }
  m_llSize = m_pFile->GetPosition() - m_llBase;
}

int CEventArchive::BeginRead() {
  BYTE magic[4];
  try {
    if (m_pFile->Read(magic, 4) != 4) return AudFail(AUDERR_ARCHIVE), -1;
    int v = VersionOfMagic(magic);
    if (v < 0) return AudFail(AUDERR_ARCHIVE), -1;
    m_llBase = m_pFile->GetPosition();
    LONG off = 0;
    // The offset and the list count fill the first 8 bytes from the base, so no table starts
    // sooner. SeekLists relies on this when it subtracts 8 from the unsigned offset: 24 leaves 16
    // bytes, room for two lists at most.
    if (!ReadLong(off) || off < 8) return AudFail(AUDERR_SEEK), -1;
    m_llTableOffset = (ULONGLONG)off;
    return v;
  } catch (const CFileException&) {
    AudFail(AUDERR_SEEK);
    return -1;
  }
}

BOOL CEventArchive::SeekBase(ULONGLONG llOffset) {
  try {
    if (m_llBase + llOffset > m_pFile->GetLength()) return AudFail(AUDERR_SEEK), FALSE;
    m_pFile->Seek((LONGLONG)(m_llBase + llOffset), 0);
    return TRUE;
  } catch (const CFileException&) {
    AudFail(AUDERR_SEEK);
    return FALSE;
  }
}

BOOL CEventArchive::SeekTable(LONG* pCount) {
  if (!SeekBase(m_llTableOffset)) return FALSE;
  BYTE id[4];
  try {
    if (m_pFile->Read(id, 4) != 4 || std::memcmp(id, "fref", 4) != 0) return AudFail(AUDERR_ARCHIVE), FALSE;
  } catch (const CFileException&) {
    return AudFail(AUDERR_ARCHIVE), FALSE;
  }
  // The smallest entry is two empty strings.
  if (!ReadLong(*pCount) || !Fits(*pCount, 8)) return AudFail(AUDERR_ARCHIVE), FALSE;
  return TRUE;
}

BOOL CEventArchive::SeekLists(LONG* pCount) {
  m_llSize = m_pFile->GetPosition() - m_llBase;
  if (!SeekBase(4) || !ReadLong(*pCount)) return AudFail(AUDERR_SEEK), FALSE;
  m_nLists = *pCount;
  // The smallest list is a key and a count of no regions, all before the table.
  if (*pCount < 0 || (ULONGLONG)*pCount * 8 > m_llTableOffset - 8) return AudFail(AUDERR_READ), FALSE;
  return TRUE;
}

BOOL CEventArchive::SeekEnd() { return SeekBase(m_llSize); }

BOOL CEventArchive::ReadLong(LONG& v) {
  BYTE b[4];
  try {
    if (m_pFile->Read(b, 4) != 4) return FALSE;
  } catch (const CFileException&) {
    return FALSE;
  }
  // Each byte is widened to DWORD first, since b[3] << 24 would overflow an int once its top bit
  // is set. On a failed read v keeps its old value.
  v = (LONG)((DWORD)b[0] | (DWORD)b[1] << 8 | (DWORD)b[2] << 16 | (DWORD)b[3] << 24);
  return TRUE;
}

BOOL CEventArchive::ReadString(std::string& s) {
  s.clear();
  LONG n = 0;
  if (!ReadLong(n)) return FALSE;
  if (n <= 0) return TRUE;
  // Tested before the resize, so a damaged length cannot ask for up to 2 GB of memory.
  if ((ULONGLONG)n > Left()) return FALSE;
  s.resize((size_t)n);
  try {
    return m_pFile->Read(s.data(), (UINT)n) == (UINT)n;
  } catch (const CFileException&) {
    return FALSE;
  }
}

void CEventArchive::WriteLong(LONG v) {
  BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
  m_pFile->Write(b, 4);
}

void CEventArchive::WriteString(const std::string& s) {
  WriteLong((LONG)s.size());
  if (!s.empty()) m_pFile->Write(s.data(), (UINT)s.size());
}

ULONGLONG CEventArchive::Left() const {
  ULONGLONG len = m_pFile->GetLength(), pos = m_pFile->GetPosition();
  return pos < len ? len - pos : 0;
}
