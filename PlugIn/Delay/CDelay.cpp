#include "CDelay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <limits>

#include "PlugInTypeLibrary.h"
#include "com/ObjBase.h"

const CLSID CLSID_DelayEcho = {0x1F9B6B40, 0x4CB0, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const CLSID CLSID_DelayChorus = {0x1F9B6B41, 0x4CB0, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const CLSID CLSID_DelayFlanger = {0x1F9B6B42, 0x4CB0, 0x11D2, {0x8C, 0xE5, 0x00, 0xC0, 0x4F, 0xF6, 0x54, 0x9D}};
const CLSID CLSID_DelayPage = {0x8A75E333, 0xEC31, 0x11D2, {0xB2, 0xE5, 0x00, 0x60, 0x97, 0x79, 0x70, 0xE3}};

//                                  width rate  fb    wet  dry  delay   max     min
const DelayState CDelay::kEcho = {0.0, 0.0, 0.5, 0.5, 1.0, 200.0, 5000.0, 0.01};
const DelayState CDelay::kChorus = {5.0, 0.5, 0.25, 0.5, 1.0, 50.0, 80.0, 20.0};
const DelayState CDelay::kFlanger = {5.0, 0.5, 0.25, 0.5, 1.0, 10.0, 20.0, 1.0};

namespace {

constexpr int kMaxTable = 8192;
constexpr int kMaxDepth = 32767;
// The longest line (samples) a delay may ask for: a quarter of an hour at
// 96 kHz, far beyond any page's range and well inside an int.
constexpr double kMaxDelaySamples = 1 << 27;
// Gains stay inside what a Q16 int holds.
constexpr double kMaxGain = 32767.0;
// The longest tail (seconds): a feedback loop that hardly decays still ends.
constexpr int kMaxTailSeconds = 60;

int Samples(int rate, double ms) { return (int)(rate * ms * 0.001); }

int16_t Clamp16(int64_t v) { return (int16_t)std::clamp<int64_t>(v, -32768, 32767); }
int32_t Clamp32(int64_t v) {
  return (int32_t)std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

}  // namespace

CDelay::CDelay(const DelayState& initial) {
  // The initial values go through the puts, which size the line at once.
  put_MinDelayTime(initial.MinDelayTime);
  put_MaxDelayTime(initial.MaxDelayTime);
  put_DelayTime(initial.DelayTime);
  put_GainDry(initial.GainDry);
  put_GainWet(initial.GainWet);
  put_GainFB(initial.GainFB);
  put_ModRate(initial.ModRate);
  put_ModWidth(initial.ModWidth);
}

CDelay::~CDelay() = default;

HRESULT CDelay::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ITarvelinPlugIn || iid == IID_IInPlaceFilter ||
      iid == IID_ISpecifyPropertyPages)
    *out = static_cast<IInPlaceFilter*>(this);
  else if (iid == IID_IDispatch || iid == IID_IDelayParams)
    *out = static_cast<IDelayParams*>(this);
  else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CDelay::Release() {
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CDelay::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) {
    pages->cElems = 0;
    return E_OUTOFMEMORY;
  }
  pages->cElems = 1;
  pages->pElems[0] = CLSID_DelayPage;
  return S_OK;
}

BOOL CDelay::BeginPass(int, long start, long) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_nPassStart = start;
  return TRUE;
}

