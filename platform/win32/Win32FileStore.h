// Whole-file settings storage shared by the registry and the profile files:
// reads see either the old or the new file, never a mix, and writers in
// several processes never lose each other's changes.
//
// A writer takes an exclusive flock on a lock file beside the target
// (".NAME.lock"; the target itself cannot carry the lock because every write
// replaces its inode), reads the current file, applies only its own change,
// replaces the file whole (OpenReplaceTemp, CommitReplace below). A writer
// killed at any point leaves the old file whole; its stale temporary file is
// removed by the next writer. A target that is a symbolic link is replaced
// where the link points.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "Win32Types.h"

namespace fm {

// Identity of one version of a file, for caches: every atomic replacement
// gives a new inode, and edits in place change the time or size.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeNs = 0;
  long long ctimeNs = 0;  // changes with every write, even one that restores the time
  bool operator==(const FileStamp&) const = default;
  // True when the file has stood unchanged long enough for its stamp to tell
  // versions apart: two replacements within one tick of the file system's
  // clock can reuse an inode number and show the same time and size, so a
  // cache must not trust the stamp of a file changed moments ago.
  bool Settled() const;
};

FileStamp StatFile(const std::string& path);

// The whole file into out. FALSE when it does not exist or cannot be read
// (out is then empty).
BOOL ReadWholeFile(const std::string& path, std::string& out, FileStamp* stamp = nullptr);

// Changes one file under the lock. update gets the file's current content
// (empty when the file does not exist, with existed false) and returns true
// when it changed it and the new content is to be written. Returns
// ERROR_SUCCESS, or the error that kept the change from being written
// (ERROR_ACCESS_DENIED, ERROR_PATH_NOT_FOUND, ERROR_WRITE_FAULT); when update
// returns false, ERROR_SUCCESS without writing. stamp, when given, receives
// the identity of the file as it stands after the call.
LONG LockedFileUpdate(const std::string& path,
                      const std::function<bool(std::string& content, bool existed)>& update,
                      FileStamp* stamp = nullptr);

// Replacing a file whole, shared by the settings store and every file the
// program saves (CAtomicFile): the new bytes go to a temporary file beside
// the target (".NAME.tmp-PID-N"), which is flushed and renamed over it.
//
// The file a save replaces: a symbolic link (also a chain of them, and one
// whose file does not exist yet) is followed to the file it names, so that
// the link stays.
std::string ResolveReplaceTarget(const std::string& path);
// Creates the temporary file for replacing target (a resolved path) and
// returns its descriptor, or -1 with errno set. It carries the target's
// mode, and its owner and group where the system permits, so a save keeps
// what the user set up. The writer holds a lock on it until it is closed:
// temporary files of target's pattern that no live writer holds (left by a
// writer that was killed) are removed first.
int OpenReplaceTemp(const std::string& target, std::string& tempPath);
// Flushes and closes fd, renames tempPath over target and flushes the
// folder. 0, or the errno of the step that failed (the temporary file is
// then removed and the target is as it was).
int CommitReplace(int fd, const std::string& tempPath, const std::string& target);

// Test support: a function called between the two halves of every write of a
// temporary file, so that a test can stop a writer inside a write. Null (the
// default) for none.
void SetMidWriteHook(void (*hook)());

}  // namespace fm
