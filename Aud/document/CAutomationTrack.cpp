/*
 * Keeps an envelope as a vector of points in sample order, and evaluates, edits and stores it. A
 * lookup finds the last point at or before a sample by binary search and interpolates towards the
 * next point, so an edit has to leave the points sorted. The range edits first pin the curve at
 * their borders with InsertAtSample, then erase, shift or overwrite what lies between, and run
 * Cleanup at the end when it is switched on. The play cursor is separate state: edits leave its
 * index alone, and an absolute Seek finds it again.
 */
#include "CAutomationTrack.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AudError.h"
#include "CFile.h"
#include "IAutomationColl.h"

namespace {
// Three 4-byte fields per point: sample, value bits, shape.
constexpr size_t kPointBytes = 12;
// Seven 4-byte fields; the point count is the last, at offset 24.
constexpr size_t kHeaderBytes = 28;

// Shifting the bytes out gives little-endian order whatever the byte order of the machine.
void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}
DWORD Get32(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }
// Copies the bit pattern, not the number; memcpy does this without breaking the aliasing rules.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, 4);
  return d;
}
float BitsFloat(DWORD d) {
  float f;
  std::memcpy(&f, &d, 4);
  return f;
}
}  // namespace

void AutomationPoint::ComputeDeltas(LONG s, const AutomationPoint& next, double* pValue, double* pD1,
                                    double* pD2) const {
  // The subtraction is done in double because the difference of two LONG samples can overflow a
  // LONG.
  const double f = (double)next.lSample - lSample;
  if (nShape == AUTOSHAPE_HOLD || f == 0.0) {   // a segment of no length holds too
    *pValue = fValue;
    *pD1 = *pD2 = 0.0;
    return;
  }
  const double t = (s - (double)lSample) / f;
  if (nShape == 1 || nShape == -1) {
    *pD2 = 0.0;
    *pD1 = ((double)next.fValue - fValue) / f;
    *pValue = fValue + t * ((double)next.fValue - fValue);
  } else if (nShape == AUTOSHAPE_SLOW) {
    // With t growing by 1/f per sample, the first step is ((t + 1/f)^2 - t^2) * e and the steps
    // then grow by 2e/f^2. Example: from 0 to 1 over 4 samples, starting at t = 0, d1 = 0.0625 and
    // d2 = 0.125, which gives 0, 0.0625, 0.25, 0.5625, 1.
    const double e = (double)next.fValue - fValue;
    *pValue = fValue + t * t * e;
    *pD1 = (1.0 / f + 2.0 * t) * e / f;
    *pD2 = 2.0 * e / (f * f);
  } else if (nShape == AUTOSHAPE_FAST) {
    // The same parabola seen from the end point: u runs from -1 to 0, so the curve starts steep
    // and flattens as it reaches next.
    const double e = (double)fValue - next.fValue, u = t - 1.0;
    *pValue = next.fValue + u * u * e;
    *pD1 = (1.0 / f + 2.0 * u) * e / f;
    *pD2 = 2.0 * e / (f * f);
  }
}

// Starts with one holding point at sample 0, so a new envelope has its default value everywhere.
CAutomationTrack::CAutomationTrack(float fDefault) : m_fDefault(fDefault) {
  m_a.reserve(8);
  m_a.push_back(AutomationPoint{0, fDefault, 0});
}

// m_pParent keeps its null initializer, so edits to the copy notify nobody until SetParent is
// called on it.
CAutomationTrack::CAutomationTrack(const CAutomationTrack& o)
    : m_a(o.m_a),
      m_nPlayIndex(o.m_nPlayIndex),
      m_lPlaySample(o.m_lPlaySample),
      m_bOverride(o.m_bOverride),
      m_fDefault(o.m_fDefault),
      m_fOverride(o.m_fOverride),
      m_fCurrent(o.m_fCurrent),
      m_eHold(o.m_eHold),
      m_bAutoCleanup(o.m_bAutoCleanup) {}