BOOL CDelay::GetState(void* buffer, int size) {
  if (!buffer || size != (int)sizeof(DelayState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

bool CDelay::DelayOk(int rate, double v) {
  if (!std::isfinite(v)) return false;
  const double n = rate * v * 0.001;
  return n < kMaxDelaySamples && (int)n > 0;
}

bool CDelay::WidthOk(int rate, double v) {
  if (!std::isfinite(v)) return false;
  const double n = rate * v * 0.001;
  return n > -1.0 && n < kMaxDepth + 1.0;
}

bool CDelay::GainOk(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxGain; }
// Feedback of 1 or more never decays and grows without bound.
bool CDelay::FeedbackOk(double v) { return std::isfinite(v) && std::fabs(v) < 1.0; }
bool CDelay::RateOk(double v) { return std::isfinite(v) && v >= 0.0; }

BOOL CDelay::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(DelayState)) return FALSE;
  DelayState s;
  std::memcpy(&s, buffer, sizeof s);
  std::lock_guard<std::mutex> lock(m_lock);
  // The whole block is checked before any of it is taken: a host keeps it
  // and may hand back anything.
  if (!WidthOk(m_nRate, s.ModWidth) || !RateOk(s.ModRate) || !FeedbackOk(s.GainFB) || !GainOk(s.GainWet) ||
      !GainOk(s.GainDry) || !DelayOk(m_nRate, s.DelayTime) || !std::isfinite(s.MaxDelayTime) ||
      !std::isfinite(s.MinDelayTime))
    return FALSE;
  const DelayState old = m_s;
  m_s = s;
  UpdateDepth();
  UpdateQuarter();
  UpdateGains();
  BuildTable();
  SetPhase(m_nPassStart);
  if (!UpdateLine()) {
    m_s = old;
    UpdateDepth();
    UpdateQuarter();
    UpdateGains();
    BuildTable();
    SetPhase(m_nPassStart);
    UpdateLine();
    UpdateTail();
    return FALSE;
  }
  UpdateTail();
  return TRUE;
}

BOOL CDelay::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || f->nChannels != 1) return FALSE;
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CDelay::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec == 0 || f->nSamplesPerSec > 1000000) return FALSE;
  const int rate = (int)f->nSamplesPerSec;
  bool changed;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bFloat = f->wFormatTag == 3;
    changed = rate != m_nRate;
    m_nRate = rate;
  }
  if (changed) {
    // Everything that counts samples follows the new rate.
    put_DelayTime(m_s.DelayTime);
    put_ModWidth(m_s.ModWidth);
    put_ModRate(m_s.ModRate);
    std::lock_guard<std::mutex> lock(m_lock);
    UpdateTail();
  }
  return TRUE;
}

BOOL CDelay::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  std::fill(m_line.begin(), m_line.end(), Cell{0});
  m_nWrite = 0;
  m_nTailLeft = m_nTail;
  SetPhase(m_nPassStart);
  return TRUE;
}

// --- recomputations ---

void CDelay::UpdateDepth() {
  m_nDepth = std::max(0, Samples(m_nRate, m_s.ModWidth));
  m_nCentre = m_nDepth * 65536;
}

void CDelay::UpdateQuarter() {
  m_nQuarter = 0;
  if (m_s.ModRate > 0) {
    const double q = m_nRate / m_s.ModRate * 0.25;
    m_nQuarter = q >= (double)(1 << 30) ? (1 << 30) : std::max(0, (int)q);
  }
  m_nTable = std::min(m_nQuarter, kMaxTable);
}

void CDelay::BuildTable() {
  m_table.assign((size_t)m_nTable + 1, 0);
  for (int i = 0; i <= m_nTable && m_nTable > 0; i++)
    m_table[i] = (int)(std::sin(i * M_PI / (2.0 * m_nTable)) * m_nDepth * 65536.0);
}

// The LFO where a run from frame 0 stands at frame s: after s steps the
// index has moved floor(s N / Q) times, N per quarter period, rising in the
// even quadrants and falling in the odd ones.
void CDelay::SetPhase(int64_t s) {
  m_nIndex = 0;
  m_nDir = 1;
  m_nQuadrant = 0;
  m_nAcc = 0;
  m_nCur = m_nNext = m_nCentre;
  if (!m_nQuarter || !m_nDepth) return;
  if (s < 0) s = 0;
  const int64_t Q = m_nQuarter, N = m_nTable;
  const int64_t q = s / Q, pos = s % Q;
  const int64_t moves = pos * N / Q;
  m_nQuadrant = (int)(q & 3);
  m_nDir = (q & 1) ? -1 : 1;
  m_nIndex = (q & 1) ? (int)(N - moves) : (int)moves;
  m_nAcc = (int)(pos * N - Q * moves);
  const int sign = m_nQuadrant > 1 ? -1 : 1;
  m_nCur = m_nCentre + sign * m_table[m_nIndex];
  m_nNext = m_nCentre + sign * m_table[m_nIndex + m_nDir];
}

void CDelay::UpdateGains() {
  m_nDry = (int)(m_s.GainDry * 65536);
  m_nWet = (int)(m_s.GainWet * 65536);
  m_nFB = (int)(m_s.GainFB * 65536);
}

// Samples until the echoes have fallen by 16 halvings, at least one echo
// (D) whenever anything wet is heard, and at most a minute.
void CDelay::UpdateTail() {
  const int64_t most = (int64_t)m_nRate * kMaxTailSeconds;
  if (m_s.GainWet == 0.0) {
    m_nTail = 0;
    return;
  }
  const double g = std::fabs(m_s.GainWet * m_s.GainFB);
  int64_t tail = m_D;
  if (g >= 0.99)
    tail = most;
  else if (g > 1e-8)
    tail = std::max<int64_t>(m_D, (int64_t)(m_D * -16.0 / std::log2(g)));
  m_nTail = (int)std::min(tail, most);
}

