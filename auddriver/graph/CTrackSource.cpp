/*
 * Plays each track as blocks of mono audio on an output pin of its own, read ahead of need into a
 * ring of media samples per stream. PumpBlocks has every stream fill its next slot, by Fill16
 * through the shared voice mixer or by FillFloat from the clips; DeliverBlocks later sends the
 * oldest slot of each ring downstream. Cue primes rings and devices on a pause, and from then on
 * the worker thread tops the rings up while the filter runs. The play position moves when a block
 * is filled, not when it is delivered, so it runs ahead of what is heard.
 */
#include "CTrackSource.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "AudError.h"
#include "AudGainLaws.h"
#include "AudMediaTypes.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudMediaSample.h"
#include "CAudMemAllocator.h"
#include "CAudMixer.h"
#include "CAudTrack.h"
#include "CAutomationTrack.h"
#include "CFilterGraph.h"
#include "DriverGraphIds.h"
#include "IGraphDevices.h"
#include "CBufferMatcher.h"
#include "MixKernels.h"
#include "win32/Win32Sync.h"
#include "win32/Win32Time.h"

namespace sonadrive {

namespace {

constexpr DWORD kClipVolumeEnvelope = 0xFFFF0007;

// One voice mixer for every 16-bit stream of the process, and the one-entry
// dictionary through which a single track is handed to it. Only the play
// document's graph streams, so one filler uses them at a time.
struct CSharedMixer {
  // Made in DecideBufferSize and deleted with the last live stream, both under SharedLock.
  CAudMixer* pMixer = nullptr;
  // The buffer size pMixer was built for; a stream that settles on another size replaces the mixer
  // for all of them.
  LONG lBytes = 0;
  int nLive = 0;
  CDict<int, CAudTrack*> one;
};
CSharedMixer& Shared() {
  static CSharedMixer s;
  return s;
}
std::mutex& SharedLock() {
  static std::mutex m;
  return m;
}

// A stretch of song time within one block: [a, b).
struct Stretch {
  LONG a, b;
};

// The stretches of n frames from p, continuing at from where one reaches
// thru while looping; the position after them.
LONG CutStretches(LONG p, LONG n, bool bLoop, LONG from, LONG thru, Stretch* out, int max, int* pCount) {
  // With a loop of [20, 100), 50 frames from 90 give [90, 100) and [20, 60), a count of 2 and the
  // new position 60. A caller that sets bLoop must have from below thru: that is what makes every
  // pass use up at least one frame.
  int k = 0;
  if (bLoop && p >= thru) p = from;
  while (n > 0) {
    LONG e = p + n;
    if (bLoop && e > thru) e = thru;
    // Stretches beyond max are still counted and still move the position, so a caller that wants
    // only the end position can pass a tiny array.
    if (k < max) out[k] = Stretch{p, e};
    k++;
    n -= e - p;
    p = e;
    if (bLoop && p >= thru) p = from;
  }
  *pCount = k;
  return p;
}

// What the gather callback of one clip read needs.
struct GatherCtx {
  float* pBase;             // the destination of frame 0 of the read
  LONG lDone;               // frames of the read the envelope has passed
  CAutomationTrack* pEnv;   // the clip's volume envelope, or null
  double dScale;            // gain / 2^(bits - 1)
  int nBytes;               // bytes of one source sample
};
// The gather callback is handed only the GATHERINFO, so MixClip leaves its context here for the
// length of one read. Being per thread, it keeps reads on different threads apart.
thread_local GatherCtx* t_pGather = nullptr;

// Adds n source frames onto d rather than overwriting it, which lets overlapping clips sum. The
// plain kernels serve a constant gain; a first or second gain step other than zero selects the
// ramping ones. Any sample size but 2 bytes is read as 24-bit.
void AddRun(const GatherCtx& c, float* d, const BYTE* s, LONG n, double g, double d1, double d2) {
  MixKernelParams p;
  p.pDst = d;
  p.pSrc = s;
  p.nCount = n;
  p.dGainL = g;
  p.dIncL = d1;
  p.dInc2L = d2;
  const bool bRamp = d1 != 0.0 || d2 != 0.0;
  if (c.nBytes == 2)
    (bRamp ? AddInt16MonoRamp : AddInt16Mono)(&p);
  else
    (bRamp ? AddInt24MonoRamp : AddInt24Mono)(&p);
}

// Runs once for each piece of audio within a read and adds it to the float buffer under the clip's
// volume envelope. The envelope is kept at the same frame as the audio: if 100 frames have been
// passed and a piece starts at frame 150, it is first moved on by 50.
LONG GatherToFloat(GATHERINFO* info) {
  GatherCtx& c = *t_pGather;
  float* d = static_cast<float*>(info->pDest) + info->lFramesDone;
  const BYTE* s = info->pPiece;
  LONG n = info->lFramesPiece;
  CAutomationTrack* env = c.pEnv;
  // Silent regions deliver nothing: the envelope skips them.
  const LONG at = (LONG)(d - c.pBase);
  if (env && at != c.lDone) env->Seek(at - c.lDone, TRUE);
  c.lDone = at + n;
  if (env && !env->IsOverrideActive()) {
    while (n > 0) {
      // One run reaches to the envelope's next change, so a single set of gain steps holds for all
      // of it. A change that is not ahead, or lies beyond the piece, makes the run the rest of the
      // piece, which also keeps the loop moving.
      LONG seg = env->GetNextChangePosition() - env->GetPlaySample();
      if (seg <= 0 || seg > n) seg = n;
      double v, d1, d2;
      env->ComputeDeltas(env->GetPlaySample(), env->GetPlayIndex(), &v, &d1, &d2);
      // The steps are scaled together with the value: the ramp then yields the envelope times the
      // clip's gain, already brought to float range.
      v *= c.dScale;
      d1 *= c.dScale;
      d2 *= c.dScale;
      if (v != 0.0 || d1 != 0.0) AddRun(c, d, s, seg, v, d1, d2);
      env->Seek(seg, TRUE);
      d += seg;
      s += (size_t)seg * (size_t)c.nBytes;
      n -= seg;
    }
    // n has run down to zero by now, so the count comes from info.
    return info->lFramesPiece;
  }
  // Without an envelope, or with one that is overridden, a single gain holds for the whole piece.
  const double g = c.dScale * (env ? env->GetCurrentValue() : 1.0);
  if (g != 0.0) AddRun(c, d, s, n, g, 0.0, 0.0);
  return info->lFramesPiece;
}

IGraphDevices* Devices() { return GetGraphDevices(); }

}  // namespace

// ---- stream ---------------------------------------------------------------------

CTrackSrcStream::CTrackSrcStream(CTrackSource* pSource, CAudTrack* pTrack, int nIndex, HRESULT* phr)
    : CBaseOutputPin("TrackSrcStream", pSource, &m_csPin, phr, u"TrackSrc"),
      m_pTrack(pTrack),
      m_pSource(pSource),
      m_nIndex(nIndex) {
  // A starting format only, which SetMediaType replaces on connection; without a document the rate
  // falls back to 44100.
  CAudDocument* doc = pSource->GetOwnerGraph() ? pSource->GetOwnerGraph()->GetDocument() : nullptr;
  m_format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  m_format.nChannels = 1;
  m_format.nSamplesPerSec = (DWORD)(doc ? doc->GetSampleRate() : 44100);
  m_format.wBitsPerSample = 32;
  m_format.nBlockAlign = (WORD)CalcBlockAlign(&m_format);
  m_format.nAvgBytesPerSec = m_format.nBlockAlign * m_format.nSamplesPerSec;
  std::lock_guard<std::mutex> l(SharedLock());
  Shared().nLive++;
}

CTrackSrcStream::~CTrackSrcStream() {
  EmptyRing();
  std::lock_guard<std::mutex> l(SharedLock());
  // The count includes float streams too, so the mixer lives until the last stream of either kind
  // is gone.
  if (--Shared().nLive == 0) {
    delete Shared().pMixer;
    Shared().pMixer = nullptr;
    Shared().lBytes = 0;
  }
}

HRESULT CTrackSrcStream::CheckMediaType(const CMediaType* pmt) {
  return IsValidMediaType(pmt, m_bFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM, 1);
}

HRESULT CTrackSrcStream::SetMediaType(const CMediaType* pmt) {
  HRESULT hr = CBasePin::SetMediaType(pmt);
  if (FAILED(hr)) return AudFail(hr);
  if (!pmt->Format() || pmt->FormatLength() < sizeof(WAVEFORMATEX)) return AudFail(E_FAIL);
  std::memcpy(&m_format, pmt->Format(), sizeof(WAVEFORMATEX));
  // Only the fixed WAVEFORMATEX part was copied, so the size of any extra bytes must not be kept.
  m_format.cbSize = 0;
  return S_OK;
}

HRESULT CTrackSrcStream::GetMediaType(int nPosition, CMediaType* pmt) {
  CAutoLock lock(m_pSource->GetFilterLock());
  if (nPosition < 0) return E_INVALIDARG;
  if (nPosition > 0) return VFW_S_NO_MORE_ITEMS;
  CAudDocument* doc = m_pSource->GetOwnerGraph()->GetDocument();
  return AudFail(FillMediaType(pmt, doc, m_bFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM, 1,
                               (int)doc->GetSampleRate(), 0));
}

HRESULT CTrackSrcStream::InitAllocator(IMemAllocator** ppAllocator) {
  return AudFail(CreateAudMemAllocator(ppAllocator));
}

// Converts the device buffer's bytes to frames, the unit that device and track blocks have in
// common: 8192 bytes at 4 bytes a frame are 2048 frames, whatever the track's own sample size.
// Gives 0 without devices.
LONG CTrackSrcStream::BlockFrames() const {
  IGraphDevices* dev = Devices();
  if (!dev) return 0;
  const int align = dev->GetFormat().nBlockAlign ? dev->GetFormat().nBlockAlign : 4;
  return (dev->IsScrubbing() ? dev->GetScrubBytes() : dev->GetOutputBufferBytes()) / align;
}

HRESULT CTrackSrcStream::DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) {
  CAutoLock lock(m_pSource->GetFilterLock());
  IGraphDevices* dev = Devices();
  if (!dev) return AudFail(E_UNEXPECTED);
  const LONG F = BlockFrames();
  if (F <= 0) return AudFail(E_FAIL);
  // Play keeps a little over a second ahead: at 44100 Hz and 2048 frames a block, 21 + 1 = 22
  // slots. Scrubbing needs just two.
  const int nRing = dev->IsScrubbing() ? 2 : (int)(m_format.nSamplesPerSec / (DWORD)F) + 1;
  if (nRing != m_nRingSize) {
    EmptyRing();
    try {
      // Atomics can be neither copied nor moved, so the vector cannot be resized in place; a new
      // one is built and swapped in. The old ring was emptied first, as its slots hold references.
      std::vector<std::atomic<IMediaSample*>> ring((size_t)nRing);
      for (auto& s : ring) s = nullptr;
      m_ring.swap(ring);
    } catch (const std::bad_alloc&) {
      return AudFail(E_OUTOFMEMORY);
    }
    m_nRingSize = nRing;
    m_nWrite = m_nRead = 0;
  }
  pRequest->cBuffers = dev->GetGraphConfig().nExtraStreamBufs + nRing;
  // Larger than a plain block, which leaves room for one that the time master's correction
  // lengthens by a few frames.
  pRequest->cbBuffer = F * 8 + 4 * m_format.nBlockAlign;
  pRequest->cbAlign = 4096;
  pRequest->cbPrefix = 0;
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = pAllocator->SetProperties(pRequest, &actual);
  if (FAILED(hr)) return AudFail(hr);
  if (actual.cbBuffer < pRequest->cbBuffer) return AudFail(E_FAIL);

  LONG lSize = actual.cbBuffer;
  // Trims the mixer's size, not the pin's buffers, to whole units of F * 8 bytes: with F = 2048,
  // 16392 becomes 16384.
  if (lSize < 32768 && lSize > F * 8) lSize -= lSize % (F * 8);
  std::lock_guard<std::mutex> l(SharedLock());
  CSharedMixer& sh = Shared();
  if (lSize != sh.lBytes || !sh.pMixer) {
    delete sh.pMixer;
    sh.pMixer = new (std::nothrow) CAudMixer(1, 16, 1, lSize, 1);
    if (!sh.pMixer) {
      sh.lBytes = 0;
      return AudFail(E_OUTOFMEMORY);
    }
    sh.pMixer->SetForcedVol(127);
    sh.lBytes = lSize;
  }
  return S_OK;
}

