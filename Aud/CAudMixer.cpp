/*
 * Mixes the voice buffers of each output into one block of samples. Realloc sizes the outputs,
 * their voice memory and the per-voice ranges, then Reset puts the mix blocks into their starting
 * state. In real time, voice entries come in through SetVoiceTrkVel, samples go into the buffers
 * GetVoiceBufPtr points at, and Mix turns entries into gain and pan slots before it runs the
 * output's routine. An entry packs velocity in its high 16 bits and a track number in the low 16;
 * a slot packs gain and pan the same way, each 0 to 127.
 */
#include "CAudMixer.h"

#include <cstring>
#include <new>

#include "AudError.h"
#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CAudConfig.h"
#include "CAudTransport.h"
#include "CVirtualPages.h"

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
  // Must come before Realloc, which takes this lock. Realloc calls Reset, which takes it again; a
  // critical section lets its owner re-enter.
  InitializeCriticalSection(&m_cs);
  Realloc(nChannels, nVoices, nOutputs, lVoiceBytes);
}

CAudMixer::~CAudMixer() {
  FreeAll();
  DeleteCriticalSection(&m_cs);
}

// The outputs were built by placement new in raw memory, so their destructors are run by hand
// before that memory is freed. Zeroing m_nOutputs keeps a later call from destroying them twice
// and makes Output() answer null.
void CAudMixer::FreeAll() {
  FreeVoiceMemory(m_pVoiceMem);
  delete[] m_pRange;
  m_pRange = nullptr;
  for (int i = 0; i < m_nOutputs; ++i) m_pOutputs[i].~COutput();
  m_memOutputs.Free();
  m_pOutputs = nullptr;
  m_nOutputs = 0;
}

HRESULT CAudMixer::Realloc(int nChannels, int nVoices, int nOutputs, LONG lVoiceBytes) {
  CCritSecLock lock(&m_cs);
  // The old memory goes before the arguments are checked, so a call that fails leaves a mixer with
  // no outputs.
  FreeAll();
  if (nVoices < 0 || nOutputs < 0 || lVoiceBytes < 0) return AudFail(E_INVALIDARG);
  if (nVoices > WaveMix::kMaxVoices) nVoices = WaveMix::kMaxVoices;
  const LONGLONG nMaxTracks = AudGetMaxTracks();
  // A limit of 2147483647 is not applied. Otherwise the voices are held to twice the track limit:
  // a limit of 8 leaves at most 16 voices, and a negative one leaves none.
  if (nMaxTracks != 2147483647 && nVoices > 2 * nMaxTracks) nVoices = (int)(nMaxTracks < 0 ? 0 : 2 * nMaxTracks);
  m_nChannels = nChannels == 1 ? 1 : 2;
  m_nVoices = nVoices;
  m_lVoiceBytes = 0;

  if (nOutputs > 0) {
    if (!m_memOutputs.Alloc((SIZE_T)nOutputs * sizeof(COutput))) return AudFail(E_OUTOFMEMORY);
    m_pOutputs = static_cast<COutput*>(m_memOutputs.GetData());
    for (int i = 0; i < nOutputs; ++i) new (&m_pOutputs[i]) COutput();
    // Set only once the outputs are built, since FreeAll destroys as many as this says.
    m_nOutputs = nOutputs;
  }
  if (lVoiceBytes != 0 && nVoices > 0 && nOutputs > 0) {
    // Checked in 64 bits because AllocVoiceMemory takes its count as an int.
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
    // Each output owns nVoices buffers in a row. With 4 voices of 4096 bytes, output 1 starts
    // 16384 bytes into the block.
    for (int i = 0; i < nOutputs; ++i)
      m_pOutputs[i].pMem = static_cast<char*>(*m_pVoiceMem) + (SIZE_T)i * nVoices * lRounded;
  }
  // At least one element is made even for zero voices; Reset clears the same number.
  m_pRange = new (std::nothrow)::Range[nVoices > 0 ? nVoices : 1]();
  if (!m_pRange) {
    FreeAll();
    return AudFail(E_OUTOFMEMORY);
  }
  Reset();
  return S_OK;
}

