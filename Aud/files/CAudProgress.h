// One progress report of a long operation, told to the host's progress
// advise (AudSetProgressAdvise). The advise's FALSE cancels the report.
#pragma once

#include <string>

#include "win32/Win32Types.h"

class CAudProgress {
public:
  // The text of one of the library's strings (at most 255 characters).
  CAudProgress(UINT stringId, DWORD id);
  CAudProgress(LPCSTR text, DWORD id);
  // Tells the advise (0, 0), which ends the report.
  ~CAudProgress();

  // TRUE while not cancelled.
  BOOL Update(LONG done, LONG total);
  BOOL IsAborted() const { return m_bAborted; }
  LPCSTR GetText() const { return m_strText.c_str(); }

private:
  std::string m_strText;
  DWORD m_dwId;
  BOOL m_bAborted = FALSE;
};
