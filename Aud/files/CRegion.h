// One slice of a wave file, or a stretch of silence, placed at a position
// inside an audio clip. A region holds one reference on its file for as long
// as it refers to it.
#pragma once

#include <memory>
#include <string>

#include "IAudFormatOwner.h"
#include "mme/MmReg.h"
#include "win32/Win32Types.h"

class CFileRef;

class CRegion {
 public:
  CRegion() = default;
  CRegion(const CRegion& r);
  CRegion& operator=(const CRegion& r);
  ~CRegion() { Release(); }

  // The whole of an existing file; the first file fixes the document's format.
  BOOL Init(IAudFormatOwner* pDoc, LPCSTR pszPath);
  // A new file to write, of the given format; the region is empty until
  // CloseOutput takes the file's length.
  BOOL OpenOutput(LPCSTR pszPath, LONG lFrames, const WAVEFORMATEX* pFormat);
  BOOL CloseOutput();
  // A silent region gives an all-zero format and TRUE.
  BOOL GetWaveFormat(WAVEFORMATEX* pFormat, int nSize) const;
  BOOL SetWaveFormat(const WAVEFORMATEX* pFormat);

  LONG GetPosition() const { return m_lPosition; }
  void SetPosition(LONG l) { m_lPosition = l; }
  LONG GetOffset() const { return m_lOffset; }
  void SetOffset(LONG l) { m_lOffset = l; }
  LONG GetLength() const { return m_lLength; }
  void SetLength(LONG l) { m_lLength = l; }
  LONG GetEndPos() const { return m_lPosition + m_lLength; }
  // Drops the first n frames, keeping the end.
  void Indent(LONG n) { m_lOffset += n, m_lLength -= n; }
  CFileRef* GetFileRef() const { return m_pFile; }
  void SetFileRef(CFileRef* pFile);
  BOOL IsSilent() const { return m_pFile == nullptr; }
  void MakeSilent() { Release(); }
  // One more reference on the file, for a copy made by other means.
  void AddRef();
  // Drops the reference; the region becomes silent (and no longer offline).
  void Release();
  // A region whose wave file could not be opened when the song was read:
  // silent here, but it keeps the file's entry as the song stored it, so a
  // save writes the reference back instead of turning it into silence.
  void SetOffline(std::shared_ptr<const std::string> entry) { m_pOffline = std::move(entry); }
  const std::string* GetOffline() const { return m_pOffline.get(); }
  LONG GetTag() const { return m_lTag; }
  void SetTag(LONG l) { m_lTag = l; }
  BOOL GetIsSelected() const { return m_bSelected; }
  void SetIsSelected(BOOL b) { m_bSelected = b; }

 private:
  LONG m_lPosition = 0;
  LONG m_lOffset = 0;
  LONG m_lLength = 0;
  CFileRef* m_pFile = nullptr;
  BOOL m_bSelected = FALSE;
  LONG m_lTag = 0;
  std::shared_ptr<const std::string> m_pOffline;   // null unless offline
};
