/*
 * Builds, copies and destroys banks of raw system-exclusive bytes, and fills them from memory,
 * files or hexadecimal text. Appending goes through Resize, which keeps the block and its length
 * in step, while ParseHex and LoadSyxFile build a new block before the old one is given up. A bank
 * with a song pointer is entered in that song's dictionary under its number; a clone has no song
 * until CopyTo enters it. Sending and receiving are passed to the song engine.
 */
#include "CSysxBank.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "CFile.h"
#include "CSeq.h"
#include "ISeqSongEngine.h"

CSysxBank::CSysxBank()
    : m_pSeq(nullptr), m_nNumber(NoNumber), m_bSendWithSong(FALSE), m_nPort(0), m_dwLength(0), m_pData(nullptr) {}

CSysxBank::~CSysxBank() { FreeData(); }

CSysxBank* CSysxBank::Create(CSeq* pSeq, int nNumber) {
  if (!pSeq || nNumber < 0 || nNumber > MaxNumber || pSeq->m_SysxBanks.Lookup(nNumber)) return nullptr;
  CSysxBank* p = new (std::nothrow) CSysxBank;
  if (!p) return nullptr;
  if (!pSeq->m_SysxBanks.Add(nNumber, p)) {
    delete p;
    return nullptr;
  }
  // The song pointer is set only after the dictionary took the bank, so the failure path above can
  // delete it directly.
  p->m_pSeq = pSeq;
  p->m_nNumber = nNumber;
  return p;
}

void CSysxBank::Destroy(CSysxBank* pBank) {
  if (!pBank) return;
  if (pBank->m_pSeq) {
    CSysxBank* pHeld = nullptr;
    // The entry goes only if it is this very bank, so another bank held under the same number
    // stays in the song.
    if (pBank->m_pSeq->m_SysxBanks.Lookup(pBank->m_nNumber, &pHeld) && pHeld == pBank)
      pBank->m_pSeq->m_SysxBanks.RemoveKey(pBank->m_nNumber);
  }
  delete pBank;
}

CSysxBank* CSysxBank::Clone() const {
  CSysxBank* p = new (std::nothrow) CSysxBank;
  if (!p) return nullptr;
  p->m_strName = m_strName;
  p->m_nNumber = m_nNumber;
  p->m_bSendWithSong = m_bSendWithSong;
  p->m_nPort = m_nPort;
  // An empty bank clones successfully, because AppendData returns TRUE for a count of 0 before it
  // looks at the pointer.
  if (!p->AppendData(m_pData, m_dwLength)) {
    delete p;
    return nullptr;
  }
  return p;
}

CSysxBank* CSysxBank::CopyTo(CSeq* pOther) const {
  if (!pOther || pOther->m_SysxBanks.Lookup(m_nNumber)) return nullptr;
  CSysxBank* p = Clone();
  if (!p) return nullptr;
  if (!pOther->m_SysxBanks.Add(m_nNumber, p)) {
    delete p;
    return nullptr;
  }
  p->m_pSeq = pOther;
  return p;
}

void CSysxBank::FreeData() {
  std::free(m_pData);
  m_pData = nullptr;
  m_dwLength = 0;
}

void CSysxBank::TruncateData(DWORD nLength) {
  if (nLength < m_dwLength) Resize(nLength);  // shrinking never fails
}

BOOL CSysxBank::Resize(DWORD nLength) {
  // Zero is handled apart because realloc with size 0 may return null, which would read as a
  // memory failure.
  if (nLength == 0) {
    FreeData();
    return TRUE;
  }
  // The result goes to a local first: when realloc fails, the old block is still valid and m_pData
  // must keep pointing to it.
  BYTE* p = static_cast<BYTE*>(std::realloc(m_pData, nLength));
  if (!p) return FALSE;
  if (nLength > m_dwLength) std::memset(p + m_dwLength, 0, nLength - m_dwLength);
  m_pData = p;
  m_dwLength = nLength;
  return TRUE;
}

BOOL CSysxBank::AppendData(const BYTE* pBytes, DWORD nCount) {
  if (nCount == 0) return TRUE;
  DWORD nOld = m_dwLength;
  // The sum is a DWORD and can wrap: 0xFFFFFFF0 + 0x20 gives 0x10, which is less than nOld and is
  // refused before any resize.
  if (nOld + nCount < nOld || !Resize(nOld + nCount)) return FALSE;
  std::memcpy(m_pData + nOld, pBytes, nCount);
  return TRUE;
}

int CSysxBank::AppendFromFile(CFile& file, DWORD nCount) {
  if (nCount == 0) return 3;
  DWORD nOld = m_dwLength;
  if (nOld + nCount < nOld || !Resize(nOld + nCount)) return 1;
  UINT nRead = file.Read(m_pData + nOld, nCount);
  // Only the first and last of the newly read bytes are checked, so several messages in a row pass
  // as one block. A single byte cannot be both 0xF0 and 0xF7 and gives 3.
  if (nRead == nCount && m_pData[nOld] == 0xF0 && m_pData[nOld + nCount - 1] == 0xF7) return 0;
  Resize(nOld);  // shrinking never fails
  return nRead < nCount ? 2 : 3;
}

