/*
 * Shares an open audio file among its users through a counted reference held in a process-wide
 * list, and names and trims the cached waveform overviews. Probe and CreateExisting search the
 * list by the name CanonName gives, while CreateNew and CreateOnFS create a file and mark it for
 * deletion along with its reference. What the factories return is already counted for the caller,
 * who gives it back with Release. The overview functions do not use the list; they work on the
 * picture folder.
 */
#include "CFileRef.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <vector>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "AudLibrary.h"
#include "AudSettings.h"
#include "CAudConfig.h"
#include "CAudDocument.h"

CFileRef* CFileRef::m_pInstList = nullptr;

namespace {
constexpr int kReadMode = AUDFILE_READ | AUDFILE_DIRECT;
}

// Takes over pFile, which the destructor closes and releases. A null pFs means the engine's file
// system, fetched again when the file is to be deleted.
CFileRef::CFileRef(const std::string& path, IFile* pFile, IFileSys* pFs, BOOL bAutoDelete)
    : m_strPath(path), m_pFile(pFile), m_pFs(pFs), m_bAutoDelete(bAutoDelete) {
  m_pNext = m_pInstList;
  m_pInstList = this;
}

// Leaves the list, then closes the file, and only then deletes it from disk. The deletion happens
// only for an auto-delete file that is neither external nor archived.
CFileRef::~CFileRef() {
  // Walks the links rather than the nodes, so removing the head needs no special case.
  for (CFileRef** pp = &m_pInstList; *pp; pp = &(*pp)->m_pNext)
    if (*pp == this) {
      *pp = m_pNext;
      break;
    }
  if (m_pFile) {
    m_pFile->Close();
    m_pFile->Release();
  }
  if (m_bAutoDelete && !m_bExternal && !m_bArchived) {
    IFileSys* fs = m_pFs ? m_pFs : AudGetFileSys();
    // The engine may already be closed: the library's own file still goes.
    if (fs)
      fs->Delete(m_strPath.c_str());
    else
      unlink(m_strPath.c_str());
  }
}

LONG CFileRef::Release() {
  // The count is copied because m_cRef is gone once the object is deleted.
  LONG n = --m_cRef;
  if (n <= 0) delete this;
  return n;
}

// Returns an empty string on failure, which callers take as no usable name. realpath fails for a
// file that does not exist yet; the file system's own canonical name then stands.
std::string CFileRef::CanonName(IFileSys* pFs, LPCSTR pszPath) {
  char canon[PATH_MAX];
  if (!pFs || FAILED(pFs->GetCanonName(pszPath, canon, sizeof canon))) return std::string();
  // Two names of one file (a link, a relative path) are one reference.
  char real[PATH_MAX];
  if (realpath(canon, real)) return real;
  return canon;
}

// Finds a listed reference without counting it, so a caller that keeps it must call AddRef. If
// pszCanon is given it must hold the name and its terminator: 10 characters need a size of 11, or
// the answer is null.
CFileRef* CFileRef::Probe(LPCSTR pszPath, LPSTR pszCanon, int nSize) {
  if (!pszPath) return nullptr;
  std::string name = CanonName(AudGetFileSys(), pszPath);
  if (name.empty()) return nullptr;
  if (pszCanon && nSize > 0) {
    if ((int)name.size() >= nSize) return nullptr;
    name.copy(pszCanon, name.size());
    pszCanon[name.size()] = 0;
  }
  for (CFileRef* r = m_pInstList; r; r = r->m_pNext)
    if (r->m_strPath == name) return r;
  return nullptr;
}

