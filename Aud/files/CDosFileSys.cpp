/*
 * Serves path, folder and open requests from the disk, and holds a block cache shared by all
 * instances. Relative names given to GetCanonName are resolved against a current folder kept in
 * the object, not the process's. A cache user takes CacheLock, calls CacheLookup and reads the
 * page before letting go; a miss goes through ReadAt, which also works without the cache.
 * SetCacheSize must have succeeded first, or each lookup returns FALSE.
 */
#include "CDosFileSys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

#include "AudError.h"
#include "AudIds.h"
#include "AudSettings.h"
#include "CDosEnumFiles.h"
#include "CRiffWaveFile.h"

std::vector<CDosFileSys::CachePage>& CDosFileSys::m_aCachePage = *new std::vector<CDosFileSys::CachePage>;
std::atomic<int> CDosFileSys::m_cCachePage{0};
DWORD CDosFileSys::m_cbCacheBuf = 0;
DWORD CDosFileSys::m_dwCacheLRU = 0;
LONG CDosFileSys::m_lReadCount = 0;
int CDosFileSys::m_nSleepAfterIO = 0;

namespace {

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Copies text into a caller's buffer; FALSE (buffer untouched) when it does not fit.
bool CopyOut(const std::string& text, LPSTR buffer, int size) {
  // Equality fails too, because the terminating zero needs a byte: 14 characters need a size of
  // 15.
  if (!buffer || size <= 0 || text.size() >= (size_t)size) return false;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// "." and ".." folded away, separators made '/'; the path stays absolute.
std::string Normalise(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // Runs one step past the end so that the last part is stored without a trailing separator. For
  // example "/a/./b/../c" leaves the parts a and c, so "/a/c"; a ".." at the root is ignored.
  for (size_t i = 0; i <= path.size(); i++) {
    if (i == path.size() || IsSep(path[i])) {
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += path[i];
    }
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

// Without an outer object the delegating calls go to m_inner, so m_pOuter is never null. The outer
// is not AddRef'd, since a counted reference back to the aggregating object would keep both alive.
CDosFileSys::CDosFileSys(IUnknown* outer) : m_pOuter(outer ? outer : &m_inner) {
  char cwd[PATH_MAX];
  m_strCurrentDir = getcwd(cwd, sizeof cwd) ? cwd : "/";
}

CDosFileSys::~CDosFileSys() { FreeCacheMemory(); }

IFileSys* CDosFileSys::GetBuiltIn() {
  static CDosFileSys* own = new CDosFileSys(nullptr);
  return own;
}

HRESULT CDosFileSys::CInner::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown) {
    *out = this;
  } else if (iid == IID_IFileSys) {
    *out = static_cast<IFileSys*>(m_pOwner);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Called through the returned pointer, so an IFileSys reference is counted on the outer object
  // and an IUnknown one on the inner count.
  static_cast<IUnknown*>(*out)->AddRef();
  return S_OK;
}

ULONG CDosFileSys::CInner::Release() {
  // The count is copied first because deleting the owner also destroys this object, which is a
  // member of it.
  ULONG n = --m_cRef;
  if (n == 0) delete m_pOwner;
  return n;
}

HRESULT CDosFileSys::QueryInterface(REFIID iid, void** out) { return m_pOuter->QueryInterface(iid, out); }
ULONG CDosFileSys::AddRef() { return m_pOuter->AddRef(); }
ULONG CDosFileSys::Release() { return m_pOuter->Release(); }

std::string CDosFileSys::Resolve(LPCSTR path) const {
  std::string p(path);
  if (!IsSep(p[0])) p = m_strCurrentDir + "/" + p;
  return Normalise(p);
}

HRESULT CDosFileSys::GetDiskFree(LONGLONG* total, LONGLONG* free) {
  if (!total || !free) return AudFail(E_INVALIDARG);
  struct statvfs vs;
  if (statvfs(AudSettingDataDir().c_str(), &vs) != 0) return AudFail(E_FAIL);
  *total = (LONGLONG)vs.f_blocks * (LONGLONG)vs.f_frsize;
  *free = (LONGLONG)vs.f_bavail * (LONGLONG)vs.f_frsize;
  return S_OK;
}

HRESULT CDosFileSys::GetWaveFileDir(LPSTR buffer, int size) {
  return CopyOut(AudSettingDataDir(), buffer, size) ? S_OK : AudFail(E_INVALIDARG);
}

HRESULT CDosFileSys::SetCurrentDir(LPCSTR path) {
  struct stat st;
  if (!path || !*path || stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return AudFail(E_FAIL);
  // Kept as given: names differ by case on this file system.
  m_strCurrentDir = Resolve(path);
  return S_OK;
}

HRESULT CDosFileSys::GetCurrentDir(LPSTR buffer, int size) {
  std::string dir = m_strCurrentDir;
  if (dir.empty() || !IsSep(dir.back())) dir += '/';
  return CopyOut(dir, buffer, size) ? S_OK : AudFail(E_INVALIDARG);
}

HRESULT CDosFileSys::CreateEnumerator(CAudEnumFiles** out) {
  if (!out) return AudFail(E_INVALIDARG);
  *out = new (std::nothrow) CDosEnumFiles(m_strCurrentDir.c_str());
  return *out ? S_OK : AudFail(E_OUTOFMEMORY);
}

HRESULT CDosFileSys::DestroyEnumerator(CAudEnumFiles* e) {
  delete e;
  return S_OK;
}

HRESULT CDosFileSys::Delete(LPCSTR path) {
  return path && remove(path) == 0 ? S_OK : AudFail(E_FAIL);
}

HRESULT CDosFileSys::Rename(LPCSTR from, LPCSTR to) {
  return from && to && rename(from, to) == 0 ? S_OK : AudFail(E_FAIL);
}

HRESULT CDosFileSys::GetCanonName(LPCSTR path, LPSTR buffer, int size) {
  if (!path || !*path) return AudFail(E_FAIL);
  return CopyOut(Resolve(path), buffer, size) ? S_OK : AudFail(E_FAIL);
}

HRESULT CDosFileSys::SplitPath(LPCSTR path, LPSTR dir, int dirSize, LPSTR name, int nameSize) {
  if (!path) return AudFail(E_INVALIDARG);
  std::string p(path);
  // Both separators count. "a/b.wav" gives "a/" and "b.wav"; a bare name gives an empty folder,
  // and "a/" an empty name.
  size_t cut = p.find_last_of("/\\");
  std::string d = cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
  std::string n = cut == std::string::npos ? p : p.substr(cut + 1);
  if (!CopyOut(d, dir, dirSize) || !CopyOut(n, name, nameSize)) return AudFail(E_INVALIDARG);
  return S_OK;
}

int CDosFileSys::Exists(LPCSTR path) {
  struct stat st;
  return path && stat(path, &st) == 0 ? TRUE : FALSE;
}

HRESULT CDosFileSys::Open(LPCSTR path, int mode, int blockAlign, LONG extra, IFile** out) {
  if (!out) return AudFail(E_POINTER);
  *out = nullptr;
  if (mode < 0 || mode > 15) return AudFail(E_INVALIDARG);
  auto* file = new (std::nothrow) CRiffWaveFile;
  if (!file) return AudFail(E_OUTOFMEMORY);
  HRESULT hr = file->Open(path, mode, blockAlign, extra);
  if (FAILED(hr)) {
    // Release, not delete: the file is reference counted, and *out stays null for the caller.
    file->Release();
    return AudFail(hr);
  }
  *out = file;
  return S_OK;
}

HRESULT CDosFileSys::GetFileCLSID(CLSID* clsid) {
  if (!clsid) return AudFail(E_POINTER);
  *clsid = CLSID_FileRiffWave;
  return S_OK;
}

// The disk cache.

std::mutex& CDosFileSys::CacheLock() {
  static std::mutex& lock = *new std::mutex;
  return lock;
}

BOOL CDosFileSys::SetCacheSize(int pages) {
  std::lock_guard<std::mutex> hold(CacheLock());
  m_nSleepAfterIO = AudSettingSleepAfterIO();
  if (pages < 3) pages = 2;
  m_lReadCount = 0;
  // Six system pages per step keeps every block a whole number of frames of
  // 1, 2, 3 and 6 bytes and aligned for direct I/O.
  DWORD step = 6 * CVirtualPages::CalcPageSize();
  // Rounds up to whole steps: with system pages of 4096 bytes a step is 24576, so a setting of 64
  // (65536 bytes) gives 73728, three steps.
  DWORD bytes = (DWORD)AudSettingDiskBufSize() * 1024u;
  DWORD size = (bytes + step - 1) / step * step;
  if (pages == m_cCachePage && size == m_cbCacheBuf) return TRUE;
  // The old pages go first, so that both sets are never in memory together. If a buffer then
  // fails, the page count is still 0 and lookups return FALSE.
  FreeCachePages();
  std::vector<CachePage> cache((size_t)pages);
  for (CachePage& page : cache) {
    page.buf = std::make_unique<CVirtualPages>();
    if (!page.buf->SetBufSize(size + 32)) return FALSE;
  }
  m_aCachePage = std::move(cache);
  m_cCachePage = pages;
  m_cbCacheBuf = size;
  return TRUE;
}

void CDosFileSys::FreeCacheMemory() {
  std::lock_guard<std::mutex> hold(CacheLock());
  FreeCachePages();
}

// The caller holds CacheLock: the mutex is not recursive, which is why SetCacheSize calls this and
// not FreeCacheMemory.
void CDosFileSys::FreeCachePages() {
  m_aCachePage.clear();
  m_aCachePage.shrink_to_fit();
  m_cCachePage = 0;
  m_cbCacheBuf = 0;
}

BOOL CDosFileSys::CacheLookup(int hFile, LONGLONG offset, const BYTE** buf, LONGLONG* blockOffset, DWORD* valid,
                              LONGLONG base) {
  // An offset below base must be refused here: the division below rounds toward zero and can pick
  // a block that starts after it.
  if (m_cCachePage == 0 || hFile < 0 || offset < base) return FALSE;
  // With base 44 and a size of 73728, offset 100000 falls in block 44 + 73728 = 73772, and its
  // previous block is 44.
  LONGLONG block = base + (LONGLONG)m_cbCacheBuf * ((offset - base) / m_cbCacheBuf);
  LONGLONG previous = block - (LONGLONG)m_cbCacheBuf;
  int freePage = -1, previousPage = -1, oldest = -1;
  for (int i = 0; i < m_cCachePage; i++) {
    CachePage& page = m_aCachePage[(size_t)i];
    if (page.hFile == hFile && page.llOffset == block) {
      page.dwStamp = ++m_dwCacheLRU;
      *buf = page.buf->GetBufPtr();
      *blockOffset = block;
      *valid = page.cbValid;
      return TRUE;
    }
    if (page.hFile < 0) {
      if (freePage < 0) freePage = i;
    } else if (page.hFile == hFile && page.llOffset == previous) {
      previousPage = i;
    } else if (oldest < 0 || page.dwStamp < m_aCachePage[(size_t)oldest].dwStamp) {
      oldest = i;
    }
  }
  // A sequential reader recycles its own previous block first, so that
  // other streams' blocks stay resident.
  int victim = freePage >= 0 ? freePage : previousPage >= 0 ? previousPage : oldest >= 0 ? oldest : 0;
  CachePage& page = m_aCachePage[(size_t)victim];
  // Unkeyed before the read overwrites the buffer, so a failed read leaves a free page and not an
  // old key over new bytes.
  page.hFile = -1;
  page.llOffset = -1;
  LONGLONG got = ReadAt(hFile, page.buf->GetBufPtr(), m_cbCacheBuf, block);
  m_lReadCount++;
  if (m_nSleepAfterIO) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Zero means the block starts at or past the file's end; it is not cached, so a file that grows
  // is read again.
  if (got <= 0) return FALSE;
  page.hFile = hFile;
  page.llOffset = block;
  page.cbValid = (DWORD)got;
  page.dwStamp = ++m_dwCacheLRU;
  *buf = page.buf->GetBufPtr();
  *blockOffset = block;
  *valid = page.cbValid;
  return TRUE;
}

// The system can give a closed descriptor's number to the next file opened, and a page left behind
// would then answer for the wrong file.
void CDosFileSys::FlushFileCachePages(int hFile) {
  std::lock_guard<std::mutex> hold(CacheLock());
  for (CachePage& page : m_aCachePage)
    if (page.hFile == hFile) {
      page.hFile = -1;
      page.llOffset = -1;
      page.dwStamp = 0;
      page.cbValid = 0;
    }
}

namespace {

// A count, not a flag, so that nested scopes work; being per thread, it leaves the streams on
// other threads in the cache.
thread_local int t_nOfflineScopes = 0;

}  // namespace

CDosFileSys::COfflineScope::COfflineScope() { ++t_nOfflineScopes; }
CDosFileSys::COfflineScope::~COfflineScope() { --t_nOfflineScopes; }
bool CDosFileSys::InOfflineScope() { return t_nOfflineScopes > 0; }

namespace {

// EINVAL from a direct descriptor means the buffer, offset or length does
// not suit the file system's direct I/O: the descriptor goes on buffered.
bool DropDirect(int hFile) {
  // FALSE once O_DIRECT is already off, so a second EINVAL ends the loops below instead of
  // retrying for ever.
  int flags = fcntl(hFile, F_GETFL);
  if (flags < 0 || !(flags & O_DIRECT)) return false;
  return fcntl(hFile, F_SETFL, flags & ~O_DIRECT) == 0;
}

}  // namespace

LONGLONG CDosFileSys::ReadAt(int hFile, void* buf, LONGLONG bytes, LONGLONG offset) {
  LONGLONG done = 0;
  while (done < bytes) {
    ssize_t n = pread(hFile, static_cast<BYTE*>(buf) + done, (size_t)(bytes - done), (off_t)(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EINVAL && DropDirect(hFile)) continue;
    // An error after some bytes reports those bytes; -1 is returned only when nothing was read.
    if (n < 0) return done ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

LONGLONG CDosFileSys::WriteAt(int hFile, const void* buf, LONGLONG bytes, LONGLONG offset) {
  LONGLONG done = 0;
  while (done < bytes) {
    ssize_t n = pwrite(hFile, static_cast<const BYTE*>(buf) + done, (size_t)(bytes - done), (off_t)(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EINVAL && DropDirect(hFile)) continue;
    // Zero stops the loop too, as it makes no progress. A caller must compare the result with
    // bytes: a disk filling up midway returns a short count, not -1.
    if (n <= 0) return done ? done : -1;
    done += n;
  }
  return done;
}
