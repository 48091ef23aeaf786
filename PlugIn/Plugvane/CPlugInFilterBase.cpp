/*
 * Creates and holds the plug-in for a wrapper filter and turns filter requests into plug-in calls.
 * The constructor reports through *hr, and the derived filter has to check it before using the
 * plug-in. Media types are checked and then set, which fixes the block alignment and sample rate
 * that frame counts and the load figure rest on. Calls that set the format, start or stop run
 * inside a CCall, which restores the thread's floating-point controls afterwards. Save and Load
 * move the plug-in's state block behind a fixed-width text version.
 */
#include "CPlugInFilterBase.h"

#include <cstdio>
#include <cstring>

#include "com/ObjBase.h"
#include "win32/Win32Float.h"
#include "win32/Win32Time.h"

CPlugInFilterBase::CPlugInFilterBase(IPlugInFactory* factory, HRESULT* hr) : m_pFactory(factory) {
  if (FAILED(*hr)) return;
  IUnknown* obj = factory->CreateInstance();
  if (!obj) {
    *hr = E_OUTOFMEMORY;
    return;
  }
  // This temporary reference spans the query, so an object that lacks the interface is freed by
  // the Release below instead of leaking.
  obj->AddRef();
  HRESULT q = obj->QueryInterface(IID_ITarvelinPlugIn, (void**)&m_pPlugIn);
  obj->Release();
  if (FAILED(q) || !m_pPlugIn) {
    m_pPlugIn = nullptr;
    *hr = FAILED(q) ? q : E_NOINTERFACE;
    return;
  }
  m_nStateSize = m_pPlugIn->GetStateSize();
  // A negative size would become a huge one in the cast to size_t.
  if (m_nStateSize < 0) {
    *hr = E_FAIL;
    return;
  }
  try {
    m_state.assign((size_t)m_nStateSize, 0);
  } catch (...) {
    *hr = E_OUTOFMEMORY;
  }
}

CPlugInFilterBase::~CPlugInFilterBase() {
  if (m_pPlugIn) m_pPlugIn->Release();
}

HRESULT CPlugInFilterBase::CommonQueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  IUnknown* part = nullptr;
  if (iid == IID_IPersistStream)
    part = static_cast<IPersistStream*>(this);
  else if (iid == IID_ISpecifyPropertyPages)
    part = static_cast<ISpecifyPropertyPages*>(this);
  else if (iid == IID_IPlugInTiming)
    part = static_cast<IPlugInTiming*>(this);
  if (!part) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = part;
  // Called through the part, this counts on the derived filter's controlling unknown, not on this
  // base.
  part->AddRef();
  return S_OK;
}

HRESULT CPlugInFilterBase::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = *m_pFactory->GetClassID();
  return S_OK;
}

HRESULT CPlugInFilterBase::GetPages(CAUUID* pages) { return m_pPlugIn->GetPages(pages); }

HRESULT CPlugInFilterBase::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  char text[16];
  // The field is always 11 characters wide plus a space: 2 gives "00000000002 " and -1 gives
  // "-0000000001 ". Even the lowest int, with its sign, fills exactly 11.
  snprintf(text, sizeof text, "%011d ", (int)m_dwFileVersion);
  WCHAR version[12];
  for (int i = 0; i < 12; i++) version[i] = (WCHAR)(unsigned char)text[i];
  ULONG done = 0;
  HRESULT hr = stream->Write(version, sizeof version, &done);
  if (FAILED(hr)) return hr;
  // A stream can report success after writing only part of the data, so the count is checked as
  // well.
  if (done != sizeof version) return STG_E_MEDIUMFULL;
  if (m_nStateSize > 0) {
    if (!m_pPlugIn->GetState(m_state.data(), m_nStateSize)) return E_FAIL;
    hr = stream->Write(m_state.data(), (ULONG)m_nStateSize, &done);
    if (FAILED(hr)) return hr;
    if (done != (ULONG)m_nStateSize) return STG_E_MEDIUMFULL;
  }
  m_bDirty = !clearDirty;
  return S_OK;
}

HRESULT CPlugInFilterBase::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  // The version: an optional '-', at most 11 digits, then one separator.
  // Anything else is not this form (host-stored data may be anything).
  long long version = 0;
  bool negative = false;
  int digits = 0;
  for (int i = 0;; i++) {
    WCHAR c = 0;
    ULONG got = 0;
    HRESULT hr = stream->Read(&c, sizeof c, &got);
    if (FAILED(hr)) return hr;
    if (got != sizeof c) return VFW_E_INVALID_FILE_FORMAT;
    // A minus sign counts only as the very first character; later it falls through to the format
    // error.
    if (i == 0 && c == u'-') {
      negative = true;
      continue;
    }
    if (c >= u'0' && c <= u'9') {
      // Eleven digits stay well inside a long long, so the sum cannot overflow before it is cut to
      // 32 bits at the end.
      if (++digits > 11) return VFW_E_INVALID_FILE_FORMAT;
      version = version * 10 + (c - u'0');
      continue;
    }
    // The separator is consumed, so the state block starts at the next byte. A separator with no
    // digits before it gives version 0.
    if (c == 0 || c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') break;
    return VFW_E_INVALID_FILE_FORMAT;
  }
  // Exactly one block; a short one leaves the plug-in as it was.
  std::vector<BYTE> block((size_t)m_nStateSize);
  if (m_nStateSize > 0) {
    ULONG got = 0;
    HRESULT hr = stream->Read(block.data(), (ULONG)m_nStateSize, &got);
    if (FAILED(hr)) return hr;
    if (got != (ULONG)m_nStateSize) return VFW_E_INVALID_FILE_FORMAT;
  }
  // The plug-in must accept the block before any member changes. With a state size of 0 nothing
  // was read, and SetState is still called with an empty block.
  if (!m_pPlugIn->SetState(block.data(), m_nStateSize)) return E_FAIL;
  m_state = std::move(block);
  m_dwFileVersion = (DWORD)(negative ? -version : version);
  return S_OK;
}

