// Finding the wave files no song uses: every song file (*.wrk, *.tpl and
// the song inside a bundle *.bun, in any letter case) under the roots,
// walked without following links, is read for the wave files it refers to;
// the regular files named *.wav or *.tmp directly in the wave folder that
// none of them (nor the extra references: what open songs hold) names,
// compared without case, are the unused ones. A doubtful name counts as
// used: two names that differ only in case are the same file here.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct CleanAudioSearchResult {
  enum { OK = 0, CANNOT_OPEN = 1, CANNOT_READ = 2 };
  int nFailure = OK;
  std::string strFailedFile;             // the song file that stopped the search
  std::vector<std::string> unused;       // full paths, sorted without case
  int nSongFiles = 0;                    // the song files read
};

// strActiveDoc: the active song's path (its references with second paths).
// status: each folder entered. Nothing is listed when a song file could not
// be opened or read.
CleanAudioSearchResult FindUnusedWaveFiles(const std::vector<std::string>& roots, const std::string& strWaveDir,
                                           const std::vector<std::string>& extraRefs, const std::string& strActiveDoc,
                                           const std::function<void(const std::string&)>& status);

// Whether the path may be deleted as an unused wave file: a regular file
// (not a link) directly in the wave folder, as it is now on disk.
bool IsDeletableWaveFile(const std::string& strPath, const std::string& strWaveDir);

// The case-insensitive order of the search's lists.
bool LessNoCase(const std::string& a, const std::string& b);
