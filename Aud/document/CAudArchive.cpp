#include "CAudArchive.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <map>
#include <memory>
#include <new>

#include "AudError.h"
#include "AudLibrary.h"
#include "CAudDataCompactor.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudEventImp.h"
#include "CAudFileConverter.h"
#include "CDosFileSys.h"
#include "CEventArchive.h"
#include "CFile.h"
#include "CFileException.h"
#include "CFileRef.h"

namespace {

// The version the writer writes: it stores volume and material type, which
// every reader of the format reads.
constexpr int kWriteVersion = 2;
constexpr ULONGLONG kRegionBytes = 16;

struct WriteState {
  CFile* pFile = nullptr;   // non-null while a collection is pending
  // The file table: each entry as written, with the reference it stands
  // for (one count held until the chunk is saved; null for offline ones).
  std::vector<std::string> table;
  std::vector<CFileRef*> refs;
  std::map<std::string, LONG> idOfEntry;   // index + 1
  // The lists: their bytes (count and regions) by key order, and the key of
  // each distinct list. Kept after the save for the clips' records.
  std::vector<std::string> lists;
  std::map<std::string, LONG> keyOfList;
};

struct ReadState {
  int version = 0;
  // Table entries by index: the reference (one count held), or for a file
  // that could not be opened the entry as read.
  std::vector<CFileRef*> refs;
  std::vector<std::shared_ptr<const std::string>> offline;
  std::map<LONG, std::unique_ptr<CAudEventImp>> lists;
};

WriteState g_write;
ReadState g_read;
// The copy that stands for "**" in the table.
std::string g_bundlePath;

void ForgetWrite() {
  for (CFileRef* r : g_write.refs)
    if (r) r->Release();
  g_write = WriteState();
}

void ForgetRead() {
  g_read.lists.clear();
  for (CFileRef* r : g_read.refs)
    if (r) r->Release();
  g_read.refs.clear();
  g_read.offline.clear();
}

// The driver's file system, or without a driver the library's own.
IFileSys* ArchiveFileSys() {
  if (IFileSys* fs = AudGetFileSys()) return fs;
  return CDosFileSys::GetBuiltIn();
}

// The existing file of an absolute path, each part of the path matched
// without regard to case where the exact name is not there; empty when
// there is none.
std::string FindWithoutCase(const std::string& path) {
  struct stat st;
  if (path.empty() || path[0] != '/') return std::string();
  if (stat(path.c_str(), &st) == 0) return path;
  std::string cur;
  size_t i = 1;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    std::string next = cur + "/" + part;
    if (part != ".." && stat(next.c_str(), &st) != 0) {
      DIR* d = opendir(cur.empty() ? "/" : cur.c_str());
      if (!d) return std::string();
      std::string found;
      while (dirent* e = readdir(d))
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
          found = e->d_name;
          break;
        }
      closedir(d);
      if (found.empty()) return std::string();
      next = cur + "/" + found;
    }
    cur = next;
  }
  return cur.empty() ? std::string("/") : cur;
}

// The path an entry names before it is looked up: "**" the bundle's copy,
// "*" a full path (an old one without its drive letter and with "/" for
// "\"), otherwise the bare name in the wave-file folder.
std::string EntryPath(const std::string& entry, BOOL* pbBundle) {
  *pbBundle = FALSE;
  if (entry.compare(0, 2, "**") == 0) {
    *pbBundle = TRUE;
    return g_bundlePath;
  }
  if (entry.compare(0, 1, "*") == 0) {
    std::string p = entry.substr(1);
    if (p.size() >= 2 && std::isalpha((unsigned char)p[0]) && p[1] == ':') p.erase(0, 2);
    for (char& c : p)
      if (c == '\\') c = '/';
    if (p.empty()) return p;
    return p[0] == '/' ? p : "/" + p;
  }
  size_t cut = entry.find_last_of("/\\");
  std::string name = cut == std::string::npos ? entry : entry.substr(cut + 1);
  if (name.empty()) return name;
  char dir[1024] = "";
  if (FAILED(ArchiveFileSys()->GetWaveFileDir(dir, sizeof dir))) return std::string();
  std::string d(dir);
  if (!d.empty() && d.back() != '/') d += '/';
  return d + name;
}

