/*
 * Mixes voices, each a buffer of 16- or 32-bit samples, down to mono or stereo for one of several
 * outputs. Flatten reads the clips of tracks into voice buffers and gives each voice an entry with
 * the velocity in the high word and the track number in the low one. Mix then sums the voices,
 * 16-bit ones through the output's routine and 32-bit ones in a float loop. A slot per voice holds
 * gain and pan: Flatten sets it offline, ApplyVolPan before a 16-bit mix in realtime. Flatten
 * needs voice memory from Realloc or SetVoiceMemory first.
 */
#include "CAudMixer.h"

#include <cstring>
#include <new>

#include "AudError.h"
#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CAudConfig.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "CVirtualPages.h"
#include "win32/Win32Time.h"

namespace {
int Clamp(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }
}  // namespace

CAudMixer::CAudMixer(int nChannels, int nVoices, int nOutputs, LONG lVoiceBytes, int bPoly)
    : m_pOutputs(nullptr),
      m_nOutputs(0),
      m_pVoiceMem(nullptr),
      m_pRange(nullptr),
      m_nChannels(0),
      m_nVoices(0),
      m_lVoiceBytes(0),
      m_nForcedVol(-1),
      m_nForcedPan(-1),
      m_bPoly(bPoly),
      m_bReadMutedTracks(1),
      m_nSubMixVoices(0),
      m_pVolPan(nullptr) {
  InitializeCriticalSection(&m_cs);
  // Realloc locks m_cs and frees what the members point to, so the section and the null pointers
  // must be in place before this call.
  Realloc(nChannels, nVoices, nOutputs, lVoiceBytes);
}

CAudMixer::~CAudMixer() {
  FreeAll();
  DeleteCriticalSection(&m_cs);
}

void CAudMixer::FreeAll() {
  FreeVoiceMemory(m_pVoiceMem);
  delete[] m_pRange;
  m_pRange = nullptr;
  // The outputs were built by placement new in raw memory, so their destructors have to be called
  // by hand before that memory goes.
  for (int i = 0; i < m_nOutputs; ++i) m_pOutputs[i].~COutput();
  m_memOutputs.Free();
  m_pOutputs = nullptr;
  m_nOutputs = 0;
}

HRESULT CAudMixer::Realloc(int nChannels, int nVoices, int nOutputs, LONG lVoiceBytes) {
  CCritSecLock lock(&m_cs);
  // The old buffers go before the arguments are checked, so a rejected call also leaves the mixer
  // without outputs. Pointers taken from GetVoiceBufPtr, GetWaveMix or GetRoutine end here.
  FreeAll();
  if (nVoices < 0 || nOutputs < 0 || lVoiceBytes < 0) return AudFail(E_INVALIDARG);
  if (nVoices > WaveMix::kMaxVoices) nVoices = WaveMix::kMaxVoices;
  const LONGLONG nMaxTracks = AudGetMaxTracks();
  // At most two voices per permitted track: a limit of 8 tracks gives 16 voices, a negative one
  // gives none. 2147483647 means no limit.
  if (nMaxTracks != 2147483647 && nVoices > 2 * nMaxTracks) nVoices = (int)(nMaxTracks < 0 ? 0 : 2 * nMaxTracks);
  m_nChannels = nChannels == 1 ? 1 : 2;
  m_nVoices = nVoices;
  m_lVoiceBytes = 0;

  if (nOutputs > 0) {
    if (!m_memOutputs.Alloc((SIZE_T)nOutputs * sizeof(COutput))) return AudFail(E_OUTOFMEMORY);
    m_pOutputs = static_cast<COutput*>(m_memOutputs.GetData());
    for (int i = 0; i < nOutputs; ++i) new (&m_pOutputs[i]) COutput();
    m_nOutputs = nOutputs;
  }
  // With lVoiceBytes = 0 the outputs exist but have no buffers until SetVoiceMemory supplies them.
  if (lVoiceBytes != 0 && nVoices > 0 && nOutputs > 0) {
    if ((LONGLONG)nOutputs * nVoices > 0x7FFFFFFF) {
      FreeAll();
      return AudFail(E_OUTOFMEMORY);
    }
    LONG lRounded = 0;
    m_pVoiceMem = AllocVoiceMemory(nOutputs * nVoices, lVoiceBytes, &lRounded);
    if (!m_pVoiceMem) {
      FreeAll();
      return AudFail(E_OUTOFMEMORY);
    }
    m_lVoiceBytes = lRounded;
    // All outputs share one block, one after the other: with 4 voices of 4096 bytes, output 1
    // starts at byte 16384.
    for (int i = 0; i < nOutputs; ++i)
      m_pOutputs[i].pMem = static_cast<char*>(*m_pVoiceMem) + (SIZE_T)i * nVoices * lRounded;
  }
  // The ranges are per voice and not per output, so they describe the output flattened last.
  m_pRange = new (std::nothrow)::Range[nVoices > 0 ? nVoices : 1]();
  if (!m_pRange) {
    FreeAll();
    return AudFail(E_OUTOFMEMORY);
  }
  // Reset takes m_cs again; a critical section lets the thread that owns it enter repeatedly.
  Reset();
  return S_OK;
}

