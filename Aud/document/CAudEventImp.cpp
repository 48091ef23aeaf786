/*
 * Keeps the ordered list of regions that makes up a clip and turns it into samples. Regions are
 * found by binary search on their positions, so the positions must be ascending and gapless:
 * whoever inserts, removes or copies regions has to call UpdateSampleOffsets before the next
 * lookup. Editing is built from InsertAtSample, which splits a region and opens slots, and Copy,
 * which fills them. GetWaveData walks the list, fills in zeros for silence and reads the rest from
 * the shared files, converting on the way. Import has a converter prepare the file and pastes one
 * region over each result.
 */
#include "CAudEventImp.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AudIds.h"
#include "AudLibrary.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudFileConverter.h"
#include "CAudDataCompactor.h"
#include "CFileRef.h"

CAudEventImp::~CAudEventImp() {
  // A compaction whose new file is not yet durable must not put this list
  // back once it is gone.
  CAudDataCompactor::ForgetEvent(this);
  m_aRegion.clear();
}

// n counts regions, not samples. Growing adds default regions, whose positions are not set here.
void CAudEventImp::SetLength(int n) {
  if (n < 0) n = 0;
  m_aRegion.resize((size_t)n);
}

void CAudEventImp::RemoveAt(int i, int n) {
  m_aRegion.erase(m_aRegion.begin() + i, m_aRegion.begin() + i + n);
}

