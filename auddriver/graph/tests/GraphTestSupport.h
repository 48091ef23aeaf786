// Test parts of the mixing graph (also used by its benchmark): devices with
// a stepped clock that capture what is rendered, a source filter that pushes
// given blocks, a sink that keeps what it receives, and the engine's filter
// graph manager.
#pragma once

#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "AudMediaTypes.h"
#include "CAudMediaSample.h"
#include "CAudMemAllocator.h"
#include "IGraphDevices.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"
#include "dshow/CBaseOutputPin.h"
#include "dshow/CFilterGraph.h"
#include "win32/Win32Sync.h"

namespace graphtest {

using namespace sonadrive;

// Output ports that convert every float block to 16 bits (round to nearest,
// clipped) into a capture, and a queue of device buffers that the test
// empties by hand (Complete): each buffer returned is one wake-up of the
// service pass.
class CFakeDevices : public IGraphDevices {
 public:
  explicit CFakeDevices(int nPorts = 2, int nRate = 44100, int nChannels = 2, LONG lBufferBytes = 4096)
      : m_nPorts(nPorts), m_captures((size_t)nPorts), m_used((size_t)nPorts, FALSE) {
    m_format = WAVEFORMATEX{WAVE_FORMAT_PCM, (WORD)nChannels, (DWORD)nRate, (DWORD)(nRate * nChannels * 2),
                            (WORD)(nChannels * 2), 16, 0};
    m_lBufferBytes = lBufferBytes;
    m_hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    SetGraphDevices(this);
  }
  ~CFakeDevices() {
    SetGraphDevices(nullptr);
    CloseHandle(m_hEvent);
  }

  CGraphConfig m_config;
  BOOL m_bScrub = FALSE;
  LONG m_lScrubBytes = 4096;
  LONG m_lLoopFrom = -1, m_lLoopThru = -1;
  std::atomic<int> m_nQueueCount{4};
  std::atomic<int> m_nPrepared{0}, m_nRuns{0}, m_nStops{0};
  // The meters' timings: finished measurements, and whether a start came
  // while one was under way or a stop without one.
  std::atomic<int> m_nProcessorTimings{0}, m_nDiskTimings{0};
  std::atomic<bool> m_bTimingUnpaired{false};
  std::atomic<HRESULT> m_hrRender{S_OK};
  std::atomic<bool> m_bCapture{true};   // off: blocks are queued, not kept

