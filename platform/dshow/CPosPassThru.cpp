/*
 * Answers IMediaSeeking and IMediaPosition by asking the pin connected to m_pPin. Each
 * IMediaSeeking method goes through FM_PASS, which fetches the peer's IMediaSeeking with
 * PeerSeeking, makes the call and releases the interface. The IMediaPosition methods use no
 * upstream IMediaPosition: apart from put_PrerollTime they call this object's own seeking methods,
 * converting between seconds and UNITS where a time is involved. Nothing of the peer is cached, so
 * a new connection takes effect on the next call.
 */
#include "CPosPassThru.h"

#include <new>

CPosPassThru::CPosPassThru(const char* name, IUnknown* owner, HRESULT* hr, IPin* pin)
    : CUnknown(name, owner), m_pPin(pin) {
  if (hr && !pin) *hr = E_POINTER;
}

HRESULT CPosPassThru::AnswerFor(CPosPassThru** slot, const char* name, IUnknown* owner, IPin* pin, REFIID iid,
                                void** out) {
  // The slot's reference is taken with NonDelegatingAddRef because a plain AddRef would count on
  // the owner, which would then keep itself alive.
  if (!*slot) {
    HRESULT hr = S_OK;
    *slot = new (std::nothrow) CPosPassThru(name, owner, &hr, pin);
    if (!*slot) return E_OUTOFMEMORY;
    (*slot)->NonDelegatingAddRef();
    // A null pin fails the constructor; the slot is emptied again, so the next request makes a
    // fresh attempt.
    if (FAILED(hr)) {
      (*slot)->NonDelegatingRelease();
      *slot = nullptr;
      return hr;
    }
  }
  // The non-delegating call asks the pass-through itself; the delegating one would go to the
  // owner, whose own query leads back here.
  return (*slot)->NonDelegatingQueryInterface(iid, out);
}

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), out);
  if (iid == IID_IMediaPosition) return GetInterface(static_cast<IMediaPosition*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

HRESULT CPosPassThru::PeerSeeking(IMediaSeeking** out) {
  *out = nullptr;
  IPin* peer = nullptr;
  if (!m_pPin || FAILED(m_pPin->ConnectedTo(&peer)) || !peer) return E_NOTIMPL;
  HRESULT hr = peer->QueryInterface(IID_IMediaSeeking, (void**)out);
  peer->Release();
  return FAILED(hr) || !*out ? E_NOTIMPL : S_OK;
}

// Forms a whole method body: it declares s and hr and returns, so nothing can follow it and no
// argument may use those names. The reference from PeerSeeking is released whether or not the call
// succeeded.
#define FM_PASS(call)                     \
  IMediaSeeking* s = nullptr;             \
  HRESULT hr = PeerSeeking(&s);           \
  if (FAILED(hr)) return hr;              \
  hr = s->call;                           \
  s->Release();                           \
  return hr

HRESULT CPosPassThru::GetCapabilities(DWORD* caps) { FM_PASS(GetCapabilities(caps)); }
HRESULT CPosPassThru::CheckCapabilities(DWORD* caps) { FM_PASS(CheckCapabilities(caps)); }
HRESULT CPosPassThru::IsFormatSupported(const GUID* format) { FM_PASS(IsFormatSupported(format)); }
HRESULT CPosPassThru::QueryPreferredFormat(GUID* format) { FM_PASS(QueryPreferredFormat(format)); }
HRESULT CPosPassThru::GetTimeFormat(GUID* format) { FM_PASS(GetTimeFormat(format)); }
HRESULT CPosPassThru::IsUsingTimeFormat(const GUID* format) { FM_PASS(IsUsingTimeFormat(format)); }
HRESULT CPosPassThru::SetTimeFormat(const GUID* format) { FM_PASS(SetTimeFormat(format)); }
HRESULT CPosPassThru::GetDuration(LONGLONG* duration) { FM_PASS(GetDuration(duration)); }
HRESULT CPosPassThru::GetStopPosition(LONGLONG* stop) { FM_PASS(GetStopPosition(stop)); }
HRESULT CPosPassThru::GetCurrentPosition(LONGLONG* current) { FM_PASS(GetCurrentPosition(current)); }
HRESULT CPosPassThru::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                        const GUID* sourceFormat) {
  FM_PASS(ConvertTimeFormat(target, targetFormat, source, sourceFormat));
}
HRESULT CPosPassThru::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
  FM_PASS(SetPositions(current, currentFlags, stop, stopFlags));
}
HRESULT CPosPassThru::GetPositions(LONGLONG* current, LONGLONG* stop) { FM_PASS(GetPositions(current, stop)); }
HRESULT CPosPassThru::GetAvailable(LONGLONG* earliest, LONGLONG* latest) { FM_PASS(GetAvailable(earliest, latest)); }
HRESULT CPosPassThru::SetRate(double rate) { FM_PASS(SetRate(rate)); }
HRESULT CPosPassThru::GetRate(double* rate) { FM_PASS(GetRate(rate)); }
HRESULT CPosPassThru::GetPreroll(LONGLONG* preroll) { FM_PASS(GetPreroll(preroll)); }