// Gives the region that contains s, that is, the last one starting at or before it. With regions
// at 0, 100 and 250, both 100 and 120 give 1. At or beyond the end it gives the region count, the
// index at which to append.
int CAudEventImp::IndexForSampleGE(LONG s) const {
  if (m_aRegion.empty() || s == 0) return 0;
  if (s >= GetDuration()) return GetSize();
  int lo = 0, hi = GetSize() - 1;
  while (lo < hi) {
    // Rounded up, because lo = mid must make progress: with lo = 0 and hi = 1, rounding down would
    // give mid = 0 and loop forever.
    int mid = (lo + hi + 1) / 2;
    if (m_aRegion[(size_t)mid].GetPosition() <= s)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Makes sample s a region boundary, opens n default regions there and returns the index of the
// first, or of the region starting at s when n is 0. It returns -1 when memory runs out.
int CAudEventImp::InsertAtSample(LONG s, int n) {
  int i = IndexForSampleGE(s);
  try {
    if (i == GetSize() || m_aRegion[(size_t)i].GetPosition() == s) {
      if (n > 0) m_aRegion.insert(m_aRegion.begin() + i, (size_t)n, CRegion());
      return i;
    }
    // One region more than asked for, since the region containing s becomes two: the left part
    // goes to index i, the n slots follow, and the original moves to i + n + 1 as the right part.
    m_aRegion.insert(m_aRegion.begin() + i, (size_t)n + 1, CRegion());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  CRegion& right = m_aRegion[(size_t)(i + n + 1)];
  CRegion& left = m_aRegion[(size_t)i];
  // Splitting a region at position 100 at s = 130 gives cut = 30: the left part keeps 30 frames
  // and the right part skips them.
  LONG cut = s - right.GetPosition();
  left = right;   // a second reference on the file
  left.SetLength(cut);
  right.Indent(cut);
  // With slots in between, the right part's position depends on what is put there, so it is left
  // to the caller's UpdateSampleOffsets.
  if (n == 0) right.SetPosition(s);
  return i + 1;
}

// Rebuilds the positions from index i on, each from the end of the region before, so those below i
// must already be right. Passing 0 also moves the first region to 0.
void CAudEventImp::UpdateSampleOffsets(int i) {
  if (i <= 0) {
    if (m_aRegion.empty()) return;
    m_aRegion[0].SetPosition(0);
    i = 1;
  }
  for (size_t k = (size_t)i; k < m_aRegion.size(); k++) m_aRegion[k].SetPosition(m_aRegion[k - 1].GetEndPos());
}

BOOL CAudEventImp::PasteRegion(const CRegion& r, LONG s) {
  CRegion copy(r);   // r may be a region of this list
  int i = InsertAtSample(s, 1);
  if (i < 0) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  m_aRegion[(size_t)i] = copy;
  UpdateSampleOffsets(i);
  return TRUE;
}

BOOL CAudEventImp::AppendRegion(const CRegion& r) {
  // Taken before the push, after which the duration would include the new region.
  LONG end = GetDuration();
  try {
    m_aRegion.push_back(r);
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  m_aRegion.back().SetPosition(end);
  return TRUE;
}

// Overwrites the slots from at on and grows the list if they reach past its end, but never shrinks
// it or shifts what follows. Positions come over as they were in src.
BOOL CAudEventImp::Copy(int at, const CAudEventImp& src, int first, int end) {
  if (at < 0 || first < 0 || end > src.GetSize() || first > end) return FALSE;
  // Goes through a temporary list, so that src may be this very list.
  std::vector<CRegion> part(src.m_aRegion.begin() + first, src.m_aRegion.begin() + end);
  try {
    if ((size_t)(at + (end - first)) > m_aRegion.size()) m_aRegion.resize((size_t)(at + (end - first)));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  for (size_t k = 0; k < part.size(); k++) m_aRegion[(size_t)at + k] = part[k];
  return TRUE;
}

// The format is that of the first region with audio. A list of silence, or an empty one, gives
// TRUE with format tag 0, and callers test for that tag.
BOOL CAudEventImp::GetWaveFormat(WAVEFORMATEX* pFormat, int nSize) const {
  if (!pFormat || nSize <= 0) return FALSE;
  memset(pFormat, 0, (size_t)nSize);
  for (const CRegion& r : m_aRegion) {
    if (r.IsSilent()) continue;
    if (!r.GetWaveFormat(pFormat, nSize)) return FALSE;
    if (pFormat->wFormatTag != 0) return TRUE;
  }
  memset(pFormat, 0, (size_t)nSize);
  return TRUE;
}

BOOL CAudEventImp::IsCompatibleFormat(const WAVEFORMATEX* pFormat) const {
  if (!pFormat || pFormat->wFormatTag == 0) return TRUE;
  WAVEFORMATEX own{};
  if (!GetWaveFormat(&own, sizeof own)) return FALSE;
  // 18 bytes are the whole WAVEFORMATEX, so rate, channels and depth must all agree, and the count
  // of extra bytes too.
  if (own.wFormatTag != 0) return memcmp(&own, pFormat, 18) == 0;
  // A clip without audio has no format to compare with, so the wave device decides. Any format
  // will do if there is none or if it is the CLSID_WaveDX driver.
  IWaveDev* dev = AudGetWaveDev();
  if (!dev) return TRUE;
  GUID clsid{};
  if (*dev->GetDriverClass(&clsid) == CLSID_WaveDX) return TRUE;
  return dev->IsCompatibleFormat(pFormat);
}

namespace {

// Widens or converts n samples of bits each, read at pSrc, into the 4-byte
// slots at pDst (which may be the same memory: both run from the end).
void ConvertSamples(int nForm, int nBits, void* pDst, const void* pSrc, LONG n) {
  int bytes = (nBits + 7) / 8;
  if (nForm == AUDDATA_FLOAT) {
    // One over half the range of the sample: 1/32768 for 16 bits, 1/8388608 for 24 bits.
    double scale = 1.0 / (double)(1L << (nBits - 1));
    // The routines process a multiple of 4 samples: go through a padded copy.
    std::vector<BYTE> src((size_t)(n + 4) * (size_t)bytes);
    memcpy(src.data(), pSrc, (size_t)n * (size_t)bytes);
    std::vector<float> out((size_t)n + 4);
    if (bytes == 2)
      CopyInt16ToFloat(out.data(), reinterpret_cast<const SHORT*>(src.data()), (int)n, scale);
    else
      CopyInt24ToFloat(out.data(), src.data(), (int)n, scale);
    memcpy(pDst, out.data(), (size_t)n * 4);
  } else {
    // The packed samples are first brought to the front of the slots and then widened in place.
    // memmove is used because the two areas may overlap.
    if (pDst != pSrc) memmove(pDst, pSrc, (size_t)n * (size_t)bytes);
    if (bytes == 2)
      WaveMix_Widen16(32, pDst, (int)n);
    else
      WaveMix_Widen24(pDst, (int)n);
  }
}

}  // namespace

LONG CAudEventImp::gatherProc(GATHERINFO* pInfo) {
  // dwUser is packed by GetWaveData: the sample form in the high half, the bits per sample in the
  // low half.
  int bits = (int)(pInfo->dwUser & 0xFFFF);
  int bytes = (bits + 7) / 8;
  int form = (int)(pInfo->dwUser >> 16);
  BYTE* dst = static_cast<BYTE*>(pInfo->pDest);
  switch (form) {
    case AUDDATA_STORED:
      memcpy(dst + (size_t)pInfo->lFramesDone * (size_t)bytes, pInfo->pPiece, (size_t)pInfo->lFramesPiece * (size_t)bytes);
      return 0;
    case AUDDATA_LONG:
    case AUDDATA_FLOAT:
      // lFramesDone tells how much earlier pieces delivered; the slots are 4 bytes wide whatever
      // the stored depth.
      ConvertSamples(form, bits, dst + (size_t)pInfo->lFramesDone * 4, pInfo->pPiece, pInfo->lFramesPiece);
      return 0;
    case AUDDATA_GATHER: return 0;
    default: return E_FAIL;
  }
}

// Walks the regions from the one holding lFrom, writing the samples one after another into pBuf.
// An empty range or clip succeeds without touching the buffer.
BOOL CAudEventImp::GetWaveData(LONG lFrom, LONG lTo, void* pBuf, int nForm, LPGATHERPROC pfnGather,
                               DWORD dwUser) const {
  if (lFrom == lTo || m_aRegion.empty() || GetDuration() == 0) return TRUE;
  WAVEFORMATEX wf{};
  if (!GetWaveFormat(&wf, sizeof wf)) return FALSE;
  int bits = wf.wBitsPerSample ? wf.wBitsPerSample : 16;
  int step = nForm >= AUDDATA_LONG ? 4 : (bits + 7) / 8;
  int i = IndexForSampleGE(lFrom);
  // Frames to pass over in the first region only; it is reset to 0 after that.
  LONG skip = lFrom - (i < GetSize() ? m_aRegion[(size_t)i].GetPosition() : lFrom);
  LONG remaining = lTo - lFrom;
  BYTE* out = static_cast<BYTE*>(pBuf);
  for (; i < GetSize() && remaining > 0; i++) {
    const CRegion& r = m_aRegion[(size_t)i];
    LONG n = std::min(remaining, r.GetLength() - skip);
    if (n <= 0) {
      skip = 0;
      continue;
    }
    if (r.IsSilent()) {
      // A gather caller gets no callback for silence, and the buffer is left alone.
      if (nForm != AUDDATA_GATHER) memset(out, 0, (size_t)n * (size_t)step);
    } else {
      CFileRef* f = r.GetFileRef();
      // Files are opened when first read, so a clip can exist before its file is available.
      if (!f->IsOpen() && FAILED(f->Open())) {
        AudFail(AUDERR_CANTOPEN);
        return FALSE;
      }
      if (f->Seek(r.GetOffset() + skip, 0) < 0) {
        AudFail(AUDERR_SEEK);
        return FALSE;
      }
      IScatterFile* scatter = nullptr;
      LONG got;
      // A file that can hand out its data in pieces is preferred, as each piece is converted
      // straight into place. The query adds a reference, which is released below.
      if (SUCCEEDED(f->GetFile()->QueryInterface(IID_IScatterFile, (void**)&scatter)) && scatter) {
        if (nForm == AUDDATA_GATHER)
          got = scatter->ScatterRead(out, n, pfnGather, dwUser);
        else
          got = scatter->ScatterRead(out, n, gatherProc, (DWORD)nForm << 16 | (DWORD)bits);
        scatter->Release();
      } else if (nForm == AUDDATA_STORED) {
        got = f->Read(out, n);
      } else {
        // Read at the front of the slots, then widened in place from the end.
        got = f->Read(out, n);
        if (got == n && nForm != AUDDATA_GATHER) ConvertSamples(nForm, bits, out, out, n);
      }
      // A short read fails the whole call; what was already written to the buffer stays there.
      if (got != n) {
        AudFail(AUDERR_READ);
        return FALSE;
      }
    }
    out += (size_t)n * (size_t)step;
    remaining -= n;
    skip = 0;
  }
  return TRUE;
}

// ppEvents must have two entries, the second of which may be null.
BOOL CAudEventImp::Import(CAudDocument* pDoc, IFileSys* pSrcFs, BOOL bCopy, LPCSTR pszPath, LONG lOffset,
                          CAudEvent** ppEvents) {
  if (!pszPath || !pSrcFs || !ppEvents || !ppEvents[0]) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  CAudFileConverter conv(pDoc);
  conv.m_pSrcFileSys = pSrcFs;
  conv.m_strSrcPath = pszPath;
  conv.m_lSrcOffset = lOffset;
  conv.m_pDstFileSys = AudGetFileSys();
  if (pDoc) {
    conv.m_nTargetRate = (int)pDoc->GetSampleRate();
    conv.m_nTargetBits = pDoc->GetBitDepth();
  }
  // Without a second clip there is nowhere to put another channel, so the result is to be mono.
  conv.m_bMakeMono = ppEvents[1] == nullptr;
  conv.m_bCopy = bCopy;
  if (FAILED(conv.Convert())) return FALSE;
  // A file used where it stands is the user's: the library never deletes it.
  BOOL inPlace = conv.m_strOutPath[1].empty() && conv.m_strOutPath[0] == pszPath;
  for (int k = 0; k < 2; k++) {
    if (!ppEvents[k] || conv.m_strOutPath[k].empty()) continue;
    CRegion r;
    if (!r.Init(pDoc, conv.m_strOutPath[k].c_str())) {
      AudFail(AUDERR_CANTOPEN);
      return FALSE;
    }
    if (inPlace) r.GetFileRef()->SetExternal(TRUE);
    // Pasted at 0, so audio already in the clip moves back behind the import.
    if (!ppEvents[k]->GetImp()->PasteRegion(r, 0)) return FALSE;
  }
  return TRUE;
}