// Reports the points already present, so a parent attached late still hears of them. The former
// parent is not told that it was replaced.
void CAutomationTrack::SetParent(IAutomationColl* p) {
  m_pParent = p;
  if (p)
    for (const AutomationPoint& pt : m_a) p->OnPointAdded(this, pt.lSample);
}

// The caller must choose i so that p.lSample fits between its neighbours; the order is not checked
// here. The parent is not notified, and with clean-up on, a shape given to the last point is
// turned back into a hold.
BOOL CAutomationTrack::SetAt(int i, const AutomationPoint& p) {
  if (i < 0 || i > GetSize()) return FALSE;
  if (i == GetSize()) {
    if (!InsertPoints(i, 1)) return FALSE;
  }
  m_a[(size_t)i] = p;
  if (m_bAutoCleanup) Cleanup();
  return TRUE;
}

// The last point at or before s; -1 before the first point or when empty.
static int LastAtOrBefore(const std::vector<AutomationPoint>& a, LONG s) {
  // Invariant: points below lo are at or before s, points from hi on are after it. Among equal
  // samples the last one wins: for 0, 100, 100, 200 and s = 100 the result is index 2.
  int lo = 0, hi = (int)a.size();
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (a[(size_t)mid].lSample <= s)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo - 1;
}

int CAutomationTrack::IndexForSample(LONG s) const {
  // An envelope of one point has that point everywhere.
  if (m_a.size() <= 1) return 0;
  return LastAtOrBefore(m_a, s);
}

// Evaluates the same curves as AutomationPoint::ComputeDeltas, but for a single sample. Halfway
// from 0 to 1, a linear segment gives 0.5, FAST 0.75 and SLOW 0.25.
float CAutomationTrack::InterpolatePoints(LONG s, int i) const {
  const int n = GetSize();
  if (i >= n || n == 0) return 0.0f;
  if (i < 0) return m_a[0].fValue;
  const AutomationPoint& p = m_a[(size_t)i];
  // Besides holds, this catches the last point, which has no successor to read, and two points on
  // one sample, which would divide by zero below.
  if (p.nShape == AUTOSHAPE_HOLD || i == n - 1 || m_a[(size_t)i + 1].lSample == p.lSample) return p.fValue;
  const AutomationPoint& q = m_a[(size_t)i + 1];
  const double t = (s - (double)p.lSample) / ((double)q.lSample - p.lSample);
  const double A = p.fValue, B = q.fValue;
  switch (p.nShape) {
    case 1:
    case -1:
      return (float)(A + t * (B - A));
    case AUTOSHAPE_FAST:
      return (float)(B - (1.0 - t) * (1.0 - t) * (B - A));
    case AUTOSHAPE_SLOW:
      return (float)(A + t * t * (B - A));
    default:
      return 0.0f;
  }
}

float CAutomationTrack::GetValueAtSample(LONG s, int* pnIndex) const {
  const int i = IndexForSample(s);
  if (pnIndex) *pnIndex = i;
  // IndexForSample answers 0 for an empty envelope too, so emptiness needs its own test.
  if (m_a.empty()) return 0.0f;
  if (i < 0) return m_a[0].fValue;
  return InterpolatePoints(s, i);
}

void CAutomationTrack::ComputeDeltas(LONG s, int i, double* pValue, double* pD1, double* pD2) const {
  const int n = GetSize();
  if (n == 0) {
    *pValue = *pD1 = *pD2 = 0.0;
    return;
  }
  // Before the first point and from the last point on, the value is constant, so both deltas are
  // zero.
  if (i < 0 || i >= n - 1) {
    *pValue = m_a[(size_t)(i < 0 ? 0 : n - 1)].fValue;
    *pD1 = *pD2 = 0.0;
    return;
  }
  m_a[(size_t)i].ComputeDeltas(s, m_a[(size_t)i + 1], pValue, pD1, pD2);
}

