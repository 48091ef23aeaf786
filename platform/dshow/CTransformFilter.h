// A filter of one input and one output pin that copies: each input sample
// becomes output in a buffer of the output pin's own allocator, whose size
// and count the derived filter decides. The output offers the types the
// derived filter lists; a type is accepted when the derived filter takes the
// pair (input type, output type). The filter lock guards state changes and
// connections, the receive lock the streaming.
//
// A derived filter either transforms one sample into one delivery buffer
// (Transform) or replaces Receive and delivers at its own pace through the
// output pin (GetDeliveryBuffer, then Deliver).
#pragma once

#include "CBaseFilter.h"
#include "CBaseInputPin.h"
#include "CBaseOutputPin.h"
#include "CCritSec.h"

class CTransformFilter : public CBaseFilter {
 public:
  CTransformFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr, LPCWSTR inName = u"In",
                   LPCWSTR outName = u"Out");
  ~CTransformFilter() override;

  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;   // 0 the input, 1 the output

  // StartStreaming (under both locks) before the pins are activated when
  // leaving the stopped state; StopStreaming after they were deactivated.
  HRESULT Pause() override;
  HRESULT Stop() override;

  CBaseOutputPin* OutputPin() { return &m_output; }
  CBaseInputPin* InputPin() { return &m_input; }

 protected:
  virtual HRESULT CheckInputType(const CMediaType* pmt) = 0;
  virtual HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) = 0;
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
  // Output type `position` (from 0): S_OK, VFW_S_NO_MORE_ITEMS past the
  // last, E_INVALIDARG for a negative one.
  virtual HRESULT GetMediaType(int position, CMediaType* pmt) = 0;
  // One input sample into one output buffer (whose length it sets).
  virtual HRESULT Transform(IMediaSample* in, IMediaSample* out) { return E_UNEXPECTED; }
  // Under the receive lock, after the input pin took the sample: by default a
  // delivery buffer, Transform, Deliver.
  virtual HRESULT Receive(IMediaSample* sample);
  virtual HRESULT StartStreaming() { return S_OK; }
  virtual HRESULT StopStreaming() { return S_OK; }
  virtual HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt) { return S_OK; }
  // Under the receive lock; by default end-of-stream passes on.
  virtual HRESULT EndOfStream();
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();

  class CInputPin : public CBaseInputPin {
   public:
    CInputPin(CTransformFilter* filter, HRESULT* hr, LPCWSTR name);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

   private:
    CTransformFilter* m_pFilter;
  };

  class COutputPin : public CBaseOutputPin {
   public:
    COutputPin(CTransformFilter* filter, HRESULT* hr, LPCWSTR name);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int position, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

   private:
    CTransformFilter* m_pFilter;
  };

  CCritSec m_csFilter;
  CCritSec m_csReceive;
  CInputPin m_input;
  COutputPin m_output;
};
