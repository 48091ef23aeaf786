// A filter of one input and one output pin that works on each sample where
// it stands and passes the same sample on: the output carries the input's
// type unchanged. A derived filter gives the type check and the work on a
// sample; the filter lock guards state changes and connections, the receive
// lock the streaming.
#pragma once

#include "CBaseFilter.h"
#include "CBaseInputPin.h"
#include "CBaseOutputPin.h"
#include "CCritSec.h"

class CTransInPlaceFilter : public CBaseFilter {
 public:
  // The pins are named inName and outName ("In" and "Out" unless given).
  CTransInPlaceFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr, LPCWSTR inName = u"In",
                      LPCWSTR outName = u"Out");
  ~CTransInPlaceFilter() override;

  int GetPinCount() override { return 2; }
  // Pin 0 is the input, pin 1 the output.
  CBasePin* GetPin(int n) override;

  // Leaving the stopped state calls StartStreaming (under the filter and the
  // receive lock) before the pins are activated; a failure stays stopped.
  HRESULT Pause() override;
  // StopStreaming, under both locks, after the pins were deactivated.
  HRESULT Stop() override;

 protected:
  // S_OK for a type the filter takes (the output offers the same).
  virtual HRESULT CheckInputType(const CMediaType* pmt) = 0;
  // Works on the sample in place; a failure stops its delivery.
  virtual HRESULT Transform(IMediaSample* sample) = 0;

  // Hooks a derived filter may replace; each default does what the filter
  // did without it.
  virtual HRESULT StartStreaming() { return S_OK; }
  virtual HRESULT StopStreaming() { return S_OK; }
  // A type was set on a pin (after the pin took it).
  virtual HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* pmt) { return S_OK; }
  // The input ended: passes end-of-stream on (under the receive lock).
  virtual HRESULT EndOfStream();
  // Passes the flush on downstream.
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  // A buffer for output of the filter's own (a tail after the input ended):
  // from the allocator whose samples the filter passes on, the input's.
  HRESULT GetOutputBuffer(IMediaSample** sample);
  // Asks the graph to connect the input again (after an output type that
  // differs from it); E_UNEXPECTED outside a graph.
  HRESULT ReconnectInput();
  CBaseOutputPin* OutputPin() { return &m_output; }
  CBaseInputPin* InputPin() { return &m_input; }

  class CInputPin : public CBaseInputPin {
   public:
    CInputPin(CTransInPlaceFilter* filter, HRESULT* hr, LPCWSTR name);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

   private:
    CTransInPlaceFilter* m_pFilter;
  };

  class COutputPin : public CBaseOutputPin {
   public:
    COutputPin(CTransInPlaceFilter* filter, HRESULT* hr, LPCWSTR name);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT SetMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int position, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    // The samples are the input's: this pin's allocator is never used.
    HRESULT Active() override { return S_OK; }
    HRESULT Inactive() override { return S_OK; }

   private:
    CTransInPlaceFilter* m_pFilter;
  };

  CCritSec m_csFilter;
  CCritSec m_csReceive;
  CInputPin m_input;
  COutputPin m_output;
};