bool CDelay::UpdateLine() {
  const int d = Samples(m_nRate, m_s.DelayTime) + m_nDepth;
  size_t len = 1;
  while (len <= (size_t)d) len <<= 1;
  if (len > m_line.size()) {
    // The old cells go to the start of the new line: what is in the line
    // keeps sounding.
    try {
      std::vector<Cell> line(len, Cell{0});
      std::copy(m_line.begin(), m_line.end(), line.begin());
      m_line.swap(line);
    } catch (...) {
      return false;
    }
    m_nMask = (int)(m_line.size() - 1);
  }
  m_D = d;
  return true;
}

// --- puts ---

HRESULT CDelay::Get(double* out, const double& v) {
  if (!out) return E_POINTER;
  std::lock_guard<std::mutex> lock(m_lock);
  *out = v;
  return S_OK;
}

HRESULT CDelay::put_DelayTime(double v) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!DelayOk(m_nRate, v)) return E_INVALIDARG;
  const double old = m_s.DelayTime;
  m_s.DelayTime = v;
  if (!UpdateLine()) {
    m_s.DelayTime = old;
    return E_OUTOFMEMORY;
  }
  UpdateTail();
  return S_OK;
}

HRESULT CDelay::put_ModWidth(double v) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!WidthOk(m_nRate, v)) return E_INVALIDARG;
  const double old = m_s.ModWidth;
  m_s.ModWidth = v;
  UpdateDepth();
  if (!UpdateLine()) {
    m_s.ModWidth = old;
    UpdateDepth();
    return E_OUTOFMEMORY;
  }
  BuildTable();
  SetPhase(m_nPassStart);
  UpdateTail();
  return S_OK;
}

HRESULT CDelay::put_ModRate(double v) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!RateOk(v)) return E_INVALIDARG;
  m_s.ModRate = v;
  UpdateQuarter();
  BuildTable();
  SetPhase(m_nPassStart);
  return S_OK;
}

HRESULT CDelay::put_GainFB(double v) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!FeedbackOk(v)) return E_INVALIDARG;
  m_s.GainFB = v;
  UpdateGains();
  UpdateTail();
  return S_OK;
}

HRESULT CDelay::put_GainWet(double v) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!GainOk(v)) return E_INVALIDARG;
  m_s.GainWet = v;
  UpdateGains();
  UpdateTail();
  return S_OK;
}

HRESULT CDelay::put_GainDry(double v) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!GainOk(v)) return E_INVALIDARG;
  m_s.GainDry = v;
  UpdateGains();
  return S_OK;
}

HRESULT CDelay::put_MaxDelayTime(double v) {
  if (!std::isfinite(v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.MaxDelayTime = v;
  return S_OK;
}

HRESULT CDelay::put_MinDelayTime(double v) {
  if (!std::isfinite(v)) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(m_lock);
  m_s.MinDelayTime = v;
  return S_OK;
}

// --- IDispatch ---

namespace {

// Properties in slot order: get, then put.
const PlugInTypeProperty kProperties[] = {
    {"MinDelayTime", 1, "Minimum Delay Time (msec)", VT_R8, 7, 8},
    {"MaxDelayTime", 2, "Maximum Delay Time (msec)", VT_R8, 9, 10},
    {"DelayTime", 3, "Delay Time (msec)", VT_R8, 11, 12},
    {"GainDry", 4, "Dry Gain (%)", VT_R8, 13, 14},
    {"GainWet", 5, "Wet Gain (%)", VT_R8, 15, 16},
    {"GainFB", 6, "Feedback Gain (%)", VT_R8, 17, 18},
    {"ModRate", 7, "Modulation Rate (%)", VT_R8, 19, 20},
    {"ModWidth", 8, "Modulation Width (%)", VT_R8, 21, 22},
};

}  // namespace

// The library's type library, found by the registration under this name.
extern "C" __attribute__((visibility("default"))) const PlugInTypeLibrary PlugInTypeLibrary = {
    {LIBID_DelayTypeLibrary, 1, 0, "PlugInTypeLibrary",
     "Tarvelin Delay/Chorus/Flanger ActiveMovie Filter Type Library", &IID_IDelayParams, kProperties,
     sizeof kProperties / sizeof kProperties[0]}};

namespace {

// The registered library's description of the parameter interface; null
// (and E_NOTIMPL) while the library is not registered.
HRESULT ParamsTypeInfo(ITypeInfo** out) {
  *out = nullptr;
  ITypeLib* lib = nullptr;
  if (LoadRegTypeLib(LIBID_DelayTypeLibrary, 1, 0, 0, &lib) != S_OK) return E_NOTIMPL;
  const HRESULT hr = lib->GetTypeInfoOfGuid(IID_IDelayParams, out);
  lib->Release();
  return SUCCEEDED(hr) ? S_OK : E_NOTIMPL;
}

}  // namespace

HRESULT CDelay::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  ITypeInfo* ti = nullptr;
  *count = ParamsTypeInfo(&ti) == S_OK ? 1 : 0;
  if (ti) ti->Release();
  return S_OK;
}

HRESULT CDelay::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (index != 0) return E_INVALIDARG;
  ITypeInfo* ti = nullptr;
  if (ParamsTypeInfo(&ti) != S_OK) return TYPE_E_LIBNOTREGISTERED;
  *out = ti;
  return S_OK;
}

