// Hallmere's stereo reverb: per channel a multi-tap early-reflection line,
// six damped combs in parallel, two all-passes in series and an optional
// high-pass, low-pass or band-pass filter on the reverberated signal, mixed
// with the dry input. 16-bit PCM or 32-bit float, mono or stereo; the
// processing is in floats for both (16-bit samples keep their integer
// values and saturate on the way back).
//
// One lock serialises everything: the streaming thread's calls, the page's
// puts and the rebuilds those perform.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "IHallmereParams.h"
#include "ITarvelinPlugIn.h"
#include "ParamAccess.h"
#include "ParamsDispatch.h"
#include "ReverbChain.h"

// The 88-byte state block, little-endian, held in memory in its stored layout.
struct HallmereState {
  int32_t Preset;             // 0   the last factory preset applied, 0 to 7
  int32_t Reserved;           // 4
  double EarlyReflections;    // 8   0 sparse, 2 none, anything else dense
  double PresetValue;         // 16  carried by the presets only
  double LowPassFreq;         // 24  Hz
  double HighPassFreq;        // 32  Hz
  double WetMix;              // 40
  double DryMix;              // 48
  double Decay;               // 56  s, 0.2 to 5
  int32_t HighPassActive;     // 64
  int32_t LowPassActive;      // 68
  int32_t Link;               // 72  the page's wet/dry link (not processing)
  int32_t Bypass;             // 76
  int32_t ParamsChanged;      // 80  set by the page, cleared by processing
  int32_t LinkMirror;         // 84
};
static_assert(sizeof(HallmereState) == 88);

extern const CLSID CLSID_Hallmere, CLSID_HallmerePage;

struct HallmereTypeLib {
  static constexpr const GUID& kLibId = LIBID_HallmereTypeLibrary;
  static constexpr const IID& kIid = IID_IHallmereParams;
};

class CHallmere final : public IInPlaceFilter,
                        public TParamsDispatch<IHallmereParams, HallmereTypeLib>,
                        public IStaticFilterPreset {
 public:
  static constexpr int kPresets = 8;
  struct PresetRecord {
    UINT nameId;
    double early, decay, value, wet, dry, highPass, lowPass;
    int32_t bypass;
  };
  static const PresetRecord kPresetTable[kPresets];

  CHallmere();

  // IUnknown (shared by the three parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return (int)sizeof(HallmereState); }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void* buffer, int room, int* written) override;
  BOOL StopStreaming() override { return TRUE; }
  BOOL Process(void* buffer, int frames) override;

  // IHallmereParams
  HRESULT get_LinkMirror(LONG* v) override { return GetInt(v, &HallmereState::LinkMirror); }
  HRESULT put_LinkMirror(LONG v) override { return PutInt(v, &HallmereState::LinkMirror); }
  HRESULT get_Bypass(LONG* v) override { return GetInt(v, &HallmereState::Bypass); }
  HRESULT put_Bypass(LONG v) override { return PutInt(v, &HallmereState::Bypass); }
  HRESULT get_ParamsChanged(LONG* v) override { return GetInt(v, &HallmereState::ParamsChanged); }
  HRESULT put_ParamsChanged(LONG v) override { return PutInt(v, &HallmereState::ParamsChanged); }
  HRESULT get_Decay(double* v) override { return GetDouble(v, &HallmereState::Decay); }
  HRESULT put_Decay(double v) override;
  HRESULT get_PresetValue(double* v) override { return GetDouble(v, &HallmereState::PresetValue); }
  HRESULT put_PresetValue(double v) override;
  HRESULT get_HighPassFreq(double* v) override { return GetDouble(v, &HallmereState::HighPassFreq); }
  HRESULT put_HighPassFreq(double v) override { return PutCorner(v, &HallmereState::HighPassFreq); }
  HRESULT get_LowPassFreq(double* v) override { return GetDouble(v, &HallmereState::LowPassFreq); }
  HRESULT put_LowPassFreq(double v) override { return PutCorner(v, &HallmereState::LowPassFreq); }
  HRESULT get_DryMix(double* v) override { return GetDouble(v, &HallmereState::DryMix); }
  HRESULT put_DryMix(double v) override { return PutGain(v, &HallmereState::DryMix); }
  HRESULT get_WetMix(double* v) override { return GetDouble(v, &HallmereState::WetMix); }
  HRESULT put_WetMix(double v) override { return PutGain(v, &HallmereState::WetMix); }
  HRESULT get_EarlyReflections(double* v) override { return GetDouble(v, &HallmereState::EarlyReflections); }
  HRESULT put_EarlyReflections(double v) override;
  HRESULT get_Preset(LONG* v) override { return GetInt(v, &HallmereState::Preset); }
  HRESULT put_Preset(LONG v) override;
  HRESULT get_HighPassActive(LONG* v) override { return GetInt(v, &HallmereState::HighPassActive); }
  HRESULT put_HighPassActive(LONG v) override { return PutInt(v, &HallmereState::HighPassActive); }
  HRESULT get_LowPassActive(LONG* v) override { return GetInt(v, &HallmereState::LowPassActive); }
  HRESULT put_LowPassActive(LONG v) override { return PutInt(v, &HallmereState::LowPassActive); }
  HRESULT get_Link(LONG* v) override { return GetInt(v, &HallmereState::Link); }
  HRESULT put_Link(LONG v) override { return PutInt(v, &HallmereState::Link); }

  // IStaticFilterPreset
  HRESULT GetCount(int* count) override;
  HRESULT GetName(int index, WCHAR* buffer, int bufferChars) override;
  HRESULT Apply(int index) override { return put_Preset(index); }

  // For tests and benchmarks: the chain of a channel (0 left, 1 right) and
  // how many times everything was rebuilt.
  const CReverbChain& GetChain(int channel) const { return m_chain[channel]; }
  int GetRebuildCount() const { return m_nRebuilds; }

 private:
  HRESULT GetInt(LONG* out, int32_t HallmereState::*field) { return GetParam(m_lock, m_s, field, out); }
  HRESULT PutInt(LONG v, int32_t HallmereState::*field) { return PutParam(m_lock, m_s, field, v); }
  HRESULT GetDouble(double* out, double HallmereState::*field) { return GetParam(m_lock, m_s, field, out); }
  HRESULT PutGain(double v, double HallmereState::*field);
  HRESULT PutCorner(double v, double HallmereState::*field);
  static bool StateOk(const HallmereState& s);

  // Rebuilds (under the lock): the first failure is returned.
  HRESULT BuildFilter();
  HRESULT BuildEarly();
  HRESULT BuildAllPasses();
  HRESULT BuildCombs();
  HRESULT RebuildAll();
  void ApplyPreset(int index);
  void Record();
  bool GrowBuffers(int frames);
  void Mix(float* x, const float* r, int count) const;
  // The channel buffers from the interleaved block and back.
  void Split(const void* buffer, int frames);
  void Join(void* buffer, int frames) const;
  // Mix and Join at once, for Process.
  void MixJoin(void* buffer, int frames) const;

  std::mutex m_lock;
  int m_refs = 0;
  HallmereState m_s{};
  // The values of the last change check.
  struct Recorded {
    double decay, highPass, lowPass;
    int32_t highActive, lowActive;
    double wet, dry, early;
    int32_t preset, bypass;
  } m_rec{};
  CReverbChain m_chain[2];
  bool m_bBuilt = false;   // the last rebuild succeeded
  int m_nRebuilds = 0;
  int m_nCapacity = 0;
  std::vector<float> m_a[2], m_b[2], m_x[2];
  int m_nRate = 44100, m_nBits = 32, m_nChannels = 1;
};