int CSysxBank::LoadSyxFile(const char* pszPath) {
  CFile f;
  if (!f.Open(pszPath, CFile::modeRead)) return 4;
  try {
    ULONGLONG n = f.GetLength();
    if (n > 0xFFFFFFFFull) return 1;
    BYTE* pOld = m_pData;
    DWORD nOld = m_dwLength;
    // With the old block set aside, AppendFromFile starts at offset 0 and its framing test covers
    // the whole file.
    m_pData = nullptr;
    m_dwLength = 0;
    int r = AppendFromFile(f, (DWORD)n);
    // On a non-zero code AppendFromFile has already cut its own block back to nothing, so putting
    // the old pointer back leaks nothing.
    if (r != 0) {
      m_pData = pOld;
      m_dwLength = nOld;
    } else {
      std::free(pOld);
    }
    return r;
  } catch (const CFileException&) {
    return 4;
  }
}

DWORD CSysxBank::GetHexTextLength(int nBytesPerLine) const {
  if (nBytesPerLine < 4) nBytesPerLine = 4;
  // Three characters per byte, two per full line and one for the zero: 5 bytes at 4 per line need
  // 15 + 2 + 1 = 18. The minimum of 4 must match the one in FormatHex.
  return m_dwLength * 3 + (m_dwLength / (DWORD)nBytesPerLine) * 2 + 1;
}

void CSysxBank::FormatHex(char* pBuffer, int nBytesPerLine) const {
  if (m_dwLength == 0) return;
  if (nBytesPerLine < 4) nBytesPerLine = 4;
  static const char kDigits[] = "0123456789ABCDEF";
  char* q = pBuffer;
  for (DWORD i = 0; i < m_dwLength; i++) {
    *q++ = kDigits[m_pData[i] >> 4];
    *q++ = kDigits[m_pData[i] & 15];
    *q++ = ' ';
    if ((i + 1) % (DWORD)nBytesPerLine == 0) {
      *q++ = '\r';
      *q++ = '\n';
    }
  }
  *q = 0;
}

std::string CSysxBank::FormatHex(int nBytesPerLine) const {
  if (m_dwLength == 0) return std::string();
  std::string s(GetHexTextLength(nBytesPerLine), '\0');
  FormatHex(s.data(), nBytesPerLine);
  // The computed length counts the terminating zero, which a std::string must not hold as a
  // character: 18 becomes 17.
  s.resize(std::strlen(s.c_str()));
  return s;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

BOOL IsHexSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int CSysxBank::ParseHex(const char* pszText, int* pErrorPos) {
  BYTE* pNew = nullptr;
  DWORD nCount = 0, nCapacity = 0;
  auto fail = [&](int code) {
    std::free(pNew);
    return code;
  };
  const char* s = pszText ? pszText : "";
  int i = 0;
  while (s[i]) {
    if (IsHexSeparator(s[i])) {
      i++;
      continue;
    }
    int hi = HexValue(s[i]);
    if (hi < 0) {
      if (pErrorPos) *pErrorPos = i;
      return fail(4);
    }
    int v = hi;
    i++;
    // A byte takes one or two digits, and separators are needed only after a single digit: "F0 7
    // F7" and "F007F7" both give F0 07 F7.
    if (s[i] && !IsHexSeparator(s[i])) {
      int lo = HexValue(s[i]);
      if (lo < 0) {
        if (pErrorPos) *pErrorPos = i;
        return fail(4);
      }
      v = hi * 16 + lo;
      i++;
    }
    if (nCount == nCapacity) {
      DWORD nNewCap = nCapacity ? nCapacity * 2 : 64;
      BYTE* p = static_cast<BYTE*>(std::realloc(pNew, nNewCap));
      if (!p) return fail(3);
      pNew = p;
      nCapacity = nNewCap;
    }
    pNew[nCount++] = (BYTE)v;
  }
  if (nCount == 0 || pNew[0] != 0xF0) return fail(1);
  if (pNew[nCount - 1] != 0xF7) return fail(2);
  // The old data is released only here, after every check has passed; the bank then owns pNew, so
  // fail must not be called any more.
  FreeData();
  m_pData = pNew;
  m_dwLength = nCount;
  return 0;
}

int CSysxBank::Send(ISysxSend* pProgress) { return SeqSongEngine()->SendSysxBank(this, pProgress); }

int CSysxBank::Receive(ISysxReceive* pProgress, const BYTE* pRequest, DWORD nRequestLength) {
  return SeqSongEngine()->ReceiveSysxBank(this, pProgress, pRequest, nRequestLength);
}

CSysxBank* SeqCloneSysxBank(const CSysxBank* pBank) { return pBank ? pBank->Clone() : nullptr; }

void SeqDestroySysxBank(CSysxBank* pBank) {
  // Without a song pointer Destroy skips the dictionary, so the song can free its banks while
  // walking it and empty it afterwards.
  if (pBank) pBank->m_pSeq = nullptr;
  CSysxBank::Destroy(pBank);
}