  const CGraphConfig& GetGraphConfig() override { return m_config; }
  BOOL IsScrubbing() override { return m_bScrub; }
  LONG GetScrubBytes() override { return m_lScrubBytes; }
  int GetOutputPortCount() override { return m_nPorts; }
  int GetInputPortCount() override { return 2; }
  const WAVEFORMATEX& GetFormat() override { return m_format; }
  LONG GetOutputBufferBytes() override { return m_lBufferBytes; }
  // Wave buffers made again at another size (a built graph is not told).
  void SetOutputBufferBytes(LONG lBytes) { m_lBufferBytes = lBytes; }
  HANDLE GetWaveEvent() override { return m_hEvent; }
  void SetPortUsed(int nPort, BOOL bUsed) override {
    std::lock_guard<std::mutex> l(m_lock);
    if (nPort >= 0 && nPort < m_nPorts) m_used[(size_t)nPort] = bUsed;
  }
  int GetOutputPortsUsed() override {
    std::lock_guard<std::mutex> l(m_lock);
    int n = 0;
    for (BOOL b : m_used) n += b ? 1 : 0;
    return n;
  }
  int GetOutputDevicesOpen() override { return m_bOpen ? 1 : 0; }
  // One block per port makes one device buffer; a buffer is queued once
  // every used port has written its block.
  HRESULT RenderBlock(int nPort, IMediaSample* pSample) override {
    if (FAILED(m_hrRender)) return m_hrRender;
    BYTE* p = nullptr;
    pSample->GetPointer(&p);
    const float* f = reinterpret_cast<const float*>(p);
    const long n = pSample->GetActualDataLength() / 4;
    std::lock_guard<std::mutex> l(m_lock);
    auto& cap = m_captures[(size_t)nPort];
    for (long i = 0; i < n && m_bCapture; i++) {
      double v = std::nearbyint((double)f[i] * 32768.0);
      cap.push_back((int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v));
    }
    if (++m_nBlocksThisBuffer >= UsedLocked()) {
      m_nBlocksThisBuffer = 0;
      m_nQueued++;
    }
    return S_OK;
  }
  HRESULT Prepare() override {
    m_bOpen = GetOutputPortsUsed() > 0;
    m_nPrepared++;
    return S_OK;
  }
  HRESULT Run() override {
    m_nRuns++;
    m_bRunning = TRUE;
    return S_OK;
  }
  HRESULT Stop() override {
    m_nStops++;
    m_bRunning = FALSE;
    std::lock_guard<std::mutex> l(m_lock);
    m_nQueued = 0;
    m_nWakeups = 0;
    return S_OK;
  }
  void SimulateCompletions() override {}
  void PumpTiming() override {}
  void StartProcessorTiming() override { Start(m_bProcessorTiming); }
  void StopProcessorTiming() override { Stop(m_bProcessorTiming, m_nProcessorTimings); }
  void StartDiskTiming() override { Start(m_bDiskTiming); }
  void StopDiskTiming() override { Stop(m_bDiskTiming, m_nDiskTimings); }
  BOOL GetOutputTiming(int* pnQueued, int* pnQueueCount, int* pnWakeups) override {
    std::lock_guard<std::mutex> l(m_lock);
    if (!m_bOpen) return FALSE;
    *pnQueued = m_nQueued;
    *pnQueueCount = m_nQueueCount;
    *pnWakeups = m_nWakeups;
    return TRUE;
  }
  void AdjustCompletionInterval(int) override {}
  void ConsumeWakeup() override {
    std::lock_guard<std::mutex> l(m_lock);
    if (m_nWakeups > 0) m_nWakeups--;
  }
  void GetLoop(LONG* plFrom, LONG* plThru) override {
    *plFrom = m_lLoopFrom;
    *plThru = m_lLoopThru;
  }
  HRESULT SetStartPosition(LONG lSample) override {
    m_lStart = lSample;
    return S_OK;
  }
  void ClearTimingFlags() override {}
  // What the input recorded since it was last handed on reaches the record
  // context; buffers are queued again unless the take's end is reached.
  HRESULT ProcessInputs() override {
    LONG from = 0, to = 0;
    {
      std::lock_guard<std::mutex> l(m_lock);
      from = m_lRecordedFrom;
      to = m_lRecordedTo;
      m_lRecordedFrom = to;
    }
    if (!m_pRecord || to <= from) return S_OK;
    LONG first = 0, end = 0;
    HRESULT hr = m_pRecord->GetTakeRange(from, to, &first, &end);
    const LONG takeEnd = m_pRecord->GetTakeEnd();
    std::lock_guard<std::mutex> l(m_lock);
    if (m_bInputOpen && (takeEnd < 0 || to < takeEnd)) m_nInQueued = 4;
    return hr;
  }
  BOOL TakeStartRequest() override { return FALSE; }
  void SetRecordContext(IDXRecordContext* pContext) override { m_pRecord = pContext; }
  IDXRecordContext* GetRecordContext() override { return m_pRecord; }
  BOOL IsHalfDuplex() override { return m_bHalfDuplex; }
  BOOL HasTimeMaster() override { return m_bTimeMaster; }
  HRESULT ChaseCorrection(LONG lFrames, LONG* plCorrection, LONG* plDrift) override {
    std::lock_guard<std::mutex> l(m_lock);
    m_lChaseFrames = lFrames;
    *plCorrection = m_lCorrection;
    *plDrift = m_lDrift;
    return S_OK;
  }
  HRESULT AddChaseSample(LONG lDrift) override {
    std::lock_guard<std::mutex> l(m_lock);
    m_drifts.push_back(lDrift);
    return S_OK;
  }
  LONG GetTransportPosition() override { return m_lTransportPos; }
  BOOL GetDiskFree(LONGLONG* pllFree) override {
    *pllFree = m_llDiskFree;
    return m_llDiskFree >= 0;
  }
  // A half-duplex change-over: the outputs close and an input runs with
  // its buffers queued, or the input stops and the outputs open again.
  HRESULT SwitchToInput() override {
    std::lock_guard<std::mutex> l(m_lock);
    m_nToInput++;
    m_bOpen = FALSE;
    m_nQueued = 0;
    m_bInputOpen = TRUE;
    m_nInQueued = 4;
    m_lRecordedFrom = m_lRecordedTo = m_lStart;
    return S_OK;
  }
  HRESULT SwitchToOutput() override {
    m_nToOutput++;
    m_bOpen = GetOutputPortsUsed() > 0;
    std::lock_guard<std::mutex> l(m_lock);
    m_bInputOpen = FALSE;
    m_nInQueued = 0;
    return S_OK;
  }
  BOOL GetInputTiming(int* pnQueued) override {
    std::lock_guard<std::mutex> l(m_lock);
    if (!m_bInputOpen) return FALSE;
    *pnQueued = m_nInQueued;
    return TRUE;
  }
  void ClearWakeups() override {
    std::lock_guard<std::mutex> l(m_lock);
    m_nWakeups = 0;
  }
  // The input hands back every buffer, having recorded the song up to
  // lRecordedTo, and gets none again until it is handed on.
  void DrainInput(LONG lRecordedTo) {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_nInQueued = 0;
      m_lRecordedTo = lRecordedTo;
    }
    SetEvent(m_hEvent);
  }
  int InputQueued() {
    std::lock_guard<std::mutex> l(m_lock);
    return m_bInputOpen ? m_nInQueued : 0;
  }
  BOOL IsInputOpen() {
    std::lock_guard<std::mutex> l(m_lock);
    return m_bInputOpen;
  }
  std::atomic<int> m_nToInput{0}, m_nToOutput{0};
  BOOL IsTakeVaultOn() override { return m_bTakeVault; }
  BOOL m_bTakeVault = TRUE;
  // The chase lock: a time master, the correction and drift it gives, the
  // frames it was asked for and the drifts recorded.
  BOOL m_bTimeMaster = FALSE;
  LONG m_lCorrection = 0, m_lDrift = 0, m_lChaseFrames = 0;
  std::vector<LONG> m_drifts;
  // Recording: what the devices hand the record side, the position the
  // engine's transport reports, the free disk space (negative: unknown).
  IDXRecordContext* m_pRecord = nullptr;
  LONG m_lRecordedFrom = 0, m_lRecordedTo = 0;   // the input's song time not yet handed on
  BOOL m_bHalfDuplex = FALSE;
  std::atomic<LONG> m_lTransportPos{0};
  LONGLONG m_llDiskFree = 1LL << 40;

