/*
 * Holds the stretch effect's settings, checks each change and turns the engine's output into
 * delivery samples of a bounded size. Every setter builds a complete new state and goes through
 * PutLocked, which validates it and rebuilds the engine, so the settings and the engine change
 * together. In a run, StartStreaming rebuilds with the current format and pass length, Receive
 * feeds the engine, EndOfStream drains it and StopStreaming drops what is left. A partly filled
 * delivery sample stays in m_pPending between calls, so output is cut by delivery size and not by
 * input buffer.
 */
#include "CStretch.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

#include "com/ObjBase.h"
#include "dshow/CBaseOutputPin.h"

const CLSID CLSID_Stretch = {0xBDFE9960, 0x4CB0, 0x11D2, {0x89, 0xBC, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
const CLSID CLSID_StretchSettingsPage = {0x8A75E328, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};
const CLSID CLSID_StretchAdvancedPage = {0x8A75E329, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};
const CLSID CLSID_StretchComponent = {0xD9F27F11, 0xE138, 0x11CF, {0xBB, 0xFD, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};

// The columns are block rate, overlap and crossfade. The row's index is what SourceMaterial stores
// in the state block, so moving a row would change what saved states mean. Row 1 has the same
// values as the defaults of StretchState.
const StretchMaterial CStretch::kMaterialTable[kMaterials] = {
    {"Unknown", 10, 0.2, 0.5},
    {"Generic", 10, 0.2, 0.5},
    {"Bass", 5, 0.2, 0.5},
    {"Drums", 10, 0.2, 0.0},
    {"Ensemble", 5, 0.25, 0.05},
    {"Woodwind Instrument", 10, 0.2, 1.0},
    {"Guitar - Acoustic", 5, 0.2, 0.75},
    {"Guitar - Lead or Distorted", 5, 0.2, 1.0},
    {"Guitar - Tight Rhythm", 5, 0.2, 0.1},
    {"Piano", 5, 0.2, 0.75},
    {"Saxophone", 5, 0.2, 0.75},
    {"Brass Instrument", 10, 0.4, 0.5},
    {"Vocal", 10, 0.2, 0.5},
    {"<Unstretchable>", 10, 0.2, 0.5},
};

std::atomic<long> CStretch::s_live{0};

namespace {

// The limit applies to time ratio and pitch factor multiplied. A ratio of 2 with 12 semitones up
// gives 2 * 2 = 4 and just passes, while 13 semitones fails; a ratio of 0.5 with 12 down gives
// 0.25 and passes too.
bool RatioOk(double timeRatio, double transpose) {
  if (!std::isfinite(timeRatio) || !std::isfinite(transpose)) return false;
  const double r = timeRatio * std::pow(2.0, transpose / 12.0);
  return r >= 0.25 && r <= 4.0;
}

// The fields are copied one group at a time because the doubles start at offset 12, where the
// struct itself may have padding. 12 bytes of integers and 56 of doubles make the 68. Deserialize
// must list the fields in the same order.
void Serialize(const StretchState& s, unsigned char* b) {
  const int32_t ints[3] = {s.Algorithm, s.SourceMaterial, s.XcorrProc};
  std::memcpy(b, ints, sizeof ints);
  const double d[7] = {s.CrossfadeRatio, s.BlockRate, s.OverlapRatio, s.TimeRatio, s.Transpose, s.LowPitch, s.HighPitch};
  std::memcpy(b + 12, d, sizeof d);
}

StretchState Deserialize(const unsigned char* b) {
  StretchState s;
  int32_t ints[3];
  std::memcpy(ints, b, sizeof ints);
  double d[7];
  std::memcpy(d, b + 12, sizeof d);
  s.Algorithm = ints[0];
  s.SourceMaterial = ints[1];
  s.XcorrProc = ints[2];
  s.CrossfadeRatio = d[0];
  s.BlockRate = d[1];
  s.OverlapRatio = d[2];
  s.TimeRatio = d[3];
  s.Transpose = d[4];
  s.LowPitch = d[5];
  s.HighPitch = d[6];
  return s;
}

// Compares the serialized bytes, so padding in the struct can't make equal states differ. Doubles
// are compared by bit pattern: 0.0 and -0.0 count as different and merely cost a rebuild.
bool Same(const StretchState& a, const StretchState& b) {
  unsigned char x[kStretchStateSize], y[kStretchStateSize];
  Serialize(a, x);
  Serialize(b, y);
  return std::memcmp(x, y, sizeof x) == 0;
}

// Full scale is 32768; what lies beyond it stays at the rails.
int16_t To16(float y) {
  // Fractions are cut toward zero, then the range is clamped: 0.5 gives 16384, 1.0 gives 32768 and
  // is held at 32767, -1.0 gives -32768. Clamping comes before the cast, as converting an
  // out-of-range double to int16_t is undefined.
  const double v = std::trunc((double)y * 32768.0);
  return (int16_t)std::clamp(v, -32768.0, 32767.0);
}

}  // namespace

// The reference count starts at 0, so the creator must take a reference before anything calls
// Release. The lock is taken only to meet Rebuild's rule that its caller holds it.
CStretch::CStretch() {
  s_live++;
  std::lock_guard<std::mutex> lock(m_lock);
  Rebuild();
}

CStretch::~CStretch() {
  if (m_pPending) m_pPending->Release();
  s_live--;
}

// IUnknown is always answered with the IAsyncFilter part, whichever part was asked, because COM
// compares IUnknown pointers to tell whether two interfaces belong to one object.
HRESULT CStretch::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  IUnknown* part = nullptr;
  if (iid == IID_IUnknown || iid == IID_ITarvelinPlugIn || iid == IID_IAsyncFilter || iid == IID_ISpecifyPropertyPages)
    part = static_cast<IAsyncFilter*>(this);
  else if (iid == IID_IDispatch || iid == IID_IStretchParams)
    part = static_cast<IStretchParams*>(this);
  *out = part;
  if (!part) {
    // The filter asks this effect in turn for what it does not answer: one
    // round only.
    thread_local bool asking = false;
    // The flag is per thread, so a query on another thread is not refused while this one is
    // waiting for the host. Without it, an interface that neither side knows would bounce between
    // the two until the stack ran out.
    if (!m_pHost || asking) return E_NOINTERFACE;
    asking = true;
    const HRESULT hr = m_pHost->QueryInterface(iid, out);
    asking = false;
    return hr;
  }
  part->AddRef();
  return S_OK;
}

ULONG CStretch::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

// The array is allocated with CoTaskMemAlloc because, by COM's convention, the caller frees it
// with CoTaskMemFree. On failure the count is set to 0, so the caller finds an empty list.
HRESULT CStretch::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(2 * sizeof(GUID)));
  if (!pages->pElems) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  pages->cElems = 2;
  pages->pElems[0] = CLSID_StretchSettingsPage;
  pages->pElems[1] = CLSID_StretchAdvancedPage;
  return S_OK;
}

