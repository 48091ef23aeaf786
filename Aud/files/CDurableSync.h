// Making written wave files durable (their data and their folder's entry
// for them on the disk) on a thread of their own, so that the writer need
// not wait for the disk. A file the writer closes inside a CDeferScope
// hands a descriptor of itself to the scope instead of syncing; Start then
// syncs every file taken, and each one's folder, away from the caller.
// Whatever must not happen before the files are durable (removing the files
// they replace, a saved song naming them) calls Wait first.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "win32/Win32Types.h"

class CDurableSync {
 public:
  // While one lives on a thread, the files that thread closes after writing
  // are handed to it unsynced.
  class CDeferScope {
   public:
    CDeferScope();
    ~CDeferScope();   // closes the descriptors of files never started
    CDeferScope(const CDeferScope&) = delete;
    CDeferScope& operator=(const CDeferScope&) = delete;
    // The syncs of the files taken, started; null when none was taken.
    std::unique_ptr<CDurableSync> Start();

   private:
    friend class CDurableSync;
    CDeferScope* m_pOuter;
    std::vector<std::pair<int, std::string>> m_files;
  };

  // A writer's close: TRUE when a scope of this thread took a duplicate of
  // the descriptor (the writer closes its own); FALSE when the writer must
  // sync the file itself.
  static BOOL Defer(int hFile, const char* pszPath);
  // Whether a scope of this thread takes the files closed now.
  static bool IsDeferring();

  ~CDurableSync();   // waits for the thread
  CDurableSync(const CDurableSync&) = delete;
  CDurableSync& operator=(const CDurableSync&) = delete;

  // S_OK once every file and folder is on the disk, else AUDERR_WRITE (the
  // engine's last error is left as it was: the caller reports).
  HRESULT Wait();
  // Whether Wait would return at once.
  bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }

  // The call that syncs one descriptor (0, or -1 with errno), fsync unless
  // one is given: a test stands in a slow or failing disk.
  using SyncFn = int (*)(int hFile);
  static void SetSyncFunction(SyncFn pfn);

 private:
  explicit CDurableSync(std::vector<std::pair<int, std::string>> files);
  void Run();

  std::vector<std::pair<int, std::string>> m_files;
  HRESULT m_hr = S_OK;
  std::atomic<bool> m_bDone{false};
  std::thread m_thread;
};