  // The device plays n of its queued buffers (fewer when it holds fewer) and
  // returns them.
  int Complete(int n) {
    {
      std::lock_guard<std::mutex> l(m_lock);
      if (n > m_nQueued) n = m_nQueued;
      m_nQueued -= n;
      m_nWakeups += n;
    }
    SetEvent(m_hEvent);
    return n;
  }
  // A service pass that finds nothing played: real devices count one
  // wake-up for every pass, even with no buffer queued.
  void Wake() {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_nWakeups++;
    }
    SetEvent(m_hEvent);
  }
  // The device plays every buffer it holds without answering.
  void Drain() {
    std::lock_guard<std::mutex> l(m_lock);
    m_nWakeups += m_nQueued;
    m_nQueued = 0;
  }
  std::vector<int16_t> Capture(int nPort) {
    std::lock_guard<std::mutex> l(m_lock);
    return m_captures[(size_t)nPort];
  }
  void ClearCaptures() {
    std::lock_guard<std::mutex> l(m_lock);
    for (auto& c : m_captures) c.clear();
  }
  int Queued() {
    std::lock_guard<std::mutex> l(m_lock);
    return m_nQueued;
  }
  BOOL IsRunning() const { return m_bRunning; }
  LONG StartPosition() const { return m_lStart; }
  void SetFormat(int nRate, int nChannels) {
    m_format.nSamplesPerSec = (DWORD)nRate;
    m_format.nChannels = (WORD)nChannels;
    m_format.nBlockAlign = (WORD)(nChannels * 2);
    m_format.nAvgBytesPerSec = (DWORD)(nRate * nChannels * 2);
  }

 private:
  int UsedLocked() const {
    int n = 0;
    for (BOOL b : m_used) n += b ? 1 : 0;
    return n ? n : 1;
  }
  int m_nPorts;
  WAVEFORMATEX m_format{};
  LONG m_lBufferBytes;
  HANDLE m_hEvent;
  std::mutex m_lock;
  std::vector<std::vector<int16_t>> m_captures;
  std::vector<BOOL> m_used;
  int m_nBlocksThisBuffer = 0;
  int m_nQueued = 0;
  int m_nWakeups = 0;
  void Start(std::atomic<bool>& on) {
    if (on.exchange(true)) m_bTimingUnpaired = true;
  }
  void Stop(std::atomic<bool>& on, std::atomic<int>& count) {
    if (!on.exchange(false)) m_bTimingUnpaired = true;
    count++;
  }
  std::atomic<bool> m_bProcessorTiming{false}, m_bDiskTiming{false};
  std::atomic<BOOL> m_bOpen{FALSE};
  BOOL m_bInputOpen = FALSE;
  int m_nInQueued = 0;
  std::atomic<BOOL> m_bRunning{FALSE};
  std::atomic<LONG> m_lStart{0};
};