CLockedMemBuf* CAudMixer::AllocVoiceMemory(int nCount, LONG lBytes, LONG* plRounded) {
  if (nCount <= 0 || lBytes <= 0) return nullptr;
  const LONGLONG nPage = CVirtualPages::CalcPageSize();
  // Each voice takes whole pages: 5000 bytes become 8192 with pages of 4096. The sum is done in 64
  // bits, so a size near the LONG limit is refused below and does not wrap.
  const LONGLONG nRounded = (lBytes + nPage - 1) / nPage * nPage;
  if (nRounded > 0x7FFFFFFF) return nullptr;
  auto* pMem = new (std::nothrow) CLockedMemBuf;
  if (!pMem) return nullptr;
  if (!pMem->Alloc((SIZE_T)nCount * (SIZE_T)nRounded, MEM_COMMIT, PAGE_READWRITE)) {
    delete pMem;
    return nullptr;
  }
  if (plRounded) *plRounded = (LONG)nRounded;
  return pMem;
}

BOOL CAudMixer::FreeVoiceMemory(CLockedMemBuf*& pMem) {
  delete pMem;
  pMem = nullptr;
  return TRUE;
}

// Gives one output a buffer from the caller, which must hold m_nVoices times lBytes, as Reset
// clears that much. The voice size is common to all outputs, so buffers given to several of them
// need the same lBytes.
HRESULT CAudMixer::SetVoiceMemory(int nOutput, char* pMem, LONG lBytes) {
  CCritSecLock lock(&m_cs);
  COutput* pOut = Output(nOutput);
  if (!pOut || lBytes < 0) return AudFail(E_INVALIDARG);
  if (m_pVoiceMem) {
    FreeVoiceMemory(m_pVoiceMem);
    // Every output pointed into the block just freed, so all of them lose their pointer, not just
    // nOutput.
    for (int i = 0; i < m_nOutputs; ++i) m_pOutputs[i].pMem = nullptr;
  }
  pOut->pMem = pMem;
  m_lVoiceBytes = lBytes;
  for (int i = 0; i < m_nOutputs; ++i) m_pOutputs[i].block.lVoiceBytes = lBytes;
  return S_OK;
}