// The entry of a file as the table stores it.
std::string EntryOf(const CRegion& r) {
  if (const std::string* off = r.GetOffline()) return *off;
  CFileRef* f = r.GetFileRef();
  if (!f) return std::string();
  return f->IsBundle() ? std::string("**") : "*" + std::string(f->GetFileName());
}

void Put32(std::string& s, LONG v) {
  for (int i = 0; i < 4; i++) s += (char)(BYTE)((DWORD)v >> (8 * i));
}

// The bytes of a list as the chunk stores it behind its key. With bAssign a
// file gets its table entry on first sight; without, a file the table does
// not hold gives FALSE.
BOOL ListBytes(const CAudEventImp& imp, bool bAssign, std::string& out) {
  out.clear();
  Put32(out, imp.GetSize());
  for (int i = 0; i < imp.GetSize(); i++) {
    const CRegion& r = imp.GetAt(i);
    LONG id = 0;
    if (!r.IsSilent() || r.GetOffline()) {
      std::string entry = EntryOf(r);
      auto it = g_write.idOfEntry.find(entry);
      if (it != g_write.idOfEntry.end()) {
        id = it->second;
      } else {
        if (!bAssign) return FALSE;
        g_write.table.push_back(entry);
        CFileRef* f = r.GetOffline() ? nullptr : r.GetFileRef();
        if (f) f->AddRef();
        g_write.refs.push_back(f);
        id = (LONG)g_write.table.size();
        g_write.idOfEntry[entry] = id;
      }
    }
    Put32(out, id);
    Put32(out, r.GetPosition());
    Put32(out, r.GetOffset());
    Put32(out, r.GetLength());
  }
  return TRUE;
}

// One list of a chunk: its regions, checked against the bytes left.
BOOL ReadList(CEventArchive& a, CAudEventImp& imp) {
  LONG n = 0;
  if (!a.ReadLong(n) || !a.Fits(n, kRegionBytes)) return FALSE;
  for (LONG i = 0; i < n; i++) {
    LONG file = 0, pos = 0, off = 0, len = 0;
    if (!a.ReadLong(file) || !a.ReadLong(pos) || !a.ReadLong(off) || !a.ReadLong(len)) return FALSE;
    if (off < 0 || len < 0 || (LONGLONG)imp.GetDuration() + len > 0x7FFFFFFF) return FALSE;
    CRegion r;
    r.SetOffset(off);
    r.SetLength(len);
    // An index outside the table reads as silence, as does index 0.
    size_t k = (size_t)file - 1;
    if (file > 0 && k < g_read.refs.size()) {
      if (g_read.refs[k])
        r.SetFileRef(g_read.refs[k]);
      else
        r.SetOffline(g_read.offline[k]);
    }
    // The regions lie back to back whatever positions were stored.
    if (!imp.AppendRegion(r)) return FALSE;
  }
  return TRUE;
}

// The reference of one table entry, or null (the last error says why).
CFileRef* OpenEntry(CAudDocument* pDoc, const std::string& entry) {
  BOOL bBundle = FALSE;
  std::string path = EntryPath(entry, &bBundle);
  if (bBundle && path.empty()) {
    AudFail(AUDERR_READ);
    return nullptr;
  }
  std::string found = FindWithoutCase(path);
  if (found.empty()) {
    AudFail(AUDERR_WAVEFILE);
    return nullptr;
  }
  CFileRef* f = CFileRef::CreateExisting(pDoc, found.c_str(), FALSE, ArchiveFileSys());
  if (!f) return nullptr;
  if (bBundle) {
    f->SetAutoDelete(TRUE);
    f->SetArchived(FALSE);
  } else if (entry.compare(0, 1, "*") == 0) {
    f->SetExternal(TRUE);
  } else {
    f->SetArchived(TRUE);
  }
  return f;
}

}  // namespace

BOOL CAudArchive::CreateChunk(CFile* pFile) {
  if (g_write.pFile || !pFile) return FALSE;
  // A song names a compaction's new file only once the disk holds it (or,
  // when the disk failed it, names the files its clips went back to).
  CAudDataCompactor::Settle();
  ForgetWrite();
  g_write.pFile = pFile;
  return TRUE;
}