// Reuses the listed reference for this name or opens the file, then requires the document to
// accept its bit depth and sample rate. bAutoDelete applies only to a newly opened file; a reused
// reference keeps its own setting.
CFileRef* CFileRef::CreateExisting(CAudDocument* pDoc, LPCSTR pszPath, BOOL bAutoDelete) {
  IFileSys* fs = AudGetFileSys();
  if (!fs || !pszPath) {
    AudFail(AUDERR_WAVEFILE);
    return nullptr;
  }
  std::string name = CanonName(fs, pszPath);
  CFileRef* ref = nullptr;
  bool made = false;
  for (CFileRef* r = m_pInstList; r && !name.empty(); r = r->m_pNext)
    if (r->m_strPath == name) ref = r;
  if (ref) {
    ref->AddRef();
  } else {
    IFile* file = nullptr;
    if (name.empty() || FAILED(fs->Open(name.c_str(), kReadMode, 0, 0, &file)) || !file) {
      AudFail(AUDERR_WAVEFILE);
      return nullptr;
    }
    ref = new (std::nothrow) CFileRef(name, file, nullptr, bAutoDelete);
    if (!ref) {
      file->Release();
      AudFail(AUDERR_WAVEFILE);
      return nullptr;
    }
    ref->AddRef();
    made = true;
  }
  WAVEFORMATEX wf{};
  bool ok = ref->m_pFile && SUCCEEDED(ref->m_pFile->GetWaveFormat(&wf, sizeof wf));
  if (ok && pDoc) ok = pDoc->SetBitDepth(wf.wBitsPerSample, FALSE) && pDoc->SetSampleRate((LONG)wf.nSamplesPerSec, FALSE);
  if (!ok) {
    if (made) {
      // Not ours to delete: it was opened, not made.
      ref->m_bAutoDelete = FALSE;
      ref->Release();
    } else {
      // Undoes only the AddRef above. Release could destroy a listed reference that this call did
      // not make.
      ref->m_cRef--;
    }
    AudFail(AUDERR_BADFORMAT);
    return nullptr;
  }
  return ref;
}

CFileRef* CFileRef::CreateNew(LPCSTR pszPath, int nBlockAlign, LONG lFrames) {
  IFileSys* fs = AudGetFileSys();
  if (!fs || !pszPath) return nullptr;
  std::string name = CanonName(fs, pszPath);
  // A name already in the list is refused, so a file in use is not created over.
  if (name.empty() || Probe(name.c_str())) return nullptr;
  IFile* file = nullptr;
  if (FAILED(fs->Open(name.c_str(), AUDFILE_CREATE, nBlockAlign, lFrames, &file)) || !file) return nullptr;
  CFileRef* ref = new (std::nothrow) CFileRef(name, file, nullptr, TRUE);
  if (!ref) {
    file->Release();
    return nullptr;
  }
  ref->AddRef();
  return ref;
}

CFileRef* CFileRef::CreateOnFS(IFileSys* pFs, LPCSTR pszPath, int nBlockAlign, LONG lFrames) {
  if (!pFs || !pszPath) return nullptr;
  IFile* file = nullptr;
  if (FAILED(pFs->Open(pszPath, AUDFILE_CREATE, nBlockAlign, lFrames, &file)) || !file) return nullptr;
  // The engine's own file system is stored as null, as the other factories do.
  CFileRef* ref = new (std::nothrow) CFileRef(pszPath, file, pFs == AudGetFileSys() ? nullptr : pFs, TRUE);
  if (!ref) {
    file->Release();
    return nullptr;
  }
  ref->AddRef();
  return ref;
}

// Reopens the same IFile under the stored path in read mode. A file already open counts as
// success.
HRESULT CFileRef::Open() {
  if (!m_pFile) return AudFail(E_UNEXPECTED);
  if (m_pFile->IsOpen()) return S_OK;
  return AudFail(m_pFile->Open(m_strPath.c_str(), kReadMode, 0, 0));
}

HRESULT CFileRef::Close() {
  if (!m_pFile || !m_pFile->IsOpen()) return S_OK;
  return AudFail(m_pFile->Close());
}

// Closes the files but keeps the references, so Open can bring each one back.
void CFileRef::CloseAll() {
  for (CFileRef* r = m_pInstList; r; r = r->m_pNext) r->Close();
}

