// The base of the driver's mixing filters: N input pins, each with a queue
// of the samples pushed into it, and one output. As soon as every input that
// must contribute holds a sample (or has ended), one output buffer is taken,
// the derived class combines the head sample of each input into it (Mix),
// it is stamped with the running stream time, one sample leaves every queue
// and the block goes downstream, all on the thread whose push completed the
// set.
//
// Locks: the filter lock (state and connections, shared with the pins), the
// receive lock (one push at a time) and inside it the mix lock (the queues
// while a block is mixed). Stop takes them in that order. A block is
// delivered downstream with the receive lock held and the mix lock released.
#pragma once

#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"
#include "dshow/CBaseOutputPin.h"

namespace sonadrive {

class CBaseAudioMixer;
class CFilterGraph;

class CAudioMixerIPin : public CBaseInputPin {
 public:
  CAudioMixerIPin(CBaseAudioMixer* pMixer, int nIndex, LPCWSTR pszName, HRESULT* phr);
  ~CAudioMixerIPin() override;

  HRESULT GetAllocator(IMemAllocator** ppAllocator) override;
  HRESULT Receive(IMediaSample* pSample) override;
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;
  HRESULT Disconnect() override;
  HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) override;
  HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
  HRESULT Active() override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT CheckConnect(IPin* pPin) override;
  HRESULT BreakConnect() override;

  int GetIndex() const { return m_nIndex; }
  BOOL IsRequired() const { return m_bRequired; }
  void SetRequired(BOOL b) { m_bRequired = b; }
  BOOL HasEnded() const { return m_bEndOfStream; }
  BOOL IsTyped() const { return m_mt.majortype != GUID_NULL; }

  // The queue (mix lock held).
  BOOL IsEmpty() const { return m_nQueued == 0; }
  int GetQueued() const { return m_nQueued; }
  IMediaSample* Head() const { return m_nQueued ? m_aQueue[m_nHead] : nullptr; }
  void PopHead();
  void FlushQueue();

 private:
  friend class CBaseAudioMixer;
  // Samples wait only until the other inputs catch up: a few are plenty,
  // and a fixed ring keeps the streaming thread from allocating.
  static constexpr int kQueueSize = 32;
  BOOL Push(IMediaSample* pSample);

  int m_nIndex;
  CBaseAudioMixer* m_pMixer;
  IMediaSample* m_aQueue[kQueueSize] = {};
  int m_nHead = 0;
  int m_nQueued = 0;
  BOOL m_bEndOfStream = FALSE;
  BOOL m_bRequired = TRUE;
};

class CAudioMixerOPin : public CBaseOutputPin {
 public:
  CAudioMixerOPin(CBaseAudioMixer* pMixer, int nInputs, LPCWSTR pszName, HRESULT* phr);

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
  HRESULT Disconnect() override;
  HRESULT CheckConnect(IPin* pPin) override;
  HRESULT BreakConnect() override;
  HRESULT GetMediaType(int nPosition, CMediaType* pmt) override;
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT SetMediaType(const CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest) override;
  HRESULT InitAllocator(IMemAllocator** ppAllocator) override;
  HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

 private:
  int m_nInputs;
  CBaseAudioMixer* m_pMixer;
};

class CBaseAudioMixer : public CBaseFilter {
 public:
  CBaseAudioMixer(const char* pszName, IUnknown* pOuter, REFCLSID clsid, HRESULT* phr, int nInputs);
  ~CBaseAudioMixer() override;

  int GetPinCount() override;
  CBasePin* GetPin(int n) override;
  HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pszName) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME tStart) override;

  // S_OK when every input and the output hold a media type, else E_FAIL.
  virtual HRESULT AllPinsTyped();
  // Fills the output buffer from the head samples of the inputs. S_FALSE:
  // nothing to say (no input required), the block is not delivered.
  virtual HRESULT Mix(IMediaSample* pOut) = 0;
  virtual HRESULT CheckInputType(int nIndex, const CMediaType* pmt) = 0;
  virtual HRESULT CheckOutputType(const CMediaType* pmt) = 0;
  virtual int GetInputChannels(int nIndex) = 0;
  virtual HRESULT CreatePins(LPCWSTR pszBaseName);
  // The first time the filter joins a graph.
  virtual HRESULT SetupPins();
  // 1: a required input has nothing yet (wait); else the mixed block or a failure.
  virtual HRESULT GetMixedSample(IMediaSample** ppOut);
  virtual void ResetPosition();
  virtual void FlushQueuesLocked();
  virtual HRESULT ProcessInputs();
  virtual HRESULT CheckInputMediaType(int nIndex, const CMediaType* pmt);
  virtual HRESULT CheckOutputMediaType(const CMediaType* pmt);
  virtual HRESULT OnOutputTypeSet(const CMediaType* pmt);
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual void FlushQueues();
  virtual HRESULT DeliverEndOfStreamOnce(int nIndex);
  virtual HRESULT DecideBufferSize(IMemAllocator* pAllocator, ALLOCATOR_PROPERTIES* pRequest);

  int GetInputCount() const { return m_nInputs; }
  CAudioMixerIPin* GetInputPin(int i) const { return m_ppInputs ? m_ppInputs[i] : nullptr; }
  CAudioMixerOPin* GetOutputPin() const { return m_pOutput; }
  CFilterGraph* GetOwnerGraph() const { return m_pOwner; }
  LONG GetSampleRate() const;
  REFERENCE_TIME GetNextOutputTime() const { return m_tNextOutput; }
  CCritSec* GetFilterLock() { return &m_csFilter; }
  CCritSec* GetMixLock() { return &m_csMix; }
  CCritSec* GetReceiveLock() { return &m_csReceive; }

 protected:
  friend class CAudioMixerIPin;
  friend class CAudioMixerOPin;
  void OnInputTyped(BOOL bTyped) { m_nTypedInputs += bTyped ? 1 : -1; }

  CCritSec m_csFilter;
  CCritSec m_csMix;
  CCritSec m_csReceive;
  int m_nInputs;
  std::atomic<int> m_nTypedInputs{0};
  CAudioMixerIPin** m_ppInputs = nullptr;
  CAudioMixerOPin* m_pOutput = nullptr;
  BOOL m_bEndOfStreamDelivered = FALSE;
  REFERENCE_TIME m_tNextOutput = 0;
  REFERENCE_TIME m_tRunStart = 0;
  CFilterGraph* m_pOwner = nullptr;   // set by the derived class; no reference
};

}  // namespace sonadrive
