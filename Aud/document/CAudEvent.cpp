/*
 * Edits, reads, draws, exports and stretches one clip, whose audio is the region list in m_imp and
 * whose volume and pan envelopes sit beside it in m_pEnv. An edit splits or copies regions without
 * touching samples, then has the positions recomputed so that the list stays gapless from 0. Reads
 * and exports pull samples through CAudEventImp::GetWaveData, and imports go through
 * CAudEventImp::Import. Stretch renders a range into the file of the process-wide group g_stretch
 * and then swaps a region over that file into the clip, so Begin and End of the group must
 * balance. Failures mostly leave their code through AudFail and return FALSE or null.
 */
#include "CAudEvent.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <cstdio>
#include <vector>

#include "AudLibrary.h"
#include "AudSettings.h"
#include "CAudDocument.h"
#include "CAudProgress.h"
#include "CAutomationTrkColl.h"
#include "CDosFileSys.h"
#include "CFileRef.h"
#include "CFile.h"
#include "CFileException.h"
#include "IAudStretchSide.h"
#include "IVariTimeStretch.h"
#include "win32/Resources.h"

namespace {

// String resource ids indexed by material type, so the order must follow the type numbers. The 14
// entries match the modulo used by GetMaterialTypeName and MaterialFor; a new type means changing
// all three.
const UINT kMaterialNames[14] = {27022, 27019, 27010, 27011, 27020, 27021, 27012,
                                 27013, 27014, 27015, 27016, 27017, 27018, 27026};
// Also the last index of the table above, and the largest value that reducing modulo 14 can give.
constexpr int kUnstretchable = 13;
constexpr LONG kExportBlock = 0x8000;   // frames per block of an export

// The envelopes new ones start as.
const CAutomationTrack g_volumeTemplate(1.0f);
const CAutomationTrack g_panTemplate(0.5f);

}  // namespace

// m_tModified can be initialised from m_tCreated because the class declares m_tCreated first;
// members are built in declaration order, not in the order of this list. Swapping the two
// declarations would copy an unset time.
CAudEvent::CAudEvent()
    : m_lHotSpot(0),
      m_lAnchorPoint(0),
      m_nVolume(0x67CF),
      m_nMaterialType(1),
      m_tCreated(CTime::GetCurrentTime()),
      m_tModified(m_tCreated) {}

// A clone keeps both dates, whereas copyData leaves the target's modification time alone.
CAudEvent::CAudEvent(const CAudEvent& o)
    : m_lHotSpot(o.m_lHotSpot),
      m_lAnchorPoint(o.m_lAnchorPoint),
      m_nVolume(o.m_nVolume),
      m_nMaterialType(o.m_nMaterialType),
      m_strDescription(o.m_strDescription),
      m_tCreated(o.m_tCreated),
      m_tModified(o.m_tModified),
      m_imp(o.m_imp),
      m_pEnv(o.m_pEnv ? std::make_unique<CAutomationTrkColl>(*o.m_pEnv) : nullptr) {}

CAudEvent::~CAudEvent() = default;

CAudEvent* CAudEvent::Create() { return new (std::nothrow) CAudEvent(); }

void CAudEvent::Destroy(CAudEvent* pEvent) { delete pEvent; }

