/*
 * Keeps a track's clip array, works out which clip sounds when, and mixes tracks into a file.
 * SetPlayPosition, PrepareMono and PreparePoly share the play index, a stack of clips overlapped
 * by later ones, and the node list; they expect the clips in start order. Mono nodes follow one
 * another without overlap, while poly nodes may overlap. Mix runs block by block through a
 * CAudMixer, and ApplyFx hands an effect the part of each clip inside a range.
 */
#include "CAudTrackImp.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AudLibrary.h"
#include "AudSampleFormats.h"
#include "CAudEvent.h"
#include "CAudFxImp.h"
#include "CAudMixer.h"
#include "CAudProgress.h"
#include "CAudTrack.h"

LONG CAudEventInTrack::GetStartSample() const {
  // Widened to 64 bits first so the subtractions cannot overflow. Position 10000, anchor 200 and
  // hot spot 300 start the clip at 9500.
  return ClampSample((int64_t)m_lPosition - m_pEvent->GetAnchorPoint() - m_pEvent->GetHotSpot());
}

LONG CAudEventInTrack::GetDuration() const { return m_pEvent->GetDuration(); }

void CAudTrackImp::CEventStack::PopAllBefore(const CAudTrackImp& imp, LONG lSample) {
  // Keeps the order of what stays: the stack is not ordered by end sample.
  size_t k = 0;
  // Ends are exclusive, so a clip ending exactly at lSample is dropped.
  for (size_t i = 0; i < m_a.size(); ++i)
    if (imp.GetEnd(m_a[i]) > lSample) m_a[k++] = m_a[i];
  m_a.resize(k);
}