// Sets aside the next nCount voices for sub-mixes at full velocity under the number nNumber. They
// come before the track voices, as Flatten starts at m_nSubMixVoices. The end is capped: 4 more
// after 2 with 5 voices in all stops at 5. Reset drops the reservation.
BOOL CAudMixer::ReserveMoreSubMixVoices(int nNumber, int nCount) {
  CCritSecLock lock(&m_cs);
  const LONGLONG nWanted = (LONGLONG)m_nSubMixVoices + (nCount > 0 ? nCount : 0);
  const int nEnd = nWanted > m_nVoices ? m_nVoices : (int)nWanted;
  const DWORD dwEntry = (DWORD)32767 << 16 | (DWORD)(nNumber & 0xFFFF);
  for (int o = 0; o < m_nOutputs; ++o) {
    for (int i = m_nSubMixVoices; i < nEnd; ++i) m_pOutputs[o].block.adwVoice[i] = dwEntry;
    m_pOutputs[o].block.bChanged = 1;
  }
  m_nSubMixVoices = nEnd;
  return TRUE;
}

void CAudMixer::Reset() {
  CCritSecLock lock(&m_cs);
  m_nSubMixVoices = 0;
  const LONG bClip = theAudCfg.GetClipMix() ? 1 : 0;
  for (int o = 0; o < m_nOutputs; ++o) {
    COutput& out = m_pOutputs[o];
    // This also wipes the block's pointers and sizes, so it has to come before the assignments
    // below.
    std::memset(&out.block, 0, sizeof out.block);
    std::memset(out.adwSlot, 0, sizeof out.adwSlot);
    // No real count equals -1, so the next SetVoiceTrkVel or Flatten marks the block as changed.
    out.nLastVoices = -1;
    out.block.lVoiceBytes = m_lVoiceBytes;
    out.block.bClip = bClip;
    out.block.pRoutine = &out.routine;
    out.block.pSlots = out.adwSlot;
    out.block.pTail = out.routine.GetTail();
    out.routine.Build(out.adwSlot, 0, m_nChannels);
    if (out.pMem && m_lVoiceBytes > 0) std::memset(out.pMem, 0, (SIZE_T)m_nVoices * (SIZE_T)m_lVoiceBytes);
  }
  if (m_pRange) std::memset(static_cast<void*>(m_pRange), 0, sizeof(::Range) * (m_nVoices > 0 ? m_nVoices : 1));
}

CAudMixer::COutput* CAudMixer::Output(int nOutput) const {
  return nOutput >= 0 && nOutput < m_nOutputs ? &m_pOutputs[nOutput] : nullptr;
}

// Realtime only: takes the voice entries from the caller, for buffers filled by other means than
// Flatten. The length becomes the whole buffer in 16-bit samples, and the block is marked as
// changed only if an entry or the count differs.
HRESULT CAudMixer::SetVoiceTrkVel(int nOutput, const DWORD* pEntries, int nCount) {
  if (!IsRealtime()) return AudFail(E_UNEXPECTED);
  CCritSecLock lock(&m_cs);
  COutput* pOut = Output(nOutput);
  if (!pOut || nCount < 0 || nCount > m_nVoices || (nCount > 0 && !pEntries)) return AudFail(E_INVALIDARG);
  WaveMix& b = pOut->block;
  BOOL bChanged = nCount != pOut->nLastVoices;
  for (int i = 0; i < nCount; ++i) {
    if (b.adwVoice[i] != pEntries[i]) {
      b.adwVoice[i] = pEntries[i];
      bChanged = TRUE;
    }
  }
  pOut->nLastVoices = nCount;
  b.lSamples = m_lVoiceBytes / 2;
  b.nVoices = nCount;
  b.pLastVoice = nCount > 0 && pOut->pMem ? pOut->pMem + (SIZE_T)(nCount - 1) * m_lVoiceBytes : nullptr;
  if (bChanged) b.bChanged = 1;
  return S_OK;
}