// Takes a song position; the track's own data is addressed from the track's start, hence the
// offset. The 64-bit product keeps the time from overflowing: sample 88200 at 44100 Hz is
// 20,000,000 units, or two seconds. Blocks already in the ring are left as they are.
void CTrackSrcStream::SetPlayPosition(LONG lSample) {
  m_lPlayPos = lSample;
  m_pTrack->GetImp()->SetPlayPosition(lSample - m_pTrack->GetOffset());
  m_tNext = (LONGLONG)lSample * UNITS / (LONGLONG)m_format.nSamplesPerSec;
}

// The exchange takes each sample out as it clears the slot, so the ring's reference is released
// just once. The read and write indexes are not touched.
void CTrackSrcStream::EmptyRing() {
  for (auto& slot : m_ring)
    if (IMediaSample* s = slot.exchange(nullptr)) s->Release();
}

// Turns the block into at most three ranges for the mixer: the rest of the loop, the whole loop
// repeated, and its beginning. With a loop of [80, 100), 55 frames from 90 become [90, 100) once,
// [80, 100) twice and [80, 85) once. It reads the play position but leaves moving it to FillNext.
HRESULT CTrackSrcStream::Fill16(IMediaSample* pSample, LONG lFrames, LONG lFrom, LONG lThru) {
  const bool bLoop = lFrom >= 0 && lThru > lFrom;
  Stretch st[64];
  int n = 0;
  CutStretches(m_lPlayPos, lFrames, bLoop, lFrom, lThru, st, 64, &n);
  CAudMixer::Range r[3];
  int nRanges = 0;
  for (int i = 0; i < n; i++) {
    // A loop shorter than the block repeats its range.
    const Stretch s = i < 64 ? st[i] : Stretch{lFrom, lThru};
    if (nRanges && r[nRanges - 1].lFirst == s.a && r[nRanges - 1].lEnd == s.b) {
      r[nRanges - 1].lRepeat++;
      continue;
    }
    // Keeps a fourth range from being written past the end of r.
    if (nRanges == 3) return E_OUTOFMEMORY;
    r[nRanges++] = CAudMixer::Range{s.a, s.b, 1};
  }
  CSharedMixer& sh = Shared();
  if (!sh.pMixer) return E_UNEXPECTED;
  // Every stream uses the same key, so its track takes the place of the one mixed before.
  sh.one.SetAt(0, m_pTrack);
  HRESULT hr = sh.pMixer->Flatten(0, &sh.one, r, nRanges, FALSE);
  if (FAILED(hr)) return hr;
  // With no voice in the block the buffer is not written here; the sample is only marked for zero
  // filling.
  if (sh.pMixer->GetNumVoices(0) == 0) {
    DeferZeroFill(pSample);
    return S_OK;
  }
  BYTE* p = nullptr;
  hr = pSample->GetPointer(&p);
  if (FAILED(hr)) return hr;
  hr = sh.pMixer->Mix(reinterpret_cast<DWORD*>(p), 0, 0, lFrames);
  return FAILED(hr) ? hr : S_OK;
}

