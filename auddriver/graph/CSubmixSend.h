// The send filter of one audio track that feeds aux busses: the track's
// mono signal (after its insert chain) passes unchanged to the main mix
// through the direct output ("SubmixSend_Direct"), and once per aux bus, as
// stereo float scaled by the send's level and placed by its pan, to that
// bus's aux mixer ("SubmixSend_OPin%d").
//
// Pins: 0 the input, k (1 and up) output k-1; output 0 is the direct one.
// Each send output has four automatable parameters: 0 its level, 1 its pan,
// 2 and 3 the track's volume and pan, which the graph keeps in step with the
// track; a post-fader send follows the track's volume, and with the driver's
// "LinkSendPan" the pan follows the track's pan.
//
// Streaming runs on the upstream thread under the filter lock; each send's
// automation has a lock of its own, taken by the mixing and by every change
// of its values and envelopes from the host's thread.
#pragma once

#include <memory>
#include <vector>

#include "CParamEnvelopes.h"
#include "CWArray.h"
#include "IFxFactory.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"
#include "dshow/CBaseOutputPin.h"

namespace sonadrive {

class CFilterGraph;
class CSubmixSend;

class CSubmixSendInputPin : public CBaseInputPin {
 public:
  CSubmixSendInputPin(CSubmixSend* pFilter, HRESULT* phr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT GetAllocator(IMemAllocator** ppAllocator) override;
  HRESULT NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) override;
  HRESULT Receive(IMediaSample* pSample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
  HRESULT BreakConnect() override;
  // 16-bit PCM (else float).
  BOOL IsPcm() const;

 private:
  CSubmixSend* m_pSend;
  IMemAllocator* m_pOwnAllocator = nullptr;   // the engine's, made on first use
  BOOL m_bChecking = FALSE;
};

class CSubmixSendOutputPin : public CBaseOutputPin, public IFilterAutomation {
 public:
  // nAux below 0: the direct output.
  CSubmixSendOutputPin(CSubmixSend* pFilter, int nAux, LPCWSTR pszName, HRESULT* phr);

  HRESULT QueryInterface(REFIID iid, void** out) override { return CBaseOutputPin::QueryInterface(iid, out); }
  ULONG AddRef() override { return CBaseOutputPin::AddRef(); }
  ULONG Release() override { return CBaseOutputPin::Release(); }
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int nPosition, CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) override;
  HRESULT InitAllocator(IMemAllocator** ppAllocator) override;
  HRESULT Active() override;
  HRESULT Notify(IBaseFilter* pSelf, Quality q) override;

  BOOL IsDirect() const { return m_nAux < 0; }
  int GetAux() const { return m_nAux; }
  int GetChannels() const { return IsDirect() ? 1 : 2; }
  void SetPostFader(int n) { m_nPostFader = n; }
  int GetPostFader() const { return m_nPostFader; }
  void SetNextSample(LONG l) { m_lNextSample = l; }
  // One input buffer into one send buffer.
  HRESULT MixSend(IMediaSample* pIn, IMediaSample* pOut, BOOL bPcm);

  // IFilterAutomation (a send's four parameters; the direct output has none)
  HRESULT GetParamCount(ULONG* pCount) override;
  HRESULT GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) override;
  HRESULT GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) override;
  HRESULT GetParamValue(ULONG nIndex, float* pValue) override;
  HRESULT SetParamValue(ULONG nIndex, float fValue) override;
  HRESULT GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) override;
  HRESULT SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) override;
  HRESULT AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) override;
  HRESULT ClearEnvelopes(const ULONG* pIndexes, ULONG nCount) override;
  HRESULT SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) override;
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }

  BOOL FormatParamName(ULONG nIndex, char* pszName, int cb) const;
  CParamEnvelopes* GetParams() { return &m_params; }

 private:
  friend class CSubmixSend;
  friend class CSubmixSendInputPin;
  // The type this output carries for an input of the tag.
  HRESULT MakeType(WORD wInputTag, CMediaType* pmt) const;
  BOOL IsLive() const;

  CSubmixSend* m_pSend;
  int m_nAux;
  int m_nPostFader = 0;
  LONG m_lNextSample = 0;
  BOOL m_bChecking = FALSE;
  CCritSec m_csAutomation;
  CParamEnvelopes m_params{&m_csAutomation};
};

class CSubmixSend : public CBaseFilter {
 public:
  CSubmixSend(CFilterGraph* pGraph, HRESULT* phr, int nTrack, const CWArray<int>& buses);
  ~CSubmixSend() override;

  int GetPinCount() override { return (int)m_outputs.size() + 1; }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME tStart) override;

  int GetTrack() const { return m_nTrack; }
  CFilterGraph* GetOwnerGraph() const { return m_pGraph; }
  CSubmixSendInputPin* GetInputPin() { return &m_input; }
  int GetOutputCount() const { return (int)m_outputs.size(); }
  CSubmixSendOutputPin* GetOutput(int i) const { return m_outputs[(size_t)i].get(); }
  // Where the next buffer without a time starts (the graph calls it when it seeks).
  void SetNextPosition(LONG lSample);
  LONG GetSampleRate() const;
  CCritSec* GetFilterLock() { return &m_csFilter; }

 private:
  friend class CSubmixSendInputPin;
  friend class CSubmixSendOutputPin;
  // Passes an unconnected input's end on at once: the mixers never wait
  // for a track that has no source.
  void EndIfUnconnected();

  CCritSec m_csFilter;
  int m_nTrack;
  CFilterGraph* m_pGraph;
  CSubmixSendInputPin m_input;
  std::vector<std::unique_ptr<CSubmixSendOutputPin>> m_outputs;
};

}  // namespace sonadrive