// Works out each voice's slot from its entry and the current volume and pan of its track, so
// changes are heard without another Flatten. m_pVolPan must cover every track number found in a
// voice that is not silent.
void CAudMixer::ApplyVolPan(COutput& out) {
  WaveMix& b = out.block;
  BOOL bChanged = FALSE;
  for (int j = 0; j < b.nVoices; ++j) {
    const DWORD e = b.adwVoice[j];
    DWORD dwSlot = 0;
    if (e != WaveMix::kSilentVoice) {
      LONGLONG nVel = e >> 16;
      const int nTrack = (int)(e & 0xFFFF);
      BOOL bSilenced = FALSE;
      const BOOL bTrack = CAudTransport::GetPlayTrackState(nTrack, &bSilenced);
      if (bTrack && bSilenced) nVel = 0;
      const VolPan& vp = m_pVolPan[nTrack];
      // Both divisions round down: velocity 32767 at volume 64 gives r = 16512 and then g = 63.
      LONGLONG r = nVel * Clamp(vp.nVolume, 0, 127) / 127;
      if (r > 32767) r = 32767;
      int g = (int)(r * 127 / 32767);
      int nPan = m_nChannels == 2 ? Clamp(vp.wPan, 0, 127) : 64;
      if (m_nChannels == 2 && !bTrack) {
        // A sub-mix comes as a pair of voices, left then right, and its pan
        // is a balance: the far side is turned down, the near side kept.
        const int nBalance = nPan;
        // The parity of j picks the side, so a pair must start on an even voice. A balance of 96
        // turns a left gain of 100 into 100 * 32 / 64 = 50 and leaves the right one alone.
        if (j % 2 == 0) {
          nPan = 0;
          if (nBalance > 64) g = g * (128 - nBalance) / 64;
        } else {
          nPan = 127;
          if (nBalance < 64) g = g * nBalance / 64;
        }
      }
      dwSlot = (DWORD)g << 16 | (DWORD)nPan;
    }
    if (out.adwSlot[j] != dwSlot) {
      out.adwSlot[j] = dwSlot;
      bChanged = TRUE;
    }
  }
  if (bChanged) b.bChanged = 1;
}

// Mixes the window of lCount samples from lFirst on into 16-bit output. With no voices or no
// memory the output is zeroed and S_FALSE returned.
HRESULT CAudMixer::Mix(DWORD* pOut, int nOutput, LONG lFirst, LONG lCount) {
  CCritSecLock lock(&m_cs);
  COutput* pOutput = Output(nOutput);
  if (!pOutput || lFirst < 0 || lCount < 0 || ((LONGLONG)lFirst + lCount) * 2 > m_lVoiceBytes)
    return AudFail(E_INVALIDARG);
  WaveMix& b = pOutput->block;
  if (b.nVoices > m_nVoices) return AudFail(E_INVALIDARG);   // a block written by hand
  if (b.nVoices <= 0 || !pOutput->pMem) {
    std::memset(pOut, 0, (SIZE_T)lCount * 2 * m_nChannels);
    return S_FALSE;
  }
  // The slots have to be current before the routine runs, since they carry the gains and pans.
  if (IsRealtime()) ApplyVolPan(*pOutput);
  if (lCount == 0) return S_OK;
  // The window is only lent to the block: without restoring these two, GetVoiceBufLen and the next
  // mix of the whole buffer would see the window's length.
  const LONG lSavedSamples = b.lSamples;
  const char* pSavedLast = b.pLastVoice;
  b.lSamples = lCount;
  // Address of the window's last sample in the last voice: 3 voices of 4096 bytes, lFirst = 100
  // and lCount = 50 give 2 * 4096 + 2 * 149 = 8490. A count of 0 has returned by now, as it would
  // point one sample too low.
  b.pLastVoice = pOutput->pMem + (SIZE_T)(b.nVoices - 1) * m_lVoiceBytes + 2 * ((SIZE_T)lFirst + lCount - 1);
  b.pDest = pOut;
  pOutput->routine.Run(b, m_nChannels);
  b.lSamples = lSavedSamples;
  b.pLastVoice = pSavedLast;
  return S_OK;
}

