// Streampress: encodes a 16-bit PCM wave file through the producer engine
// (PNEngine.h), one file at a time, driven from an export's progress
// window. The host loads the library by name and looks up the six exports
// by their plain names.
#pragma once

#include <cstdint>

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

// What the host asks DoEncode for: a record of 3612 bytes. The texts end
// with a NUL within their fields; one that fills its field is cut there.
struct SP_ENCODE_PARAMS {
  char szInputPath[260];
  char szOutputPath[260];
  char szTitle[1024];
  char szAuthor[1024];
  char szCopyright[1024];
  int32_t nOption;          // 0..17, see GetBWNFileName
  int32_t nUnused1;         // the host writes 0
  int32_t nUnused2;         // the host writes 16
  int32_t nOptionFlag1;     // passed to the engine
  int32_t nOptionFlag2;
};
static_assert(sizeof(SP_ENCODE_PARAMS) == 3612);

// The progress the window is sent (wParam 0..100), as a progress bar takes it.
constexpr UINT SP_PROGRESS_MSG = 0x0400 + 2;

// Number of encoding options; each maps to one codec and flavour.
constexpr int SP_OPTIONS = 18;

extern "C" {
// Loads the engine, takes its package information and maps the options to
// its codecs. FALSE (after message 1003) when the engine is not there.
BOOL DoInit(HWND owner);
// Encodes one file; TRUE when the input file was opened and closed.
BOOL DoEncode(HWND progress, const SP_ENCODE_PARAMS* params);
// From the progress window while DoEncode runs: ends the encode.
BOOL DoAbort();
BOOL DoEnd();
// Rate, bits and channels of a wave file (0 when its header is bad) and its
// size in bytes; TRUE when the file was opened and closed.
BOOL GetWaveInfo(LPCSTR path, int32_t* rate, int32_t* bits, int32_t* channels, int32_t* size);
// The file-name part of an option ("28_8.36"); "" past the last.
LPCSTR GetBWNFileName(UINT option);
}