HRESULT CDelay::GetIDsOfNames(REFIID, OLECHAR** names, UINT count, LCID, DISPID* ids) {
  ITypeInfo* ti = nullptr;
  if (ParamsTypeInfo(&ti) != S_OK) return E_NOTIMPL;
  const HRESULT hr = DispGetIDsOfNames(ti, names, count, ids);
  ti->Release();
  return hr;
}

HRESULT CDelay::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excep, UINT* argErr) {
  if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* ti = nullptr;
  if (ParamsTypeInfo(&ti) != S_OK) return E_NOTIMPL;
  // The description calls the slots of the parameter interface.
  const HRESULT hr =
      DispInvoke(static_cast<IDelayParams*>(this), ti, id, flags, params, result, excep, argErr);
  ti->Release();
  return hr;
}

// --- processing ---

int CDelay::LfoValue() const {
  return m_nCur + MulDiv(m_nNext - m_nCur, m_nAcc, m_nQuarter);
}

void CDelay::LfoStep() {
  m_nAcc += m_nTable;
  if (m_nAcc < m_nQuarter) return;
  m_nAcc -= m_nQuarter;
  m_nIndex += m_nDir;
  m_nCur = m_nNext;
  if (m_nIndex == 0 || m_nIndex == m_nTable) {
    m_nQuadrant = (m_nQuadrant + 1) & 3;
    m_nDir = -m_nDir;
  }
  m_nNext = m_nQuadrant > 1 ? m_nCentre - m_table[m_nIndex + m_nDir] : m_nCentre + m_table[m_nIndex + m_nDir];
}

// The unmodulated line in runs where neither the read nor the write index
// wraps and no sample read was written in the same run (a run is at most D
// long): plain loops over separate stretches of the line, which the compiler
// can vectorise.
namespace {

// The gains are Q16 ints and the line's cells int32, so each product is a
// widening 32 x 32 -> 64 bit multiply; where the processor has AVX2 a clone
// of the loop does eight of them at once (chosen when the library loads).
// (The choice is made while the library is relocated, before a sanitizer's
// runtime is up: sanitized builds keep the one default loop.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void Plain16(int32_t* __restrict write, const int32_t* __restrict read, short* __restrict io, int n, bool tail,
             int32_t wet, int32_t dry, int32_t fb) {
  for (int i = 0; i < n; i++) {
    const int32_t x = tail ? 0 : io[i];
    const int32_t delayed = read[i];
    const int64_t y = (((int64_t)delayed * wet) >> 16) + (((int64_t)x * dry) >> 16);
    io[i] = (short)(y < -32768 ? -32768 : y > 32767 ? 32767 : y);
    const int64_t v = (((int64_t)delayed * fb) >> 16) + x;
    write[i] = (int32_t)(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  }
}

void PlainFloat(float* __restrict write, const float* __restrict read, float* __restrict io, int n, bool tail,
                double wet, double dry, double fb) {
  for (int i = 0; i < n; i++) {
    const float x = tail ? 0.0f : io[i];
    const float delayed = read[i];
    io[i] = (float)(delayed * wet + x * dry);
    write[i] = (float)(x + delayed * fb);
  }
}

}  // namespace