// Only records the length; the engine learns of it at the next Rebuild, which StartStreaming
// performs.
BOOL CStretch::BeginPass(int, long, long length) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_lPass = length;
  return TRUE;
}

// --- settings ---

bool CStretch::StateOk(const StretchState& s, int rate) {
  for (double v : {s.CrossfadeRatio, s.BlockRate, s.OverlapRatio, s.TimeRatio, s.Transpose, s.LowPitch, s.HighPitch})
    if (!std::isfinite(v)) return false;
  if (!RatioOk(s.TimeRatio, s.Transpose)) return false;
  // The comparison is negated so that the division is reached only with a positive rate. At 44100
  // with a block rate of 10 a block is 4410 frames.
  if (!(s.BlockRate > 0) || (int)(rate / s.BlockRate) < CStretchEngine::kSplice) return false;
  if (s.OverlapRatio < 0 || s.OverlapRatio > 0.49) return false;
  // A hop of no frames would never move on.
  if ((int)((int)(rate / s.BlockRate) * s.OverlapRatio) < 1) return false;
  if (s.CrossfadeRatio < 0 || s.CrossfadeRatio > 1) return false;
  if (!(s.LowPitch > 0) || !(s.LowPitch < s.HighPitch)) return false;
  return s.XcorrProc >= 0 && s.XcorrProc <= 2 && s.SourceMaterial >= 0 && s.SourceMaterial < kMaterials;
}