// A media type of the mixing graph.
inline CMediaType AudioType(WORD tag, int channels, int rate = 44100) {
  CMediaType mt;
  WAVEFORMATEX wf{};
  if (tag == WAVE_FORMAT_IEEE_FLOAT)
    InitMediaType32Float(rate, channels, &mt, &wf);
  else
    InitMediaType16PCM(rate, channels, &mt, &wf);
  return mt;
}

inline const CLSID CLSID_TestPush = {0x5E1D0C01, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x31}};
inline const CLSID CLSID_TestSink = {0x5E1D0C02, 0x11AA, 0x4B2C, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x32}};

// A filter with one output pin of a fixed type that pushes what the test gives it.
class CPushSource : public CBaseFilter {
 public:
  class CPin : public CBaseOutputPin {
   public:
    CPin(CPushSource* f, HRESULT* hr) : CBaseOutputPin("push", f, &f->m_lock, hr, u"Out"), m_f(f) {}
    HRESULT CheckMediaType(const CMediaType* pmt) override { return *pmt == m_f->m_mt ? S_OK : S_FALSE; }
    HRESULT GetMediaType(int pos, CMediaType* pmt) override {
      if (pos < 0) return E_INVALIDARG;
      if (pos > 0) return VFW_S_NO_MORE_ITEMS;
      *pmt = m_f->m_mt;
      return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES*) override {
      ALLOCATOR_PROPERTIES want = {8, 65536, 4096, 0}, got{};
      return a->SetProperties(&want, &got);
    }
    HRESULT InitAllocator(IMemAllocator** a) override { return CreateAudMemAllocator(a); }
    CPushSource* m_f;
  };
  explicit CPushSource(const CMediaType& mt)
      : CBaseFilter("push", nullptr, &m_lock, CLSID_TestPush), m_mt(mt), m_pin(this, &m_hr) {}
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
  // One block of the bytes; silent: marked deferred zero fill instead.
  HRESULT Push(const void* data, long bytes, bool silent = false) {
    IMediaSample* s = nullptr;
    HRESULT hr = m_pin.GetDeliveryBuffer(&s, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* p = nullptr;
    s->GetPointer(&p);
    if (data) memcpy(p, data, (size_t)bytes);
    s->SetActualDataLength(bytes);
    if (silent) DeferZeroFill(s);
    hr = m_pin.Deliver(s);
    s->Release();
    return hr;
  }
  HRESULT PushFloats(const std::vector<float>& v, bool silent = false) {
    return Push(v.data(), (long)(v.size() * 4), silent);
  }
  HRESULT PushShorts(const std::vector<int16_t>& v, bool silent = false) {
    return Push(v.data(), (long)(v.size() * 2), silent);
  }
  HRESULT End() { return m_pin.DeliverEndOfStream(); }
  CPin* Pin() { return &m_pin; }
  CCritSec m_lock;
  CMediaType m_mt;
  HRESULT m_hr = S_OK;
  CPin m_pin;
};

// A filter with one input pin taking any audio type; keeps every block.
class CSink : public CBaseFilter {
 public:
  struct Block {
    std::vector<float> data;
    REFERENCE_TIME start = -1;
    bool silent = false;
    long length = 0;
  };
  class CPin : public CBaseInputPin {
   public:
    CPin(CSink* f, HRESULT* hr) : CBaseInputPin("sink", f, &f->m_lock, hr, u"In"), m_f(f) {}
    HRESULT CheckMediaType(const CMediaType* pmt) override {
      return *pmt->Type() == MEDIATYPE_Audio ? S_OK : S_FALSE;
    }
    HRESULT GetAllocator(IMemAllocator** a) override {
      if (!m_pAllocator && FAILED(CreateAudMemAllocator(&m_pAllocator))) return E_OUTOFMEMORY;
      m_pAllocator->AddRef();
      *a = m_pAllocator;
      return S_OK;
    }
    HRESULT Receive(IMediaSample* s) override {
      HRESULT hr = CBaseInputPin::Receive(s);
      if (hr != S_OK) return hr;
      Block b;
      b.silent = IsDeferredZerofill(s);
      b.length = s->GetActualDataLength();
      REFERENCE_TIME t0 = -1, t1 = -1;
      s->GetTime(&t0, &t1);
      b.start = t0;
      if (!b.silent) {
        BYTE* p = nullptr;
        s->GetPointer(&p);
        b.data.assign(reinterpret_cast<float*>(p), reinterpret_cast<float*>(p) + b.length / 4);
      }
      std::lock_guard<std::mutex> l(m_f->m_blocksLock);
      m_f->m_blocks.push_back(std::move(b));
      return m_f->m_hrReceive;
    }
    HRESULT EndOfStream() override {
      m_f->m_nEnds++;
      return S_OK;
    }
    CSink* m_f;
  };
  CSink() : CBaseFilter("sink", nullptr, &m_lock, CLSID_TestSink), m_pin(this, &m_hr) {}
  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &m_pin : nullptr; }
  CPin* Pin() { return &m_pin; }
  CCritSec m_lock;
  HRESULT m_hr = S_OK;
  HRESULT m_hrReceive = S_OK;
  std::mutex m_blocksLock;
  std::vector<Block> m_blocks;
  std::atomic<int> m_nEnds{0};
  CPin m_pin;
};

// The platform's filter graph manager, as every audio document has one.
inline IGraphBuilder* NewGraphBuilder() {
  IGraphBuilder* g = nullptr;
  ::CFilterGraph::CreateInstance(nullptr, IID_IGraphBuilder, (void**)&g);
  return g;
}

}  // namespace graphtest