// Adds the clip's frames [lFrom, lTo), counted from the clip's start, onto pDst, which must
// already hold zeros or other clips' audio.
HRESULT CTrackSrcStream::MixClip(CAudEvent* pClip, LONG lFrom, LONG lTo, float* pDst, float fGain) {
  CAutomationTrack* env = pClip->GetAutomationTrack(kClipVolumeEnvelope);
  // An absolute seek to the start of the read; the callback then moves the envelope by relative
  // steps only.
  if (env) env->Seek(lFrom, FALSE);
  // The clip's samples are as deep as its own file, which need not be the
  // document's depth (a 16-bit clip in a 24-bit document).
  CAudDocument* doc = m_pSource->GetOwnerGraph()->GetDocument();
  int bits = doc && doc->GetBitDepth() > 0 ? doc->GetBitDepth() : 16;
  WAVEFORMATEX wf{};
  if (pClip->GetImp()->GetWaveFormat(&wf, sizeof wf) && (wf.wBitsPerSample == 16 || wf.wBitsPerSample == 24))
    bits = wf.wBitsPerSample;
  // The divisor brings full scale to 1.0: at 16 bits and a gain of 1 the factor is 1/32768, so a
  // sample of -32768 becomes -1.0. A 24-bit sample counts (24 + 7) / 8 = 3 bytes.
  GatherCtx c{pDst, 0, env, fGain / (double)(1L << (bits - 1)), (bits + 7) / 8};
  t_pGather = &c;
  const BOOL ok = pClip->GetImp()->GetWaveData(lFrom, lTo, pDst, AUDDATA_GATHER, GatherToFloat, 0);
  // The context is a local variable, so the pointer must not outlive the read.
  t_pGather = nullptr;
  return ok ? S_OK : E_FAIL;
}

