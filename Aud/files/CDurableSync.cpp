/*
 * Queues closed files on a per-thread scope and syncs them later on another thread. Defer
 * duplicates the writer's descriptor into the innermost scope; Start moves the list into a
 * CDurableSync whose Run syncs and closes each file, then syncs each distinct folder once. Wait
 * joins the thread and returns the result.
 */
#include "CDurableSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "AudError.h"

namespace {

// The innermost scope; each links to the one outside it, so scopes must end in reverse order on
// the thread that made them.
thread_local CDurableSync::CDeferScope* t_pScope = nullptr;

std::atomic<CDurableSync::SyncFn> g_pfnSync{nullptr};

int SyncOne(int hFile) {
  CDurableSync::SyncFn fn = g_pfnSync.load(std::memory_order_acquire);
  return fn ? fn(hFile) : fsync(hFile);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

CDurableSync::CDeferScope::CDeferScope() : m_pOuter(t_pScope) { t_pScope = this; }

CDurableSync::CDeferScope::~CDeferScope() {
  for (auto& f : m_files) close(f.first);
  t_pScope = m_pOuter;
}

std::unique_ptr<CDurableSync> CDurableSync::CDeferScope::Start() {
  if (m_files.empty()) return nullptr;
  std::unique_ptr<CDurableSync> s(new CDurableSync(std::move(m_files)));
  // Run now owns and closes these descriptors; the scope's destructor must find none.
  m_files.clear();
  try {
    s->m_thread = std::thread([p = s.get()] { p->Run(); });
  } catch (const std::system_error&) {
    s->Run();   // no thread to be had: synced here and now
  }
  return s;
}

bool CDurableSync::IsDeferring() { return t_pScope != nullptr; }

BOOL CDurableSync::Defer(int hFile, const char* pszPath) {
  if (!t_pScope || hFile < 0 || !pszPath) return FALSE;
  // The duplicate keeps the file open after the writer closes its own descriptor.
  const int dup = fcntl(hFile, F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return FALSE;
  try {
    t_pScope->m_files.emplace_back(dup, pszPath);
  } catch (const std::exception&) {
    close(dup);
    return FALSE;
  }
  return TRUE;
}

CDurableSync::CDurableSync(std::vector<std::pair<int, std::string>> files) : m_files(std::move(files)) {}

CDurableSync::~CDurableSync() {
  if (m_thread.joinable()) m_thread.join();
}

void CDurableSync::Run() {
  HRESULT hr = S_OK;
  std::vector<std::string> folders;
  for (auto& [fd, path] : m_files) {
    // A write-back failure (a full disk, a failing one) shows here.
    if (SyncOne(fd) != 0) hr = AUDERR_WRITE;
    close(fd);
    const std::string folder = FolderOf(path);
    bool known = false;
    for (const std::string& f : folders) known = known || f == folder;
    if (!known) folders.push_back(folder);
  }
  // A new file's name lives in its folder, which is synced too.
  for (const std::string& folder : folders) {
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) continue;
    // EINVAL and EROFS come from file systems that cannot sync a folder, so they do not count as
    // failures.
    if (fsync(dfd) != 0 && errno != EINVAL && errno != EROFS) hr = AUDERR_WRITE;
    close(dfd);
  }
  m_hr = hr;
  // Stored after m_hr with release order, so whoever sees IsDone return true also sees the result.
  m_bDone.store(true, std::memory_order_release);
}

HRESULT CDurableSync::Wait() {
  if (m_thread.joinable()) m_thread.join();
  return m_hr;
}

void CDurableSync::SetSyncFunction(SyncFn pfn) { g_pfnSync.store(pfn, std::memory_order_release); }
