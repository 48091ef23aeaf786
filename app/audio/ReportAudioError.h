// The audio commands' failure report: the audio engine's last error in a
// message box.
#pragma once

#include <string>

#include "AudError.h"
#include "win32/Win32Types.h"

// What a report shows for one error: nothing, a string of the program's
// table (nStringId), or a composed text (strText, nStringId 0).
struct CAudErrorMessage {
  BOOL bShow = FALSE;
  UINT nStringId = 0;
  std::string strText;
};

// The message for the engine's status, the low word of its code and the
// whole HRESULT (AudGetLastError's three answers).
CAudErrorMessage DescribeAudioError(AudStatus nStatus, UINT nCode, HRESULT hr);

// Takes the audio engine's last error, shows it and returns FALSE, which the
// caller hands on as its own result. A cancel shows nothing.
BOOL ReportAudioError();