// Works stretch by stretch, splitting the block where the loop wraps, and sums the clips that play
// in each. The buffer is fetched only when the first stretch with clips turns up; a block without
// any is left to the deferred zero fill, with *pbSound FALSE.
HRESULT CTrackSrcStream::FillFloat(IMediaSample* pSample, LONG lFrames, LONG lFrom, LONG lThru, BOOL* pbSound) {
  const bool bLoop = lFrom >= 0 && lThru > lFrom;
  CAudTrackImp* imp = m_pTrack->GetImp();
  float* buf = nullptr;
  LONG done = 0;
  LONG p = m_lPlayPos;
  if (bLoop && p >= lThru) p = lFrom;
  *pbSound = FALSE;
  while (done < lFrames) {
    LONG e = p + (lFrames - done);
    if (bLoop && e > lThru) e = lThru;
    const LONG len = e - p;
    const LONG t = p - m_pTrack->GetOffset();
    if (!imp->PreparePoly(t, t + len)) return E_FAIL;
    const CAudTrackImp::CPlayNodes& nodes = imp->GetPlayNodes();
    if (!m_pTrack->IsArchive() && nodes.GetCount() > 0) {
      if (!buf) {
        BYTE* pb = nullptr;
        HRESULT hr = pSample->GetPointer(&pb);
        if (FAILED(hr)) return hr;
        buf = reinterpret_cast<float*>(pb);
        // Clears the silent stretches passed before the buffer was fetched.
        std::memset(buf, 0, (size_t)done * 4);
      }
      // Every clip adds onto a cleared stretch: a clip's silent regions
      // leave nothing behind.
      std::memset(buf + done, 0, (size_t)len * 4);
      for (int k = 0; k < nodes.GetCount(); k++) {
        const AudFlatNode& node = nodes[k];
        CAudEvent* clip = m_pTrack->GetAt(node.nEvent);
        const LONG lClipStart = imp->GetStart(node.nEvent);
        // The track's velocity offset counts 256 volume units a step. A clip volume of 16384 with
        // an offset of 10 gives 18944, which the next lines turn into velocity 73; the clamp keeps
        // sums outside the range at 0 or 127.
        LONG v = (LONG)clip->GetVolume() + 256L * m_pTrack->GetVelPlus();
        v = v >= 32767 ? 32767 : v < 1 ? 0 : v;
        float g = AudMidiVelToGain((int)(v * 127 / 32767)) * m_pTrack->GetTrim();
        if (!m_pTrack->GetInPhase()) g = -g;
        // Node positions are in track time. With t = 1000, a node from 1200 and a clip starting at
        // 900, reading begins at clip frame 300 and lands 200 frames into the stretch.
        HRESULT hr = MixClip(clip, node.lFrom - lClipStart, node.lTo - lClipStart, buf + done + (node.lFrom - t), g);
        if (FAILED(hr)) return hr;
      }
      *pbSound = TRUE;
    } else if (buf) {
      // Once the buffer is in use the deferred zero fill no longer covers it, so a later silent
      // stretch has to be cleared by hand.
      std::memset(buf + done, 0, (size_t)len * 4);
    }
    done += len;
    p = e;
    if (bLoop && p >= lThru) p = lFrom;
  }
  if (!*pbSound) DeferZeroFill(pSample);
  return S_OK;
}

