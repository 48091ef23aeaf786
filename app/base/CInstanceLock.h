// One running program per user: an exclusive lock on a file in the user's
// private runtime folder ($XDG_RUNTIME_DIR/fretmora, else a private folder
// under /tmp), held for the program's life. The folder is the program's own
// (0700, owned by the user, not a link); one that fails those checks is not
// used.
#pragma once

#include <string>

class CInstanceLock {
public:
  CInstanceLock() = default;
  ~CInstanceLock();
  CInstanceLock(const CInstanceLock&) = delete;
  CInstanceLock& operator=(const CInstanceLock&) = delete;

  // TRUE when this process now holds the lock (also when no private folder
  // can be had: the program then runs without single-instance checks).
  bool Acquire();
  void Release();
  bool IsHeld() const { return m_fd >= 0; }
  // The private folder, "" when there is none.
  const std::string& GetFolder() const { return m_folder; }
  std::string GetLockPath() const { return m_folder.empty() ? std::string() : m_folder + "/instance.lock"; }

  // The folder: made when missing; "" when neither the runtime folder nor
  // the fallback passes the checks.
  static std::string PrivateFolder();
  // Whether a folder is a real folder of ours that nobody else may enter.
  static bool IsPrivateFolder(const std::string& path);

private:
  int m_fd = -1;
  std::string m_folder;
};
