#include "CStretchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "CIirFilter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A correlation of the input below this is no pitch period: noise
// correlates a little at every lag, and the weighting would otherwise make
// periods of it.
constexpr double kMinPeriodScore = 0.8;
constexpr double kLongerPeriodMargin = 1.05;
// Where a sound changes (a note's attack) two or three periods together can
// repeat better than one: a shorter candidate that divides the winner (to
// this share of its length) and repeats nearly as well (this share of its
// correlation) is the period.
constexpr double kDivisorTolerance = 0.04;
constexpr double kDivisorShare = 0.85;

inline uint32_t SignBit(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u >> 31;
}

// Appends n samples.
void Append(std::vector<float>* v, const float* p, size_t n) {
  if (n) v->insert(v->end(), p, p + n);
}

// out[i] = old + (new - old) x w(i) over `frames` frames of C channels.
void Crossfade(float* o, const float* incoming, int frames, int C, double denom) {
  for (int i = 0; i < frames; i++) {
    const double w = i / denom;
    for (int c = 0; c < C; c++) {
      float& old = o[i * C + c];
      old = (float)(old + (incoming[i * C + c] - old) * w);
    }
  }
}

// The sign bits of n samples, one byte (0 or 1) each.
void Signs(const float* x, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; i++) out[i] = (uint8_t)SignBit(x[i]);
}

// Where two runs of sign bytes differ, sixteen at a time: each byte is 0 or
// 1, so the lanes of a vector add up in place for up to 255 steps before
// they are summed.
typedef uint8_t SignLanes __attribute__((vector_size(16)));

int SignsDiffer(const uint8_t* a, const uint8_t* b, int n) {
  int differ = 0, i = 0;
  while (i + 16 <= n) {
    SignLanes acc = {};
    for (int k = 0; k < 255 && i + 16 <= n; k++, i += 16) {
      SignLanes x, y;
      std::memcpy(&x, a + i, 16);
      std::memcpy(&y, b + i, 16);
      acc += x ^ y;
    }
    for (int l = 0; l < 16; l++) differ += acc[l];
  }
  for (; i < n; i++) differ += a[i] ^ b[i];
  return differ;
}

int Reverse(int j, int bits) {
  int r = 0;
  for (int b = 0; b < bits; b++)
    if (j & (1 << b)) r |= 1 << (bits - 1 - b);
  return r;
}

}  // namespace

double CStretchEngine::Match(int measure, const float* x, const float* y, int n) {
  if (n <= 0) return 0;
  if (measure == 1) {
    double sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < n; i++) {
      sxy += (double)x[i] * y[i];
      sxx += (double)x[i] * x[i];
      syy += (double)y[i] * y[i];
    }
    if (sxy == 0) return 0;
    return sxy / std::sqrt(sxx * syy);
  }
  int same = 0;
  for (int i = 0; i < n; i++) same += (int)(1 - (SignBit(x[i]) ^ SignBit(y[i])));
  return measure == 2 ? (double)same / n : (double)same;
}

// --- building ---