// Fills the slot at the write index and steps on. A slot still occupied means the ring is full,
// and nothing is done. nCorrection lengthens or shortens this one block, in frames.
HRESULT CTrackSrcStream::FillNext(int nCorrection) {
  if (!IsConnected() || m_ring.empty() || m_ring[(size_t)m_nWrite].load()) return S_OK;
  IMediaSample* s = nullptr;
  HRESULT hr = GetDeliveryBuffer(&s, nullptr, nullptr, 0);
  if (FAILED(hr)) return AudFail(hr);
  IGraphDevices* dev = Devices();
  LONG lFrom = -1, lThru = -1;
  if (dev) dev->GetLoop(&lFrom, &lThru);
  const bool bLoop = lFrom >= 0 && lThru > lFrom;
  const LONG N = BlockFrames() + nCorrection;
  // A block that does not fit the stream's buffers (they were sized for
  // smaller wave buffers) fails the fill: nothing is written past them.
  hr = s->SetActualDataLength(N * m_format.nBlockAlign);
  if (bLoop && m_lPlayPos >= lThru) m_lPlayPos = lFrom;
  BOOL bSound = FALSE;
  if (SUCCEEDED(hr)) hr = m_bFloat ? FillFloat(s, N, lFrom, lThru, &bSound) : Fill16(s, N, lFrom, lThru);
  // The slot stays empty and the write index still moves on. The error travels by the
  // EC_ERRORABORT event, while the return value remains S_OK.
  if (FAILED(hr)) {
    s->Release();
    m_pSource->NotifyEvent(EC_ERRORABORT, AudFail(hr), 0);
  } else {
    const LONGLONG rate = (LONGLONG)m_format.nSamplesPerSec;
    // While scrubbing the position stands still, so the same block is filled again, stamped with
    // the time SetPlayPosition left.
    if (dev && dev->IsScrubbing()) {
      REFERENCE_TIME t = m_tNext;
      s->SetTime(&t, nullptr);
    } else {
      REFERENCE_TIME t = (LONGLONG)m_lPlayPos * UNITS / rate;
      s->SetTime(&t, nullptr);
      Stretch st[1];
      int n = 0;
      m_lPlayPos = CutStretches(m_lPlayPos, N, bLoop, lFrom, lThru, st, 1, &n);
      m_tNext = (LONGLONG)m_lPlayPos * UNITS / rate;
    }
    // Stored only when data, length and time are complete, because from here on the delivering
    // side can take the sample.
    m_ring[(size_t)m_nWrite].store(s);
  }
  m_nWrite = (m_nWrite + 1) % m_nRingSize;
  return S_OK;
}