BOOL CAudArchive::AddToChunk(const CAudEvent* pEvent) {
  if (!pEvent || !g_write.pFile) return FALSE;
  std::string bytes;
  try {
    ListBytes(*pEvent->GetImp(), true, bytes);
    if (g_write.keyOfList.count(bytes)) return TRUE;
    g_write.lists.push_back(bytes);
    g_write.keyOfList[bytes] = (LONG)g_write.lists.size();
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  return TRUE;
}

BOOL CAudArchive::SaveChunk() {
  CFile* pFile = g_write.pFile;
  if (!pFile) return TRUE;
  g_write.pFile = nullptr;
  CEventArchive a(pFile, nullptr);
  BOOL ok = TRUE;
  try {
    a.BeginWrite(kWriteVersion);
    try {
      for (size_t i = 0; i < g_write.lists.size(); i++) {
        a.WriteLong((LONG)i + 1);
        pFile->Write(g_write.lists[i].data(), (UINT)g_write.lists[i].size());
        a.CountList();
      }
    } catch (const CFileException&) {
      ok = FALSE;
    }
    a.EndWrite(g_write.table);
  } catch (const CFileException&) {
    ok = FALSE;
  }
  if (!ok) AudFail(AUDERR_WRITE);
  // A saved song refers to these files now: they are not the engine's to delete.
  for (CFileRef*& r : g_write.refs) {
    if (!r) continue;
    if (ok) r->SetArchived(TRUE);
    r->Release();
    r = nullptr;
  }
  return ok;
}

BOOL CAudArchive::Write(CFile* pFile, const CAudEvent* pEvent) {
  if (!pFile || !pEvent) return FALSE;
  std::string bytes;
  LONG key = 0;
  try {
    if (!ListBytes(*pEvent->GetImp(), false, bytes)) return FALSE;
    auto it = g_write.keyOfList.find(bytes);
    if (it == g_write.keyOfList.end()) return FALSE;
    key = it->second;
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  CEventArchive a(pFile, nullptr);
  try {
    a.WriteLong(0);
    a.WriteLong(pEvent->GetHotSpot());
    a.WriteString(pEvent->GetDescription());
    a.WriteLong(pEvent->GetVolume());
    a.WriteLong(pEvent->m_nMaterialType);
    a.WriteLong(key);
  } catch (const CFileException&) {
    AudFail(AUDERR_WRITE);
    return FALSE;
  }
  return TRUE;
}

BOOL CAudArchive::ReadChunk(CAudDocument* pDoc, CFile* pFile) {
  if (g_write.pFile || !pFile) return FALSE;
  ForgetRead();
  CEventArchive a(pFile, pDoc);
  int v = a.BeginRead();
  if (v < 0) return FALSE;
  g_read.version = v;
  LONG nFiles = 0;
  if (!a.SeekTable(&nFiles)) return FALSE;
  HRESULT kept = S_OK;
  try {
    for (LONG i = 0; i < nFiles; i++) {
      std::string path, second;
      if (!a.ReadString(path) || !a.ReadString(second)) {
        ForgetRead();
        return AudFail(AUDERR_ARCHIVE), FALSE;
      }
      CFileRef* f = OpenEntry(pDoc, path);
      if (!f) kept = theAudHR.load();
      g_read.refs.push_back(f);
      g_read.offline.push_back(f ? nullptr : std::make_shared<const std::string>(path));
    }
    LONG nLists = 0;
    if (!a.SeekLists(&nLists)) {
      ForgetRead();
      return FALSE;
    }
    theAudHR.store(kept);
    for (LONG i = 0; i < nLists; i++) {
      LONG key = 0;
      auto imp = std::make_unique<CAudEventImp>();
      if (!a.ReadLong(key) || !ReadList(a, *imp)) {
        ForgetRead();
        return AudFail(AUDERR_READ), FALSE;
      }
      g_read.lists[key] = std::move(imp);
    }
  } catch (const std::bad_alloc&) {
    ForgetRead();
    return AudFail(E_OUTOFMEMORY), FALSE;
  }
  return a.SeekEnd();
}

BOOL CAudArchive::Read(CFile* pFile, CAudEvent** ppEvent) {
  if (!pFile || !ppEvent) return FALSE;
  *ppEvent = nullptr;
  CEventArchive a(pFile, nullptr);
  LONG reserved = 0, hotSpot = 0, volume = 0, material = 0, key = 0, extra = 0;
  std::string desc;
  const int v = g_read.version;
  if (!a.ReadLong(reserved) || !a.ReadLong(hotSpot) || !a.ReadString(desc)) return FALSE;
  if (v >= 1 && !a.ReadLong(volume)) return FALSE;
  if (v == 2 && !a.ReadLong(material)) return FALSE;
  if (!a.ReadLong(key)) return FALSE;
  if (v == 3 && !a.ReadLong(extra)) return FALSE;
  auto it = g_read.lists.find(key);
  if (it == g_read.lists.end() || it->second->GetSize() == 0 || it->second->GetDuration() == 0) return FALSE;
  CAudEvent* e = CAudEvent::Create();
  if (!e) return AudFail(E_OUTOFMEMORY), FALSE;
  try {
    *e->GetImp() = *it->second;
    e->SetDescription(desc);
  } catch (const std::bad_alloc&) {
    CAudEvent::Destroy(e);
    return AudFail(E_OUTOFMEMORY), FALSE;
  }
  e->SetHotSpot(hotSpot);
  if (v >= 1) e->SetVolume(volume);
  if (v >= 2) e->SetMaterialType(v == 2 ? material : 0);
  *ppEvent = e;
  return TRUE;
}

void CAudArchive::Close() {
  ForgetRead();
  if (!g_write.pFile) ForgetWrite();
}

BOOL CAudArchive::GetFileRefs(CFile* pFile, std::vector<std::string>& paths, std::vector<std::string>& seconds) {
  paths.clear();
  seconds.clear();
  if (!pFile) return FALSE;
  CEventArchive a(pFile, nullptr);
  LONG n = 0;
  if (a.BeginRead() < 0 || !a.SeekTable(&n)) return FALSE;
  try {
    for (LONG i = 0; i < n; i++) {
      std::string entry, second;
      if (!a.ReadString(entry) || !a.ReadString(second)) {
        paths.clear();
        seconds.clear();
        return AudFail(AUDERR_ARCHIVE), FALSE;
      }
      BOOL bBundle = FALSE;
      std::string path = EntryPath(entry, &bBundle);
      std::string found = FindWithoutCase(path);
      paths.push_back(found.empty() ? path : found);
      seconds.push_back(second);
    }
  } catch (const std::bad_alloc&) {
    paths.clear();
    seconds.clear();
    return AudFail(E_OUTOFMEMORY), FALSE;
  }
  return TRUE;
}

BOOL CAudArchive::PreLoadBundle(CAudDocument* pDoc, LPCSTR pszPath) {
  IFileSys* fs = AudGetFileSys();
  if (!fs) return TRUE;
  if (!pDoc || !pszPath) return FALSE;
  IFile* f = nullptr;
  if (FAILED(CDosFileSys::GetBuiltIn()->Open(pszPath, AUDFILE_READ, 0, 0, &f)) || !f) return FALSE;
  WAVEFORMATEX wf{};
  HRESULT hr = f->GetWaveFormat(&wf, sizeof wf);
  f->Close();
  f->Release();
  if (FAILED(hr)) return FALSE;
  if (!pDoc->SetBitDepth(wf.wBitsPerSample, FALSE) || !pDoc->SetSampleRate((LONG)wf.nSamplesPerSec, FALSE))
    return FALSE;
  CAudFileConverter conv(pDoc);
  conv.m_pSrcFileSys = CDosFileSys::GetBuiltIn();
  conv.m_strSrcPath = pszPath;
  conv.m_pDstFileSys = fs;
  conv.m_nTargetRate = (int)pDoc->GetSampleRate();
  conv.m_nTargetBits = pDoc->GetBitDepth();
  conv.m_bMakeMono = TRUE;
  conv.m_bCopy = TRUE;
  if (FAILED(conv.Convert()) || conv.m_strOutPath[0].empty()) return FALSE;
  g_bundlePath = conv.m_strOutPath[0];
  return TRUE;
}

int CAudArchive::GetVersion() { return g_write.pFile ? kWriteVersion : g_read.version; }

std::string CAudArchive::ResolvePath(const std::string& entry) {
  BOOL bBundle = FALSE;
  return FindWithoutCase(EntryPath(entry, &bBundle));
}