BOOL CAudTrackImp::InsertAt(int i, const CAudEventInTrack& e) {
  try {
    m_a.insert(m_a.begin() + i, e);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

void CAudTrackImp::RemoveAt(int i, int n) {
  // Indices are not checked here; CAudTrack::RemoveAt does that. The duration is rescanned because
  // the removed clip may have been the one ending last.
  m_a.erase(m_a.begin() + i, m_a.begin() + i + n);
  RecalcDuration();
}

void CAudTrackImp::SetLength(int n) {
  if (n < 0) n = 0;
  // Only shortens; a length at or above the present one changes nothing.
  if ((size_t)n >= m_a.size()) return;
  m_a.resize((size_t)n);
  RecalcDuration();
}

// Overwrites entries from index at on, growing the array when needed but never shortening it. Only
// the clip pointers are copied, so both tracks then refer to the same clips.
BOOL CAudTrackImp::Copy(int at, const CAudTrackImp& src, int first, int end) {
  if (at < 0 || first < 0 || end < first || end > src.GetSize()) return FALSE;
  try {
    if ((size_t)at + (size_t)(end - first) > m_a.size()) m_a.resize((size_t)at + (size_t)(end - first));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  for (int k = first; k < end; ++k) m_a[(size_t)(at + k - first)] = src.m_a[(size_t)k];
  RecalcDuration();
  return TRUE;
}

void CAudTrackImp::Sort() {
  const int n = GetSize();
  auto before = [](const CAudEventInTrack& x, const CAudEventInTrack& y) {
    const LONG sx = x.GetStartSample(), sy = y.GetStartSample();
    return sx < sy || (sx == sy && x.GetDuration() > y.GetDuration());
  };
  // A shell sort with halving gaps, for 10 clips 5, 2, 1; the last pass is a plain insertion sort.
  // Clips equal in start and duration may change places.
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < n; ++i) {
      CAudEventInTrack e = m_a[(size_t)i];
      int j = i;
      for (; j >= gap && before(e, m_a[(size_t)(j - gap)]); j -= gap) m_a[(size_t)j] = m_a[(size_t)(j - gap)];
      m_a[(size_t)j] = e;
    }
  }
  RecalcDuration();
}

// Needs ascending positions and gives the size when none qualifies. For positions 0, 100, 100, 200
// and a search for 100 this gives 1, and IndexForSampleGT gives 3.
int CAudTrackImp::IndexForSampleGE(LONG lPosition) const {
  int lo = 0, hi = GetSize();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (m_a[(size_t)mid].m_lPosition < lPosition)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int CAudTrackImp::IndexForSampleGT(LONG lPosition) const {
  int lo = 0, hi = GetSize();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (m_a[(size_t)mid].m_lPosition <= lPosition)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

LONG CAudTrackImp::RecalcDuration() {
  m_lDuration = 0;
  for (const CAudEventInTrack& e : m_a) m_lDuration = std::max(m_lDuration, e.GetEndSample());
  return m_lDuration;
}

// Stops at the last clip starting at or before p, stacking clips that the next one overlaps. With
// A 0 to 1000, B 200 to 400, C 600 to 800 and p = 500, A is left on the stack and the index is 2,
// since B has ended.
void CAudTrackImp::SetPlayPosition(LONG p) {
  m_stack.RemoveAll();
  const int n = GetSize();
  if (n < 2) {
    // An empty track also gets 1 for p at or past 0; the Prepare methods compare the index with
    // the size before using it.
    m_nPlayIndex = p >= m_lDuration ? 1 : 0;
    return;
  }
  int i = 0;
  for (; i + 1 < n && GetStart(i + 1) <= p; ++i) {
    if (GetStart(i + 1) < GetEnd(i))
      m_stack.Push(i);
    else
      m_stack.PopAllBefore(*this, GetEnd(i));
  }
  m_stack.PopAllBefore(*this, p);
  m_nPlayIndex = GetEnd(i) <= p ? i + 1 : i;
}

// The clip that started last wins, and a covered one returns when it ends. A 0 to 1000 with B 200
// to 400 gives A 0 to 200, B 200 to 400, A 400 to 1000.
BOOL CAudTrackImp::PrepareMono(LONG a, LONG b) {
  SetPlayPosition(a);
  m_nodes.RemoveAll();
  const int n = GetSize();
  int i = m_nPlayIndex;
  while (a < b) {
    m_stack.PopAllBefore(*this, a);
    const bool bEvent = i < n;
    // With no clips left, a start past b sends the rest of the range through the gap branch.
    const LONG d = bEvent ? GetStart(i) : b + 1;
    LONG c = bEvent ? GetEnd(i) : b + 1;
    if (a < d) {
      // Before the next start: the covered clips sound again, top first.
      const LONG lGapEnd = std::min(d, b);
      for (int k = m_stack.GetDepth() - 1; k >= 0 && a < lGapEnd; --k) {
        const int e = m_stack[k];
        if (GetEnd(e) > a) {
          const LONG lTo = std::min(GetEnd(e), lGapEnd);
          m_nodes.Add(e, a, lTo);
          a = lTo;
        }
      }
      if (a < lGapEnd) a = lGapEnd;   // silence
      continue;
    }
    if (c <= a) {   // ended already (entries out of start order)
      ++i;
      continue;
    }
    const int e = i;
    c = std::min(c, b);
    if (i + 1 < n && GetStart(i + 1) < c) {
      m_stack.Push(e);
      c = GetStart(i + 1);
      ++i;
    }
    // Two clips with the same start leave c equal to a: the first adds no node and waits on the
    // stack.
    if (a < c) m_nodes.Add(e, a, c);
    // A clip cut short by the next one has already moved i on, and c then lies before its end, so
    // i does not advance twice.
    if (c == GetEnd(e)) ++i;
    a = c;
  }
  m_nPlayIndex = i;
  return TRUE;
}

BOOL CAudTrackImp::PreparePoly(LONG a, LONG b) {
  SetPlayPosition(a);
  m_nodes.RemoveAll();
  m_stack.PopAllBefore(*this, a);
  // Clips begun earlier and still sounding at a come first, cut to the range.
  for (int k = m_stack.GetDepth() - 1; k >= 0; --k) {
    const int e = m_stack[k];
    const LONG lFrom = std::max(a, GetStart(e)), lTo = std::min(GetEnd(e), b);
    if (lFrom < lTo) m_nodes.Add(e, lFrom, lTo);
  }
  const int n = GetSize();
  int i = m_nPlayIndex;
  while (a < b && i < n) {
    const LONG e = std::max(a, GetStart(i)), g = std::min(GetEnd(i), b);
    if (e >= b) break;
    if (GetEnd(i) <= a) {   // ended already (entries out of start order)
      ++i;
      continue;
    }
    // Here a stays put, so the overlapping clip is cut against the range start and not against
    // this clip's end. A 0 to 1000 with B 200 to 400 gives both nodes whole.
    if (i + 1 < n && GetStart(i + 1) < g) {
      m_stack.Push(i);
      if (e < g) m_nodes.Add(i, e, g);
      ++i;
      continue;
    }
    if (e < g) m_nodes.Add(i, e, g);
    m_stack.PopAllBefore(*this, g);
    if (g == GetEnd(i)) ++i;
    a = g;
  }
  m_nPlayIndex = i;
  return TRUE;
}

// Counts over the mono nodes, so a region found in two nodes of a split clip counts twice. Play
// position and nodes from earlier calls are lost.
int CAudTrackImp::GetRegionCount(BOOL bIncludeSilent) {
  SetPlayPosition(0);
  PrepareMono(0, m_lDuration + 1);
  int nCount = 0;
  for (int k = 0; k < m_nodes.GetCount(); ++k) {
    const AudFlatNode& node = m_nodes[k];
    const CAudEventImp* pImp = m_a[(size_t)node.nEvent].m_pEvent->GetImp();
    const LONG s = GetStart(node.nEvent);
    const int nFirst = pImp->IndexForSampleGE(node.lFrom - s);
    const int nLast = std::min(pImp->IndexForSampleGE(node.lTo - s - 1), pImp->GetSize() - 1);
    for (int r = nFirst; r <= nLast; ++r)
      if (bIncludeSilent || !pImp->GetAt(r).IsSilent()) ++nCount;
  }
  m_nodes.RemoveAll();
  return nCount;
}

BOOL CAudTrackImp::GetWaveFormat(WAVEFORMATEX* pFormat, int nSize) const {
  if (!pFormat || nSize < 16) return FALSE;
  // The first clip with a usable format decides; without one, the device defaults are given as
  // mono PCM.
  for (const CAudEventInTrack& e : m_a) {
    WAVEFORMATEX wf{};
    if (e.m_pEvent->GetImp()->GetWaveFormat(&wf, sizeof wf) && wf.wFormatTag != 0) {
      std::memset(pFormat, 0, (size_t)nSize);
      std::memcpy(pFormat, &wf, std::min((size_t)nSize, sizeof wf));
      return TRUE;
    }
  }
  IWaveDev* pDev = AudGetWaveDev();
  if (!pDev) return FALSE;
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = 1;
  wf.nSamplesPerSec = (DWORD)pDev->GetDefaultSampleRate();
  wf.wBitsPerSample = (WORD)pDev->GetDefaultBitDepth();
  wf.nBlockAlign = (WORD)((wf.wBitsPerSample + 7) / 8 * wf.nChannels);
  wf.nAvgBytesPerSec = wf.nBlockAlign * wf.nSamplesPerSec;
  wf.cbSize = 0;
  std::memset(pFormat, 0, (size_t)nSize);
  std::memcpy(pFormat, &wf, std::min((size_t)nSize, sizeof wf));
  return TRUE;
}

BOOL CAudTrackImp::Mix(IFile* pOut, const CDict<int, CAudTrack*>* pTracks, LONG lFrom, LONG lTo, BOOL bPoly,
                       BOOL bMono) {
  if (!pOut || !pTracks || lTo < lFrom) {
    AudFail(E_INVALIDARG);
    return FALSE;
  }
  constexpr LONG kBlock = 8192;   // frames: 32-bit voice words fill 0x8000 bytes
  CAudMixer mixer(2, 32, 1, 0x8000, bPoly);
  if (!mixer.GetWaveMix(0) || !mixer.GetVoiceBufPtr(0, 0)) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  // Room for a block of stereo floats.
  std::vector<float> work;
  try {
    work.resize(2 * kBlock);
  } catch (const std::bad_alloc&) {
    AudFail(E_OUTOFMEMORY);
    return FALSE;
  }
  WAVEFORMATEX wf{};
  int nBits = 16;
  // A file whose format cannot be read is treated as 16-bit.
  if (SUCCEEDED(pOut->GetWaveFormat(&wf, sizeof wf)) && wf.wBitsPerSample > 16) nBits = wf.wBitsPerSample;
  const bool bFloat = nBits > 16;
  if (bFloat && nBits != 24) {   // the float path writes packed 24-bit samples only
    AudFail(AUDERR_BADFORMAT);
    return FALSE;
  }
  CAudProgress progress(27002, 0);
  for (int t = 0; t < pTracks->GetCount(); ++t)
    if (CAudTrack* pTrack = pTracks->GetValueAt(t)) pTrack->GetImp()->SetPlayPosition(lFrom);
  for (LONG at = lFrom; at < lTo;) {
    // 20000 samples go out as blocks of 8192, 8192 and 3616.
    const LONG n = std::min(kBlock, lTo - at);
    if (!progress.Update(at - lFrom, lTo - lFrom)) {
      AudFail(E_ABORT);
      return FALSE;
    }
    // Fills the voices with n samples each, which is the length the following Mix call takes.
    if (FAILED(mixer.Flatten(0, pTracks, at, n, bFloat ? 1 : 0))) return FALSE;
    if (bFloat) {
      float* pf = work.data();
      if (FAILED(mixer.Mix(pf, 0))) return FALSE;
      if (bMono) WaveMix_Stereo2Left(32, pf, n);
      // Converts in place: each 4-byte float shrinks to 3 bytes, so a front-to-back pass never
      // overwrites a sample still to be read.
      CopyFloatToInt24Clip(reinterpret_cast<BYTE*>(pf), pf, n * (bMono ? 1 : 2), 8388608.0);
    } else {
      if (FAILED(mixer.Mix(reinterpret_cast<DWORD*>(work.data()), 0))) return FALSE;
      if (bMono) WaveMix_Stereo2Left(16, work.data(), n);
    }
    if (pOut->Write(work.data(), n) != n) {
      AudFail(AUDERR_WRITE);
      return FALSE;
    }
    at += n;
  }
  return TRUE;
}

BOOL CAudTrackImp::ApplyFx(CAudFxImp* pFx, CFxCtx& ctx) {
  const LONG lFrom = ctx.lFirst, lEnd = ctx.lEnd, lTo = std::min(ctx.lEnd, m_lDuration);
  BOOL bOk = TRUE;
  for (int i = 0; bOk && i < GetSize(); ++i) {
    const CAudEventInTrack& e = m_a[(size_t)i];
    // The range is in song samples: the clip's audio starts at its start
    // sample, before its position by its anchor and hot spot.
    const LONG lStart = e.GetStartSample();
    if (lStart > lTo) continue;
    const LONG a = std::max(lStart, lFrom), b = std::min(lTo, e.GetEndSample());
    if (a >= b) continue;
    // The context is narrowed for this clip only; the next is cut against the saved lFrom and lTo.
    if (ctx.bPerEvent) ctx.lFirst = a, ctx.lEnd = b;
    ctx.lPos = a;
    if (!pFx->ApplyToEvent(ctx, e.m_pEvent, lStart, a, b)) {
      // A cancelled effect returns FALSE without setting an error.
      if (!ctx.bCancelled) AudFail(E_FAIL);
      bOk = FALSE;
    }
  }
  // Put back after failure too, so the caller finds its own range, including an end beyond the
  // track's duration.
  ctx.lFirst = lFrom;
  ctx.lEnd = lEnd;
  return bOk;
}
