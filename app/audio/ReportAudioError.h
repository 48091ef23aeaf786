// The audio commands' failure report: the audio engine's last error in a
// message box.
#pragma once

#include "win32/Win32Types.h"

// Takes the audio engine's last error, shows it and returns FALSE, which the
// caller hands on as its own result.
BOOL ReportAudioError();
