// MCI's command form for the "waveaudio" device: a PCM wave file opened as
// the element of the device, played on the wave-out layer's default device
// (WAVE_MAPPER) from a position kept in frames, with the end or the
// interruption of a play posted to a window as MM_MCINOTIFY.
//
// Device ids start at 1 and are never 0. Times are milliseconds (the only
// time format). A play with MCI_NOTIFY posts exactly one MM_MCINOTIFY: wParam
// MCI_NOTIFY_SUCCESSFUL when it reached the end by itself, MCI_NOTIFY_ABORTED
// when a stop, seek, new play or close ended it; lParam is the device id.
// The post may come from the layer's delivery thread; the window's thread
// handles it.
#pragma once

#include "MmMci.h"
#include "win32/Win32Types.h"

typedef UINT MCIDEVICEID;

constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;

constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_OPEN_SHAREABLE = 0x00000100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x00000200;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_SEEK_TO_START = 0x00000100;
constexpr DWORD MCI_SEEK_TO_END = 0x00000200;
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;

constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
constexpr DWORD MCI_STATUS_POSITION = 0x00000002;
constexpr DWORD MCI_STATUS_MODE = 0x00000004;
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;

constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_WAVE_OUTPUTSUNSUITABLE = 326;

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;   // the window (HWND) that MCI_NOTIFY posts to
};
struct MCI_OPEN_PARMSA {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;   // set by MCI_OPEN
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};
struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTo;
};
struct MCI_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};
struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;
  DWORD dwItem;
  DWORD dwTrack;
};

// MCI_OPEN needs MCI_OPEN_TYPE "waveaudio" (any case); with MCI_OPEN_ELEMENT
// the file is read whole and the wave-out device opened in its format. Without
// an element the device opens but has nothing to play or measure.
MCIERROR mciSendCommand(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR param);
// The text of an error code into buf (at most len bytes with the terminating
// zero); FALSE and an empty text for a code without one.
BOOL mciGetErrorStringA(MCIERROR code, LPSTR buf, UINT len);
// Devices of the command form open now.
int FmMciCommandOpenCount();
