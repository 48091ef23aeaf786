// Wave output and input devices in the shapes the system calls them.
//
// Devices are process-wide and listed once, at first use: the virtual
// devices (always present, first), then the JACK server's ports (when a
// server runs), then the ALSA cards' PCMs. A handle is a small number.
//
// Callbacks and events: every open handle has its own delivery thread (an
// ordinary thread, never a real-time one). A function callback hears
// WOM_OPEN/WIM_OPEN, then one WOM_DONE/WIM_DATA per completed buffer in
// queue order, then WOM_CLOSE/WIM_CLOSE; an event callback is set once per
// completed buffer (never at open or close). A header's flags change
// atomically: WHDR_DONE is set (and WHDR_INQUEUE cleared) before the
// buffer's callback runs.
//
// Positions count frames played (outputs) or recorded (inputs) since the
// open or the last reset.
#pragma once

#include "MmReg.h"
#include "MmSystem.h"

typedef struct HWAVEOUT__* HWAVEOUT;
typedef struct HWAVEIN__* HWAVEIN;
typedef HWAVEOUT* LPHWAVEOUT;
typedef HWAVEIN* LPHWAVEIN;

constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr MMRESULT WAVERR_SYNC = 35;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

// Open flags beside the kind of callback.
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_EVENT = 0x00050000;

// Callback messages.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;
constexpr UINT WIM_OPEN = 0x3BE;
constexpr UINT WIM_CLOSE = 0x3BF;
constexpr UINT WIM_DATA = 0x3C0;
// The same, as posted to a callback window.
constexpr UINT MM_WOM_OPEN = WOM_OPEN, MM_WOM_CLOSE = WOM_CLOSE, MM_WOM_DONE = WOM_DONE;
constexpr UINT MM_WIM_OPEN = WIM_OPEN, MM_WIM_CLOSE = WIM_CLOSE, MM_WIM_DATA = WIM_DATA;

// Header flags.
constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_BEGINLOOP = 0x04;
constexpr DWORD WHDR_ENDLOOP = 0x08;
constexpr DWORD WHDR_INQUEUE = 0x10;

// Capability flags (dwSupport).
constexpr DWORD WAVECAPS_PITCH = 0x0001;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002;
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SYNC = 0x0010;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;

// Standard formats (dwFormats): rate 1/2/4 (11025, 22050, 44100) ×
// mono/stereo × 8/16 bits, and 96 kHz.
constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001, WAVE_FORMAT_1S08 = 0x00000002, WAVE_FORMAT_1M16 = 0x00000004,
                WAVE_FORMAT_1S16 = 0x00000008, WAVE_FORMAT_2M08 = 0x00000010, WAVE_FORMAT_2S08 = 0x00000020,
                WAVE_FORMAT_2M16 = 0x00000040, WAVE_FORMAT_2S16 = 0x00000080, WAVE_FORMAT_4M08 = 0x00000100,
                WAVE_FORMAT_4S08 = 0x00000200, WAVE_FORMAT_4M16 = 0x00000400, WAVE_FORMAT_4S16 = 0x00000800,
                WAVE_FORMAT_96M16 = 0x00040000, WAVE_FORMAT_96S16 = 0x00080000;

struct WAVEHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;   // inputs: bytes filled, set before the buffer is done
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};
typedef WAVEHDR* LPWAVEHDR;

struct WAVEOUTCAPS {
  WORD wMid;
  WORD wPid;
  DWORD vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
  DWORD dwSupport;
};
typedef WAVEOUTCAPS* LPWAVEOUTCAPS;

struct WAVEINCAPS {
  WORD wMid;
  WORD wPid;
  DWORD vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
};
typedef WAVEINCAPS* LPWAVEINCAPS;

constexpr UINT TIME_MS = 0x0001;
constexpr UINT TIME_SAMPLES = 0x0002;
constexpr UINT TIME_BYTES = 0x0004;

struct MMTIME {
  UINT wType;
  union {
    DWORD ms;
    DWORD sample;
    DWORD cb;
  } u;
};
typedef MMTIME* LPMMTIME;

// Callback: param1 is the header for WOM_DONE and WIM_DATA, 0 otherwise.
typedef void (*LPWAVECALLBACK)(HANDLE h, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT_PTR id, LPWAVEOUTCAPS caps, UINT size);
// flags: CALLBACK_NULL, CALLBACK_FUNCTION (callback is an LPWAVECALLBACK),
// CALLBACK_EVENT (callback is an event HANDLE), CALLBACK_WINDOW (callback is
// an HWND the MM_WOM_ and MM_WIM_ messages are posted to), with WAVE_FORMAT_QUERY to ask
// only whether the device takes the format (out may then be null).
// WAVERR_BADFORMAT for a format the device refuses, MMSYSERR_ALLOCATED when
// the device can not be opened now (in use, or half duplex).
MMRESULT waveOutOpen(LPHWAVEOUT out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT h);
MMRESULT waveOutPrepareHeader(HWAVEOUT h, LPWAVEHDR hdr, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT h, LPWAVEHDR hdr, UINT size);
MMRESULT waveOutWrite(HWAVEOUT h, LPWAVEHDR hdr, UINT size);
// Paused, nothing plays and nothing completes (also when paused before the
// first write); the position stands still.
MMRESULT waveOutPause(HWAVEOUT h);
MMRESULT waveOutRestart(HWAVEOUT h);
// Hands every queued buffer back (done) and sets the position to 0.
MMRESULT waveOutReset(HWAVEOUT h);
MMRESULT waveOutGetPosition(HWAVEOUT h, LPMMTIME time, UINT size);
MMRESULT waveOutGetID(HWAVEOUT h, UINT* id);

UINT waveInGetNumDevs();
MMRESULT waveInGetDevCaps(UINT_PTR id, LPWAVEINCAPS caps, UINT size);
MMRESULT waveInOpen(LPHWAVEIN in, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
MMRESULT waveInClose(HWAVEIN h);
MMRESULT waveInPrepareHeader(HWAVEIN h, LPWAVEHDR hdr, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN h, LPWAVEHDR hdr, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN h, LPWAVEHDR hdr, UINT size);
MMRESULT waveInStart(HWAVEIN h);
// Stops recording; the buffer being filled is handed back with what it holds.
MMRESULT waveInStop(HWAVEIN h);
// Stops and hands every queued buffer back; the position goes to 0.
MMRESULT waveInReset(HWAVEIN h);
MMRESULT waveInGetPosition(HWAVEIN h, LPMMTIME time, UINT size);
MMRESULT waveInGetID(HWAVEIN h, UINT* id);
// A sentence for a result of the wave calls, cut to fit the buffer (at most
// MAXERRORLENGTH with its end); MMSYSERR_BADERRNUM for a code it does not know.
constexpr UINT MAXERRORLENGTH = 256;
MMRESULT waveInGetErrorText(MMRESULT err, LPSTR text, UINT size);
MMRESULT waveOutGetErrorText(MMRESULT err, LPSTR text, UINT size);
