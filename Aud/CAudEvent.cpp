/*
 * Implements the audio clip as a list of regions, m_imp: edits split, copy and remove regions, and
 * reading and exporting draw samples through the same list. Ranges are half open, from lFrom up to
 * but not including lTo, and are checked against the duration before the list is touched. Cut,
 * Copy and Paste finish by renewing the sample offsets of the regions they moved. Export serves
 * both file systems, the plain one and the driver's.
 */
#include "CAudEvent.h"

#include <cstring>
#include <new>
#include <vector>

#include "AudLibrary.h"
#include "AudSettings.h"
#include "CAudProgress.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "win32/Resources.h"

namespace {

const UINT kMaterialNames[14] = {27022, 27019, 27010, 27011, 27020, 27021, 27012,
                                 27013, 27014, 27015, 27016, 27017, 27018, 27026};
// The last index of kMaterialNames. Stretch and PitchDetect report success for it and leave the
// audio as it is.
constexpr int kUnstretchable = 13;
constexpr LONG kExportBlock = 0x8000;   // frames per block of an export

}  // namespace

CAudEvent::CAudEvent() : m_lHotSpot(0), m_lAnchorPoint(0), m_nVolume(0x67CF), m_nMaterialType(1) {}

CAudEvent::~CAudEvent() = default;

CAudEvent* CAudEvent::Create() { return new (std::nothrow) CAudEvent(); }

void CAudEvent::Destroy(CAudEvent* pEvent) { delete pEvent; }

