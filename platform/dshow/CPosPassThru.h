// Seeking and position requests of a filter with an input pin, passed on
// upstream to the filter that feeds the pin (its output pin's IMediaSeeking
// or IMediaPosition). Aggregated into the filter: made with the filter as
// its owner, so that the interfaces it answers are the filter's.
#pragma once

#include "CUnknown.h"

class CPosPassThru : public CUnknown, public IMediaSeeking, public IMediaPosition {
 public:
  CPosPassThru(const char* name, IUnknown* owner, HRESULT* hr, IPin* pin);
  // A filter's answer to IMediaSeeking or IMediaPosition: the pass-through
  // in *slot is made on the first request (owned through the slot; the
  // filter releases it with NonDelegatingRelease) and asked for the interface.
  static HRESULT AnswerFor(CPosPassThru** slot, const char* name, IUnknown* owner, IPin* pin, REFIID iid, void** out);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT GetCapabilities(DWORD* caps) override;
  HRESULT CheckCapabilities(DWORD* caps) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

  HRESULT get_Duration(REFTIME* length) override;
  HRESULT put_CurrentPosition(REFTIME time) override;
  HRESULT get_CurrentPosition(REFTIME* time) override;
  HRESULT get_StopTime(REFTIME* time) override;
  HRESULT put_StopTime(REFTIME time) override;
  HRESULT get_PrerollTime(REFTIME* time) override;
  HRESULT put_PrerollTime(REFTIME time) override;
  HRESULT put_Rate(double rate) override;
  HRESULT get_Rate(double* rate) override;
  HRESULT CanSeekForward(LONG* can) override;
  HRESULT CanSeekBackward(LONG* can) override;

 private:
  // The upstream interface with a reference; E_NOTIMPL when the pin is not
  // connected or its peer has no such interface.
  HRESULT PeerSeeking(IMediaSeeking** out);
  IPin* m_pPin;   // no reference: the pin belongs to the owner
};
