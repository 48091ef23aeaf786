// The time and pitch stretch effect ("Tarvelin FX Time/Pitch Stretch"): an
// asynchronous plug-in, since its output is not as long as its input. It
// takes each input sample, runs it through the engine (CStretchEngine) and
// fills the wrapper's delivery samples itself; at the end of the input it
// delivers what the engine still holds.
//
// One lock guards the parameters and the streaming state; the ratio source
// and the analysis sink are called with it held.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "CStretchEngine.h"
#include "IStretchParams.h"
#include "ITarvelinPlugIn.h"
#include "ParamsDispatch.h"

// The stored settings. The state block is 68 bytes, little-endian: three
// int32, then seven doubles, at the offsets noted.
struct StretchState {
  int32_t Algorithm = 0;          // 0
  int32_t SourceMaterial = 1;     // 4
  int32_t XcorrProc = 0;          // 8
  double CrossfadeRatio = 0.5;    // 12
  double BlockRate = 10.0;        // 20
  double OverlapRatio = 0.2;      // 28
  double TimeRatio = 1.0;         // 36
  double Transpose = 0.0;         // 44
  double LowPitch = 110.0;        // 52
  double HighPitch = 1760.0;      // 60
};
constexpr int kStretchStateSize = 68;

// A row of the source-material table.
struct StretchMaterial {
  const char* name;
  double blockRate, overlap, crossfade;
};

extern const CLSID CLSID_Stretch, CLSID_StretchSettingsPage, CLSID_StretchAdvancedPage;
// The audio engine's optional time-stretch component: this effect again.
extern const CLSID CLSID_StretchComponent;

struct StretchTypeLib {
  static constexpr const GUID& kLibId = LIBID_StretchTypeLibrary;
  static constexpr const IID& kIid = IID_IStretchParams;
};

class CStretch final : public IAsyncFilter, public TParamsDispatch<IStretchParams, StretchTypeLib> {
 public:
  static constexpr int kMaterials = 14;
  static const StretchMaterial kMaterialTable[kMaterials];

  CStretch();
  ~CStretch();
  // Objects alive in this library (what DllCanUnloadNow asks).
  static long LiveObjects() { return s_live.load(); }

  // IUnknown (shared by both parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int pass, long start, long length) override;
  int GetStateSize() override { return kStretchStateSize; }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void*, int, int*) override { return FALSE; }
  BOOL StopStreaming() override;
  // IAsyncFilter
  BOOL IsOutputFormatSupported(const WAVEFORMATEX* format) override { return IsFormatSupported(format); }
  BOOL CheckTransform(const WAVEFORMATEX* in, const WAVEFORMATEX* out) override;
  BOOL SetOutputFormat(const WAVEFORMATEX*) override { return TRUE; }
  BOOL GetOutputSize(int inFrames, int* outFrames) override;
  BOOL SetOutputPin(CBaseOutputPin* pin) override;
  BOOL Receive(IMediaSample* sample) override;
  BOOL EndOfStream() override;

  // IStretchParams
  HRESULT get_TimeRatio(double* p) override { return Get(p, &StretchState::TimeRatio); }
  HRESULT put_TimeRatio(double d) override;
  HRESULT get_OverlapRatio(double* p) override { return Get(p, &StretchState::OverlapRatio); }
  HRESULT put_OverlapRatio(double d) override;
  HRESULT get_BlockRate(double* p) override { return Get(p, &StretchState::BlockRate); }
  HRESULT put_BlockRate(double d) override;
  HRESULT get_CrossfadeRatio(double* p) override { return Get(p, &StretchState::CrossfadeRatio); }
  HRESULT put_CrossfadeRatio(double d) override;
  HRESULT get_XcorrProc(int* p) override { return Get(p, &StretchState::XcorrProc); }
  HRESULT put_XcorrProc(int n) override;
  HRESULT get_Algorithm(int* p) override { return Get(p, &StretchState::Algorithm); }
  HRESULT put_Algorithm(int n) override;
  HRESULT get_SourceMaterial(int* p) override { return Get(p, &StretchState::SourceMaterial); }
  HRESULT put_SourceMaterial(int n) override;
  HRESULT get_Transpose(double* p) override { return Get(p, &StretchState::Transpose); }
  HRESULT put_Transpose(double d) override;
  // Slot 23: what comes here is the ratio source, whatever the slot's type.
  HRESULT SetLinkedStretch(IVariTimeStretch* source) override {
    return SetRatioSource(reinterpret_cast<IStretchRatioSource*>(source));
  }
  HRESULT SetPitchAdviseSink(IPitchAdviseSink* sink) override { return SetAnalysisSink(sink); }
  HRESULT GetPitchRange(double* low, double* high) override;
  HRESULT SetPitchRange(double low, double high) override;

  // Null forgets the source or the sink; neither is a counted reference.
  // Each rebuilds (the source is asked at once).
  HRESULT SetRatioSource(IStretchRatioSource* source);
  HRESULT SetAnalysisSink(IPitchAdviseSink* sink);

  // The settings a state must hold: ratios in range, a block of at least
  // the shortest splice at the rate, overlap 0 ... 0.49 with a hop of a frame at least, crossfade 0 ... 1,
  // a pitch range above 0 and rising, a measure and a material of the table.
  static bool StateOk(const StretchState& s, int rate);

  // The filter that wraps this effect when the audio engine made it as its
  // time-stretch component: interfaces this effect does not answer (the
  // filter's own) are asked of it. Not a reference: the filter owns this
  // effect and outlives it.
  void SetHost(IUnknown* host) { m_pHost = host; }

  // For tests: the engine as last built.
  const CStretchEngine& GetEngine() const { return m_engine; }

 private:
  template <class T>
  HRESULT Get(T* out, T StretchState::*field) {
    if (!out) return E_POINTER;
    std::lock_guard<std::mutex> hold(m_lock);
    *out = m_s.*field;
    return S_OK;
  }
  // Puts a whole new state under the lock (E_INVALIDARG unless valid): S_OK
  // unchanged without a rebuild, else the rebuild's result; a failed
  // rebuild keeps the old state.
  HRESULT PutLocked(const StretchState& s);
  template <class T>
  HRESULT PutField(T StretchState::*field, T v) {
    std::lock_guard<std::mutex> hold(m_lock);
    StretchState s = m_s;
    s.*field = v;
    return PutLocked(s);
  }
  HRESULT Rebuild();
  HRESULT Deliver(const float* y, size_t n);
  BOOL DeliverPending();

  static std::atomic<long> s_live;
  std::mutex m_lock;
  int m_refs = 0;
  StretchState m_s;
  int m_nRate = 44100;
  bool m_bFloat = false;
  int m_nChannels = 1;
  long m_lPass = 0;
  IStretchRatioSource* m_pSource = nullptr;
  IPitchAdviseSink* m_pSink = nullptr;
  CBaseOutputPin* m_pPin = nullptr;
  IUnknown* m_pHost = nullptr;
  CStretchEngine m_engine;
  bool m_bSized = false;
  int m_nInBlock = 0;                 // samples of the first input buffer
  std::vector<float> m_in, m_y;
  IMediaSample* m_pPending = nullptr;  // the delivery sample being filled
  long m_lPendingFill = 0, m_lPendingRoom = 0;
};