CLockedMemBuf* CAudMixer::AllocVoiceMemory(int nCount, LONG lBytes, LONG* plRounded) {
  if (nCount <= 0 || lBytes <= 0) return nullptr;
  const LONGLONG nPage = CVirtualPages::CalcPageSize();
  // Rounds up to whole pages: with 4096-byte pages, 5000 bytes become 8192. The caller must step
  // from voice to voice by the rounded size, which is why it is handed back.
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

// Points one output at memory the caller supplies. The mixer's own block is freed first, and the
// outputs' pointers are cleared because they pointed into it, so each output needs its own call
// before it can sound. The length is shared: the last one given holds for all outputs.
HRESULT CAudMixer::SetVoiceMemory(int nOutput, char* pMem, LONG lBytes) {
  CCritSecLock lock(&m_cs);
  COutput* pOut = Output(nOutput);
  if (!pOut || lBytes < 0) return AudFail(E_INVALIDARG);
  if (m_pVoiceMem) {
    FreeVoiceMemory(m_pVoiceMem);
    for (int i = 0; i < m_nOutputs; ++i) m_pOutputs[i].pMem = nullptr;
  }
  pOut->pMem = pMem;
  m_lVoiceBytes = lBytes;
  for (int i = 0; i < m_nOutputs; ++i) m_pOutputs[i].block.lVoiceBytes = lBytes;
  return S_OK;
}

// Gives the next voices of each output the track number nNumber at velocity 32767. The request is
// cut to the voices there are: with 6 of 8 reserved, asking for 4 adds 2, and the answer is still
// TRUE.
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
    std::memset(&out.block, 0, sizeof out.block);
    std::memset(out.adwSlot, 0, sizeof out.adwSlot);
    // No real count equals -1, so the next SetVoiceTrkVel always marks the block as changed.
    out.nLastVoices = -1;
    out.block.lVoiceBytes = m_lVoiceBytes;
    out.block.bClip = bClip;
    // The memset above wiped the block's pointers into its own output, so they are set again
    // before the routine is built for zero voices.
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

// Takes over the voice entries for the next block, in real-time mode only. bChanged is raised when
// an entry or the count differs from last time and is otherwise left as it stands, so an earlier
// change is not lost.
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
  // Counts 2-byte samples, so an 8192-byte voice buffer holds 4096.
  b.lSamples = m_lVoiceBytes / 2;
  b.nVoices = nCount;
  b.pLastVoice = nCount > 0 && pOut->pMem ? pOut->pMem + (SIZE_T)(nCount - 1) * m_lVoiceBytes : nullptr;
  if (bChanged) b.bChanged = 1;
  return S_OK;
}