#undef FM_PASS

// IMediaPosition in seconds over the same upstream seeking.
HRESULT CPosPassThru::get_Duration(REFTIME* length) {
  if (!length) return E_POINTER;
  LONGLONG d = 0;
  // The upstream count is taken as 100 ns units, 10,000,000 to the second: 25,000,000 becomes 2.5.
  // On failure *length is left untouched.
  HRESULT hr = GetDuration(&d);
  if (SUCCEEDED(hr)) *length = (double)d / UNITS;
  return hr;
}
HRESULT CPosPassThru::put_CurrentPosition(REFTIME time) {
  // 1.5 seconds becomes 15,000,000; the cast drops any fraction of a unit.
  LONGLONG t = (LONGLONG)(time * UNITS);
  return SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}
HRESULT CPosPassThru::get_CurrentPosition(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetCurrentPosition(&t);
  if (SUCCEEDED(hr)) *time = (double)t / UNITS;
  return hr;
}
HRESULT CPosPassThru::get_StopTime(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetStopPosition(&t);
  if (SUCCEEDED(hr)) *time = (double)t / UNITS;
  return hr;
}
HRESULT CPosPassThru::put_StopTime(REFTIME time) {
  LONGLONG t = (LONGLONG)(time * UNITS);
  // The current position is marked AM_SEEKING_NoPositioning, which is why its pointer may be null.
  return SetPositions(nullptr, AM_SEEKING_NoPositioning, &t, AM_SEEKING_AbsolutePositioning);
}
HRESULT CPosPassThru::get_PrerollTime(REFTIME* time) {
  if (!time) return E_POINTER;
  LONGLONG t = 0;
  HRESULT hr = GetPreroll(&t);
  if (SUCCEEDED(hr)) *time = (double)t / UNITS;
  return hr;
}
// IMediaSeeking can read the preroll but has no method to set it.
HRESULT CPosPassThru::put_PrerollTime(REFTIME) { return E_NOTIMPL; }
HRESULT CPosPassThru::put_Rate(double rate) { return SetRate(rate); }
HRESULT CPosPassThru::get_Rate(double* rate) { return GetRate(rate); }
HRESULT CPosPassThru::CanSeekForward(LONG* can) {
  if (!can) return E_POINTER;
  // CheckCapabilities returns S_OK only when every requested bit is there; S_FALSE and errors,
  // such as E_NOTIMPL for an unconnected pin, give 0. The -1 is the Automation value for true.
  DWORD caps = AM_SEEKING_CanSeekForwards;
  *can = CheckCapabilities(&caps) == S_OK ? -1 : 0;
  return S_OK;
}
HRESULT CPosPassThru::CanSeekBackward(LONG* can) {
  if (!can) return E_POINTER;
  DWORD caps = AM_SEEKING_CanSeekBackwards;
  *can = CheckCapabilities(&caps) == S_OK ? -1 : 0;
  return S_OK;
}