// Adds no reference: the pointer is good only while the sample stays in the ring.
IMediaSample* CTrackSrcStream::PeekNext() const {
  return m_ring.empty() ? nullptr : m_ring[(size_t)m_nRead].load();
}

HRESULT CTrackSrcStream::DeliverNext() {
  if (!IsConnected() || m_ring.empty()) return S_OK;
  IMediaSample* s = m_ring[(size_t)m_nRead].load();
  if (!s) {
    // The worker fell behind: playback ends at the next pump.
    m_pSource->GetOwnerGraph()->SetStreamFailed(TRUE);
    m_pSource->NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
    // Not a failure code, so DeliverBlocks goes on to the next stream.
    return 1;
  }
  HRESULT hr;
  // The matcher behind the track's effects learns the size of the block
  // that comes through them (bytes).
  if (IUnknown* u = m_pSource->GetOwnerGraph()->GetTrackBufferMatcher(m_pTrack->GetTrackNumber())) {
    hr = static_cast<IBufferMatcher*>(u)->SetBlockSize(s->GetActualDataLength());
    u->Release();
    if (FAILED(hr)) return AudFail(hr);
  }
  {
    CAutoLock lock(m_pSource->GetFilterLock());
    hr = Deliver(s);
    // S_FALSE from downstream means it wants no more data; it gets the end of the stream, and the
    // call counts as a success.
    if (hr == S_FALSE) {
      DeliverEndOfStream();
      hr = S_OK;
    }
  }
  // An empty slot is the filler's sign that it may write there, so it is cleared only after the
  // delivery. This happens when the delivery failed too.
  m_ring[(size_t)m_nRead].store(nullptr);
  s->Release();
  m_nRead = (m_nRead + 1) % m_nRingSize;
  return AudFail(hr);
}

// ---- source ---------------------------------------------------------------------

CTrackSource::CTrackSource(CDict<int, CAudTrack*>* pTracks, CFilterGraph* pGraph, HRESULT* phr)
    : CBaseFilter("CTrackSource", nullptr, &m_csFilter, CLSID_TrackSource, phr), m_pOwner(pGraph) {
  auto fail = [&](HRESULT hr) {
    if (phr) *phr = AudFail(hr);
  };
  m_hRun = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hRun) {
    fail(E_OUTOFMEMORY);
    return;
  }
  const int n = pTracks ? pTracks->GetCount() : 0;
  try {
    // With the room reserved, push_back cannot throw and lose the stream just created.
    m_streams.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
      HRESULT hr = S_OK;
      CAudTrack* t = pTracks->GetValueAt(i);
      m_streams.push_back(new CTrackSrcStream(this, t, i, &hr));
      if (FAILED(hr)) {
    fail(hr);
    return;
  }
      m_lLongest = std::max(m_lLongest, t->GetDuration());
    }
  } catch (const std::bad_alloc&) {
    {
    fail(E_OUTOFMEMORY);
    return;
  }
  }
  // Until this is set GetPin returns null, and Run, Pause and Stop refuse to work.
  m_bMade = TRUE;
  m_worker.SetClient(this);
  if (!m_worker.Create()) {
    fail(E_OUTOFMEMORY);
    return;
  }
  m_worker.SetPriority(THREAD_PRIORITY_IDLE);
  m_worker.SetInterval(20);
}

