/*
 * Turns a song-file result code into message text: MessageId picks the string id, and
 * GetErrorMessage loads that string and copies it into the caller's buffer.
 */
#include "CSeqFileException.h"

#include <algorithm>
#include <cstring>

#include "AfxRes.h"
#include "DocRes.h"
#include "win32/Win32Types.h"

UINT CSeqFileException::MessageId(int nResult) {
  switch (nResult) {
    case 0: return IDS_SEQFILE_OUT_OF_MEMORY;
    case 2: return IDS_SEQFILE_NOT_TARVELIN;
    case 3: return IDS_SEQFILE_CANNOT_OPEN;
    case 4: return IDS_SEQFILE_CANNOT_READ;
    case 5: return IDS_SEQFILE_CANNOT_WRITE;
    default: return IDS_SEQFILE_GENERAL_ERROR;
  }
}

BOOL CSeqFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || !nMaxError) return FALSE;
  std::string text = AfxLoadResString(MessageId(m_nResult));
  // One byte is kept for the terminator, so a buffer of 10 receives at most 9 characters and the
  // text is cut without an error.
  size_t n = std::min<size_t>(text.size(), nMaxError - 1);
  memcpy(lpszError, text.data(), n);
  lpszError[n] = 0;
  return TRUE;
}