// Must be called with m_lock held. It passes the engine a full set of settings, and any Algorithm
// other than 1 runs as 0 although the stored number stays as it was.
HRESULT CStretch::Rebuild() {
  StretchSettings e;
  e.nRate = m_nRate;
  e.nChannels = m_nChannels;
  e.nAlgorithm = m_s.Algorithm == 1 ? 1 : 0;
  e.nXcorr = m_s.XcorrProc;
  // A rate lower than the one the block rate was checked at still gives a
  // block of at least one splice.
  e.dBlockRate = std::min(m_s.BlockRate, (double)m_nRate / CStretchEngine::kSplice);
  e.dOverlap = m_s.OverlapRatio;
  e.dCrossfade = m_s.CrossfadeRatio;
  e.dTimeRatio = m_s.TimeRatio;
  e.dTranspose = m_s.Transpose;
  e.dLowPitch = m_s.LowPitch;
  e.dHighPitch = m_s.HighPitch;
  m_engine.SetAnalysisSink(m_pSink);
  return m_engine.Rebuild(e, m_pSource, m_lPass);
}

HRESULT CStretch::PutLocked(const StretchState& s) {
  if (!StateOk(s, m_nRate)) return E_INVALIDARG;
  if (Same(s, m_s)) return S_OK;
  const StretchState old = m_s;
  m_s = s;
  const HRESULT hr = Rebuild();
  if (FAILED(hr)) {
    // The engine may have been left partly changed, so it is rebuilt from the old settings; the
    // caller still gets the first error.
    m_s = old;
    Rebuild();
  }
  return hr;
}

HRESULT CStretch::put_TimeRatio(double d) { return PutField(&StretchState::TimeRatio, d); }
HRESULT CStretch::put_OverlapRatio(double d) { return PutField(&StretchState::OverlapRatio, d); }
HRESULT CStretch::put_BlockRate(double d) { return PutField(&StretchState::BlockRate, d); }
HRESULT CStretch::put_CrossfadeRatio(double d) { return PutField(&StretchState::CrossfadeRatio, d); }
HRESULT CStretch::put_XcorrProc(int n) { return PutField<int32_t>(&StretchState::XcorrProc, n); }
HRESULT CStretch::put_Algorithm(int n) { return PutField<int32_t>(&StretchState::Algorithm, n); }
HRESULT CStretch::put_Transpose(double d) { return PutField(&StretchState::Transpose, d); }

// The index is checked before it is used on the table. Choosing the current material again changes
// nothing, so block settings edited by hand survive. Choosing row 11 sets block rate 10, overlap
// 0.4 and crossfade 0.5, which at 44100 is a hop of 1764 frames.
HRESULT CStretch::put_SourceMaterial(int n) {
  if (n < 0 || n >= kMaterials) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  if (n == m_s.SourceMaterial) return S_OK;
  // The material brings its block rate, overlap and crossfade.
  StretchState s = m_s;
  s.SourceMaterial = n;
  s.BlockRate = kMaterialTable[n].blockRate;
  s.OverlapRatio = kMaterialTable[n].overlap;
  s.CrossfadeRatio = kMaterialTable[n].crossfade;
  return PutLocked(s);
}

HRESULT CStretch::SetRatioSource(IStretchRatioSource* source) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pSource = source;
  return Rebuild();
}

HRESULT CStretch::SetAnalysisSink(IPitchAdviseSink* sink) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pSink = sink;
  return Rebuild();
}

HRESULT CStretch::GetPitchRange(double* low, double* high) {
  if (!low || !high) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  *low = m_s.LowPitch;
  *high = m_s.HighPitch;
  return S_OK;
}

// Both limits are put in one step. Setting them singly could fail on the way: from 110 to 1760,
// raising the low limit to 2000 first would break the rule that low is below high.
HRESULT CStretch::SetPitchRange(double low, double high) {
  std::lock_guard<std::mutex> lock(m_lock);
  StretchState s = m_s;
  s.LowPitch = low;
  s.HighPitch = high;
  return PutLocked(s);
}

BOOL CStretch::GetState(void* buffer, int size) {
  if (!buffer || size != kStretchStateSize) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  Serialize(m_s, static_cast<unsigned char*>(buffer));
  return TRUE;
}

