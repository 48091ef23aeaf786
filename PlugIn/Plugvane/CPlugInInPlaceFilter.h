// The wrapper filter "Plug-In Filter" of an in-place plug-in: each input
// buffer is processed where it lies and passed on; at the end of the input
// the plug-in's tail is drained into fresh buffers before end-of-stream.
#pragma once

#include "CPlugInFilterBase.h"
#include "dshow/CTransInPlaceFilter.h"

class CPlugInInPlaceFilter : public CTransInPlaceFilter, public CPlugInFilterBase, public IAMovieSetup {
 public:
  CPlugInInPlaceFilter(IInPlaceFactory* factory, IUnknown* outer, HRESULT* hr);
  ~CPlugInInPlaceFilter() override;
  DECLARE_IUNKNOWN
  // The common parts, IAMovieSetup, the filter's own; anything else goes to
  // the plug-in (its parameters, presets and kind interface).
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  HRESULT GetClassID(CLSID* clsid) override { return CPlugInFilterBase::GetClassID(clsid); }

  HRESULT Register() override;
  HRESULT Unregister() override;

 protected:
  HRESULT CheckInputType(const CMediaType* pmt) override { return CheckInputTypeCommon(pmt); }
  HRESULT Transform(IMediaSample* sample) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;
  HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

 private:
  HRESULT Abort(HRESULT hr);
  IInPlaceFilter* m_pInPlace = nullptr;   // the plug-in again, no reference of its own
};
