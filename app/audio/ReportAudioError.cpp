#include "ReportAudioError.h"

#include <cstdio>

#include "AfxMsg.h"
#include "AfxMsgBox.h"
#include "AudError.h"

BOOL ReportAudioError() {
  UINT code = 0;
  LONG hr = 0;
  const AudStatus st = AudGetLastError(&code, &hr);
  const char* what;
  switch (st) {
    case AUDSTAT_NOMEMORY: what = "There is not enough memory to process the audio."; break;
    case AUDSTAT_INVALIDARG: what = "The audio cannot be processed with these values."; break;
    case AUDSTAT_BADFORMAT: what = "The audio's format cannot be processed."; break;
    case AUDSTAT_WAVEFILE: what = "A wave file cannot be read or written."; break;
    case AUDSTAT_ABORT: what = "The audio processing was cancelled."; break;
    default: what = "The audio engine could not process the audio."; break;
  }
  if ((HRESULT)hr == AUDERR_WRITE) what = "The processed audio cannot be written to a new wave file.";
  char text[256];
  std::snprintf(text, sizeof text, "%s\n\n(Audio engine error 0x%08X.)", what, (unsigned)hr);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}