BOOL CStretch::SetState(const void* buffer, int size) {
  if (!buffer || size != kStretchStateSize) return FALSE;
  // Decoding touches no shared data, so it happens before the lock. PutLocked then takes the whole
  // block or none of it.
  const StretchState s = Deserialize(static_cast<const unsigned char*>(buffer));
  std::lock_guard<std::mutex> lock(m_lock);
  return PutLocked(s) == S_OK;
}

// --- format ---

BOOL CStretch::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || (f->nChannels != 1 && f->nChannels != 2)) return FALSE;
  if (f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 1000000) return FALSE;
  // Tag 1 is integer PCM and tag 3 is IEEE float; each is accepted at one sample size only, so
  // m_bFloat alone later tells the bytes per sample.
  if (!((f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32))) return FALSE;
  if (f->nChannels == 2) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_s.Algorithm == 1) return FALSE;   // the period analysis is mono
  }
  return TRUE;
}

BOOL CStretch::SetFormat(const WAVEFORMATEX* f) {
  // This check has to stay ahead of the lock: for stereo it takes m_lock itself, and a std::mutex
  // can't be locked twice by one thread.
  if (!IsFormatSupported(f)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  const int rate = (int)f->nSamplesPerSec, channels = f->nChannels;
  const bool isFloat = f->wFormatTag == 3;
  if (rate == m_nRate && isFloat == m_bFloat && channels == m_nChannels) return TRUE;
  m_nRate = rate;
  m_bFloat = isFloat;
  m_nChannels = channels;
  return SUCCEEDED(Rebuild());
}

BOOL CStretch::CheckTransform(const WAVEFORMATEX* in, const WAVEFORMATEX* out) {
  if (!in || !out) return FALSE;
  return in->nSamplesPerSec == out->nSamplesPerSec && in->wFormatTag == out->wFormatTag && in->nChannels == out->nChannels;
}

BOOL CStretch::GetOutputSize(int inFrames, int* outFrames) {
  if (!outFrames) return FALSE;
  *outFrames = inFrames;
  return TRUE;
}

BOOL CStretch::SetOutputPin(CBaseOutputPin* pin) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pPin = pin;
  return TRUE;
}

// --- streaming ---

BOOL CStretch::StartStreaming() {
  fenv_t env;
  feholdexcept(&env);   // no floating-point trap in the stretch
  std::lock_guard<std::mutex> lock(m_lock);
  // Algorithm may have been set to 1 after a stereo format was accepted, so the pair is checked
  // again here.
  if (m_s.Algorithm == 1 && m_nChannels == 2) return FALSE;
  if (m_pPending) m_pPending->Release();
  m_pPending = nullptr;
  m_lPendingFill = m_lPendingRoom = 0;
  m_engine.Start();
  if (FAILED(Rebuild())) return FALSE;
  m_engine.Start();
  // Makes the first Receive of this run size the engine and the buffers anew.
  m_bSized = false;
  m_nInBlock = 0;
  return TRUE;
}

// The pending sample is released without being delivered. Whoever wants the end of the output must
// call EndOfStream first.
BOOL CStretch::StopStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_pPending) m_pPending->Release();
  m_pPending = nullptr;
  m_lPendingFill = m_lPendingRoom = 0;
  m_engine.Free();
  m_in.clear();
  m_in.shrink_to_fit();
  m_y.clear();
  m_y.shrink_to_fit();
  m_bSized = false;
  return TRUE;
}

