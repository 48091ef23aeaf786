// The system's own song file (".wrk", templates ".tpl"): result codes that
// every song-file reader and writer shares, their texts, and loading and
// saving a song by path. Loading and saving through an open file object are
// CSeq::Load and CSeq::Save.
#pragma once

#include <string>
#include <vector>

#include "win32/Win32Types.h"

class CSeq;
class CFile;

// Song-file results: 0..5 errors, 6..11 warnings (the song was read with a
// loss), 12 success.
enum SeqFileResult {
  SEQFILE_OUT_OF_MEMORY = 0,
  SEQFILE_GENERAL_ERROR = 1,
  SEQFILE_UNKNOWN_FORMAT = 2,
  SEQFILE_CANNOT_OPEN = 3,
  SEQFILE_READ_ERROR = 4,
  SEQFILE_WRITE_ERROR = 5,
  SEQFILE_MISSING_AUDIO = 6,
  SEQFILE_REPEATS_TRUNCATED = 7,
  SEQFILE_EFFECTS_LOST = 8,
  SEQFILE_BAD_AUDIO_FORMAT = 9,
  SEQFILE_MONO_FX_REPLACED = 10,
  SEQFILE_MISSING_VIDEO = 11,
  SEQFILE_SUCCESS = 12,
};

// File format codes a song keeps (m_nFileFormat) and saves in.
enum SeqFileFormat {
  SEQFMT_NATIVE3 = 0,
  SEQFMT_NATIVE2 = 1,
  SEQFMT_SMF0 = 2,
  SEQFMT_SMF1 = 3,
  SEQFMT_RIFF0 = 4,
  SEQFMT_RIFF1 = 5,
};

inline BOOL SeqFileResultIsError(int n) { return n >= 0 && n <= 5; }
// TRUE when the song was read (success or a warning).
inline BOOL SeqFileResultSongRead(int n) { return n >= 6 && n <= 12; }

// The message shown when a document is opened with this result ("" for
// success; "General error" for codes without a text of their own).
const char* SeqGetFileResultText(int nResult);

// What a load met besides its result: the song bags and system-exclusive
// banks of the file that replaced those of the same name or number that the
// song held already (a file merged into a song).
struct SeqSongLoadReport {
  std::vector<std::string> replacedBags;
  std::vector<int> replacedBanks;
  // The ids of the chunks that this build cannot use and keeps as they
  // were read (each id once, in the order first met); a clip's wave event
  // records count under their clip chunk's id. The song keeps them and
  // writes them back on save; the load's result is then a warning.
  std::vector<int> keptChunks;
  // The ids of the chunks passed over because their body was shorter than
  // their fixed fields, in file order (the rest of the file was read).
  std::vector<int> shortChunks;
  // The MIDI plug-ins the song names that could not be made or refused
  // their saved state (each name once, in the order first met). Each keeps
  // its place in its chain and its state, and is saved back unchanged.
  std::vector<std::string> missingPlugIns;
};

// Loads the file at the path into the song (3 when it cannot be opened).
int SeqLoadSongFile(CSeq* pSeq, const char* pszPath, SeqSongLoadReport* pReport = nullptr);
// Saves the song at the path in its file format. The new file is written
// beside the old one and renamed over it only when complete: any failure
// gives 5 (or 2 for an unknown format code) and leaves the old file as it was.
int SeqSaveSongFile(CSeq* pSeq, const char* pszPath);

// Bundles: a RIFF wave form holding the song's audio and, in a later top-level
// chunk "wrk4", a complete native song file. Loads the song (the audio engine
// takes the wave form first); TRUE only for result 12. *pResult gets the
// song file's result once it was reached (a warning gives FALSE too).
BOOL LoadSongBundle(CSeq* pSeq, const char* pszPath, int* pResult);
// The data of the bundle's "wrk4" chunk in new memory (std::free), with its
// size; both 0 and FALSE when the file holds none.
BOOL ReadBundleSongChunk(const char* pszPath, BYTE** ppData, DWORD* pSize);
// Lists the wave files the song file's audio archive refers to, without
// loading the song: per reference, in the archive's order, its second path
// (only with bWithSecondPaths) and its full path, lower-cased, appended to
// refs. 12, also when there is none (version-2 files have none); 2 for a
// file that is no native song file; 4 for a damaged one; 1 when the audio
// engine that reads the archive is absent.
int GetSongFileAudioRefs(CFile& file, std::vector<std::string>& refs, BOOL bWithSecondPaths);
