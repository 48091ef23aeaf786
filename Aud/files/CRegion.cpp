/*
 * Keeps the reference count on a region's wave file in step with copying, assigning, opening and
 * replacing it, and takes the region's extent from the file. Paths that swap the file go through
 * Release, which also drops the offline entry, so new values are stored after that call. Writing
 * takes OpenOutput first, which leaves the length at zero, and then CloseOutput, which reads the
 * finished file's length back.
 */
#include "CRegion.h"

#include <cstring>

#include "AudError.h"
#include "CFileRef.h"

CRegion::CRegion(const CRegion& r)
    : m_lPosition(r.m_lPosition), m_lOffset(r.m_lOffset), m_lLength(r.m_lLength), m_pFile(r.m_pFile),
      m_bSelected(r.m_bSelected), m_lTag(r.m_lTag), m_pOffline(r.m_pOffline) {
  if (m_pFile) m_pFile->AddRef();
}

CRegion& CRegion::operator=(const CRegion& r) {
  if (this == &r) return *this;
  // Taken before the old one goes: r may hold the last other reference.
  if (r.m_pFile) r.m_pFile->AddRef();
  Release();
  m_lPosition = r.m_lPosition;
  m_lOffset = r.m_lOffset;
  m_lLength = r.m_lLength;
  m_pFile = r.m_pFile;
  m_bSelected = r.m_bSelected;
  m_lTag = r.m_lTag;
  m_pOffline = r.m_pOffline;
  return *this;
}

void CRegion::AddRef() {
  if (m_pFile) m_pFile->AddRef();
}

void CRegion::Release() {
  m_pOffline.reset();
  CFileRef* f = m_pFile;
  m_pFile = nullptr;
  if (f) f->Release();
}

void CRegion::SetFileRef(CFileRef* pFile) {
  // Counted before Release, so that passing the file the region already holds cannot destroy it in
  // between.
  if (pFile) pFile->AddRef();
  Release();
  m_pFile = pFile;
}

BOOL CRegion::Init(IAudFormatOwner* pDoc, LPCSTR pszPath) {
  CFileRef* f = CFileRef::CreateExisting(pDoc, pszPath, TRUE);
  if (!f) return FALSE;
  // The old file goes only once the new one is open: a failed call leaves the region as it was.
  Release();
  m_pFile = f;   // the count CreateExisting gave is this region's
  m_lOffset = 0;
  m_lPosition = 0;
  m_lLength = f->GetFile()->GetDuration();
  if (m_lLength < 0) m_lLength = 0;
  return TRUE;
}

BOOL CRegion::OpenOutput(LPCSTR pszPath, LONG lFrames, const WAVEFORMATEX* pFormat) {
  if (!pFormat) return FALSE;
  CFileRef* f = CFileRef::CreateNew(pszPath, pFormat->nBlockAlign, lFrames);
  if (!f) return FALSE;
  Release();
  m_pFile = f;
  m_lPosition = m_lOffset = m_lLength = 0;
  if (FAILED(f->GetFile()->SetWaveFormat(pFormat))) {
    AudFail(AUDERR_WRITE);
    return FALSE;
  }
  return TRUE;
}

BOOL CRegion::CloseOutput() {
  if (!m_pFile) return FALSE;
  HRESULT hr = m_pFile->Close();
  if (FAILED(hr)) return FALSE;
  if (FAILED(hr = m_pFile->Open()) || FAILED(hr = m_pFile->Close())) return FALSE;
  m_lLength = m_pFile->GetFile()->GetDuration();
  if (m_lLength < 0) m_lLength = 0;
  return TRUE;
}

BOOL CRegion::GetWaveFormat(WAVEFORMATEX* pFormat, int nSize) const {
  if (!pFormat) return FALSE;
  if (!m_pFile) {
    // All nSize bytes are cleared, so the caller's buffer must really be that large.
    memset(pFormat, 0, (size_t)nSize);
    return TRUE;
  }
  return SUCCEEDED(m_pFile->GetFile()->GetWaveFormat(pFormat, nSize));
}

BOOL CRegion::SetWaveFormat(const WAVEFORMATEX* pFormat) {
  if (!m_pFile || !pFormat) return FALSE;
  return SUCCEEDED(m_pFile->GetFile()->SetWaveFormat(pFormat));
}