BOOL CStretch::Receive(IMediaSample* sample) {
  if (!sample) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  BYTE* p = nullptr;
  if (FAILED(sample->GetPointer(&p)) || !p) return FALSE;
  const int bytes = m_bFloat ? 4 : 2;
  // Counts samples over all channels and drops an incomplete frame at the end: 10 bytes of 16-bit
  // stereo are 5 samples, of which 4 are used.
  const int count = (int)(sample->GetActualDataLength() / bytes) / m_nChannels * m_nChannels;
  try {
    if (!m_bSized) {
      // The first buffer of the run sets the block size. An empty first buffer still counts as one
      // frame, so the size is never 0.
      m_nInBlock = std::max(count, m_nChannels);
      if (!m_engine.Size(m_nInBlock)) return FALSE;
      m_in.reserve((size_t)m_nInBlock);
      // Room is reserved up front, at least 81920 floats for mono, so that later calls seldom need
      // to allocate while streaming.
      m_y.reserve((size_t)std::max(16384 * m_nChannels, m_nInBlock) * 5);
      m_bSized = true;
    }
    m_in.resize((size_t)count);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  if (m_bFloat) {
    if (count > 0) std::memcpy(m_in.data(), p, (size_t)count * 4);
  } else {
    for (int i = 0; i < count; i++) {
      int16_t v;
      std::memcpy(&v, p + 2 * i, 2);
      // Divides by 32768, the same scale To16 multiplies by, so a sample the engine passes through
      // unchanged comes out with its exact value.
      m_in[i] = (float)(v * (1.0 / 32768.0));
    }
  }
  m_y.clear();
  if (FAILED(m_engine.Process(m_in.data(), count, false, &m_y))) return FALSE;
  return SUCCEEDED(Deliver(m_y.data(), m_y.size()));
}

BOOL CStretch::EndOfStream() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_y.clear();
  // No input and the end flag set: the engine gives out what it still holds. The full samples go
  // first and DeliverPending then sends the short last one, which keeps the output in order.
  if (FAILED(m_engine.Process(nullptr, 0, true, &m_y))) return FALSE;
  if (FAILED(Deliver(m_y.data(), m_y.size()))) return FALSE;
  return DeliverPending();
}

// Copies n samples into as many delivery samples as they need and sends each one once it is full.
// If 1000 samples arrive and one holds 600, the first goes out and the other 400 wait in
// m_pPending for the next call.
HRESULT CStretch::Deliver(const float* y, size_t n) {
  if (!m_pPin) return S_OK;   // nowhere to go
  const int bytes = m_bFloat ? 4 : 2;
  // Each delivery sample carries at most one input buffer's worth.
  const long most = (long)std::max(m_nInBlock, m_nChannels) * bytes;
  size_t done = 0;
  while (done < n) {
    if (!m_pPending) {
      IMediaSample* s = nullptr;
      HRESULT hr = m_pPin->GetDeliveryBuffer(&s, nullptr, nullptr, 0);
      if (FAILED(hr) || !s) return FAILED(hr) ? hr : E_FAIL;
      m_pPending = s;
      m_lPendingFill = 0;
      const long frame = (long)bytes * m_nChannels;
      // Rounds down to whole frames, so a frame is never split over two samples: 1023 bytes of
      // 16-bit stereo become 1020.
      m_lPendingRoom = std::min<long>(s->GetSize(), most) / frame * frame;
      if (m_lPendingRoom <= 0) return E_FAIL;
    }
    BYTE* p = nullptr;
    if (FAILED(m_pPending->GetPointer(&p)) || !p) return E_FAIL;
    const size_t room = (size_t)((m_lPendingRoom - m_lPendingFill) / bytes);
    const size_t take = std::min(room, n - done);
    BYTE* at = p + m_lPendingFill;
    if (m_bFloat) {
      std::memcpy(at, y + done, take * 4);
    } else {
      for (size_t i = 0; i < take; i++) {
        const int16_t v = To16(y[done + i]);
        std::memcpy(at + 2 * i, &v, 2);
      }
    }
    done += take;
    m_lPendingFill += (long)(take * bytes);
    if (m_lPendingFill >= m_lPendingRoom) {
      m_pPending->SetActualDataLength(m_lPendingFill);
      const HRESULT hr = m_pPin->Deliver(m_pPending);
      // Our reference is given up before the result is looked at, so a failed delivery neither
      // leaks the sample nor sends it twice.
      m_pPending->Release();
      m_pPending = nullptr;
      m_lPendingFill = 0;
      if (FAILED(hr)) return hr;
    }
  }
  return S_OK;
}

BOOL CStretch::DeliverPending() {
  if (!m_pPending) return TRUE;
  HRESULT hr = S_OK;
  // A sample that holds no data is only released, so no empty buffer goes downstream.
  if (m_lPendingFill > 0) {
    m_pPending->SetActualDataLength(m_lPendingFill);
    hr = m_pPin->Deliver(m_pPending);
  }
  m_pPending->Release();
  m_pPending = nullptr;
  m_lPendingFill = 0;
  return SUCCEEDED(hr);
}
