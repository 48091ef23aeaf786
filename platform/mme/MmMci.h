// MCI command strings, the safe subset only. A command text may come from a
// song file, so it is data, never a command line: the only commands run are
//   play <file>     plays a wave file from its start
//   stop <file>     stops it
//   close <file>    stops it and forgets it
// where <file> (quoted when it holds blanks) is a wave file that lies in the
// given song folder (a relative name is taken from there) or in one of the
// user's media folders. Anything else -- recording, saving, deleting,
// opening devices, other keywords, a file outside those folders -- is refused
// with an error and does nothing.
//
// The user's media folders: FRETMORA_MEDIA_DIRS (folders separated by ':')
// when set, else $XDG_MUSIC_DIR and $XDG_VIDEOS_DIR, else ~/Music and
// ~/Videos. Sound goes to the ALSA PCM device FRETMORA_MCI_PCM names
// ("default" when unset).
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

typedef DWORD MCIERROR;
constexpr MCIERROR MCIERR_NOERROR = 0;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;   // not play, stop or close
constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = 259;   // anything after the file name
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_ACCESS_DENIED = 277;          // outside the allowed folders
constexpr MCIERROR MCIERR_UNSUPPORTED_FILE = 278;       // not a PCM wave file
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;       // the sound device did not open
constexpr MCIERROR MCIERR_NOT_OPEN = 280;               // stop or close of a file not playing

// Runs one command of the subset. pszSongFolder may be null or "".
MCIERROR FmMciSendSafeString(const char* pszCommand, const char* pszSongFolder);

// The user's media folders as the subset sees them.
std::vector<std::string> FmMciMediaFolders();

// TRUE while the file (its full path after resolving) is playing.
BOOL FmMciIsPlaying(const char* pszPath);
// Files the subset has open (playing or played to the end, not closed).
int FmMciOpenCount();
// Stops and forgets every file (engine close).
void FmMciCloseAll();