// Copying the region list and the envelopes can throw, not just the allocation of the clip itself,
// so the whole expression is inside the try and callers see null instead of an exception.
CAudEvent* CAudEvent::CreateClone() const {
  try {
    return new CAudEvent(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Regions and envelopes are copied into locals before the first member changes, so running out of
// memory there leaves this clip as it was. From then on they are only moved in. The modification
// time is not taken over.
BOOL CAudEvent::copyData(const CAudEvent& from) {
  if (&from == this) return TRUE;
  std::unique_ptr<CAutomationTrkColl> env;
  CAudEventImp imp;
  try {
    if (from.m_pEnv) env = std::make_unique<CAutomationTrkColl>(*from.m_pEnv);
    imp = from.m_imp;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  m_lHotSpot = from.m_lHotSpot;
  m_lAnchorPoint = from.m_lAnchorPoint;
  m_nVolume = from.m_nVolume;
  m_nMaterialType = from.m_nMaterialType;
  m_strDescription = from.m_strDescription;
  m_tCreated = from.m_tCreated;
  m_imp = std::move(imp);
  m_pEnv = std::move(env);
  return TRUE;
}

// Type 15 gives the name of type 1. The remainder keeps the sign of nType, so -1 stays -1 and
// gives the dashes.
BOOL CAudEvent::GetMaterialTypeName(int nType, LPSTR pszBuf, int nSize) {
  if (!pszBuf || nSize <= 0) return FALSE;
  int i = nType % 14;
  if (i < 0) {
    strncpy(pszBuf, "---", (size_t)nSize - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    pszBuf[nSize - 1] = 0;
    return TRUE;
  }
  // A missing string resource gives an empty name and still TRUE; FALSE is kept for an unusable
  // buffer.
  if (LoadString(AudGetModule(), kMaterialNames[i], pszBuf, nSize) <= 0) pszBuf[0] = 0;
  return TRUE;
}

void CAudEvent::SetIsSelected(BOOL b) {
  for (int i = 0; i < m_imp.GetSize(); i++) m_imp.GetAt(i).SetIsSelected(b);
}

// With bFirstOnly region 0 speaks for the whole clip; otherwise one selected region is enough. An
// empty clip is never selected.
BOOL CAudEvent::GetIsSelected(BOOL bFirstOnly) const {
  if (m_imp.GetSize() == 0) return FALSE;
  if (bFirstOnly) return m_imp.GetAt(0).GetIsSelected() ? TRUE : FALSE;
  for (int i = 0; i < m_imp.GetSize(); i++)
    if (m_imp.GetAt(i).GetIsSelected()) return TRUE;
  return FALSE;
}

// An empty range (lFrom equal to lTo) passes, even at the very end of the clip. A negative lTo
// needs no test of its own, since lFrom would then be negative or greater than lTo.
BOOL CAudEvent::CheckRange(LONG lFrom, LONG lTo) const {
  if (lFrom < 0 || lFrom > lTo || lTo > GetDuration()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  return TRUE;
}

// The range is checked here because CAudEventImp::GetWaveData stops quietly at the end of the list
// and would leave the rest of the buffer unwritten.
BOOL CAudEvent::GetWaveData(LONG lFrom, LONG lTo, void* pBuf) const {
  return CheckRange(lFrom, lTo) && m_imp.GetWaveData(lFrom, lTo, pBuf, AUDDATA_STORED);
}

BOOL CAudEvent::GetWaveDataLong(LONG lFrom, LONG lTo, LONG* pBuf) const {
  return CheckRange(lFrom, lTo) && m_imp.GetWaveData(lFrom, lTo, pBuf, AUDDATA_LONG);
}

BOOL CAudEvent::GetWaveDataFloat(LONG lFrom, LONG lTo, float* pBuf) const {
  return CheckRange(lFrom, lTo) && m_imp.GetWaveData(lFrom, lTo, pBuf, AUDDATA_FLOAT);
}

// Walks the regions under [a, b), gives each its share of the n columns and lets the region's file
// draw them. Unlike the other range methods it accepts a b beyond the end and clips it, so a view
// may reach past the audio.
int CAudEvent::GetWavePicture(LONG a, LONG b, LONG* pPairs, int n, CFileRef** ppPending) const {
  if (ppPending) *ppPending = nullptr;
  if (a < 0 || a > b || n < 0 || !pPairs) {
    AudFail(E_INVALIDARG);
    return 0;
  }
  b = std::min(b, GetDuration());
  std::fill(pPairs, pPairs + 2 * ((size_t)n + 1), 0);
  // Nothing lies under the range after clipping; the pairs are already zero, so this counts as
  // drawn.
  if (a >= b) return 1;
  const LONGLONG total = b - a;
  LONG* out = pPairs;
  LONGLONG done = 0;
  int cols = 0;
  for (int i = m_imp.IndexForSampleGE(a); i < m_imp.GetSize() && done < total; i++) {
    const CRegion& r = m_imp.GetAt(i);
    // Frames of this region that lie before the next wanted sample, a + done. Only the first
    // region visited can have some, as the later ones start exactly there.
    LONG skip = std::max<LONG>(0, a + (LONG)done - r.GetPosition());
    LONG g = (LONG)std::min<LONGLONG>(r.GetLength() - skip, total - done);
    // Regions of length 0 take no columns and must not reach the file.
    if (g <= 0) continue;
    done += g;
    // Columns are shared by running total, not region by region, so rounding never loses one. With
    // n = 4 and regions of 300 and 700 frames, the first gets 300 * 4 / 1000 = 1 column and the
    // second 4 - 1 = 3. The product is 64 bits wide because frames times columns can exceed a
    // LONG.
    const int upTo = (int)(done * n / total);
    const int k = upTo - cols;
    cols = upTo;
    if (r.IsSilent()) {
      // Silence widens the current column to 0 and leaves its others at 0.
      out[0] = std::min<LONG>(out[0], 0);
      out[1] = std::max<LONG>(out[1], 0);
      for (int c = 1; c < k; c++) out[2 * c] = out[2 * c + 1] = 0;
      out += 2 * k;
      continue;
    }
    HRESULT hr = r.GetFileRef()->GetRenderData(r.GetOffset() + skip, r.GetOffset() + skip + g, &out, k);
    // A result of 1 means the overview of this file is still being rendered. Drawing stops here
    // with the later columns unfinished, and the caller learns which file to wait for.
    if (hr == 1) {
      if (ppPending) *ppPending = r.GetFileRef();
      return 1;
    }
    if (hr < 0) return 0;
  }
  return 1;
}

HRESULT CAudEvent::GetMinMax(LONG a, LONG b, LONG* pMin, LONG* pMax) const {
  // Two pairs, because GetWavePicture clears n + 1 pairs even for a single column.
  LONG pairs[4];
  CFileRef* pending = nullptr;
  if (!GetWavePicture(a, b, pairs, 1, &pending)) return AudFail(AUDERR_READ);
  // GetWavePicture returned 1 here as well, but the pair does not cover the whole range yet, so it
  // must not be handed out.
  if (pending) return E_FAIL;
  if (pMin) *pMin = pairs[0];
  if (pMax) *pMax = pairs[1];
  return S_OK;
}

BOOL CAudEvent::IsPictureReady(CFileRef* pFile) { return !CFileRef::IsRendering(pFile); }

// Splits the regions at both ends of the range, so that the part to remove is a run of whole
// regions. A null pDest just deletes. An existing pDest has its regions replaced.
BOOL CAudEvent::Cut(LONG lFrom, LONG lTo, CAudEvent* pDest) {
  if (pDest == this || !CheckRange(lFrom, lTo)) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  // lFrom must be split before lTo: the second split happens at or after index first, so first
  // stays valid. Cutting [200, 500) from one region of 1000 frames gives first = 1, then end = 2,
  // with regions starting at 0, 200 and 500.
  int first = m_imp.InsertAtSample(lFrom, 0);
  int end = first < 0 ? -1 : m_imp.InsertAtSample(lTo, 0);
  if (end < 0) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  CopyEnvelopes(lFrom, lTo, pDest, TRUE);
  if (pDest) {
    CAudEventImp part;
    if (!part.Copy(0, m_imp, first, end)) {
      AudFail(E_OUTOFMEMORY);
      return FALSE;
    }
    // The copied regions still carry their positions in this clip; the new clip has to start at 0.
    part.UpdateSampleOffsets(0);
    pDest->m_imp = part;
  }
  m_imp.RemoveAt(first, end - first);
  // Closes the gap. In the example above the region at 500 moves to 200.
  m_imp.UpdateSampleOffsets(first);
  return TRUE;
}

// Leaves this clip's own regions unsplit: it copies the regions touched by the range and trims the
// first and last of the copies.
BOOL CAudEvent::Copy(LONG lFrom, LONG lTo, CAudEvent* pDest) const {
  // The last sample of the range must lie in a region.
  if (!pDest || pDest == this || !CheckRange(lFrom, lTo) || lTo < 1) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  int first = m_imp.IndexForSampleGE(lFrom);
  int last = m_imp.IndexForSampleGE(lTo - 1);
  CAudEventImp part;
  // An empty range on a region boundary gives first > last, and the destination then ends up with
  // no regions.
  if (first <= last && !part.Copy(0, m_imp, first, last + 1)) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  if (part.GetSize() > 0) {
    CRegion& head = part.GetAt(0);
    // The head is trimmed before the tail because both may be the same region. Copying [20, 80)
    // out of a region at 0 first moves the head to position 20, so the tail length becomes 80 - 20
    // = 60. Positions must stay those of this clip until the tail is done, which is why
    // UpdateSampleOffsets comes last.
    head.Indent(lFrom - head.GetPosition());
    head.SetPosition(lFrom);
    CRegion& tail = part.GetAt(part.GetSize() - 1);
    tail.SetLength(lTo - tail.GetPosition());
    part.UpdateSampleOffsets(0);
  }
  pDest->m_imp = part;
  CopyEnvelopes(lFrom, lTo, pDest, FALSE);
  return TRUE;
}

// Envelopes are merged first, then the list is opened at lPosition and the source's regions are
// copied into the gap.
BOOL CAudEvent::Paste(LONG lPosition, const CAudEvent* pSource) {
  if (!pSource || lPosition < 0 || lPosition > GetDuration()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  WAVEFORMATEX wf{};
  // A source of nothing but silence reports format tag 0, which fits any clip.
  if (!pSource->m_imp.GetWaveFormat(&wf, sizeof wf) || !m_imp.IsCompatibleFormat(&wf)) {
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  // Copies first: the source may be this clip.
  std::unique_ptr<CAutomationTrkColl> env;
  try {
    if (pSource->m_pEnv) env = std::make_unique<CAutomationTrkColl>(*pSource->m_pEnv);
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  for (int i = 0; env && i < env->GetCount(); ++i) {
    // A parameter that only the source has an envelope for gets a new one here, starting from its
    // template.
    CAutomationTrack* pMine = EnvelopeFor(env->GetIdAt(i));
    if (!pMine || !pMine->Paste(lPosition, env->GetAt(i), TRUE)) {
      AudFail(E_OUTOFMEMORY);
      return FALSE;
    }
  }
  CAudEventImp src = pSource->m_imp;
  int n = src.GetSize();
  // Opens n empty slots, splitting a region if lPosition falls inside it. Copy fills them, and
  // only then can the positions from the first slot on be recomputed, since the slots have no
  // length before.
  int at = m_imp.InsertAtSample(lPosition, n);
  if (at < 0 || !m_imp.Copy(at, src, 0, n)) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  m_imp.UpdateSampleOffsets(at);
  return TRUE;
}

BOOL CAudEvent::InsertSilence(LONG lPosition, LONG lLength) {
  // The length limit is written as a subtraction because the sum of duration and length could
  // itself overflow a LONG.
  if (lPosition < 0 || lPosition > GetDuration() || lLength < 0 || lLength > 0x7FFFFFFF - GetDuration()) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  if (lLength == 0) return TRUE;
  // A region with no file set counts as silence, so only its length is needed.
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
  // The library's own file system: one of its own would free the engine's
  // disk cache when it goes, under the streaming threads.
  return CAudEventImp::Import(pDoc, CDosFileSys::GetBuiltIn(), bCopy || AudSettingCopyOnImport(), pszPath, lOffset,
                              events);
}

BOOL CAudEvent::ExportRiffWave(LONG lRate, LPCSTR pszPath) const {
  if (!pszPath) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  return Export(CDosFileSys::GetBuiltIn(), lRate, pszPath, FALSE);
}

BOOL CAudEvent::ExportNative(LONG lRate, LPCSTR pszPath) const {
  IFileSys* fs = AudGetFileSys();
  if (!pszPath || !fs) {
    AudFail(pszPath ? AUDERR_CANTOPEN : E_INVALIDARG);
    return FALSE;
  }
  return Export(fs, lRate, pszPath, TRUE);
}

// Settles the format, writes the clip in blocks into the temporary file, closes it and renames it.
// The first error is the one reported. lRate is used only when the clip has no format of its own.
BOOL CAudEvent::Export(IFileSys* pFs, LONG lRate, LPCSTR pszPath, BOOL bNative) const {
  WAVEFORMATEX wf{};
  if (!m_imp.GetWaveFormat(&wf, sizeof wf)) {
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  if (wf.wFormatTag == 0) {
    // Only silence: 16-bit mono at the caller's rate.
    wf = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, (DWORD)lRate, (DWORD)lRate * 2, 2, 16, 0};
  }
  // wf is a bare WAVEFORMATEX with nothing behind it, so it must not announce extra format bytes.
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
  for (LONG at = 0; SUCCEEDED(hr) && at < frames; at += kExportBlock) {
    // The last block is usually shorter: 70000 frames go out as 32768, 32768 and 4464.
    LONG n = std::min(kExportBlock, frames - at);
    if (!m_imp.GetWaveData(at, at + n, buf.data(), AUDDATA_STORED))
      hr = AUDERR_READ;
    else if (out->Write(buf.data(), n) != n)
      hr = AUDERR_WRITE;
  }
  // Closing can fail too, for instance when the last data does not fit on the disk, so it counts
  // as a write error unless an earlier one is already recorded.
  if (FAILED(out->Close()) && SUCCEEDED(hr)) hr = AUDERR_WRITE;
  // Let go before the rename, as Windows normally refuses to rename a file that is still open.
  out->Release();
  if (SUCCEEDED(hr) && FAILED(pFs->Rename(part.c_str(), pszPath))) hr = AUDERR_WRITE;
  if (FAILED(hr)) {
    pFs->Delete(part.c_str());
    AudFail(hr);
    return FALSE;
  }
  return TRUE;
}

namespace {
// The stretch group, process-wide; the group holds one reference on its file.
struct PolyStretch {
  // Begins without a matching End; pFile is set exactly while this is above 0.
  int nDepth = 0;
  CFileRef* pFile = nullptr;
  // Set once the file has its wave format; it decides in EndPolyStretch whether the file is opened
  // again for reading.
  BOOL bFormatSet = FALSE;
} g_stretch;
}  // namespace

BOOL CAudEvent::BeginPolyStretch(CAudDocument* pDoc) {
  // Only the outermost Begin uses pDoc and creates a file; nested calls just count and share what
  // is there.
  if (++g_stretch.nDepth == 1) {
    std::string name;
    HRESULT hr = pDoc ? pDoc->MakeTempName(name, "FX") : E_INVALIDARG;
    CFileRef* file = SUCCEEDED(hr) ? CFileRef::CreateNew(name.c_str(), 2, -1) : nullptr;
    if (!file) {
      // The reserved name is nobody's once the group is not made.
      if (SUCCEEDED(hr)) std::remove(name.c_str());
      // Undoes the increment, so a failed Begin must not be followed by an End.
      --g_stretch.nDepth;
      AudFail(FAILED(hr) ? hr : AUDERR_CANTOPEN);
      return FALSE;
    }
    g_stretch.pFile = file;
    g_stretch.bFormatSet = FALSE;
  }
  return TRUE;
}

BOOL CAudEvent::EndPolyStretch() {
  // An End without a Begin does nothing and is no error.
  if (g_stretch.nDepth <= 0) return TRUE;
  if (--g_stretch.nDepth > 0) return TRUE;
  CFileRef* file = g_stretch.pFile;
  // Cleared before the close, so that the group is over whatever the close returns and the next
  // Begin starts afresh.
  g_stretch.pFile = nullptr;
  if (!file) return TRUE;
  HRESULT hr = file->Close();
  // The regions over what the group wrote hold their own references and
  // read the file from now on; the group lets its own reference go either
  // way, so a file nothing uses is deleted.
  if (SUCCEEDED(hr) && g_stretch.bFormatSet) hr = file->Open();
  file->Release();
  return SUCCEEDED(hr);
}

CFileRef* CAudEvent::GetPolyStretchFile() { return g_stretch.pFile; }

BOOL CAudEvent::SetPolyStretchFormat(const WAVEFORMATEX* pwf) {
  if (!g_stretch.pFile || !pwf) return AudFail(E_INVALIDARG), FALSE;
  // The first format stands for the whole group. The new one is not compared with it.
  if (g_stretch.bFormatSet) return TRUE;
  IFile* f = g_stretch.pFile->GetFile();
  if (!f || FAILED(f->SetWaveFormat(pwf))) return AudFail(AUDERR_WRITE), FALSE;
  g_stretch.bFormatSet = TRUE;
  return TRUE;
}

namespace {
// Zero before any library code runs: the offline side installs itself from
// a static initializer of its own.
IAudStretchSide* g_pStretchSide = nullptr;
}  // namespace

IAudStretchSide* AudStretchSide() { return g_pStretchSide; }
// Only the pointer is stored, with no reference taken, so the object must live as long as
// stretches may run.
void AudSetStretchSide(IAudStretchSide* pSide) { g_pStretchSide = pSide; }

namespace {

// The one material for which Stretch may choose algorithm 1.
constexpr int kVocal = 12;

// The installed component's filter face (a reference for the caller), or
// null with the last error set.
IBaseFilter* StretchFilter(IVariTimeStretch* pStretch) {
  IBaseFilter* f = nullptr;
  // Two things must be present: the component itself and the offline side that runs audio through
  // it.
  if (!pStretch || !AudStretchSide()) {
    AudFail(REGDB_E_CLASSNOTREG);
    return nullptr;
  }
  if (FAILED(pStretch->QueryInterface(IID_IBaseFilter, (void**)&f)) || !f) {
    AudFail(E_NOINTERFACE);
    return nullptr;
  }
  return f;
}

// What the graph is fed: the clip's own format, with depths above 16 bits
// as 32-bit float.
WAVEFORMATEX SourceFormat(const WAVEFORMATEX& wf) {
  WAVEFORMATEX src = wf;
  src.cbSize = 0;
  if (wf.wBitsPerSample > 16) {
    src.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    src.wBitsPerSample = 32;
    src.nBlockAlign = (WORD)(wf.nChannels * 4);
    // Block size and byte rate must agree with the new depth. 24-bit stereo at 44100 Hz becomes 8
    // bytes per frame and 352800 bytes per second.
    src.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nChannels * 4;
  }
  return src;
}

}  // namespace

int CAudEvent::MaterialFor(int nMaterial) const {
  // 15 gives 1 and 27 gives 13, while 0 and 14 both fall back on the clip's own type. A negative
  // remainder ends as 0.
  int material = nMaterial % 14;
  if (material == 0) material = GetMaterialType();
  return material < 1 ? 0 : material;
}

// Sets up the component, runs the range through it into the group's file and replaces the range by
// a region over the new frames. Once the filter is held, each way out must release it, and once
// the group is begun, the path must reach EndPolyStretch.
BOOL CAudEvent::Stretch(CAudDocument* pDoc, LONG lFrom, LONG lTo, double dRatio, double dPitch, int nMaterial,
                        IVariTimeStretch* pLinked) {
  if (!CheckRange(lFrom, lTo)) return FALSE;
  const int material = MaterialFor(nMaterial);
  if (material == kUnstretchable) {
    CAudProgress progress(27002, 0);
    // Progress still runs from nothing to complete, so a caller watching it sees a finished step.
    // This comes before the component is looked up and therefore works without one.
    progress.Update(0, lTo - lFrom);
    progress.Update(lTo - lFrom, lTo - lFrom);
    return TRUE;
  }
  IVariTimeStretch* pStretch = AudGetTimeStretch();
  IBaseFilter* pFilter = StretchFilter(pStretch);
  if (!pFilter) return FALSE;
  WAVEFORMATEX wf{};
  if (!m_imp.GetWaveFormat(&wf, sizeof wf) || wf.wFormatTag == 0) {
    pFilter->Release();
    return AudFail(AUDERR_BADFORMAT), FALSE;
  }
  // Stretch and PitchDetect use the same component, so each sets the ratio, transposition,
  // material and algorithm anew and relies on nothing left from the last run.
  pStretch->put_SourceMaterial(material);
  pStretch->put_TimeRatio(dRatio);
  pStretch->put_Transpose(dPitch);
  pStretch->SetLinkedStretch(pLinked);
  pStretch->put_Algorithm(dRatio == 1.0 && !pLinked && material == kVocal ? 1 : 0);
  // Joins the group the caller has open, or makes one that lasts for this stretch alone.
  if (!BeginPolyStretch(pDoc)) {
    pFilter->Release();
    return FALSE;
  }
  HRESULT hr = SetPolyStretchFormat(&wf) ? S_OK : AUDERR_WRITE;
  CFileRef* pFile = g_stretch.pFile;
  // The group's file may already hold earlier stretches. If they wrote 5000 frames, this output
  // starts at frame 5000, and the new region needs that as its offset.
  const LONG lBefore = SUCCEEDED(hr) ? std::max<LONG>(0, pFile->GetFile()->GetDuration()) : 0;
  LONG lWritten = 0;
  const WAVEFORMATEX src = SourceFormat(wf);
  if (SUCCEEDED(hr))
    hr = AudStretchSide()->RunThrough(pDoc, this, lFrom, lTo, pFilter, &src, wf.wBitsPerSample > 16 ? 24 : 16, pFile,
                                      &lWritten);
  if (SUCCEEDED(hr)) {
    // The stretched frames replace the range; a failure on the way puts the
    // clip back as it was.
    CRegion r;
    r.SetFileRef(pFile);
    r.SetOffset(lBefore);
    r.SetLength(lWritten);
    const CAudEventImp kept = m_imp;
    // With no frames written the range is simply removed.
    if (!Delete(lFrom, lTo) || (lWritten > 0 && !m_imp.PasteRegion(r, lFrom))) {
      m_imp = kept;
      hr = AUDERR_WRITE;
    }
  }
  pFilter->Release();
  // EndPolyStretch stands left of the && so that it runs even after a failure and keeps the count
  // balanced. It comes after the paste, because the region's own reference is what keeps the file
  // alive once the group lets go.
  if (!EndPolyStretch() && SUCCEEDED(hr)) hr = AUDERR_WRITE;
  AudFail(hr);
  return SUCCEEDED(hr);
}

// Runs the range through the same component with neutral ratio and transposition and no output
// file, so no stretch group is needed. Unstretchable material is analysed like any other.
BOOL CAudEvent::PitchDetect(CAudDocument* pDoc, LONG lFrom, LONG lTo, double dLow, double dHigh,
                            IPitchAdviseSink* pSink, int nMaterial) {
  if (!CheckRange(lFrom, lTo)) return FALSE;
  const int material = MaterialFor(nMaterial);
  IVariTimeStretch* pStretch = AudGetTimeStretch();
  IBaseFilter* pFilter = StretchFilter(pStretch);
  if (!pFilter) return FALSE;
  WAVEFORMATEX wf{};
  if (!m_imp.GetWaveFormat(&wf, sizeof wf) || wf.wFormatTag == 0) {
    pFilter->Release();
    return AudFail(AUDERR_BADFORMAT), FALSE;
  }
  pStretch->put_SourceMaterial(material);
  pStretch->put_TimeRatio(1.0);
  pStretch->put_Transpose(0.0);
  pStretch->put_Algorithm(1);
  pStretch->SetPitchRange(dLow, dHigh);
  pStretch->SetPitchAdviseSink(pSink);
  const WAVEFORMATEX src = SourceFormat(wf);
  HRESULT hr = AudStretchSide()->RunThrough(pDoc, this, lFrom, lTo, pFilter, &src, 16, nullptr, nullptr);
  // The sink is the caller's: the component is not left holding it.
  pStretch->SetPitchAdviseSink(nullptr);
  pFilter->Release();
  AudFail(hr);
  return SUCCEEDED(hr);
}

CAutomationTrack* CAudEvent::CreateAutomationTrack(DWORD dwId) {
  const DWORD dwParam = dwId & 0xFFFF;
  // Only the low half of the id is tested; it also picks the template below.
  if ((dwParam != 7 && dwParam != 10) || GetAutomationTrack(dwId)) return nullptr;
  try {
    if (!m_pEnv) m_pEnv = std::make_unique<CAutomationTrkColl>();
    auto p = std::make_unique<CAutomationTrack>(dwParam == 7 ? g_volumeTemplate : g_panTemplate);
    if (!m_pEnv->Add(dwId, p.get())) return nullptr;
    // Released only after Add accepted it: until then the unique_ptr frees it on every way out,
    // afterwards it belongs to the collection and the caller merely borrows it.
    return p.release();
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return nullptr;
  }
}

CAutomationTrack* CAudEvent::GetAutomationTrack(DWORD dwId) const { return m_pEnv ? m_pEnv->Lookup(dwId) : nullptr; }

void CAudEvent::DestroyAutomationTrack(DWORD dwId) {
  if (!m_pEnv) return;
  delete m_pEnv->Remove(dwId);
  // m_pEnv is null whenever the last envelope has been taken out; SetAutomationTrack does the
  // same.
  if (m_pEnv->GetCount() == 0) m_pEnv.reset();
}

BOOL CAudEvent::SetAutomationTrack(DWORD dwId, CAutomationTrack* pTrack) {
  if (!pTrack) {
    if (m_pEnv) {
      // The removed envelope is not returned, so a caller who wants to keep or delete it must
      // fetch the pointer with GetAutomationTrack beforehand.
      m_pEnv->Remove(dwId);
      if (m_pEnv->GetCount() == 0) m_pEnv.reset();
    }
    return TRUE;
  }
  if (GetAutomationTrack(dwId)) return FALSE;
  try {
    if (!m_pEnv) m_pEnv = std::make_unique<CAutomationTrkColl>();
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return m_pEnv->Add(dwId, pTrack);
}

CAutomationTrack* CAudEvent::EnvelopeFor(DWORD dwId) {
  CAutomationTrack* p = GetAutomationTrack(dwId);
  return p ? p : CreateAutomationTrack(dwId);
}

// Const covers the pointer to the collection but not the envelopes behind it, which is how bCut
// can delete points here. Those of this clip are changed, so pDest must be another clip.
void CAudEvent::CopyEnvelopes(LONG a, LONG b, CAudEvent* pDest, BOOL bCut) const {
  for (int i = 0; m_pEnv && i < m_pEnv->GetCount(); ++i) {
    CAutomationTrack* e = m_pEnv->GetAt(i);
    if (pDest) {
      CAutomationTrack* d = pDest->EnvelopeFor(m_pEnv->GetIdAt(i));
      if (!d || !e->Copy(a, b, d)) continue;   // the copy failed: e stays as it was
    }
    if (bCut) e->Delete(a, b, TRUE);
  }
}

// Numbers are written byte by byte, lowest first, so the stored form does not depend on the
// machine. The id 0xFFFF0007 becomes 07 00 FF FF.
BOOL CAudEvent::SaveEnvelopes(CFile* pFile) const {
  if (!pFile) return FALSE;
  try {
    const int n = m_pEnv ? m_pEnv->GetCount() : 0;
    BYTE b[4] = {(BYTE)n, (BYTE)(n >> 8), (BYTE)(n >> 16), (BYTE)(n >> 24)};
    pFile->Write(b, 4);
    for (int i = 0; i < n; ++i) {
      const DWORD id = m_pEnv->GetIdAt(i);
      BYTE h[4] = {(BYTE)id, (BYTE)(id >> 8), (BYTE)(id >> 16), (BYTE)(id >> 24)};
      pFile->Write(h, 4);
      m_pEnv->GetAt(i)->Save(pFile);
    }
  } catch (const CFileException&) {
    AudFail(AUDERR_WRITE);
    return FALSE;
  }
  return TRUE;
}

BOOL CAudEvent::LoadEnvelopes(CFile* pFile) {
  if (!pFile) return FALSE;
  // The smallest stored envelope: its id and a record of no points.
  constexpr ULONGLONG kMinEntry = 4 + 28;
  try {
    BYTE b[4];
    if (pFile->Read(b, 4) != 4) return FALSE;
    const LONG n = (LONG)((DWORD)b[0] | (DWORD)b[1] << 8 | (DWORD)b[2] << 16 | (DWORD)b[3] << 24);
    if (n <= 0) return TRUE;
    // The min keeps the unsigned subtraction from wrapping round when the position is past the
    // end.
    const ULONGLONG nLeft = pFile->GetLength() - std::min(pFile->GetLength(), pFile->GetPosition());
    // Rejects an impossible count before anything is built. Three envelopes need at least 3 * 32 =
    // 96 bytes; the product is 64 bits wide so that a huge count cannot wrap to a small one.
    if ((ULONGLONG)n * kMinEntry > nLeft) {
      AudFail(AUDERR_READ);
      return FALSE;
    }
    // Read into a collection of its own, which replaces m_pEnv only when every envelope has
    // loaded.
    auto coll = std::make_unique<CAutomationTrkColl>();
    for (LONG i = 0; i < n; ++i) {
      if (pFile->Read(b, 4) != 4) return AudFail(AUDERR_READ), FALSE;
      const DWORD id = (DWORD)b[0] | (DWORD)b[1] << 8 | (DWORD)b[2] << 16 | (DWORD)b[3] << 24;
      auto e = std::make_unique<CAutomationTrack>(0.0f);
      // Load has to come before Add, and the unique_ptr gives the envelope up only once the
      // collection has it; on failure it is freed here.
      if (!e->Load(pFile) || !coll->Add(id, e.get())) return AudFail(AUDERR_READ), FALSE;
      e.release();
    }
    m_pEnv = std::move(coll);
  } catch (const CFileException&) {
    AudFail(AUDERR_READ);
    return FALSE;
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  return TRUE;
}
