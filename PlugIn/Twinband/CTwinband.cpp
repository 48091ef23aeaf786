/*
 * Turns the parameters of two bands into one chain of biquad sections and runs mono audio through
 * it in place. A changed parameter, a new state block and a new format all lead to Design, which
 * rebuilds the sections from m_s, the rate and the sample kind; Process only runs what Design left
 * behind. Design takes no lock itself, and the mutex is not recursive, so its callers must already
 * hold it.
 */
#include "CTwinband.h"

#include <cstring>

#include "CIirFilter.h"
#include "PlugInFactories.h"
#include "com/ObjBase.h"

const CLSID CLSID_Twinband = {0x6E4FD240, 0x5431, 0x11D0, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const CLSID CLSID_TwinbandPage = {0x6EE868C0, 0x5431, 0x11D0, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Designs for the default state and format, which is why SetFormat may return early when it is
// given that same format.
CTwinband::CTwinband() {
  std::lock_guard<std::mutex> lock(m_lock);
  Design();
}

HRESULT CTwinband::QueryInterface(REFIID iid, void** out) {
  return PlugInQueryInterface(iid, out, static_cast<IInPlaceFilter*>(this), static_cast<ITwinbandParams*>(this), IID_ITwinbandParams,
                              nullptr);
}

ULONG CTwinband::Release() {
  // The count starts at 0, so a new object needs an AddRef before its first Release. The result is
  // kept in a local because m_refs is gone after the delete.
  const int n = --m_refs;
  if (n == 0) delete this;
  return (ULONG)n;
}

HRESULT CTwinband::GetPages(CAUUID* pages) { return PlugInOnePage(pages, CLSID_TwinbandPage); }

// Starts from an empty chain and appends the sections of each enabled band. With both bands off it
// succeeds with none, and Process then leaves the audio alone.
HRESULT CTwinband::Design() {
  m_nSections = 0;
  const struct {
    int32_t enable, type, lo, hi, gain, cut;
  } bands[2] = {{m_s.Enable1, m_s.Type1, m_s.LoFreq1, m_s.HiFreq1, m_s.Gain1, m_s.Cut1},
                {m_s.Enable2, m_s.Type2, m_s.LoFreq2, m_s.HiFreq2, m_s.Gain2, m_s.Cut2}};
  HRESULT hr = S_OK;
  CIirFilter designer;
  for (const auto& b : bands) {
    if (!b.enable) continue;
    // The Chebyshev prototype (0.5 dB ripple), one pole pair per corner.
    const IirDesignRecord rec{2, b.type, b.lo, b.hi, 1, b.gain, b.cut};
    if (!designer.Design(m_nRate, rec)) {
      hr = E_FAIL;
      break;
    }
    const int n = designer.GetSectionCount();
    // Checked before copying, so the array is never overrun: 2 sections and 2 more just fit, a
    // fifth is refused.
    if (m_nSections + n > kMaxSections) {
      hr = E_OUTOFMEMORY;
      break;
    }
    const int32_t* cells = designer.GetSectionCells();
    for (int k = 0; k < n; k++) {
      IirSection& s = m_aSection[m_nSections + k];
      for (int j = 0; j < 5; j++) s.c[j].i = cells[k * CIirFilter::kCells + j];
      s.c[5].i = s.c[6].i = 0;
    }
    m_nSections += n;
  }
  designer.FreeCoefficients();
  // Runs after a failure too: Process chooses its cascade by m_bFloat alone, so whatever sections
  // remain must be in that form.
  if (m_bFloat) SectionsToFloat(m_aSection, m_nSections);
  return hr;
}

BOOL CTwinband::GetState(void* buffer, int size) {
  if (!buffer || size != (int)sizeof(TwinbandState)) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(buffer, &m_s, sizeof m_s);
  return TRUE;
}

BOOL CTwinband::SetState(const void* buffer, int size) {
  if (!buffer || size != (int)sizeof(TwinbandState)) return FALSE;
  TwinbandState s;
  std::memcpy(&s, buffer, sizeof s);
  std::lock_guard<std::mutex> lock(m_lock);
  // A block the designer refuses is not taken: the old state and its
  // sections stay (a host may hand back anything).
  const TwinbandState old = m_s;
  // Design reads m_s, so the new state has to be in place before it can be tried.
  m_s = s;
  if (Design() != S_OK) {
    m_s = old;
    // The failed attempt has already overwritten the sections, so putting the old state back is
    // not enough.
    Design();
    return FALSE;
  }
  return TRUE;
}

BOOL CTwinband::IsFormatSupported(const WAVEFORMATEX* f) {
  if (!f || f->nChannels != 1) return FALSE;
  return (f->wFormatTag == 1 && f->wBitsPerSample == 16) || (f->wFormatTag == 3 && f->wBitsPerSample == 32);
}

BOOL CTwinband::SetFormat(const WAVEFORMATEX* f) {
  if (!IsFormatSupported(f) || f->nSamplesPerSec == 0 || f->nSamplesPerSec > 1000000) return FALSE;
  // The wrapper calls this before streaming; the lock is still taken, so
  // that a page's put meanwhile sees one format.
  std::lock_guard<std::mutex> lock(m_lock);
  const int rate = (int)f->nSamplesPerSec;
  const bool isFloat = f->wFormatTag == 3;
  // The sections already suit this format, and designing again would only reset them.
  if (rate == m_nRate && isFloat == m_bFloat) return TRUE;
  m_nRate = rate;
  m_bFloat = isFloat;
  // The coefficients are designed again, never reinterpreted.
  return Design() == S_OK;
}

BOOL CTwinband::StartStreaming() {
  std::lock_guard<std::mutex> lock(m_lock);
  ClearSectionStates(m_aSection, m_nSections);
  return TRUE;
}

BOOL CTwinband::Process(void* buffer, int frames) {
  std::lock_guard<std::mutex> lock(m_lock);
  // With no section in use the buffer stays as it is, which is the pass-through.
  if (m_nSections == 0 || frames <= 0 || !buffer) return TRUE;
  if (m_bFloat)
    FloatCascade(m_aSection, m_nSections, static_cast<float*>(buffer), frames);
  else
    Q16Cascade16(m_aSection, m_nSections, static_cast<int16_t*>(buffer), frames);
  return TRUE;
}

HRESULT CTwinband::Put(int v, int32_t TwinbandState::*field) {
  std::lock_guard<std::mutex> lock(m_lock);
  // An unchanged value must not redesign, as that would restart the sections in the middle of the
  // sound. A refused value, unlike in SetState, stays stored and is told by the result.
  if (m_s.*field == v) return S_OK;
  m_s.*field = v;
  return Design();
}

int CTwinband::GetSectionCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nSections;
}

void CTwinband::CopySections(IirSection* out) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The caller's array needs room for every section in use; kMaxSections is enough.
  std::memcpy(out, m_aSection, sizeof(IirSection) * m_nSections);
}