HRESULT CAudMixer::Mix(DWORD* pOut, int nOutput) {
  // Held across the inner call, which enters it again, so that the length read here is still the
  // block's when the mix runs.
  CCritSecLock lock(&m_cs);
  COutput* pOutput = Output(nOutput);
  if (!pOutput) return AudFail(E_INVALIDARG);
  return Mix(pOut, nOutput, 0, pOutput->block.lSamples);
}

// Float mix of 32-bit voices, as Flatten leaves them with bWide. It multiplies the velocity in the
// entry by the gain in the slot itself and uses the slots as they stand, without ApplyVolPan.
HRESULT CAudMixer::Mix(float* pOut, int nOutput) {
  COutput* pOutput = Output(nOutput);
  if (!pOutput) return AudFail(E_INVALIDARG);
  const WaveMix& b = pOutput->block;
  const LONG n = b.lSamples;
  if (n < 0 || (LONGLONG)n * 4 > m_lVoiceBytes || b.nVoices > m_nVoices) return AudFail(E_INVALIDARG);
  std::memset(pOut, 0, (SIZE_T)n * m_nChannels * sizeof(float));
  if (!pOutput->pMem) return S_OK;
  for (int v = b.nVoices - 1; v >= 0; --v) {
    const int nVel = (int)(b.adwVoice[v] >> 16);
    const int g = Clamp((int)(pOutput->adwSlot[v] >> 16), 0, 127);
    const int nPan = Clamp((int)(pOutput->adwSlot[v] & 0xFFFF), 0, 127);
    int r = nVel * g / 127;
    if (r > 32767) r = 32767;
    const float fGain = AudMidiVelToGain(r);
    const LONG* w = reinterpret_cast<const LONG*>(pOutput->pMem + (SIZE_T)v * m_lVoiceBytes);
    if (m_nChannels == 1) {
      // The upper 24 bits scaled to [-1, 1): 0x40000000 >> 8 is 4194304, and times 2^-23 that is
      // 0.5.
      for (LONG k = 0; k < n; ++k) pOut[k] += (float)(w[k] >> 8) * 0x1p-23f * fGain;
    } else {
      float fLeft, fRight;
      // The factor is about 1/127 and maps pan 0..127 to 0..1.
      AudPanToStereoVolume((float)nPan * 0.007874016f, &fLeft, &fRight);
      fLeft *= fGain;
      fRight *= fGain;
      for (LONG k = 0; k < n; ++k) {
        const float x = (float)(w[k] >> 8) * 0x1p-23f;
        pOut[2 * k] += x * fLeft;
        pOut[2 * k + 1] += x * fRight;
      }
    }
  }
  return S_OK;
}

int CAudMixer::GetNumVoices(int nOutput) const {
  COutput* p = Output(nOutput);
  return p ? p->block.nVoices : 0;
}

LONG CAudMixer::GetVoiceBufLen(int nOutput) const {
  COutput* p = Output(nOutput);
  return p ? p->block.lSamples : 0;
}

char* CAudMixer::GetVoiceBufPtr(int nOutput, int nVoice) const {
  COutput* p = Output(nOutput);
  // The bound is the voices allocated, not those in use, so buffers of free voices can be had too.
  if (!p || !p->pMem || nVoice < 0 || nVoice >= m_nVoices) return nullptr;
  return p->pMem + (SIZE_T)nVoice * m_lVoiceBytes;
}

::Range CAudMixer::GetVoiceBufRange(int nVoice) const {
  if (!m_pRange || nVoice < 0 || nVoice >= m_nVoices) return ::Range{0, 0};
  return m_pRange[nVoice];
}

int CAudMixer::GetVoiceTrackNum(int nOutput, int nVoice) const {
  COutput* p = Output(nOutput);
  if (!p || nVoice < 0 || nVoice >= WaveMix::kMaxVoices) return -1;
  return (int)(p->block.adwVoice[nVoice] & 0xFFFF);
}

WaveMix* CAudMixer::GetWaveMix(int nOutput) const {
  COutput* p = Output(nOutput);
  return p ? &p->block : nullptr;
}