// An absolute seek searches for the index; a relative one walks from the current index, which is
// cheap for the small steps of playback but relies on that index still matching the points.
void CAutomationTrack::Seek(LONG s, BOOL bRelative) {
  const int nOld = m_nPlayIndex, n = GetSize();
  if (!bRelative) {
    m_lPlaySample = s;
    m_nPlayIndex = IndexForSample(s);
  } else {
    // The sum is formed in 64 bits and clamped to 0..0x7FFFFFFF, so a large step cannot wrap the
    // position.
    LONGLONG ns = (LONGLONG)m_lPlaySample + s;
    if (ns < 0) ns = 0;
    if (ns > 0x7FFFFFFF) ns = 0x7FFFFFFF;
    if (ns > m_lPlaySample) {
      while (m_nPlayIndex + 1 < n && m_a[(size_t)m_nPlayIndex + 1].lSample <= ns) ++m_nPlayIndex;
    } else if (ns < m_lPlaySample) {
      while (m_nPlayIndex > 0 && m_nPlayIndex < n && m_a[(size_t)m_nPlayIndex].lSample > ns) --m_nPlayIndex;
    }
    m_lPlaySample = (LONG)ns;
  }
  // Compares against the index from before the move, so an override in this mode survives seeks
  // within one segment and ends as soon as another point becomes current.
  if (m_nPlayIndex != nOld && m_eHold == HOLD_UNTIL_NEXT_POINT) m_bOverride = FALSE;
  // Updated during an override as well, so that GetCurrentValue has the right value once the
  // override stops.
  m_fCurrent = InterpolatePoints(m_lPlaySample, m_nPlayIndex);
}

LONG CAutomationTrack::GetNextChangePosition() const {
  // From the last point on nothing changes any more, and the largest LONG stands for that. In an
  // empty envelope the index -1 also ends here, so the access below stays in range.
  if (m_nPlayIndex >= GetSize() - 1) return 0x7FFFFFFF;
  return m_a[(size_t)(m_nPlayIndex < 0 ? 0 : m_nPlayIndex + 1)].lSample;
}

void CAutomationTrack::SetAutoCleanup(BOOL b) {
  m_bAutoCleanup = b;
  if (b) Cleanup();
}

// The last point has no next one to move towards, so its shape is forced to hold. If the start
// point cannot be allocated, the envelope stays empty.
void CAutomationTrack::Cleanup() {
  if (m_a.empty()) {
    if (!InsertPoints(0, 1)) return;
    m_a[0] = AutomationPoint{0, m_fDefault, 0};
    if (m_pParent) m_pParent->OnPointAdded(this, 0);
  }
  m_a.back().nShape = AUTOSHAPE_HOLD;
}