// The catch also covers a bad_alloc thrown while the members are being copied, which new
// (std::nothrow) would let through.
CAudEvent* CAudEvent::CreateClone() const {
  try {
    return new CAudEvent(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL CAudEvent::GetMaterialTypeName(int nType, LPSTR pszBuf, int nSize) {
  if (!pszBuf || nSize <= 0) return FALSE;
  // Types wrap round at 14, so 15 gets the name of 1. The remainder keeps the sign: -3 stays
  // negative and reads "---", while -14 becomes 0 and gets a name.
  int i = nType % 14;
  if (i < 0) {
    strncpy(pszBuf, "---", (size_t)nSize - 1);
    // strncpy writes no terminator when the text fills the space it is given.
    pszBuf[nSize - 1] = 0;
    return TRUE;
  }
  if (LoadString(AudGetModule(), kMaterialNames[i], pszBuf, nSize) <= 0) pszBuf[0] = 0;
  return TRUE;
}

void CAudEvent::SetIsSelected(BOOL b) {
  for (int i = 0; i < m_imp.GetSize(); i++) m_imp.GetAt(i).SetIsSelected(b);
}

BOOL CAudEvent::GetIsSelected(BOOL bFirstOnly) const {
  if (m_imp.GetSize() == 0) return FALSE;
  if (bFirstOnly) return m_imp.GetAt(0).GetIsSelected() ? TRUE : FALSE;
  for (int i = 0; i < m_imp.GetSize(); i++)
    if (m_imp.GetAt(i).GetIsSelected()) return TRUE;
  return FALSE;
}

// An empty range, lFrom equal to lTo, passes. The error is recorded here, so callers can simply
// return FALSE.
BOOL CAudEvent::CheckRange(LONG lFrom, LONG lTo) const {
  if (lFrom < 0 || lFrom > lTo || lTo > GetDuration()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  return TRUE;
}

// The buffer must hold lTo - lFrom frames in the stored format, that is, that number times the
// block size in bytes, as Export allocates it.
BOOL CAudEvent::GetWaveData(LONG lFrom, LONG lTo, void* pBuf) const {
  return CheckRange(lFrom, lTo) && m_imp.GetWaveData(lFrom, lTo, pBuf, AUDDATA_STORED);
}

BOOL CAudEvent::GetWaveDataLong(LONG lFrom, LONG lTo, LONG* pBuf) const {
  return CheckRange(lFrom, lTo) && m_imp.GetWaveData(lFrom, lTo, pBuf, AUDDATA_LONG);
}

BOOL CAudEvent::GetWaveDataFloat(LONG lFrom, LONG lTo, float* pBuf) const {
  return CheckRange(lFrom, lTo) && m_imp.GetWaveData(lFrom, lTo, pBuf, AUDDATA_FLOAT);
}

// Moves a range into pDest, or just deletes it when pDest is null. The clip itself is refused as
// destination, because the cut part would replace what should remain.
BOOL CAudEvent::Cut(LONG lFrom, LONG lTo, CAudEvent* pDest) {
  if (pDest == this || !CheckRange(lFrom, lTo)) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  int first = m_imp.InsertAtSample(lFrom, 0);
  // Taken after the split at lFrom, since that split can shift the indexes of later regions.
  int end = first < 0 ? -1 : m_imp.InsertAtSample(lTo, 0);
  if (end < 0) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  if (pDest) {
    // The part is built completely before pDest changes, so when memory runs out pDest keeps its
    // old audio.
    CAudEventImp part;
    if (!part.Copy(0, m_imp, first, end)) {
      AudFail(E_OUTOFMEMORY);
      return FALSE;
    }
    part.UpdateSampleOffsets(0);
    pDest->m_imp = part;
  }
  m_imp.RemoveAt(first, end - first);
  m_imp.UpdateSampleOffsets(first);
  return TRUE;
}

// Being const, it cannot split regions as Cut does: it copies whole regions and trims the two ends
// of the copy. For 100 to 250 over regions at 0 and 150, the head is indented by 100 and moved to
// 100, and the tail is cut to 100 samples.
BOOL CAudEvent::Copy(LONG lFrom, LONG lTo, CAudEvent* pDest) const {
  // The last sample of the range must lie in a region.
  if (!pDest || pDest == this || !CheckRange(lFrom, lTo) || lTo < 1) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  int first = m_imp.IndexForSampleGE(lFrom);
  // Looks up the last sample inside the range; lTo itself could already belong to the next region.
  int last = m_imp.IndexForSampleGE(lTo - 1);
  CAudEventImp part;
  if (first <= last && !part.Copy(0, m_imp, first, last + 1)) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  if (part.GetSize() > 0) {
    CRegion& head = part.GetAt(0);
    head.Indent(lFrom - head.GetPosition());
    head.SetPosition(lFrom);
    // Head and tail may be the same region. Its position is already lFrom by now, so the length
    // becomes lTo - lFrom.
    CRegion& tail = part.GetAt(part.GetSize() - 1);
    tail.SetLength(lTo - tail.GetPosition());
    part.UpdateSampleOffsets(0);
  }
  pDest->m_imp = part;
  return TRUE;
}

BOOL CAudEvent::Paste(LONG lPosition, const CAudEvent* pSource) {
  if (!pSource || lPosition < 0 || lPosition > GetDuration()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  WAVEFORMATEX wf{};
  if (!pSource->m_imp.GetWaveFormat(&wf, sizeof wf) || !m_imp.IsCompatibleFormat(&wf)) {
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  // A copy first: the source may be this clip.
  CAudEventImp src = pSource->m_imp;
  int n = src.GetSize();
  // Makes room for n regions at the position; the copy then fills them.
  int at = m_imp.InsertAtSample(lPosition, n);
  if (at < 0 || !m_imp.Copy(at, src, 0, n)) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  m_imp.UpdateSampleOffsets(at);
  return TRUE;
}

BOOL CAudEvent::InsertSilence(LONG lPosition, LONG lLength) {
  // The last test keeps the new duration within a LONG: a clip of 2147483600 samples accepts at
  // most 47 more. It subtracts because adding could overflow.
  if (lPosition < 0 || lPosition > GetDuration() || lLength < 0 || lLength > 0x7FFFFFFF - GetDuration()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  if (lLength == 0) return TRUE;
  CRegion silence;
  silence.SetLength(lLength);
  return m_imp.PasteRegion(silence, lPosition);
}

BOOL CAudEvent::ImportNative(CAudDocument* pDoc, LPCSTR pszPath, CAudEvent* pSecond) {
  CAudEvent* events[2] = {this, pSecond};
  return CAudEventImp::Import(pDoc, AudGetFileSys(), FALSE, pszPath, 0, events);
}

BOOL CAudEvent::ImportRiffWave(CAudDocument* pDoc, LPCSTR pszPath, CAudEvent* pSecond, LONG lOffset, BOOL bCopy) {
  CAudEvent* events[2] = {this, pSecond};
  auto* fs = new (std::nothrow) CDosFileSys(nullptr);
  if (!fs) return FALSE;
  BOOL ok = CAudEventImp::Import(pDoc, fs, bCopy || AudSettingCopyOnImport(), pszPath, lOffset, events);
  fs->Release();
  return ok;
}

BOOL CAudEvent::ExportRiffWave(LONG lRate, LPCSTR pszPath) const {
  if (!pszPath) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  auto* fs = new (std::nothrow) CDosFileSys(nullptr);
  if (!fs) return FALSE;
  BOOL ok = Export(fs, lRate, pszPath, FALSE);
  fs->Release();
  return ok;
}

BOOL CAudEvent::ExportNative(LONG lRate, LPCSTR pszPath) const {
  IFileSys* fs = AudGetFileSys();
  if (!pszPath || !fs) {
    AudFail(pszPath ? AUDERR_CANTOPEN : E_INVALIDARG);
    return FALSE;
  }
  return Export(fs, lRate, pszPath, TRUE);
}

BOOL CAudEvent::Export(IFileSys* pFs, LONG lRate, LPCSTR pszPath, BOOL bNative) const {
  WAVEFORMATEX wf{};
  if (!m_imp.GetWaveFormat(&wf, sizeof wf)) {
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  // The rate argument matters only here; a clip that has a format keeps its own. A rate of 44100
  // gives 88200 bytes a second.
  if (wf.wFormatTag == 0) {
    // Only silence: 16-bit mono at the caller's rate.
    wf = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, (DWORD)lRate, (DWORD)lRate * 2, 2, 16, 0};
  }
  // Only the fixed part of the format was fetched, so no extra bytes may be announced after it.
  wf.cbSize = 0;
  // Written under a name of its own and renamed when complete, so that a
  // failed export never leaves a half-written file in place of a good one.
  std::string part = std::string(pszPath) + ".part";
  IFile* out = nullptr;
  LONG frames = GetDuration();
  if (FAILED(pFs->Open(part.c_str(), AUDFILE_CREATE, wf.nBlockAlign, frames, &out)) || !out) {
    AudFail(bNative ? AUDERR_CANTOPEN : AUDERR_READ);
    return FALSE;
  }
  HRESULT hr = SUCCEEDED(out->SetWaveFormat(&wf)) ? S_OK : AUDERR_WRITE;
  std::vector<BYTE> buf((size_t)kExportBlock * wf.nBlockAlign);
  // 70000 frames go out as blocks of 32768, 32768 and 4464. The first error ends the loop.
  for (LONG at = 0; SUCCEEDED(hr) && at < frames; at += kExportBlock) {
    LONG n = std::min(kExportBlock, frames - at);
    if (!m_imp.GetWaveData(at, at + n, buf.data(), AUDDATA_STORED))
      hr = AUDERR_READ;
    else if (out->Write(buf.data(), n) != n)
      hr = AUDERR_WRITE;
  }
  // A failing close counts as a write error, but does not replace an earlier one.
  if (FAILED(out->Close()) && SUCCEEDED(hr)) hr = AUDERR_WRITE;
  out->Release();
  if (SUCCEEDED(hr) && FAILED(pFs->Rename(part.c_str(), pszPath))) hr = AUDERR_WRITE;
  if (FAILED(hr)) {
    pFs->Delete(part.c_str());
    AudFail(hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CAudEvent::Stretch(CAudDocument*, LONG lFrom, LONG lTo, double, double, int nMaterial, IUnknown*) {
  if (!CheckRange(lFrom, lTo)) return FALSE;
  // Material 0, or a multiple of 14, stands for the clip's own type.
  int material = nMaterial % 14;
  if (material == 0) material = GetMaterialType();
  if (material == kUnstretchable) {
    CAudProgress progress(27002, 0);
    progress.Update(0, lTo - lFrom);
    progress.Update(lTo - lFrom, lTo - lFrom);
    return TRUE;
  }
  // No time-stretch component in this build.
  return FALSE;
}

// Chooses the material as Stretch does; nothing is analysed, and only the unstretchable type gives
// TRUE.
BOOL CAudEvent::PitchDetect(CAudDocument*, LONG lFrom, LONG lTo, double, double, IUnknown*, int nMaterial) {
  if (!CheckRange(lFrom, lTo)) return FALSE;
  int material = nMaterial % 14;
  if (material == 0) material = GetMaterialType();
  return material == kUnstretchable ? TRUE : FALSE;
}