CAudMixRoutine* CAudMixer::GetRoutine(int nOutput) const {
  COutput* p = Output(nOutput);
  return p ? &p->routine : nullptr;
}

void CAudMixer::ReadVoice(const CAudEvent* pEvent, LONG lFrom, LONG lTo, char* pDst, int bWide) {
  // Counted up front, so that a read failing midway still has its whole range cleared at the end.
  const size_t nBytes = (size_t)(lTo - lFrom) * (bWide ? 4 : 2);
  BOOL bOk;
  WAVEFORMATEX wf{};
  if (bWide) {
    bOk = pEvent->GetWaveDataLong(lFrom, lTo, reinterpret_cast<LONG*>(pDst));
  } else if (!pEvent->GetImp()->GetWaveFormat(&wf, sizeof wf) || wf.wFormatTag == 0 || wf.wBitsPerSample == 16) {
    bOk = pEvent->GetWaveData(lFrom, lTo, pDst);
  } else {
    // Deeper samples: their upper 16 bits, a piece at a time through the stack.
    LONG alWide[512];
    auto* pOut = reinterpret_cast<SHORT*>(pDst);
    bOk = TRUE;
    for (LONG at = lFrom; bOk && at < lTo;) {
      const LONG n = lTo - at < 512 ? lTo - at : 512;
      bOk = pEvent->GetWaveDataLong(at, at + n, alWide);
      for (LONG k = 0; bOk && k < n; ++k) *pOut++ = (SHORT)(alWide[k] >> 16);
      at += n;
    }
  }
  // A clip that cannot be read sounds as silence: a mix never stops for it.
  if (!bOk) std::memset(pDst, 0, nBytes);
}

