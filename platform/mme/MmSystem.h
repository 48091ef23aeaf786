// MIDI devices and the multimedia timer in the shapes the system calls them.
//
// Devices are process-wide: every library of the process that includes this
// header sees the same device list and the same open handles. The list is
// made on first use: the virtual devices (always present), then the ALSA
// sequencer's ports, then JACK MIDI ports; a backend that cannot be reached
// offers no devices.
//
// Handles are small numbers, so that they fit the 32-bit fields of shared
// records. Every call is thread-safe and returns without waiting for a
// device. Input time stamps are milliseconds on the timeGetTime clock since
// midiInStart.
#pragma once

#include "win32/Win32Types.h"

typedef UINT MMRESULT;
typedef struct HMIDIOUT__* HMIDIOUT;
typedef struct HMIDIIN__* HMIDIIN;
typedef HMIDIOUT* LPHMIDIOUT;
typedef HMIDIIN* LPHMIDIIN;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NOTREADY = 67;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

constexpr UINT MIDI_MAPPER = 0xFFFFFFFFu;
constexpr UINT MAXPNAMELEN = 32;

// Open flags (the kind of callback).
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
// The callback is a window (HWND): each message is posted to it, the handle
// in wParam and the header (or 0) in lParam.
constexpr DWORD CALLBACK_WINDOW = 0x00010000;

// Callback messages.
constexpr UINT MIM_OPEN = 0x3C1;
constexpr UINT MIM_CLOSE = 0x3C2;
constexpr UINT MIM_DATA = 0x3C3;
constexpr UINT MIM_LONGDATA = 0x3C4;
constexpr UINT MIM_ERROR = 0x3C5;
constexpr UINT MIM_LONGERROR = 0x3C6;
constexpr UINT MOM_OPEN = 0x3C7;
constexpr UINT MOM_CLOSE = 0x3C8;
constexpr UINT MOM_DONE = 0x3C9;

// Device technologies and capabilities.
constexpr WORD MOD_MIDIPORT = 1;
constexpr WORD MOD_SYNTH = 2;
constexpr WORD MOD_SQSYNTH = 3;
constexpr WORD MOD_FMSYNTH = 4;
constexpr WORD MOD_MAPPER = 5;
constexpr WORD MOD_WAVETABLE = 6;
constexpr WORD MOD_SWSYNTH = 7;
constexpr DWORD MIDICAPS_VOLUME = 0x1;
constexpr DWORD MIDICAPS_LRVOLUME = 0x2;
constexpr DWORD MIDICAPS_CACHE = 0x4;
constexpr DWORD MIDICAPS_STREAM = 0x8;

// midiOutCachePatches flags.
constexpr UINT MIDI_CACHE_ALL = 1;
constexpr UINT MIDI_CACHE_BESTFIT = 2;
constexpr UINT MIDI_CACHE_QUERY = 3;
constexpr UINT MIDI_UNCACHE = 4;
typedef WORD PATCHARRAY[128];
typedef WORD KEYARRAY[128];
typedef WORD* LPPATCHARRAY;
typedef WORD* LPKEYARRAY;

// Header flags.
constexpr DWORD MHDR_DONE = 0x1;
constexpr DWORD MHDR_PREPARED = 0x2;
constexpr DWORD MHDR_INQUEUE = 0x4;

// A buffer of system-exclusive data, 64 bytes as the system allocates it.
struct MIDIHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwOffset;
  MIDIHDR* lpNext;
  DWORD_PTR reserved;
  DWORD dwReserved[4];
};
typedef MIDIHDR* LPMIDIHDR;
static_assert(sizeof(MIDIHDR) == 64);

struct MIDIOUTCAPS {
  WORD wMid;
  WORD wPid;
  DWORD vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  WORD wTechnology;
  WORD wVoices;
  WORD wNotes;
  WORD wChannelMask;
  DWORD dwSupport;
};
typedef MIDIOUTCAPS* LPMIDIOUTCAPS;

struct MIDIINCAPS {
  WORD wMid;
  WORD wPid;
  DWORD vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwSupport;
};
typedef MIDIINCAPS* LPMIDIINCAPS;

// Input callback: MIM_DATA with the packed message in param1 and its time
// stamp in param2; MIM_LONGDATA and MIM_LONGERROR with the header in param1.
typedef void (*LPMIDIINPROC)(HMIDIIN h, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
typedef void (*LPMIDIOUTPROC)(HMIDIOUT h, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCaps(UINT_PTR id, LPMIDIOUTCAPS caps, UINT size);
MMRESULT midiOutOpen(LPHMIDIOUT out, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiOutClose(HMIDIOUT h);
MMRESULT midiOutShortMsg(HMIDIOUT h, DWORD msg);
MMRESULT midiOutPrepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size);
// Asynchronous: MHDR_DONE is set (and MOM_DONE sent) once the device has the data.
MMRESULT midiOutLongMsg(HMIDIOUT h, LPMIDIHDR hdr, UINT size);
// Ends every sounding note and hands back every long message still queued.
MMRESULT midiOutReset(HMIDIOUT h);
MMRESULT midiOutCachePatches(HMIDIOUT h, UINT bank, LPPATCHARRAY patches, UINT flags);
MMRESULT midiOutCacheDrumPatches(HMIDIOUT h, UINT patch, LPKEYARRAY keys, UINT flags);
MMRESULT midiOutGetID(HMIDIOUT h, UINT* id);

UINT midiInGetNumDevs();
MMRESULT midiInGetDevCaps(UINT_PTR id, LPMIDIINCAPS caps, UINT size);
MMRESULT midiInOpen(LPHMIDIIN in, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
// Fails with MIDIERR_STILLPLAYING while buffers are queued (midiInReset first).
MMRESULT midiInClose(HMIDIIN h);
MMRESULT midiInStart(HMIDIIN h);
MMRESULT midiInStop(HMIDIIN h);
// Stops input and hands every queued buffer back through the callback.
MMRESULT midiInReset(HMIDIIN h);
MMRESULT midiInPrepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size);
MMRESULT midiInUnprepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size);
MMRESULT midiInAddBuffer(HMIDIIN h, LPMIDIHDR hdr, UINT size);
MMRESULT midiInGetID(HMIDIIN h, UINT* id);

// The multimedia timer. Callbacks run on one dedicated thread that sleeps to
// absolute deadlines on the monotonic clock (at real-time priority where the
// system allows it). Deadlines fall on whole milliseconds of the clock that
// timeGetTime reads: the first one `delay` ms after the millisecond in which
// the timer was set, then every period. The callback's dw1 is the deadline of
// this call in timeGetTime ms (dw2 is 0). A periodic timer that falls behind
// fires once and keeps its phase: its callback is expected to catch up missed
// periods itself.
struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
typedef TIMECAPS* LPTIMECAPS;
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
typedef void (*LPTIMECALLBACK)(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Returns the timer id, 0 on failure.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// After it returns, the timer's callback is not running and will not run again
// (unless called from that callback itself).
MMRESULT timeKillEvent(UINT id);
