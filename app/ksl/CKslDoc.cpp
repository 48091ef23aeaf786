/*
 * Loads and saves a program's text, converting between the OEM and the ANSI character set, and
 * gives a new document its starting text.
 */
#include "CKslDoc.h"

#include <cstring>
#include <new>
#include <vector>

#include "CArchive.h"
#include "CFile.h"
#include "win32/CodePage.h"

IMPLEMENT_DYNCREATE(CKslDoc, CDocument)

const char* const CKslDoc::NewProgramText = ";\r\n\r\n(do\r\n\tNIL\r\n)\r\n\r\n";

CKslDoc::CKslDoc() = default;
CKslDoc::~CKslDoc() = default;

BOOL CKslDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_strText = NewProgramText;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CKslDoc::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    CFile* f = ar.GetFile();
    ULONGLONG n = f ? f->GetLength() : 0;
    // Refused before the buffer is allocated; the length also has to fit the 32-bit counts used
    // below.
    if (n > 0x7FFFFFFF) throw std::bad_alloc();
    std::vector<char> bytes((size_t)n);
    if (n) ar.ReadExactly(bytes.data(), (UINT)n);
    // The text ends at its first NUL.
    size_t len = strnlen(bytes.data(), bytes.size());
    std::string text(len, '\0');
    if (len) OemToCharBuff(bytes.data(), text.data(), (DWORD)len);
    m_strText = text;
  } else {
    std::string oem(m_strText.size(), '\0');
    // One byte gives one byte, so both buffers have the same size.
    if (!oem.empty()) CharToOemBuff(m_strText.data(), oem.data(), (DWORD)oem.size());
    ar.Write(oem.data(), (UINT)oem.size());
  }
}