// Works out a slot for each voice from its velocity, its track's volume and pan, and the mute
// state. Division truncates twice: velocity 32767 at volume 64 gives r = 16512 and then gain 63.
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
      // A number that is no track of the playing document is taken for a sub-mix: it is never
      // silenced here, and in stereo its pan acts as a balance.
      const BOOL bTrack = CAudTransport::GetPlayTrackState(nTrack, &bSilenced);
      if (bTrack && bSilenced) nVel = 0;
      const VolPan& vp = m_pVolPan[nTrack];
      LONGLONG r = nVel * Clamp(vp.nVolume, 0, 127) / 127;
      if (r > 32767) r = 32767;
      int g = (int)(r * 127 / 32767);
      int nPan = m_nChannels == 2 ? Clamp(vp.wPan, 0, 127) : 64;
      if (m_nChannels == 2 && !bTrack) {
        // A sub-mix comes as a pair of voices, left then right, and its pan
        // is a balance: the far side is turned down, the near side kept.
        const int nBalance = nPan;
        // Side follows from the voice's index, so a pair must start on an even one. A balance of
        // 96 scales the left voice by 32/64 and keeps the right; a balance of 32 does the reverse.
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

// Mixes lCount 16-bit samples per channel, starting at sample lFirst of the voice buffers. With no
// voices or no memory it writes silence and returns S_FALSE.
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
  if (IsRealtime()) ApplyVolPan(*pOutput);
  // Leaves before the pointer below is formed, which needs at least one sample. Slots have been
  // brought up to date by then.
  if (lCount == 0) return S_OK;
  // The block is narrowed to the requested window for the run and put back afterwards, so
  // GetVoiceBufLen and the shorter Mix still see the full length.
  const LONG lSavedSamples = b.lSamples;
  const char* pSavedLast = b.pLastVoice;
  b.lSamples = lCount;
  // Addresses the window's last sample in the last voice: lFirst 100 and lCount 50 give sample
  // 149, 298 bytes into that buffer.
  b.pLastVoice = pOutput->pMem + (SIZE_T)(b.nVoices - 1) * m_lVoiceBytes + 2 * ((SIZE_T)lFirst + lCount - 1);
  b.pDest = pOut;
  pOutput->routine.Run(b, m_nChannels);
  b.lSamples = lSavedSamples;
  b.pLastVoice = pSavedLast;
  return S_OK;
}

// Holds the lock across the inner call, so the length it reads still fits when the mixing starts.
HRESULT CAudMixer::Mix(DWORD* pOut, int nOutput) {
  CCritSecLock lock(&m_cs);
  COutput* pOutput = Output(nOutput);
  if (!pOutput) return AudFail(E_INVALIDARG);
  return Mix(pOut, nOutput, 0, pOutput->block.lSamples);
}

// Mixes in floating point, reading the voice buffers as 32-bit samples, so lSamples may be at most
// a quarter of the voice bytes. It uses the slots as they stand and does not call ApplyVolPan.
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
      // The upper 24 bits are scaled to the range -1 to 1: 0x40000000 shifted by 8 is 4194304,
      // which becomes 0.5.
      for (LONG k = 0; k < n; ++k) pOut[k] += (float)(w[k] >> 8) * 0x1p-23f * fGain;
    } else {
      float fLeft, fRight;
      // The factor is 1/127, which maps pan 0 to 127 onto 0 to 1.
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

// Bounded by the voices allocated, not by the count in use.
char* CAudMixer::GetVoiceBufPtr(int nOutput, int nVoice) const {
  COutput* p = Output(nOutput);
  if (!p || !p->pMem || nVoice < 0 || nVoice >= m_nVoices) return nullptr;
  return p->pMem + (SIZE_T)nVoice * m_lVoiceBytes;
}

::Range CAudMixer::GetVoiceBufRange(int nVoice) const {
  if (!m_pRange || nVoice < 0 || nVoice >= m_nVoices) return ::Range{0, 0};
  return m_pRange[nVoice];
}

// After Reset an entry not yet set reads as track 0; -1 means a bad output or voice number.
int CAudMixer::GetVoiceTrackNum(int nOutput, int nVoice) const {
  COutput* p = Output(nOutput);
  if (!p || nVoice < 0 || nVoice >= WaveMix::kMaxVoices) return -1;
  return (int)(p->block.adwVoice[nVoice] & 0xFFFF);
}

// Points into the output itself, so it is no longer valid after Realloc. Callers can write the
// block through it, which is why both mixing paths check nVoices again.
WaveMix* CAudMixer::GetWaveMix(int nOutput) const {
  COutput* p = Output(nOutput);
  return p ? &p->block : nullptr;
}

CAudMixRoutine* CAudMixer::GetRoutine(int nOutput) const {
  COutput* p = Output(nOutput);
  return p ? &p->routine : nullptr;
}
