// The mono reverb: Hallmere's chain (early reflections, six damped combs,
// two all-passes, the optional filter, the dry/wet mix) for one channel,
// with 16-bit input taken at 2^-15 and given back at 32767, and a second
// implementation for 16-bit audio that runs the whole chain in 32-bit
// integers with Q16 coefficients. Which one runs is the user's choice in
// QOVEX.INI (section "Reverb", key "FloatingPoint", default 1: float),
// read from the settings folder when an object is made.
//
// One lock guards the parameters and the streaming state.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "IReverbParams.h"
#include "ITarvelinPlugIn.h"
#include "ParamAccess.h"
#include "ParamsDispatch.h"
#include "ReverbChain.h"

// The parameters, in memory; the state block is 60 bytes, little-endian:
// int32 RoomType at 0, then the doubles at 4, 12, ... 52.
struct ReverbState {
  int32_t RoomType;   // 0   preset index 0 to 7
  double EchoType;    // 4   0 none, 1 sparse, else dense
  double WetMix;      // 12
  double DryMix;      // 20
  double FreqLPF;     // 28  Hz; negative: off
  double FreqHPF;     // 36  Hz; negative: off
  double Delay;       // 44  carried by the presets, not used
  double Decay;       // 52  s, 0.2 to 5
};
constexpr int kReverbStateSize = 60;

extern const CLSID CLSID_Reverb, CLSID_ReverbPage;

struct ReverbTypeLib {
  static constexpr const GUID& kLibId = LIBID_ReverbTypeLibrary;
  static constexpr const IID& kIid = IID_IReverbParams;
};

class CReverbEffect final : public IInPlaceFilter,
                            public TParamsDispatch<IReverbParams, ReverbTypeLib>,
                            public IStaticFilterPreset {
 public:
  static constexpr int kPresets = 8;
  static const ReverbState kPresetTable[kPresets];
  // Q16 tap weights of the integer early reflections (1/128 steps).
  static const int32_t kSparseWeights[6], kDenseWeights[18];

  CReverbEffect();

  // IUnknown (shared by the three parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return kReverbStateSize; }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void* buffer, int room, int* written) override;
  BOOL StopStreaming() override { return TRUE; }
  BOOL Process(void* buffer, int frames) override;

  // IReverbParams
  HRESULT get_Decay(double* v) override { return Get(v, &ReverbState::Decay); }
  HRESULT put_Decay(double v) override;
  HRESULT get_Delay(double* v) override { return Get(v, &ReverbState::Delay); }
  HRESULT put_Delay(double v) override { return PutPlain(v, &ReverbState::Delay); }
  HRESULT get_FreqHPF(double* v) override { return Get(v, &ReverbState::FreqHPF); }
  HRESULT put_FreqHPF(double v) override { return PutCorner(v, &ReverbState::FreqHPF); }
  HRESULT get_FreqLPF(double* v) override { return Get(v, &ReverbState::FreqLPF); }
  HRESULT put_FreqLPF(double v) override { return PutCorner(v, &ReverbState::FreqLPF); }
  HRESULT get_DryMix(double* v) override { return Get(v, &ReverbState::DryMix); }
  HRESULT put_DryMix(double v) override { return PutPlain(v, &ReverbState::DryMix); }
  HRESULT get_WetMix(double* v) override { return Get(v, &ReverbState::WetMix); }
  HRESULT put_WetMix(double v) override { return PutPlain(v, &ReverbState::WetMix); }
  HRESULT get_EchoType(double* v) override { return Get(v, &ReverbState::EchoType); }
  HRESULT put_EchoType(double v) override;
  HRESULT get_RoomType(LONG* v) override;
  HRESULT put_RoomType(LONG v) override;

  // IStaticFilterPreset
  HRESULT GetCount(int* count) override;
  HRESULT GetName(int index, WCHAR* buffer, int bufferChars) override;
  HRESULT Apply(int index) override { return put_RoomType(index); }

  // For tests: the path in use and the chain.
  bool RunsIntegerPath() const { return !m_bFloat && !m_bFloatChoice; }
  bool GetFloatingPointChoice() const { return m_bFloatChoice; }
  const CReverbChain& GetChain() const { return m_chain; }

 private:
  HRESULT Get(double* out, double ReverbState::*field) { return GetParam(m_lock, m_s, field, out); }
  HRESULT PutPlain(double v, double ReverbState::*field);
  HRESULT PutCorner(double v, double ReverbState::*field);
  static bool StateOk(const ReverbState& s);
  bool CornerInUse(double f) const { return f >= 0 && f <= m_nRate / 2.0; }

  HRESULT BuildFilter();
  HRESULT BuildEarly();
  HRESULT RebuildAll();
  bool GrowBuffers(int frames);

  void RunFloat(void* buffer, int frames, bool tail, int produced);
  void MixFloat(void* buffer, const float* x, const float* y, int frames);
  void RunInt(int16_t* io, int frames);
  void MixInt(int16_t* io, const int32_t* x, const int32_t* y, int frames);
  int TailStepInt(int32_t* a, int32_t* b, int count);
  void FilterInt(int32_t* a, int count);

  std::mutex m_lock;
  int m_refs = 0;
  ReverbState m_s{};
  int m_nRate = 44100;
  bool m_bFloat = false;        // the stream is 32-bit float
  bool m_bFloatChoice = true;   // QOVEX.INI's choice
  bool m_bBuilt = false;
  CReverbChain m_chain;
  std::vector<float> m_fa, m_fb, m_fx;
  std::vector<int32_t> m_ia, m_ib, m_ix;
  int m_nCapacity = 0;
};
