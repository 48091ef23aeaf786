// A song file that could not be read or written, as the class library's
// file exception: it carries the song-file result code (SongFile.h) and
// gives that code's message.
#pragma once

#include "CFileException.h"

class CSeqFileException : public CFileException {
 public:
  explicit CSeqFileException(int nResult) : CFileException(none, -1, nullptr), m_nResult(nResult) {}
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  // The string id of a result's message.
  static UINT MessageId(int nResult);

  int m_nResult;
};