// The worker goes first because its wake-ups use the streams deleted below.
CTrackSource::~CTrackSource() {
  m_worker.Destroy();
  if (m_hRun) CloseHandle(m_hRun);
  for (CTrackSrcStream* s : m_streams) delete s;
}

CBasePin* CTrackSource::GetPin(int n) {
  if (!m_bMade || n < 0 || n >= (int)m_streams.size()) return nullptr;
  return m_streams[(size_t)n];
}

HRESULT CTrackSource::Run(REFERENCE_TIME tStart) {
  CAutoLock lock(&m_csFilter);
  if (!m_bMade) return AudFail(E_UNEXPECTED);
  HRESULT hr = CBaseFilter::Run(tStart);
  if (FAILED(hr)) return AudFail(hr);
  SetEvent(m_hRun);
  return S_OK;
}

HRESULT CTrackSource::Pause() {
  CAutoLock lock(&m_csFilter);
  if (!m_bMade) return AudFail(E_UNEXPECTED);
  // Cueing again would deliver further blocks to devices that are already primed.
  if (m_State == State_Paused) return S_OK;
  HRESULT hr = CBaseFilter::Pause();
  if (FAILED(hr)) return AudFail(hr);
  hr = Cue(FALSE);
  ResetEvent(m_hRun);
  return AudFail(hr);
}

HRESULT CTrackSource::Stop() {
  CAutoLock lock(&m_csFilter);
  if (!m_bMade) return AudFail(E_UNEXPECTED);
  HRESULT hr = CBaseFilter::Stop();
  FlushStreams();
  ResetEvent(m_hRun);
  return AudFail(hr);
}

// The queued count describes the rings, so both are emptied together.
void CTrackSource::FlushStreams() {
  for (CTrackSrcStream* s : m_streams) s->EmptyRing();
  m_lQueued = 0;
}

void CTrackSource::ScrubTo(LONG lSample) {
  for (CTrackSrcStream* s : m_streams) s->SetPlayPosition(lSample);
}

// Delivers one block for each device buffer, starts the devices if asked, and only then fills the
// rings further, so that the start need not wait for the whole read-ahead. Without open output
// devices there is nothing to prime, except in a mixdown, which just resets the rings.
HRESULT CTrackSource::Cue(BOOL bStartDevices) {
  if (m_streams.empty()) return S_OK;
  IGraphDevices* dev = GetGraphDevices();
  const BOOL bMixdown = m_pOwner->IsInMixdown();
  if (!dev || (!bMixdown && dev->GetOutputDevicesOpen() == 0)) return S_OK;
  m_lQueued = 0;
  m_nRingSize = 0;
  for (CTrackSrcStream* s : m_streams) m_nRingSize = std::max(m_nRingSize, s->GetRingSize());
  for (CTrackSrcStream* s : m_streams) {
    s->ResetRing();
    s->GetTrack()->RecalcDuration();
  }
  // Offline mixdown drives the source a block at a time.
  if (bMixdown) return S_OK;
  const int n = dev->IsScrubbing() ? 1 : dev->GetGraphConfig().nWaveOutBuffers;
  HRESULT hr = S_OK;
  for (int i = 0; i < n && SUCCEEDED(hr); i++) {
    hr = PumpBlocks(FALSE);
    if (SUCCEEDED(hr)) hr = DeliverBlocks();
  }
  if (SUCCEEDED(hr) && bStartDevices) hr = dev->Run();
  // Stops one short of the largest ring: 22 slots get 21 blocks.
  for (int i = 0; i + 1 < m_nRingSize && SUCCEEDED(hr); i++) hr = PumpBlocks(FALSE);
  return AudFail(hr);
}

// TRUE while there is still something to mix. The first connected track that has not reached its
// end supplies the position, measured against the longest track. During a punched recording the
// outputs are left unset.
BOOL CTrackSource::GetMixdownProgress(LONG* plDone, LONG* plTotal) {
  if (m_pOwner->IsRecordPunched()) return TRUE;
  if (m_pOwner->GetTransportState() != CFilterGraph::TRANSPORT_RUNNING) return FALSE;
  if (plDone) *plDone = m_lLongest;
  if (plTotal) *plTotal = m_lLongest;
  for (CTrackSrcStream* s : m_streams) {
    if (!s->IsConnected() || s->GetPlayPosition() >= s->GetTrack()->GetDuration()) continue;
    if (plDone) *plDone = s->GetPlayPosition();
    return TRUE;
  }
  return FALSE;
}