HRESULT CPlugInFilterBase::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  // The 24 bytes are the version's 12 UTF-16 characters; a 100-byte state gives 124.
  size->QuadPart = (ULONGLONG)m_nStateSize + 24;
  return S_OK;
}

// Returns the setting now in force, which stays FALSE when no performance counter is available.
BOOL CPlugInFilterBase::Enable(BOOL on) {
  on = on ? TRUE : FALSE;
  if (on == m_bTiming) return m_bTiming;
  // Counts and frequency are kept, so GetLoad can still report what was measured before timing
  // went off.
  if (!on) {
    m_bTiming = FALSE;
    return FALSE;
  }
  LARGE_INTEGER f{};
  m_bTiming = QueryPerformanceFrequency(&f) && f.QuadPart > 0;
  m_frequency = m_bTiming ? f.QuadPart : 0;
  return m_bTiming;
}

void CPlugInFilterBase::Reset() {
  m_ticks = 0;
  m_frames = 0;
}

double CPlugInFilterBase::GetLoad() {
  const int64_t frames = m_frames, ticks = m_ticks;
  if (frames == 0 || m_nSampleRate == 0 || m_frequency == 0) return 0.0;
  // Processing time divided by the playing time of the audio. At 10,000,000 ticks per second,
  // 1,000,000 ticks spent on 44100 frames at 44100 Hz is 0.1 s for 1 s, a load of 0.1.
  return ((double)ticks / (double)m_frequency) / ((double)frames / (double)m_nSampleRate);
}

CPlugInFilterBase::CCall::CCall(CPlugInFilterBase* base, int64_t frames) : m_base(base), m_frames(frames) {
#if defined(__x86_64__)
  __asm__ volatile("stmxcsr %0" : "=m"(m_mxcsr));
  __asm__ volatile("fnstcw %0" : "=m"(m_x87));
#else
  fegetenv(&m_env);
#endif
  if (frames >= 0 && base->m_bTiming) {
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    m_start = t.QuadPart;
  }
}

CPlugInFilterBase::CCall::~CCall() {
  if (m_frames >= 0 && m_base->m_bTiming) {
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    m_base->m_ticks += t.QuadPart - m_start;
    m_base->m_frames += m_frames;
  }
  // A plug-in that changed the rounding or the exception masks leaves them
  // changed for itself only.
#if defined(__x86_64__)
  unsigned mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  // The low six bits are the sticky exception flags. With 0x1F80 saved and 0x9FA1 left by the
  // plug-in, the result is 0x1FA1.
  mxcsr = (mxcsr & 0x3Fu) | (m_mxcsr & ~0x3Fu);   // its flags stay, its controls go
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
  __asm__ volatile("fldcw %0" : : "m"(m_x87));
#else
  fesetenv(&m_env);
#endif
}

bool CPlugInFilterBase::ReadWaveFormat(const CMediaType* pmt, WAVEFORMATEX* out) {
  // Clearing first leaves cbSize at 0 when the format block is only 16 bytes long and ends before
  // that field.
  std::memset(out, 0, sizeof *out);
  if (!pmt || !pmt->Format() || pmt->FormatLength() < 16) return false;
  std::memcpy(out, pmt->Format(), std::min<size_t>(pmt->FormatLength(), sizeof *out));
  return true;
}

HRESULT CPlugInFilterBase::CheckInputTypeCommon(const CMediaType* pmt) {
  WAVEFORMATEX wfx;
  if (!pmt || *pmt->Type() != MEDIATYPE_Audio || pmt->IsTemporalCompressed() || !ReadWaveFormat(pmt, &wfx))
    return E_INVALIDARG;
  return m_pPlugIn->IsFormatSupported(&wfx) ? S_OK : E_INVALIDARG;
}

HRESULT CPlugInFilterBase::SetMediaTypeCommon(PIN_DIRECTION direction, const CMediaType* pmt) {
  WAVEFORMATEX wfx;
  if (!ReadWaveFormat(pmt, &wfx)) return E_INVALIDARG;
  if (direction == PINDIR_INPUT) {
    CCall call(this, -1);
    // A refusal returns before the alignment and rate change, so the earlier values stay.
    if (!m_pPlugIn->SetFormat(&wfx)) return E_INVALIDARG;
  }
  // Never zero, because frame counts are found by dividing by it.
  m_nBlockAlign = wfx.nBlockAlign ? wfx.nBlockAlign : 1;
  m_nSampleRate = (int)wfx.nSamplesPerSec;
  return S_OK;
}

HRESULT CPlugInFilterBase::StartStreamingCommon() {
  // Every floating-point exception stays masked for the plug-in (the
  // platform's default); the state is restored after the call.
  CCall call(this, -1);
  // Must follow the CCall above: that saves the caller's control state first, and its destructor
  // undoes this change.
  _control87(_MCW_EM, _MCW_EM);
  return m_pPlugIn->StartStreaming() ? S_OK : E_FAIL;
}

HRESULT CPlugInFilterBase::StopStreamingCommon() {
  CCall call(this, -1);
  return m_pPlugIn->StopStreaming() ? S_OK : E_FAIL;
}