// Lays the ranges end to end, repeats included, in the voice buffers of one output. A track takes
// at least one voice per range in which it sounds, and more where clips overlap or differ in
// volume. When the voices run out, the rest is left out without an error.
HRESULT CAudMixer::Flatten(int nOutput, const CDict<int, CAudTrack*>* pTracks, const CSet<int>* pNumbers,
                           const Range* pRanges, int nRanges, int bWide) {
  COutput* pOut = Output(nOutput);
  if (!pOut || !pTracks || nRanges < 0 || (nRanges > 0 && !pRanges)) return AudFail(E_INVALIDARG);
  const LONGLONG bps = bWide ? 4 : 2;
  LONGLONG nTotal = 0;
  for (int r = 0; r < nRanges; ++r) {
    if (pRanges[r].lEnd < pRanges[r].lFirst || pRanges[r].lRepeat < 0) return AudFail(E_INVALIDARG);
    // 1000 samples repeated 3 times count as 3000, or 6000 bytes at 16 bits. A total of 0 is
    // refused below.
    nTotal += (LONGLONG)(pRanges[r].lEnd - pRanges[r].lFirst) * pRanges[r].lRepeat;
  }
  const LONGLONG nBytes = nTotal * bps;
  if (nBytes < 1 || nBytes > m_lVoiceBytes || !pOut->pMem) return AudFail(E_INVALIDARG);

  const BOOL bRealtime = IsRealtime();
  const LONGLONG nMaxTracks = AudGetMaxTracks();
  const CDict<int, IFxInsert*>* pPlayInserts = CAudTransport::GetFxInserts();
  WaveMix& blk = pOut->block;
  BOOL bSlotChanged = FALSE;
  int i = m_nSubMixVoices;
  LONGLONG nFlattened = 0;
  const int nTracks = pNumbers ? pNumbers->GetCount() : pTracks->GetCount();
  for (int t = 0; t < nTracks && i < m_nVoices; ++t) {
    CAudTrack* pTrack = nullptr;
    if (pNumbers) {
      if (!pTracks->Lookup(pNumbers->GetAt(t), &pTrack)) continue;
    } else {
      pTrack = pTracks->GetValueAt(t);
    }
    if (bRealtime) Sleep(1);   // lets the streaming threads run
    // Tracks skipped by the tests below do not use up the limit, as nFlattened grows only at the
    // end of a track's turn.
    if (nFlattened >= nMaxTracks) continue;
    if (!pTrack || pTrack->GetOutputChannel() < 0 || pTrack->IsArchive()) continue;
    const BOOL bMuted = pTrack->IsMuteOrNotSolo();
    // Muted tracks may still be read in realtime, where ApplyVolPan zeroes the velocity of
    // silenced ones; offline they are skipped further down unless a volume is forced.
    if (bMuted && !m_bReadMutedTracks) continue;
    int e = m_nForcedVol, p = m_nForcedPan;
    if (!bRealtime && m_nForcedVol < 0) {
      e = pTrack->GetVolume();
      p = pTrack->GetPan();
      if (bMuted || e == 0) continue;
      if (e == -1) e = 103;
    }
    if (p < 0) p = 64;   // also with a forced volume but no forced pan
    const int nTrackNum = pTrack->GetTrackNumber();
    // In realtime a track with a play insert gets a voice even in a range without clips, filled
    // with silence and with a range that runs to the buffer's end.
    const bool bKeepAlive = bRealtime && pPlayInserts && pPlayInserts->Lookup(nTrackNum);
    CAudTrackImp* pImp = pTrack->GetImp();
    const bool bPoly = m_bPoly && pTrack->IsPolyphonic();
    // One unit is 256 on the 0..32767 scale: 10 raises a clip volume of 20000 to 22560.
    const LONGLONG nVelPlus = 256LL * pTrack->GetVelPlus();
    LONGLONG lPass = 0;   // bytes of the ranges before this one
    for (int r = 0; r < nRanges; ++r) {
      const LONG lFirst = pRanges[r].lFirst - pTrack->GetOffset(), lEnd = pRanges[r].lEnd - pTrack->GetOffset();
      const LONGLONG F = pRanges[r].lRepeat, lSpan = bps * (lEnd - lFirst);
      if (i < m_nVoices) {
        // Either call fills the play nodes for this range, so it must come before GetPlayNodes.
        if (bPoly)
          pImp->PreparePoly(lFirst, lEnd);
        else
          pImp->PrepareMono(lFirst, lEnd);
        const CAudTrackImp::CPlayNodes& nodes = pImp->GetPlayNodes();
        if (nodes.GetCount() == 0 && bKeepAlive) {
          char* pVoice = pOut->pMem + (size_t)i * m_lVoiceBytes;
          std::memset(pVoice, 0, (size_t)nBytes);
          const int nLast = pImp->IndexForSampleGE(lEnd) - 1;
          LONGLONG q = nVelPlus + (nLast >= 0 ? pImp->GetAt(nLast).m_pEvent->GetVolume() : 0);
          q = q < 0 ? 0 : (q > 32767 ? 32767 : q);
          blk.adwVoice[i] = (DWORD)q << 16 | (DWORD)(nTrackNum & 0xFFFF);
          m_pRange[i] = ::Range{(LONG)lPass, (LONG)nBytes};
          ++i;
        }
        // True while voice i has been started and the next node is to carry on in it.
        bool bOpen = false;
        for (int k = 0; k < nodes.GetCount() && i < m_nVoices; ++k) {
          const AudFlatNode& node = nodes[k];
          const CAudEventInTrack& ev = pImp->GetAt(node.nEvent);
          const LONG lStart = ev.GetStartSample();
          LONGLONG q = nVelPlus + ev.m_pEvent->GetVolume();
          q = q <= 0 ? 0 : (q >= 32767 ? 32767 : q);
          // Byte offset and length of the node in the voice: at 16 bits with lPass = 0 and lFirst
          // = 1000, a node 1200..1500 has O = 400 and P = 600.
          const LONGLONG O = lPass + bps * (node.lFrom - lFirst), P = bps * (node.lTo - node.lFrom);
          DWORD dwEntry;
          if (bRealtime) {
            dwEntry = (DWORD)q << 16 | (DWORD)(nTrackNum & 0xFFFF);
          } else {
            const LONGLONG v = q * 127 / 32767;
            dwEntry = (DWORD)v << 16 | (DWORD)(nTrackNum & 0xFFFF);
            LONGLONG g = q * e / 127;
            // At 16 bits the slot holds velocity and volume combined: q = 16384 and e = 103 give v
            // = 63, g = 13287 and R = 51. Wide voices keep the plain volume, because the float Mix
            // multiplies by the entry's velocity later.
            const LONGLONG R = bWide ? e : (g > 32767 ? 32767 : g) * 127 / 32767;
            // An open voice is never dropped here: its next clip has the same volume and so the
            // same R.
            if (R == 0) continue;   // silent: the voice stays free
            const DWORD dwSlot = (DWORD)R << 16 | (DWORD)(m_nChannels == 1 ? 64 : p);
            if (pOut->adwSlot[i] != dwSlot) {
              pOut->adwSlot[i] = dwSlot;
              bSlotChanged = TRUE;
            }
          }
          char* pVoice = pOut->pMem + (size_t)i * m_lVoiceBytes;
          if (!bOpen) {
            blk.adwVoice[i] = dwEntry;
            m_pRange[i].lStart = bKeepAlive ? (LONG)lPass : (LONG)O;
            std::memset(pVoice, 0, (size_t)O);
            bOpen = true;
          }
          ReadVoice(ev.m_pEvent, node.lFrom - lStart, node.lTo - lStart, pVoice + O, bWide);
          LONGLONG N = O + P;
          // The clip is read once and its repeats are copied. With O = 400, P = 600, lSpan = 2000
          // and F = 3, the copies go to 2400 and 4400, the gaps are zeroed and N ends at 5000.
          for (LONGLONG c = 1; c < F; ++c) {
            std::memset(pVoice + N, 0, (size_t)(O + c * lSpan - N));
            std::memcpy(pVoice + O + c * lSpan, pVoice + O, (size_t)P);
            N = O + c * lSpan + P;
          }
          if (k + 1 < nodes.GetCount()) {
            const AudFlatNode& next = nodes[k + 1];
            const LONGLONG O2 = lPass + bps * (next.lFrom - lFirst);
            // N is the end of the last repeat, so in a repeated range a following clip starts
            // before it and needs its own voice: O2 = 1000 is below 5000. Differing volumes also
            // part them, since a voice has just one entry.
            if (pImp->GetAt(next.nEvent).m_pEvent->GetVolume() == ev.m_pEvent->GetVolume() && O2 >= N) {
              std::memset(pVoice + N, 0, (size_t)(O2 - N));   // back to back: one voice
              continue;
            }
          }
          m_pRange[i].lEnd = bKeepAlive ? (LONG)nBytes : (LONG)N;
          // Clears up to the end of all ranges, so nothing from an earlier Flatten is left to be
          // mixed.
          std::memset(pVoice + N, 0, (size_t)(nBytes - N));
          bOpen = false;
          ++i;
        }
      }
      // Moves past all repeats: a span of 2000 bytes played 3 times puts the next range at 6000.
      lPass += lSpan * F;
    }
    ++nFlattened;
  }

  // Length and voice count change together under the lock, so the 16-bit Mix, which holds it too,
  // never pairs a new count with an old length.
  CCritSecLock lock(&m_cs);
  blk.lSamples = (LONG)nTotal;
  if (bSlotChanged || i != pOut->nLastVoices) blk.bChanged = 1;
  pOut->nLastVoices = i;
  blk.nVoices = i;
  blk.pLastVoice = i > 0 ? pOut->pMem + (size_t)(i - 1) * m_lVoiceBytes : nullptr;
  return S_OK;
}