HRESULT CTrackSource::PumpBlocks(BOOL bAll) {
  // For example, 22 slots with 19 blocks queued leave 3 to fill.
  const LONG n = bAll ? m_nRingSize - m_lQueued : 1;
  IGraphDevices* dev = GetGraphDevices();
  for (LONG b = 0; b < n; b++) {
    // Locked to a time master, a block is a few frames longer or shorter
    // than a wave buffer, as the lock says; the devices stretch it back.
    LONG lCorrection = 0;
    if (dev && !m_pOwner->IsInMixdown() && !dev->IsScrubbing() && dev->HasTimeMaster() &&
        dev->GetGraphConfig().nSmpteMode) {
      const int align = dev->GetFormat().nBlockAlign ? dev->GetFormat().nBlockAlign : 4;
      LONG lDrift = 0;
      HRESULT hr = dev->ChaseCorrection(dev->GetOutputBufferBytes() / align, &lCorrection, &lDrift);
      if (SUCCEEDED(hr)) hr = dev->AddChaseSample(lDrift);
      if (FAILED(hr)) return AudFail(hr);
    }
    if (dev) dev->StartDiskTiming();
    for (CTrackSrcStream* s : m_streams) {
      HRESULT hr = s->FillNext((int)lCorrection);
      if (FAILED(hr)) {
        NotifyEvent(EC_ERRORABORT, hr, 0);
        if (dev) dev->StopDiskTiming();
        return AudFail(hr);
      }
    }
    // Counts rounds over all the streams, not single samples; DeliverBlocks takes one off in the
    // same way.
    m_lQueued++;
    if (dev) dev->StopDiskTiming();
  }
  return S_OK;
}

HRESULT CTrackSource::DeliverBlocks() {
  // Scrubbing plays one block over and over: one the worker has not filled
  // yet (it was held for a move, or the machine is busy) is delivered at the
  // next refill, and the devices may run dry meanwhile. Only in play does
  // an empty ring end playback.
  IGraphDevices* dev = GetGraphDevices();
  // Checked for all streams before any is sent, so the tracks stay in step: either each connected
  // one delivers this block or none does, and the queued count is unchanged.
  if (dev && dev->IsScrubbing())
    for (CTrackSrcStream* s : m_streams)
      if (s->IsConnected() && !s->PeekNext()) return S_FALSE;
  HRESULT hr = S_OK;
  bool bFirst = true;
  for (CTrackSrcStream* s : m_streams) {
    if (!s->IsConnected()) continue;
    if (bFirst) {
      // The loops' and masters' matchers take the blocks of the mix: as many
      // frames as one (mono) track block holds.
      bFirst = false;
      // Bytes to mono frames: a float block of 8192 bytes holds 2048.
      if (IMediaSample* next = s->PeekNext())
        m_pOwner->SetMatcherBlockSize(next->GetActualDataLength() / (s->GetFloat() ? 4 : 2));
    }
    hr = s->DeliverNext();
    if (FAILED(hr)) break;
  }
  m_lQueued--;
  return hr;
}

// Tops up every ring, then polls in steps of 10 ms until the devices have used a buffer, and takes
// that credit.
void CTrackSource::OnThreadWake() {
  if (m_State != State_Running || m_bPausing) return;
  if (FAILED(PumpBlocks(TRUE))) {
    m_pOwner->SetStreamFailed(TRUE);
    return;
  }
  // One credit per refill of the devices; a pause adds one to let us go.
  while (m_pRefill && m_pRefill->load() <= 0) {
    if (m_bPausing) return;
    Sleep(10);
  }
  if (m_pRefill) (*m_pRefill)--;
}

void CTrackSource::PauseWorker() {
  if (m_worker.IsSuspended()) return;
  m_worker.SetInterval(10);
  // Set before the credit is added, so a worker waiting for a refill finds either the flag or the
  // credit and leaves its loop. It is cleared only once the worker is suspended, which turns away
  // wake-ups in between.
  m_bPausing = TRUE;
  if (m_pRefill) (*m_pRefill)++;
  Sleep(1);
  m_worker.SetPriority(THREAD_PRIORITY_IDLE);
  m_worker.Suspend();
  m_bPausing = FALSE;
}

// Interval and priority are set first, so the worker already has them when it resumes.
void CTrackSource::ResumeWorker() {
  m_worker.SetInterval(0);
  m_worker.SetPriority(THREAD_PRIORITY_ABOVE_NORMAL);
  m_worker.Resume();
}

}  // namespace sonadrive
