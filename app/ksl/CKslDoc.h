// A KSL program file as a document: its text, in the program's character
// set in memory and in the OEM character set on disk (no header, no
// terminator; the file's length is the text's).
#pragma once

#include <string>

#include "CDocument.h"

class CKslDoc : public CDocument {
  DECLARE_DYNCREATE(CKslDoc)
 public:
  CKslDoc();
  ~CKslDoc() override;

  BOOL OnNewDocument() override;
  void Serialize(CArchive& ar) override;
  BOOL IsModified() override { return m_bKslModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) override { m_bKslModified = bModified; }

  // What a new program holds: a comment line, a blank line, a do form
  // whose body is NIL, a blank line.
  static const char* const NewProgramText;

  std::string m_strText;

 private:
  BOOL m_bKslModified = FALSE;
};
