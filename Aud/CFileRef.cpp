#include "CFileRef.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "AudLibrary.h"
#include "CAudDocument.h"

CFileRef* CFileRef::m_pInstList = nullptr;

namespace {
constexpr int kReadMode = AUDFILE_READ | AUDFILE_DIRECT;
}

CFileRef::CFileRef(const std::string& path, IFile* pFile, IFileSys* pFs, BOOL bAutoDelete)
    : m_strPath(path), m_pFile(pFile), m_pFs(pFs), m_bAutoDelete(bAutoDelete) {
  m_pNext = m_pInstList;
  m_pInstList = this;
}

CFileRef::~CFileRef() {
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
  LONG n = --m_cRef;
  if (n <= 0) delete this;
  return n;
}

std::string CFileRef::CanonName(IFileSys* pFs, LPCSTR pszPath) {
  char canon[PATH_MAX];
  if (!pFs || FAILED(pFs->GetCanonName(pszPath, canon, sizeof canon))) return std::string();
  // Two names of one file (a link, a relative path) are one reference.
  char real[PATH_MAX];
  if (realpath(canon, real)) return real;
  return canon;
}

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
  CFileRef* ref = new (std::nothrow) CFileRef(pszPath, file, pFs == AudGetFileSys() ? nullptr : pFs, TRUE);
  if (!ref) {
    file->Release();
    return nullptr;
  }
  ref->AddRef();
  return ref;
}

HRESULT CFileRef::Open() {
  if (!m_pFile) return AudFail(E_UNEXPECTED);
  if (m_pFile->IsOpen()) return S_OK;
  return AudFail(m_pFile->Open(m_strPath.c_str(), kReadMode, 0, 0));
}

HRESULT CFileRef::Close() {
  if (!m_pFile || !m_pFile->IsOpen()) return S_OK;
  return AudFail(m_pFile->Close());
}

void CFileRef::CloseAll() {
  for (CFileRef* r = m_pInstList; r; r = r->m_pNext) r->Close();
}

void CFileRef::OnExit() {
  while (m_pInstList) delete m_pInstList;
}