HRESULT CStretchEngine::Rebuild(const StretchSettings& s, IStretchRatioSource* source, long passLength) {
  m_s = s;
  m_pSource = source;
  m_lPass = passLength;
  m_nC = s.nChannels == 2 ? 2 : 1;
  m_nLongest = (int)(s.nRate / s.dLowPitch);
  m_nShortest = (int)(s.nRate / s.dHighPitch);
  m_nBlock = (int)(s.nRate / s.dBlockRate);
  m_nHop = std::max(1, (int)(m_nBlock * s.dOverlap));
  m_dPitch = std::pow(2.0, s.dTranspose / 12.0);
  m_dRatio = s.dTimeRatio * m_dPitch;
  m_dWork = m_dRatio;
  long length = passLength;
  if (source) {
    double r = m_dRatio;
    int len = (int)passLength, target = -1;
    source->GetRatio(0, &r, &len, &target);
    if (!(r >= 0.25 && r <= 4.0)) return E_INVALIDARG;
    m_dRatio = m_dWork = r;
    length = len;
  }
  m_bShort = false;
  if (s.nAlgorithm != 1 && passLength > 0) {
    // Too little material for the block stretch, or the end adjustment: the
    // stretch reaches its length when it runs a little faster, so that the
    // last hop still lands inside the material.
    if (length < (int)(m_nHop * m_dWork)) {
      m_bShort = true;
    } else if (m_dRatio > 1) {
      if (length - m_nHop <= 0) {
        m_bShort = true;
      } else {
        m_dWork = m_dRatio * length / (double)(length - m_nHop);
        if ((int)(m_dWork * m_nHop) > m_nBlock || (int)(m_dWork * m_nHop) > length) {
          m_dWork = m_dRatio;
          m_bShort = true;
        }
      }
    }
  }
  m_filterTemplate.clear();
  m_filter.clear();
  double corner = 0;
  if (s.nAlgorithm == 1)
    corner = s.dHighPitch;
  else if (m_dPitch > 1)
    corner = (s.nRate / 2.0) / m_dPitch;
  if (corner > 0) {
    CIirFilter f;
    const IirDesignRecord rec = {2, 1, (int)corner, (int)corner, 2, 0, -96};
    if (!f.Design(s.nRate, rec)) return E_FAIL;
    try {
      const int n = f.GetSectionCount();
      m_filterTemplate.resize((size_t)n);
      for (int k = 0; k < n; k++)
        for (int j = 0; j < 7; j++) m_filterTemplate[k].c[j].i = f.GetSectionCells()[k * CIirFilter::kCells + j];
      SectionsToFloat(m_filterTemplate.data(), n);
      ClearSectionStates(m_filterTemplate.data(), n);
      for (int c = 0; c < m_nC; c++) m_filter.insert(m_filter.end(), m_filterTemplate.begin(), m_filterTemplate.end());
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

void CStretchEngine::Start() {
  m_nInBlock = 0;
  m_carry.clear();
  m_bFirst = true;
  m_dDrift = 0;
  m_nInTotal = m_nOutTotal = m_nCarryIn = 0;
  m_nTarget = -1;
  m_splices.clear();
  m_nRsOut = m_nRsIn = 0;
  m_rsTail.assign((size_t)m_nC, 0.0f);
  m_pieces.clear();
  m_fin.clear();
  m_fout.clear();
  m_nSearchFrom = 0;
  m_nOffset = 0;
  m_dError = 0;
  m_nRun = 1;
  std::fill(std::begin(m_ring), std::end(m_ring), 0);
  m_nRingNext = m_nRingSum = m_nAverage = 0;
  m_nFormIn = m_nFormOut = 0;
  m_filter.clear();
  for (int c = 0; c < m_nC; c++) m_filter.insert(m_filter.end(), m_filterTemplate.begin(), m_filterTemplate.end());
}

bool CStretchEngine::Size(int samples) {
  m_nInBlock = samples;
  const size_t c = (size_t)std::max(16384 * m_nC, samples);
  try {
    m_carry.reserve(3 * c);
    m_fin.reserve(3 * c);
    m_work.reserve(5 * c);
    m_out.reserve(5 * c);
    m_tmp.reserve(5 * c);
    m_pieces.reserve(kMaxPieces);
    m_crossings.reserve(kMaxCrossings);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  return true;
}

void CStretchEngine::Free() {
  for (auto* v : {&m_carry, &m_work, &m_out, &m_tmp, &m_pre, &m_fin, &m_fout, &m_lp}) {
    v->clear();
    v->shrink_to_fit();
  }
  m_pieces.clear();
  m_pieces.shrink_to_fit();
  m_crossings.clear();
  m_crossings.shrink_to_fit();
}

HRESULT CStretchEngine::Process(const float* in, int n, bool end, std::vector<float>* out) {
  try {
    return m_s.nAlgorithm == 1 ? Formant(in, n, end, out) : Normal(in, n, end, out);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// --- Normal ---

HRESULT CStretchEngine::Normal(const float* in, int n, bool end, std::vector<float>* out) {
  if (m_dPitch == 1.0) return BlockStretch(in, n, end, out);
  if (m_dPitch > 1.0) {
    // Stretched first, then read faster: the low-pass keeps what would fold.
    std::vector<float> stretched;
    stretched.reserve(m_tmp.capacity());
    stretched.swap(m_tmp);
    stretched.clear();
    HRESULT hr = BlockStretch(in, n, end, &stretched);
    if (SUCCEEDED(hr)) {
      LowPass(stretched.data(), (int)stretched.size());
      // The whole output as long as the input at the time ratio, in frames.
      const int64_t total = end && !m_pSource ? (int64_t)((double)m_nInTotal * m_s.dTimeRatio) : -1;
      Resample(stretched.data(), (int)stretched.size(), end, out, total);
    }
    m_tmp.swap(stretched);
    return hr;
  }
  m_pre.clear();
  Resample(in, n, end, &m_pre, -1);
  return BlockStretch(m_pre.data(), (int)m_pre.size(), end, out);
}

void CStretchEngine::LowPass(float* io, int n) {
  const int count = (int)m_filterTemplate.size();
  if (count == 0 || n <= 0) return;
  if (m_nC == 1) {
    FloatCascade(m_filter.data(), count, io, n);
    return;
  }
  const int frames = n / m_nC;
  std::vector<float> ch((size_t)frames);
  for (int c = 0; c < m_nC; c++) {
    for (int i = 0; i < frames; i++) ch[i] = io[i * m_nC + c];
    FloatCascade(m_filter.data() + (size_t)c * count, count, ch.data(), frames);
    for (int i = 0; i < frames; i++) io[i * m_nC + c] = ch[i];
  }
}

void CStretchEngine::Resample(const float* in, int n, bool end, std::vector<float>* out, int64_t wanted) {
  // Output frame j takes input position p x j, between the frames on either
  // side; the frame before this buffer is the kept tail.
  const int C = m_nC;
  const int m = n / C;
  const int64_t avail = m_nRsIn + m;
  const int64_t total = !end ? INT64_MAX : wanted >= 0 ? wanted : (int64_t)(avail / m_dPitch + 0.5);
  auto frame = [&](int64_t i, int c) -> float {
    if (avail > 0 && i >= avail) i = avail - 1;   // past the end: the last frame
    if (i >= m_nRsIn) return in[(i - m_nRsIn) * C + c];
    return m_rsTail[c];
  };
  for (;; m_nRsOut++) {
    if (m_nRsOut >= total) break;
    const double f = m_dPitch * (double)m_nRsOut;
    const int64_t i0 = (int64_t)std::floor(f);
    if (!end && i0 + 1 >= avail) break;
    const double t = f - (double)i0;
    for (int c = 0; c < C; c++) {
      const float a = frame(i0, c), b = frame(i0 + 1, c);
      out->push_back((float)(a + (b - a) * t));
    }
  }
  if (m > 0)
    for (int c = 0; c < C; c++) m_rsTail[c] = in[(m - 1) * C + c];
  m_nRsIn = avail;
}

HRESULT CStretchEngine::AskSource(long position) {
  double r = m_dRatio;
  int len = 0, target = -1;
  m_pSource->GetRatio(position, &r, &len, &target);
  if (!(r >= 0.25 && r <= 4.0)) return E_INVALIDARG;
  if (r != m_dRatio && len > 0) {
    m_dRatio = m_dWork = r;
    if (r > 1 && len > m_nHop) m_dWork = r * len / (double)(len - m_nHop);
  }
  m_nTarget = target;
  return S_OK;
}

int CStretchEngine::Search(const float* in, int n, int off, const float* o, int written, int nominal, int* overlap) {
  const int C = m_nC, B = m_nBlock;
  double bestScore = -1e100;
  int best = -1;
  auto trial = [&](int s, bool strict) {
    const int pos = nominal + s;
    const int ov = written - pos;
    if (pos < 0 || ov <= 0 || ov < kSplice || ov > B || off + ov > n) return;
    const int n = ov * C;
    double score;
    if (m_s.nXcorr == 1) {
      score = Match(1, in + (size_t)off * C, o + (size_t)pos * C, n);
    } else {
      // The sign agreement, on the signs kept beside the samples.
      const int same = n - SignsDiffer(m_workSign.data() + (size_t)off * C, m_outSign.data() + (size_t)pos * C, n);
      score = m_s.nXcorr == 2 ? (double)same / n : (double)same;
    }
    if (score > bestScore || (!strict && best < 0)) {
      if (strict && !(score > bestScore)) return;
      bestScore = score;
      best = s;
    }
  };
  for (int s = -50; s < B / 2; s += 50) trial(s, false);
  if (best == -1 && bestScore == -1e100) return -1;
  int centre = best;
  for (int s = centre - 50; s <= centre + 40; s += 10) trial(s, true);
  centre = best;
  for (int s = centre - 10; s <= centre + 9; s++) trial(s, true);
  *overlap = written - (nominal + best);
  return nominal + best;
}

HRESULT CStretchEngine::BlockStretch(const float* in, int n, bool end, std::vector<float>* out) {
  const int C = m_nC;
  m_nInTotal += n / C;
  if (m_bShort) {
    Append(&m_carry, in, (size_t)n);
    if (end) ShortMaterial(out);
    return S_OK;
  }
  if (m_dWork == 1.0 && m_carry.empty()) {
    // Nothing to stretch: the input as it came.
    Append(out, in, (size_t)n);
    m_nOutTotal += n / C;
    m_nCarryIn += n / C;
    return S_OK;
  }
  const int B = m_nBlock, A = m_nHop;
  m_work.clear();
  Append(&m_work, m_carry.data(), m_carry.size());
  Append(&m_work, in, (size_t)n);
  int nf = (int)(m_work.size() / C);
  const int realEnd = nf;
  if (!end) {
    const int H = (int)(B * m_s.dOverlap * m_dWork);
    const int N = m_nInBlock / C;
    if (nf < B || nf < A || nf < H || A <= 0 || (nf - B) / A == 0 || (nf + B < N && A * ((N - B) / A) >= nf)) {
      m_carry.swap(m_work);
      return S_OK;
    }
  } else {
    if (m_dWork > 1) m_dDrift = 0;
    m_work.resize(m_work.size() + (size_t)B * C, 0.0f);
    nf += B;
  }
  const int K = A > 0 && nf >= B ? (nf - B) / A : 0;
  m_out.assign((size_t)(K + 2) * B * C, 0.0f);
  std::copy(m_work.begin(), m_work.begin() + (size_t)std::min(nf, B) * C, m_out.begin());
  const bool signs = m_s.nXcorr != 1;
  if (signs) {
    m_workSign.resize(m_work.size());
    Signs(m_work.data(), m_work.size(), m_workSign.data());
    m_outSign.resize(m_out.size());
    Signs(m_out.data(), (size_t)std::min(nf, B) * C, m_outSign.data());
  }
  int written = std::min(nf, B), pos = 0, lastOff = 0;
  m_splices.clear();
  const int half = B / 2;
  double expected = (double)(m_nOutTotal) - m_dDrift;   // of the carry's first block
  double placedExpected = expected;
  for (int k = 1; k <= K; k++) {
    const int off = k * A;
    if (m_pSource) {
      const HRESULT hr = AskSource((long)(m_nCarryIn + off));
      if (FAILED(hr)) return hr;
    }
    const int H = (int)(B * m_s.dOverlap * m_dWork);
    const double drift = std::clamp(m_dDrift, (double)-half, (double)half);
    const int nominal = pos + H - (int)std::floor(drift);
    int ov = 0;
    int at = Search(m_work.data(), nf, off, m_out.data(), written, nominal, &ov);
    if (at < 0) {
      // No place matches at all: the shortest splice behind what is written.
      at = std::max(0, written - kSplice);
      ov = written - at;
      if (off + ov > nf) break;
    }
    int X = (int)(m_s.dCrossfade * ov);
    double denom = X - 1;
    if (X < kSplice) {
      X = kSplice;
      denom = kSplice - 1;
    }
    X = std::min(X, B);
    float* o = m_out.data() + (size_t)at * C;
    const float* x = m_work.data() + (size_t)off * C;
    Crossfade(o, x, X, C, denom);
    std::copy(x + (size_t)X * C, x + (size_t)B * C, o + (size_t)X * C);
    if (signs) {
      // What follows the block is written again by the next one.
      Signs(o, (size_t)X * C, m_outSign.data() + (size_t)at * C);
      std::copy(m_workSign.begin() + (size_t)(off + X) * C, m_workSign.begin() + (size_t)(off + B) * C,
                m_outSign.begin() + (size_t)(at + X) * C);
    }
    m_splices.push_back(X);
    written = at + B;
    pos = at;
    lastOff = off;
    expected += A * m_dWork;
    if (m_pSource && m_nTarget >= 0) expected = m_nTarget;
    placedExpected = expected;
    if (!end) m_dDrift = (double)(m_nOutTotal + at) - expected;
  }
  if (!end) {
    m_carry.assign(m_out.begin() + (size_t)pos * C, m_out.begin() + (size_t)(pos + B) * C);
    m_carry.insert(m_carry.end(), m_work.begin() + (size_t)(lastOff + B) * C, m_work.begin() + (size_t)nf * C);
    Append(out, m_out.data(), (size_t)pos * C);
    m_nOutTotal += pos;
    m_nCarryIn += lastOff;
    m_bFirst = false;
    return S_OK;
  }
  // The end: the output stops at the expected length and, unpitched, ends
  // on the input's own last samples.
  int64_t want;
  if (m_pSource)
    want = (int64_t)std::floor(placedExpected + (double)(realEnd - lastOff) * m_dWork);
  else if (m_dPitch < 1)
    want = (int64_t)((double)m_nRsIn * m_s.dTimeRatio);   // of the input before it was read slower
  else
    want = (int64_t)((double)m_nInTotal * m_dRatio);
  int64_t give = std::max<int64_t>(0, want - m_nOutTotal);
  if (give > written) m_out.resize((size_t)give * C, 0.0f);
  const size_t first = out->size();
  Append(out, m_out.data(), (size_t)give * C);
  if (m_dPitch == 1.0 && give >= kSplice && realEnd >= kSplice)
    Crossfade(out->data() + first + (size_t)(give - kSplice) * C, m_work.data() + (size_t)(realEnd - kSplice) * C, kSplice,
              C, kSplice - 1);
  m_nOutTotal += give;
  m_carry.clear();
  return S_OK;
}

void CStretchEngine::ShortMaterial(std::vector<float>* out) {
  const int C = m_nC;
  const std::vector<float> x = std::move(m_carry);
  m_carry.clear();
  const int nf = (int)(x.size() / C);
  const int want = (int)(nf * m_dWork);
  std::vector<float> y;
  if (want <= nf) {
    // Cut out the difference, half of it into the material.
    const int d = nf - want, s = d / 2;
    y.assign(x.begin(), x.begin() + (size_t)s * C);
    if (d > 0 && s + d + kSplice <= nf && s >= kSplice) {
      // The frames before the cut fade into the frames after it.
      y.resize((size_t)(s - kSplice) * C);
      std::vector<float> joint(x.begin() + (size_t)(s - kSplice) * C, x.begin() + (size_t)s * C);
      Crossfade(joint.data(), x.data() + (size_t)(s + d - kSplice) * C, kSplice, C, kSplice - 1);
      Append(&y, joint.data(), joint.size());
    }
    y.insert(y.end(), x.begin() + (size_t)(s + d) * C, x.end());
  } else {
    // Copies of the material's own beginning spliced behind it.
    y = x;
    while ((int)(y.size() / C) < want && nf > 0) {
      const int have = (int)(y.size() / C);
      if (nf > kSplice && have >= kSplice) {
        Crossfade(y.data() + (size_t)(have - kSplice) * C, x.data(), kSplice, C, kSplice - 1);
        y.insert(y.end(), x.begin() + (size_t)kSplice * C, x.end());
      } else {
        y.insert(y.end(), x.begin(), x.end());
      }
    }
  }
  y.resize((size_t)want * C, 0.0f);
  Append(out, y.data(), y.size());
  m_nOutTotal += want;
}

// --- Formant preserving ---

int CStretchEngine::ListCrossings(const float* x, int n, int from, int last) {
  m_crossings.clear();
  int kept = -1000;
  auto keep = [&](int i) {
    if (i - kept <= 2 || (int)m_crossings.size() >= kMaxCrossings) return;
    m_crossings.push_back(i);
    kept = i;
  };
  if (from < n && (x[from] == 0 || (from > 0 && SignBit(x[from]) != SignBit(x[from - 1])))) keep(from);
  for (int i = from + 1; i < n && (int)m_crossings.size() < kMaxCrossings; i++)
    if ((x[i] < 0) != (x[i - 1] < 0)) keep(i);
  if ((int)m_crossings.size() < kMaxCrossings && last > from) keep(last);
  return (int)m_crossings.size();
}

double CStretchEngine::PeriodScore(const float* x, const float* lp, int n, int b, int d) {
  (void)n;
  // A period is one only where the input itself repeats: smoothed noise
  // correlates well over short runs.
  double score = Match(1, x + b, x + b + d, d);
  if (score < kMinPeriodScore) return 0;
  if (m_nRun <= 2) return Match(1, lp + b, lp + b + d, d);
  if (m_nAverage == 0) return score;
  const double A = m_nAverage;
  const double m = std::fabs(d - A) / A;
  // Near the running period up to twenty-fold; at half of it both halves
  // together.
  if (m < 0.2) return score * ((20 - std::pow(20.0, 5 * m)) * (std::cos(5 * m * kPi) + 1) / 2 + 1);
  const double u = std::fabs(2.0 * d - A);
  if (u > 2) return score;
  const double next = Match(1, x + b + d, x + b + 2 * d, d);
  const double v = 5 * u / A;
  return ((18 - std::pow(18.0, v)) * (std::cos(v * kPi) + 1) / 2 + 1) * (score + next) / 2;
}

CStretchEngine::RunState CStretchEngine::SaveRun() const {
  RunState r;
  std::copy(std::begin(m_ring), std::end(m_ring), r.ring);
  r.next = m_nRingNext;
  r.sum = m_nRingSum;
  r.run = m_nRun;
  r.average = m_nAverage;
  return r;
}

void CStretchEngine::RestoreRun(const RunState& r) {
  std::copy(std::begin(r.ring), std::end(r.ring), m_ring);
  m_nRingNext = r.next;
  m_nRingSum = r.sum;
  m_nRun = r.run;
  m_nAverage = r.average;
}

void CStretchEngine::EnterPeriod(int d) {
  m_nRingSum += d - m_ring[m_nRingNext];
  m_ring[m_nRingNext] = d;
  m_nRingNext = (m_nRingNext + 1) % 4;
  if (m_nRun < 4) {
    // Only the periods of this run: the cells an unpitched piece left behind
    // belong to the sound before it.
    int sum = 0;
    for (int k = 1; k <= m_nRun; k++) sum += m_ring[(m_nRingNext + 4 - k) % 4];
    m_nAverage = m_nRun > 0 ? sum / m_nRun : 0;
  } else {
    const int lo = *std::min_element(std::begin(m_ring), std::end(m_ring));
    const int hi = *std::max_element(std::begin(m_ring), std::end(m_ring));
    m_nAverage = (m_nRingSum - lo - hi) / 2;
  }
}

HRESULT CStretchEngine::Analyse(const float* x, const float* lp, int n, int from, int* pieceCount) {
  m_pieces.clear();
  m_reports.clear();
  std::vector<uint8_t> pitched;
  // The run count and the running period as they were before the last
  // piece: the next call analyses that piece again from there.
  RunState beforeLast = SaveRun();
  auto report = [&](size_t k, double value) {
    if (m_pSink) m_reports.push_back({(int)k, (double)m_pieces[k].length, value});
  };
  int count = ListCrossings(x, n, from, n - 1);
  bool cut = count >= kMaxCrossings;
  int regionEnd = cut ? m_crossings[count - 1] : n;
  int ci = 0;
  while (count > 0 && ci < count - 1) {
    const int b = m_crossings[ci];
    int bestJ = -1;
    double bestScore = 0;
    bool ended = false;
    int cj = ci + 1;
    for (; cj < count; cj++) {
      const int d = m_crossings[cj] - b;
      if (d > m_nLongest) break;
      if (3 * d + b > regionEnd) {
        ended = true;
        break;
      }
      if (d < m_nShortest) continue;
      const double score = PeriodScore(x, lp, n, b, d);
      // A longer period must do clearly better: a few periods together
      // match as well as one, a little better where one is not whole
      // samples long.
      if (score > bestScore * kLongerPeriodMargin) {
        bestScore = score;
        bestJ = cj;
      }
    }
    if (bestJ >= 0) {
      const int whole = m_crossings[bestJ] - b;
      const double wholeMatch = Match(1, x + b, x + b + whole, whole);
      for (int k = ci + 1; k < bestJ; k++) {
        const int d = m_crossings[k] - b;
        const long times = d >= m_nShortest ? std::lround((double)whole / d) : 0;
        if (times < 2 || std::abs(times * d - whole) > whole * kDivisorTolerance) continue;
        // It repeats over the whole winner: one run of d alone can match the
        // next by the shape of the wave (a third of a smooth period).
        const double match = Match(1, x + b, x + b + d, whole);
        if (match < kMinPeriodScore || match < kDivisorShare * wholeMatch) continue;
        bestJ = k;
        bestScore = std::max(PeriodScore(x, lp, n, b, d), match);
        break;
      }
    }
    if (cj >= count) ended = true;
    if (ended && cut) {
      // This part of the list is used up: list on from here.
      count = ListCrossings(x, n, b, n - 1);
      cut = count >= kMaxCrossings;
      regionEnd = cut ? m_crossings[count - 1] : n;
      ci = 0;
      if (count < 2) break;
      continue;
    }
    if (ended && bestJ >= 0) break;   // the winner might not be the best: the next call decides
    if ((int)m_pieces.size() >= kMaxPieces && !(bestJ < 0 && !pitched.empty() && !pitched.back()))
      return E_OUTOFMEMORY;
    if (bestJ >= 0) {
      const int d = m_crossings[bestJ] - b;
      if (m_nRun == 0 && !m_pieces.empty() && !pitched.back()) report(m_pieces.size() - 1, -1.0);
      beforeLast = SaveRun();
      m_pieces.push_back({b, d, 1});
      pitched.push_back(1);
      report(m_pieces.size() - 1, bestScore * 0.05);
      m_nRun++;
      EnterPeriod(d);
      ci = bestJ;
    } else {
      const int next = m_crossings[ci + 1];
      if (!m_pieces.empty() && !pitched.back() && m_pieces.back().start + m_pieces.back().length == b) {
        m_pieces.back().length = next - m_pieces.back().start;
      } else {
        beforeLast = SaveRun();
        m_pieces.push_back({b, next - b, 1});
        pitched.push_back(0);
      }
      m_nRun = 0;
      ci++;
    }
    if (ended) break;
  }
  if (!m_pieces.empty() && !pitched.back()) report(m_pieces.size() - 1, -1.0);
  // The last piece is analysed again next time as if for the first time:
  // its period leaves the ring and the run count is what it was before it.
  if (!m_pieces.empty()) RestoreRun(beforeLast);
  *pieceCount = (int)m_pieces.size();
  return S_OK;
}

void CStretchEngine::Synthesise(const float* x, int n, int pieces, bool all, std::vector<float>* out, int* returned) {
  const double p = m_dPitch;
  const int o = m_nOffset;
  if (pieces >= 3 && p != 1.0) {
    // How far all output so far would end from all input taken, this call
    // ending where its last piece begins (its output there, its input half
    // a piece before), before any repeat or drop: what they make good.
    const Piece& sl = m_pieces[pieces - 1];
    const double outputEnd = (double)m_nFormOut + std::trunc(sl.start / p) - o - sl.length / 2;
    const double inputEnd = (double)m_nFormIn - (n - std::max(0, sl.start - sl.length / 2));
    m_dError = outputEnd - inputEnd;
    int bits = 0;
    while ((1 << bits) < pieces - 1) bits++;
    const int M = 1 << bits;
    const bool below = m_dError < 1;
    for (int j = 0; j < M && M > 1; j++) {
      Piece& pc = m_pieces[(size_t)Reverse(j, bits) * (pieces - 2) / (M - 1)];
      if (pc.count != 1) continue;
      const double step = std::trunc(pc.length / p);
      if (m_dError < 1) {
        pc.count = 2;
        m_dError += step;
      } else {
        pc.count = 0;
        m_dError -= step;
      }
      if ((m_dError < 1) != below) break;
    }
  }
  m_out.assign(m_fout.begin(), m_fout.end());
  long S = 0;
  auto place = [&](const Piece& pc) { return (long)std::trunc((S + pc.start) / p) - o - pc.length / 2; };
  std::vector<double> window;
  for (int k = 0; k < (all ? pieces : pieces - 1); k++) {
    const Piece& pc = m_pieces[k];
    const int len = pc.length, w = 2 * len;
    window.resize((size_t)w);
    for (int t = 0; t < w; t++) window[t] = 1 - (std::cos(2 * kPi * t / (w - 1)) + 1) / 2;
    for (int r = 0; r < pc.count; r++) {
      const long at = place(pc);
      if (at + w > (long)m_out.size()) m_out.resize((size_t)(at + w), 0.0f);
      const int src = pc.start - len / 2;
      for (int t = 0; t < w; t++) {
        const int i = src + t;
        const long j = at + t;
        if (i < 0 || i >= n || j < 0) continue;
        m_out[(size_t)j] += (float)(x[i] * window[t]);
      }
      S += len;
    }
    S -= len;
  }
  const Piece& last = m_pieces[pieces - 1];
  // At the end nothing is left for a next call: all of it goes.
  const long stop = all ? (long)m_out.size() : std::max<long>(0, place(last));
  if (stop > (long)m_out.size()) m_out.resize((size_t)stop, 0.0f);
  Append(out, m_out.data(), (size_t)stop);
  m_fout.assign(m_out.begin() + stop, m_out.end());
  m_nOffset = (int)std::trunc((last.length / 2) / p) - last.length / 2;
  *returned = (int)stop;
}

HRESULT CStretchEngine::Formant(const float* in, int n, bool end, std::vector<float>* out) {
  m_nFormIn += n;
  m_work.assign(m_fin.begin(), m_fin.end());
  Append(&m_work, in, (size_t)n);
  if (end) {
    const size_t padded = std::min<size_t>((size_t)std::max(m_nInBlock, 1), m_work.size() + (size_t)m_nLongest);
    if (padded > m_work.size()) m_work.resize(padded, 0.0f);
  }
  const int nx = (int)m_work.size();
  const float* x = m_work.data();
  m_lp.assign(m_work.begin(), m_work.end());
  std::vector<IirSection> f = m_filterTemplate;
  FloatCascade(f.data(), (int)f.size(), m_lp.data(), nx);
  int pieces = 0;
  HRESULT hr = Analyse(x, m_lp.data(), nx, std::min(m_nSearchFrom, nx), &pieces);
  if (FAILED(hr)) return hr;
  if (m_pSink)
    for (const Report& r : m_reports)
      if (end || r.nPiece != pieces - 1) m_pSink->OnPitch(r.dLength, r.dValue);
  const size_t before = out->size();
  if (pieces < 2 && !m_pSink) {
    // Nothing to lay out: what was carried and the input as they are.
    Append(out, m_fout.data(), m_fout.size());
    Append(out, x, (size_t)nx);
    m_fout.clear();
    m_fin.clear();
    m_nSearchFrom = 0;
    m_nOffset = 0;
  } else {
    int returned = 0;
    if (!m_pSink) Synthesise(x, nx, pieces, end, out, &returned);
    // The last piece again next time, from half its length before it
    // (without a piece, the longest period's worth goes again).
    int keepFrom = std::max(0, nx - m_nLongest), searchFrom = 0;
    if (pieces > 0) {
      const Piece& last = m_pieces[(size_t)pieces - 1];
      keepFrom = std::max(0, last.start - last.length / 2);
      searchFrom = last.start - keepFrom;
    }
    if (end) {
      m_fin.clear();
    } else {
      m_fin.assign(m_work.begin() + keepFrom, m_work.end());
      m_nSearchFrom = searchFrom;
    }
  }
  if (m_pSink) out->resize(before);
  m_nFormOut += (int64_t)(out->size() - before);
  if (end) {
    if (!m_pSink) {
      // The time ratio takes no part here: the whole output is as long as
      // the whole input.
      Append(out, m_fout.data(), m_fout.size());
      m_nFormOut += (int64_t)m_fout.size();
      const int64_t diff = m_nFormIn - m_nFormOut;
      if (diff > 0) out->resize(out->size() + (size_t)diff, 0.0f);
      else if (diff < 0) out->resize((size_t)std::max<int64_t>((int64_t)before, (int64_t)out->size() + diff));
      m_nFormOut = m_nFormIn;
    }
    m_fout.clear();
    m_fin.clear();
  }
  return S_OK;
}