template <bool Modulated>
void CDelay::Run16(short* io, int frames, bool tail) {
  if constexpr (!Modulated) {
    const int len = m_nMask + 1;
    int32_t* line = &m_line.data()->i;
    static_assert(sizeof(Cell) == sizeof(int32_t));
    int w = m_nWrite;
    for (int i = 0; i < frames;) {
      const int r = m_nMask & (w - m_D);
      const int n = std::min({frames - i, len - w, len - r, m_D});
      Plain16(line + w, line + r, io + i, n, tail, m_nWet, m_nDry, m_nFB);
      i += n;
      w = (w + n) & m_nMask;
    }
    m_nWrite = w;
    return;
  }
  Cell* line = m_line.data();
  const int mask = m_nMask;
  const int64_t wet = m_nWet, dry = m_nDry, fb = m_nFB;
  int w = m_nWrite;
  for (int i = 0; i < frames; i++) {
    const int64_t x = tail ? 0 : io[i];
    int64_t delayed;
    if constexpr (Modulated) {
      const int lfo = LfoValue();
      const int r = mask & ((lfo >> 16) + w - m_D);
      const int64_t a = line[r].i, b = line[mask & (r + 1)].i;
      delayed = a + (((b - a) * (lfo & 0xFFFF)) >> 16);
    } else {
      delayed = line[mask & (w - m_D)].i;
    }
    io[i] = Clamp16(((delayed * wet) >> 16) + ((x * dry) >> 16));
    // The line saturates rather than wrap: feedback below unity keeps it
    // bounded, and no input can push a cell past the int range.
    line[w].i = Clamp32(((delayed * fb) >> 16) + x);
    w = (w + 1) & mask;
    if constexpr (Modulated) LfoStep();
  }
  m_nWrite = w;
}

template <bool Modulated>
void CDelay::RunFloat(float* io, int frames, bool tail) {
  if constexpr (!Modulated) {
    const int len = m_nMask + 1;
    float* line = &m_line.data()->f;
    int w = m_nWrite;
    for (int i = 0; i < frames;) {
      const int r = m_nMask & (w - m_D);
      const int n = std::min({frames - i, len - w, len - r, m_D});
      PlainFloat(line + w, line + r, io + i, n, tail, m_s.GainWet, m_s.GainDry, m_s.GainFB);
      i += n;
      w = (w + n) & m_nMask;
    }
    m_nWrite = w;
    return;
  }
  Cell* line = m_line.data();
  const int mask = m_nMask;
  const double wet = m_s.GainWet, dry = m_s.GainDry, fb = m_s.GainFB;
  int w = m_nWrite;
  for (int i = 0; i < frames; i++) {
    const float x = tail ? 0.0f : io[i];
    float delayed;
    if constexpr (Modulated) {
      const int lfo = LfoValue();
      const int r = mask & ((lfo >> 16) + w - m_D);
      const float a = line[r].f, b = line[mask & (r + 1)].f;
      const float fraction = (float)(lfo & 0xFFFF) / 65536.0f;
      delayed = a + (b - a) * fraction;
    } else {
      delayed = line[mask & (w - m_D)].f;
    }
    io[i] = (float)(delayed * wet + x * dry);
    line[w].f = (float)(x + delayed * fb);
    w = (w + 1) & mask;
    if constexpr (Modulated) LfoStep();
  }
  m_nWrite = w;
}

void CDelay::RunBlock(void* io, int frames, bool tail) {
  const bool modulated = m_nQuarter && m_nDepth;
  if (m_bFloat) {
    if (modulated)
      RunFloat<true>(static_cast<float*>(io), frames, tail);
    else
      RunFloat<false>(static_cast<float*>(io), frames, tail);
  } else {
    if (modulated)
      Run16<true>(static_cast<short*>(io), frames, tail);
    else
      Run16<false>(static_cast<short*>(io), frames, tail);
  }
}

BOOL CDelay::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_line.empty()) return FALSE;
  if (m_nWet == 0 && m_nDry == 65536) return TRUE;   // neutral: the audio as it came
  if (!buffer || frames <= 0) return TRUE;
  RunBlock(buffer, frames, false);
  return TRUE;
}

BOOL CDelay::GetTail(void* buffer, int room, int* written) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (written) *written = 0;
  if (m_line.empty() || m_nTailLeft <= 0 || (m_nWet == 0 && m_nDry == 65536) || !buffer || room <= 0) return FALSE;
  const int n = std::min(room, m_nTailLeft);
  m_nTailLeft -= n;
  RunBlock(buffer, n, true);
  if (written) *written = n;
  return TRUE;
}