// Deletes references whatever their count. Each destructor unlinks its object from the head, which
// moves the loop on.
void CFileRef::OnExit() {
  while (m_pInstList) delete m_pInstList;
}

// Waveform overviews.

std::string CFileRef::MakeOverviewFileName(const std::string& path, const std::string& dataDir,
                                           const std::string& pictureDir, ULONGLONG cbFile, int nMax) {
  // With data folder /data, picture folder /pics and a 4096-byte /data/Kick 1.wav, the relative
  // path becomes Kick-1-wav, loses its last three characters and gains the size in hex:
  // /pics/Kick-1-1000.WOV. A changed file size therefore gives a new name.
  std::string name = pictureDir;
  if (name.empty() || name.back() != '/') name += '/';
  size_t from = 0;
  if (!dataDir.empty() && path.size() > dataDir.size() && strncasecmp(path.c_str(), dataDir.c_str(), dataDir.size()) == 0)
    from = dataDir.size() + (dataDir.back() == '/' ? 0 : 1);
  char hex[24];
  int nHex = snprintf(hex, sizeof hex, "%llx", (unsigned long long)cbFile);
  // The mangled part may grow to nMax - 7; the size replaces its last three
  // characters (a longer size takes more room), then ".WOV".
  size_t room = (size_t)std::max(0, nMax - 4 - nHex);
  size_t stop = std::min((size_t)std::max(0, nMax - 7), room + 3);
  size_t dirLen = name.size();
  for (size_t i = from; i < path.size() && name.size() < stop; i++)
    name += isalnum((unsigned char)path[i]) ? path[i] : '-';
  // Never more than the mangled part, so a very short name does not eat into the folder.
  size_t cut = std::min<size_t>(3, name.size() - dirLen);
  name.resize(std::min(name.size() - cut, room));
  return name + hex + ".WOV";
}

std::string CFileRef::MakeOverviewFileName() const {
  struct stat st;
  // A file that cannot be examined counts as size 0, and its name then ends in 0.WOV.
  ULONGLONG size = stat(m_strPath.c_str(), &st) == 0 ? (ULONGLONG)st.st_size : 0;
  return MakeOverviewFileName(m_strPath, AudSettingDataDir(), theAudCfg.m_szPictureDir, size, 260);
}

void CFileRef::ResizePictureCache(LONGLONG cbNew) {
  // The setting is in megabytes; shifting by 20 makes bytes, and a negative setting counts as 0.
  ResizePictureCache(theAudCfg.m_szPictureDir, (LONGLONG)std::max(0, theAudCfg.m_nPicCacheMB) << 20, cbNew);
}

// Makes room for cbNew bytes by deleting overviews, oldest first, until the total fits the limit.
// With a limit of 100, a new file of 20 and old ones of 50 and 40, the total is 110; removing the
// older 50 leaves 60 and ends the loop.
void CFileRef::ResizePictureCache(const std::string& pictureDir, LONGLONG cbLimit, LONGLONG cbNew) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::path path;
    fs::file_time_type written;
    LONGLONG size;
  };
  std::vector<Entry> overviews;
  LONGLONG total = cbNew;
  std::error_code ec;
  for (fs::directory_iterator it(pictureDir, ec), end; !ec && it != end; it.increment(ec)) {
    // Only overviews are ours to delete: whatever else the folder holds stays.
    if (!it->is_regular_file(ec) || it->path().extension() != ".WOV") continue;
    LONGLONG size = (LONGLONG)it->file_size(ec);
    // Passes over a file whose size cannot be read. The increment sets ec afresh, so this error
    // does not end the scan.
    if (ec) continue;
    overviews.push_back({it->path(), it->last_write_time(ec), size});
    total += size;
  }
  std::sort(overviews.begin(), overviews.end(), [](const Entry& a, const Entry& b) { return a.written < b.written; });
  for (const Entry& e : overviews) {
    if (total <= cbLimit) break;
    // Only a removal that worked lowers the total; after a failure the next oldest is tried.
    if (fs::remove(e.path, ec)) total -= e.size;
  }
}
