// The audio of one clip: its regions back to back. Invariant kept by every
// editing operation: the first region is at position 0 and each starts where
// the one before ends; the clip's duration is the last region's end.
#pragma once

#include <vector>

#include "CRegion.h"
#include "IFile.h"

class CAudDocument;
class CAudEvent;
class IFileSys;

// Forms of GetWaveData.
enum {
  AUDDATA_STORED = 0,   // the file's own samples
  AUDDATA_LONG = 1,     // 32-bit integers (16-bit samples shifted up by 16, deeper ones by 8)
  AUDDATA_FLOAT = 2,    // floats in [-1, 1)
  AUDDATA_GATHER = 3    // handed to the caller's gather callback
};

class CAudEventImp {
 public:
  CAudEventImp() = default;
  CAudEventImp(const CAudEventImp&) = default;
  CAudEventImp& operator=(const CAudEventImp&) = default;
  virtual ~CAudEventImp();

  int GetSize() const { return (int)m_aRegion.size(); }
  CRegion& GetAt(int i) { return m_aRegion[(size_t)i]; }
  const CRegion& GetAt(int i) const { return m_aRegion[(size_t)i]; }
  void SetAt(int i, const CRegion& r) { m_aRegion[(size_t)i] = r; }
  LONG GetDuration() const { return m_aRegion.empty() ? 0 : m_aRegion.back().GetEndPos(); }
  // Drops the references of the regions beyond n.
  virtual void SetLength(int n);
  void RemoveAt(int i, int n = 1);

  // 0 for an empty list or s = 0, the size at or past the end, else the
  // region holding s.
  int IndexForSampleGE(LONG s) const;
  // Room for n regions at s, splitting the region that holds s; the index of
  // the first new slot (n = 0: of the right half), -1 when memory runs out.
  int InsertAtSample(LONG s, int n);
  void UpdateSampleOffsets(int i);
  BOOL PasteRegion(const CRegion& r, LONG s);
  // The region behind the last, placed at the list's end (its file gains a
  // reference); FALSE when memory runs out.
  BOOL AppendRegion(const CRegion& r);
  // Regions [first, end) of src over those from at on.
  BOOL Copy(int at, const CAudEventImp& src, int first, int end);

  // The first region's format with a non-zero tag; all zero for no regions.
  BOOL GetWaveFormat(WAVEFORMATEX* pFormat, int nSize) const;
  // A format of tag 0 fits any list; a list with a format wants the same
  // format byte for byte; a list without one asks the device.
  BOOL IsCompatibleFormat(const WAVEFORMATEX* pFormat) const;
  // Samples [from, to) in one of the AUDDATA forms; silence reads as zeros.
  BOOL GetWaveData(LONG lFrom, LONG lTo, void* pBuf, int nForm, LPGATHERPROC pfnGather = nullptr,
                   DWORD dwUser = 0) const;
  static LONG gatherProc(GATHERINFO* pInfo);

  // A wave file into the clip (and its second channel into the second clip
  // when given; without one, stereo is averaged).
  static BOOL Import(CAudDocument* pDoc, IFileSys* pSrcFs, BOOL bCopy, LPCSTR pszPath, LONG lOffset,
                     CAudEvent** ppEvents);

 private:
  std::vector<CRegion> m_aRegion;
};