// Opens a gap of n zeroed points before index i, which must lie in 0..size. The array is out of
// order until the caller fills the gap, so no search may run in between, and references to points
// are invalid afterwards.
BOOL CAutomationTrack::InsertPoints(int i, int n) {
  if (n <= 0) return TRUE;
  try {
    m_a.insert(m_a.begin() + i, (size_t)n, AutomationPoint{0, 0.0f, 0});
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

void CAutomationTrack::Shift(int nFirst, LONG lDelta) {
  for (size_t k = (size_t)std::max(nFirst, 0); k < m_a.size(); ++k) m_a[k].lSample += lDelta;
}

// Splits the segment at s: the new point takes the interpolated value and the shape of the point
// before it. A ramp from 0 to 1 over samples 0..100 split at 25 gets a point of 0.25 with shape 1
// and keeps its line. A point placed before the first one takes that one's value and holds.
int CAutomationTrack::InsertAtSample(LONG s, BOOL* pbInserted) {
  if (pbInserted) *pbInserted = FALSE;
  const int i = LastAtOrBefore(m_a, s);
  if (i >= 0 && m_a[(size_t)i].lSample == s) return i;
  const float fValue = m_a.empty() ? m_fDefault : (i < 0 ? m_a[0].fValue : InterpolatePoints(s, i));
  const LONG nShape = i >= 0 ? m_a[(size_t)i].nShape : 0;
  if (!InsertPoints(i + 1, 1)) return -1;
  m_a[(size_t)i + 1] = AutomationPoint{s, fValue, nShape};
  if (pbInserted) *pbInserted = TRUE;
  // Sent after the point is complete, so a parent that looks at the envelope finds it sorted.
  if (m_pParent) m_pParent->OnPointAdded(this, s);
  return i + 1;
}

// InsertAtSample finds or makes the slot and notifies the parent; SetAt then overwrites it. The
// sample is the same, so the order holds.
int CAutomationTrack::Insert(const AutomationPoint& p, BOOL* pbInserted) {
  const int i = InsertAtSample(p.lSample, pbInserted);
  if (i < 0 || !SetAt(i, p)) return -1;
  return i;
}

void CAutomationTrack::RemoveAt(int i, int n) {
  if (i < 0 || n <= 0 || i >= GetSize()) return;
  // Limits n by subtraction, because i + n could overflow for a large n.
  n = std::min(n, GetSize() - i);
  m_a.erase(m_a.begin() + i, m_a.begin() + i + n);
  if (m_bAutoCleanup) Cleanup();
}

// With clean-up on, this leaves the default start point rather than an empty array.
void CAutomationTrack::RemoveAll() { RemoveAt(0, GetSize()); }

// Example with a ramp from 0 at sample 0 to 1 at sample 100, deleting 20..60: points of 0.2 and
// 0.6 are made at the borders. Without shift, 0.2 holds from 20 until 60. With shift, the point at
// 20 goes, the 0.6 moves from 60 to 20 and the end point from 100 to 60.
BOOL CAutomationTrack::Delete(LONG a, LONG b, BOOL bShift) {
  if (a > b) return FALSE;
  if (a == b || m_a.empty()) return TRUE;
  const bool bBeforeLast = b < GetEndSample();
  // a goes in before b: since a < b, the later insertion cannot move index ia.
  const int ia = InsertAtSample(a);
  if (ia < 0) return FALSE;
  int ib = GetSize();
  if (bBeforeLast && (ib = InsertAtSample(b)) < 0) return FALSE;
  if (!bShift || !bBeforeLast) {
    // When b is not before the last point, ib is the count, so everything behind a is erased and
    // its value holds from there on.
    m_a[(size_t)ia].nShape = AUTOSHAPE_HOLD;
    m_a.erase(m_a.begin() + ia + 1, m_a.begin() + ib);
  } else {
    // The point made at b lands on a.
    m_a.erase(m_a.begin() + ia, m_a.begin() + ib);
    Shift(ia, -(b - a));
  }
  if (m_bAutoCleanup) Cleanup();
  return TRUE;
}

BOOL CAutomationTrack::Copy(LONG a, LONG b, CAutomationTrack* pDest) const {
  // The destination is swapped at the end, so it must not be the source. An empty range succeeds
  // and leaves pDest as it was.
  if (!pDest || pDest == this || a > b) return FALSE;
  if (a == b) return TRUE;
  std::vector<AutomationPoint> out;
  if (!m_a.empty()) {
    const int ia = LastAtOrBefore(m_a, a), ib = LastAtOrBefore(m_a, b);
    const float va = GetValueAtSample(a), vb = GetValueAtSample(b);
    try {
      // Both borders lie in one segment, so the part is described by its two border values. From a
      // ramp of 0 to 1 over 0..100, the range 25..75 becomes 0.25 at sample 0 and 0.75 at sample
      // 50.
      if (ia == ib) {
        out.push_back(AutomationPoint{a, va, ia >= 0 ? m_a[(size_t)ia].nShape : 0});
        if (ia + 1 < GetSize()) out.push_back(AutomationPoint{b, vb, 0});
      } else {
        out.assign(m_a.begin() + std::max(ia, 0), m_a.begin() + ib + 1);
        if (ia < 0 || m_a[(size_t)ia].lSample != a) {
          out[0].lSample = a;
          out[0].fValue = va;
        }
        if (b < GetEndSample() && m_a[(size_t)ib].lSample != b) out.push_back(AutomationPoint{b, vb, 0});
      }
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    // The first point lies on a in either branch, so this makes the copied part start at sample 0.
    const LONG lFirst = out[0].lSample;
    for (AutomationPoint& p : out) p.lSample -= lFirst;
  }
  // Nothing before this touches pDest, so a failed allocation leaves it unchanged.
  pDest->m_a.swap(out);
  if (pDest->m_bAutoCleanup) pDest->Cleanup();
  return TRUE;
}

BOOL CAutomationTrack::Cut(LONG a, LONG b, CAutomationTrack* pDest, BOOL bShift) {
  // The order matters: if the copy fails, nothing is deleted.
  return Copy(a, b, pDest) && Delete(a, b, bShift);
}

BOOL CAutomationTrack::Paste(LONG p, const CAutomationTrack* pSource, BOOL bInsert) {
  if (!pSource) return FALSE;
  if (pSource->m_a.empty()) return TRUE;
  // A copy of the source first: it may be this envelope.
  std::vector<AutomationPoint> src;
  try {
    src = pSource->m_a;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  const LONG e = src.front().lSample, d = src.back().lSample;
  const int nSrc = (int)src.size();
  // Moves the source so that its first point lands on p; distances between its points stay.
  for (AutomationPoint& pt : src) pt.lSample += p - e;
  if (m_a.empty() || p > GetEndSample()) {
    if (!InsertPoints(GetSize(), nSrc)) return FALSE;
    std::copy(src.begin(), src.end(), m_a.end() - nSrc);
  } else {
    // Without this extra point, the segment leading up to p would slide towards the pasted value
    // instead of stepping to it. At p = 0 there is no sample before to hold.
    if (p > 0 && GetValueAtSample(p) != src.front().fValue) {
      // The old value holds up to the sample before.
      const int k = InsertAtSample(p - 1);
      if (k < 0) return FALSE;
      m_a[(size_t)k].nShape = AUTOSHAPE_HOLD;
    }
    int ip;
    if (bInsert) {
      if ((ip = InsertAtSample(p)) < 0 || !InsertPoints(ip + 1, nSrc - 1)) return FALSE;
      // The old points behind the gap move by the length of the source. Pasting points at 0 and 50
      // into 0 and 100 at p = 40, with equal values there, gives 0, 40, 90 and 150.
      Shift(ip + nSrc, d - e);
    } else {
      if (!Delete(p, p + d - e, FALSE) || (ip = InsertAtSample(p)) < 0) return FALSE;
      // Delete may have left a point at the far border. It is reused for the last source point;
      // otherwise two points would share that sample.
      const int nSlots = ip + 1 < GetSize() && m_a[(size_t)ip + 1].lSample == p + d - e ? 2 : 1;
      if (nSrc > nSlots && !InsertPoints(ip + nSlots, nSrc - nSlots)) return FALSE;
    }
    std::copy(src.begin(), src.end(), m_a.begin() + ip);
  }
  if (m_bAutoCleanup) Cleanup();
  return TRUE;
}

BOOL CAutomationTrack::Paste(LONG p, const CAutomationTrack* pSource, LONG lFrom, LONG lTo) {
  if (!pSource || lFrom > lTo) return FALSE;
  if (lFrom == lTo || pSource->m_a.empty()) return TRUE;
  // s may refer to this envelope's own array, so everything needed is copied into taken before the
  // first insertion below.
  const std::vector<AutomationPoint>& s = pSource->m_a;
  const LONG q = p + (lTo - lFrom);
  const int sf = LastAtOrBefore(s, lFrom), st = LastAtOrBefore(s, lTo);
  const float vFrom = pSource->GetValueAtSample(lFrom), vTo = pSource->GetValueAtSample(lTo);
  std::vector<AutomationPoint> taken;
  bool bKeepEnd = false;   // the point made at q stays (the range runs past the source)
  try {
    if (st >= 0) taken.assign(s.begin() + std::max(sf, 0), s.begin() + st + 1);
    for (AutomationPoint& pt : taken) pt.lSample += p - lFrom;
    if (taken.empty()) taken.push_back(AutomationPoint{p, vFrom, 0});
    // The range starts inside a segment or before the first point, so the first taken point is
    // moved to p and given the value the source has at lFrom.
    if (sf < 0 || s[(size_t)sf].lSample != lFrom) {
      taken[0].lSample = p;
      taken[0].fValue = vFrom;
    }
    if (st >= 0 && s[(size_t)st].lSample == lTo) {
      // Its copy is the last taken point and lands on q.
    } else if (lTo < pSource->GetEndSample()) {
      taken.push_back(AutomationPoint{q, vTo, st >= 0 ? s[(size_t)st].nShape : 0});
    } else {
      bKeepEnd = true;
    }
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // Pins this envelope at both ends first, so the curve outside p..q keeps its border values.
  const int ip = InsertAtSample(p);
  if (ip < 0) return FALSE;
  const int iq = InsertAtSample(q);
  if (iq < 0) return FALSE;
  // The slots from ip up to q are replaced, with q itself counted unless its point stays. Three
  // taken points for two old slots insert one slot; fewer taken points erase the surplus.
  const int nOld = iq - ip + (bKeepEnd ? 0 : 1), nNew = (int)taken.size();
  if (nNew > nOld) {
    if (!InsertPoints(ip + nOld, nNew - nOld)) return FALSE;
  } else {
    m_a.erase(m_a.begin() + ip + nNew, m_a.begin() + ip + nOld);
  }
  std::copy(taken.begin(), taken.end(), m_a.begin() + ip);
  if (m_bAutoCleanup) Cleanup();
  return TRUE;
}

HRESULT CAutomationTrack::MergeMultiply(const CAutomationTrack* pOther, float fMin, float fMax) {
  if (!pOther) return E_INVALIDARG;
  // Runs from back to front because a new point carries the other envelope's shape. On a ramp of 0
  // to 1 over 0..100 with other points at 40 (hold) and 80, 80 gets 0.8 and then 40 gets 0.4. From
  // the front, the hold at 40 would give 80 the value 0.4.
  for (int j = pOther->GetSize() - 1; j >= 0; --j) {
    const AutomationPoint& o = (*pOther)[j];
    if (!m_a.empty() && o.lSample < m_a[0].lSample) continue;
    const int i = LastAtOrBefore(m_a, o.lSample);
    if (i >= 0 && m_a[(size_t)i].lSample == o.lSample) continue;
    const float v = GetValueAtSample(o.lSample);
    if (!InsertPoints(i + 1, 1)) return E_FAIL;
    m_a[(size_t)i + 1] = AutomationPoint{o.lSample, v, o.nShape};
  }
  // Holds become ramps that start one sample before the point, so that the
  // product of two envelopes keeps its steps.
  for (int i = 0; i + 1 < GetSize(); ++i) {
    if (m_a[(size_t)i].nShape != AUTOSHAPE_HOLD) continue;
    if (i == 0) {
      m_a[0].nShape = 1;
      continue;
    }
    const AutomationPoint before{m_a[(size_t)i].lSample - 1, m_a[(size_t)i].fValue, 1};
    if (!InsertPoints(i, 1)) return E_FAIL;
    m_a[(size_t)i] = before;
    m_a[(size_t)i + 1].nShape = 1;
    ++i;
  }
  for (AutomationPoint& p : m_a) {
    const float v = p.fValue * pOther->GetValueAtSample(p.lSample);
    // Limits the product at the points themselves: 0.8 * 1.5 = 1.2 becomes 1 for a range of 0..1.
    p.fValue = std::min(std::max(v, fMin), fMax);
  }
  if (m_bAutoCleanup) Cleanup();
  return S_OK;
}

// Builds the whole record in memory and hands it over in one write. Index -1 is stored as
// 0xFFFFFFFF and becomes -1 again through the cast in Load.
void CAutomationTrack::Save(CFile* pFile) const {
  std::vector<BYTE> b(kHeaderBytes + kPointBytes * m_a.size());
  Put32(&b[0], (DWORD)m_nPlayIndex);
  Put32(&b[4], (DWORD)m_lPlaySample);
  Put32(&b[8], (DWORD)m_bOverride);
  Put32(&b[12], FloatBits(m_fOverride));
  Put32(&b[16], FloatBits(m_fCurrent));
  Put32(&b[20], (DWORD)m_eHold);
  Put32(&b[24], (DWORD)m_a.size());
  for (size_t i = 0; i < m_a.size(); ++i) {
    BYTE* p = &b[kHeaderBytes + kPointBytes * i];
    Put32(p, (DWORD)m_a[i].lSample);
    Put32(p + 4, FloatBits(m_a[i].fValue));
    Put32(p + 8, (DWORD)m_a[i].nShape);
  }
  pFile->Write(b.data(), (UINT)b.size());
}

// Reads into locals and checks them before it touches a member, which is how a FALSE return leaves
// the envelope intact. The parent is not told of the loaded points; a later SetParent reports
// them.
BOOL CAutomationTrack::Load(CFile* pFile) {
  BYTE h[kHeaderBytes];
  if (pFile->Read(h, (UINT)kHeaderBytes) != kHeaderBytes) return FALSE;
  const LONG nCount = (LONG)Get32(&h[24]);
  std::vector<AutomationPoint> pts;
  if (nCount > 0) {
    // The count is checked against what the file still holds before any
    // memory is taken for it.
    const ULONGLONG nLeft = pFile->GetLength() - std::min(pFile->GetLength(), pFile->GetPosition());
    if ((ULONGLONG)nCount * kPointBytes > nLeft) return FALSE;
    std::vector<BYTE> b((size_t)nCount * kPointBytes);
    if (pFile->Read(b.data(), (UINT)b.size()) != b.size()) return FALSE;
    pts.resize((size_t)nCount);
    for (size_t i = 0; i < pts.size(); ++i) {
      const BYTE* p = &b[kPointBytes * i];
      pts[i] = AutomationPoint{(LONG)Get32(p), BitsFloat(Get32(p + 4)), (LONG)Get32(p + 8)};
    }
  }
  // The play index names a point of the envelope as loaded, or none (-1):
  // any other value would index past the points when the envelope plays.
  const LONG nPlayIndex = (LONG)Get32(&h[0]);
  // With a stored count of 0 or less the present points stay, so the index is checked against
  // those instead.
  const LONG nPoints = nCount > 0 ? nCount : (LONG)GetSize();
  if (nPlayIndex < -1 || nPlayIndex >= nPoints) {
    AudFail(AUDERR_READ);
    return FALSE;
  }
  m_nPlayIndex = (int)nPlayIndex;
  m_lPlaySample = (LONG)Get32(&h[4]);
  m_bOverride = (BOOL)Get32(&h[8]);
  m_fOverride = BitsFloat(Get32(&h[12]));
  m_fCurrent = BitsFloat(Get32(&h[16]));
  m_eHold = (EHoldMode)(int)Get32(&h[20]);   // kept as stored, whatever it holds
  if (nCount > 0) m_a.swap(pts);
  return TRUE;
}
