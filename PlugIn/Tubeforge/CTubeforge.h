// Tubeforge's amplifier simulator: input conditioning, a voicing of fixed
// peaking sections around a waveshaper, a three-band tone control with
// presence, a cabinet of a short multi-tap comb, volume and tremolo. All in
// 32-bit floats; 16-bit PCM or 32-bit float, mono or stereo.
//
// One lock serialises the streaming thread's calls and the page's puts;
// a put flags the coefficients, which the next block recomputes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "ITarvelinPlugIn.h"
#include "ITubeforgeParams.h"
#include "ParamAccess.h"
#include "ParamsDispatch.h"

// The 68-byte state block, little-endian, held in memory in its stored layout.
struct TubeforgeState {
  int32_t Preset;       // 0   0 to 2
  float Drive;          // 4   0 to 10
  float Bass;           // 8   -10 to 10
  float Mid;            // 12  -10 to 10
  float Treble;         // 16  -10 to 10
  float Presence;       // 20  0 to 10
  float Volume;         // 24  dB, -24 to 24
  float TremoloRate;    // 28  period in ms, 50 to 1000
  float TremoloDepth;   // 32  %, 0 to 100
  float Bias;           // 36  -1 to 1
  int32_t AmpModel;     // 40  0 American, 1 British
  int32_t Cabinet;      // 44  0 direct, 1 speaker cabinet
  int32_t OpenBack;     // 48  switches: nonzero on
  int32_t OffAxis;      // 52
  int32_t Bright;       // 56
  int32_t Mono;         // 60  tremolo in phase on all channels
  int32_t Bypass;       // 64
};
static_assert(sizeof(TubeforgeState) == 68);

extern const CLSID CLSID_Tubeforge, CLSID_TubeforgePage;

struct TubeforgeTypeLib {
  static constexpr const GUID& kLibId = LIBID_TubeforgeTypeLibrary;
  static constexpr const IID& kIid = IID_ITubeforgeParams;
};

class CTubeforge final : public TParamsDispatch<ITubeforgeParams, TubeforgeTypeLib>,
                         public IStaticFilterPreset,
                         public IInPlaceFilter {
 public:
  static constexpr int kPresets = 3;
  static const TubeforgeState kPresetTable[kPresets];
  static constexpr int kRing = 128;
  static constexpr int kBlock = 128;   // frames each processing step runs over at once

  // A biquad: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
  struct Biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  };
  // A voicing stage: in x input + out x the section's output.
  struct Voicing {
    float in = 1, out = 0;
    Biquad q;
  };

  CTubeforge();

  // IUnknown (shared by the three parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return (int)sizeof(TubeforgeState); }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void* buffer, int room, int* written) override;
  BOOL StopStreaming() override;
  BOOL Process(void* buffer, int frames) override;

  // ITubeforgeParams
  HRESULT get_Drive(float* v) override { return Get(v, &TubeforgeState::Drive); }
  HRESULT put_Drive(float v) override { return PutF(v, &TubeforgeState::Drive, 0, 10); }
  HRESULT get_Bass(float* v) override { return Get(v, &TubeforgeState::Bass); }
  HRESULT put_Bass(float v) override { return PutF(v, &TubeforgeState::Bass, -10, 10); }
  HRESULT get_Mid(float* v) override { return Get(v, &TubeforgeState::Mid); }
  HRESULT put_Mid(float v) override { return PutF(v, &TubeforgeState::Mid, -10, 10); }
  HRESULT get_Treble(float* v) override { return Get(v, &TubeforgeState::Treble); }
  HRESULT put_Treble(float v) override { return PutF(v, &TubeforgeState::Treble, -10, 10); }
  HRESULT get_Presence(float* v) override { return Get(v, &TubeforgeState::Presence); }
  HRESULT put_Presence(float v) override { return PutF(v, &TubeforgeState::Presence, 0, 10); }
  HRESULT get_Volume(float* v) override { return Get(v, &TubeforgeState::Volume); }
  HRESULT put_Volume(float v) override { return PutF(v, &TubeforgeState::Volume, -24, 24); }
  HRESULT get_AmpModel(LONG* v) override { return Get(v, &TubeforgeState::AmpModel); }
  HRESULT put_AmpModel(LONG v) override { return PutI(v, &TubeforgeState::AmpModel, 0, 1); }
  HRESULT get_Cabinet(LONG* v) override { return Get(v, &TubeforgeState::Cabinet); }
  HRESULT put_Cabinet(LONG v) override { return PutI(v, &TubeforgeState::Cabinet, 0, 1); }
  HRESULT get_OpenBack(LONG* v) override { return Get(v, &TubeforgeState::OpenBack); }
  HRESULT put_OpenBack(LONG v) override { return PutSwitch(v, &TubeforgeState::OpenBack); }
  HRESULT get_OffAxis(LONG* v) override { return Get(v, &TubeforgeState::OffAxis); }
  HRESULT put_OffAxis(LONG v) override { return PutSwitch(v, &TubeforgeState::OffAxis); }
  HRESULT get_Bright(LONG* v) override { return Get(v, &TubeforgeState::Bright); }
  HRESULT put_Bright(LONG v) override { return PutSwitch(v, &TubeforgeState::Bright); }
  HRESULT get_Preset(LONG* v) override { return Get(v, &TubeforgeState::Preset); }
  HRESULT put_Preset(LONG v) override { return PutI(v, &TubeforgeState::Preset, 0, 2); }
  HRESULT get_Bypass(LONG* v) override { return Get(v, &TubeforgeState::Bypass); }
  HRESULT put_Bypass(LONG v) override { return PutSwitch(v, &TubeforgeState::Bypass); }
  HRESULT get_TremoloRate(float* v) override { return Get(v, &TubeforgeState::TremoloRate); }
  HRESULT put_TremoloRate(float v) override { return PutF(v, &TubeforgeState::TremoloRate, 50, 1000); }
  HRESULT get_TremoloDepth(float* v) override { return Get(v, &TubeforgeState::TremoloDepth); }
  HRESULT put_TremoloDepth(float v) override { return PutF(v, &TubeforgeState::TremoloDepth, 0, 100); }
  HRESULT get_Bias(float* v) override { return Get(v, &TubeforgeState::Bias); }
  HRESULT put_Bias(float v) override { return PutF(v, &TubeforgeState::Bias, -1, 1); }
  HRESULT get_Mono(LONG* v) override { return Get(v, &TubeforgeState::Mono); }
  HRESULT put_Mono(LONG v) override { return PutSwitch(v, &TubeforgeState::Mono); }

  // IStaticFilterPreset
  HRESULT GetCount(int* count) override;
  HRESULT GetName(int index, WCHAR* buffer, int bufferChars) override;
  HRESULT Apply(int index) override;

  // For tests (after a block has recomputed): the cabinet's tap delays and
  // gains, the closed-back delay, a voicing stage (0 to 5).
  int GetTapDelay(int n) const { return m_tapDelay[n]; }
  float GetTapGain(int n) const { return m_tapGain[n]; }
  int GetClosedBackDelay() const { return m_nClosedBack; }
  Voicing GetVoicing(int k) const { return m_v[k]; }

 private:
  template <class Field, class Out>
  HRESULT Get(Out* out, Field TubeforgeState::*field) {
    if (!out) return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_lock);
    *out = m_s.*field;
    return S_OK;
  }
  HRESULT PutF(float v, float TubeforgeState::*field, float lo, float hi);
  HRESULT PutI(LONG v, int32_t TubeforgeState::*field, int32_t lo, int32_t hi);
  HRESULT PutSwitch(LONG v, int32_t TubeforgeState::*field);
  void ApplyBlock(const TubeforgeState& s);
  void Recompute();
  // The processing steps over nc channels of T, in place.
  template <class T, int nc>
  void Run(T* io, int frames);

  // Both channels' histories and ring side by side, one lane each (a mono
  // stream uses lane 0): every value starts at 1e-20.
  typedef float Lane __attribute__((vector_size(16)));
  struct Lanes {
    Lane dc, p1, p2, lb, e, lp, lo;
    Lane vx[6][2], vy[6][2];   // voicing sections' histories
    Lane tone[4][2];           // chained: bass in, bass out = mid in, ...
    Lane ring[kRing];
  };
  // The tremolo's gain at a place of its period (0 to P - 1) for the kept
  // depth, bias and period length.
  float TremoloGain(uint32_t at);

  std::mutex m_lock;
  int m_refs = 0;
  TubeforgeState m_s{};
  int m_nRate = 44100, m_nChannels = 2, m_nBits = 16;
  std::unique_ptr<Lanes> m_lanes;
  int m_nStreamChannels = 0;   // while streaming, the channels it streams
  // The tremolo's gains over its period, computed on first use and kept
  // while depth, bias and period stay (NaN where not yet computed); room
  // for a second of frames, the longest period.
  std::unique_ptr<float[]> m_trem;
  uint32_t m_nTremSize = 0, m_nTremPeriod = 0;
  float m_tremDepth = -1, m_tremBias = 0;
  double m_tremLength = 0;
  // Ring positions shared by the channels.
  int m_nWrite = 100, m_tap[5] = {}, m_nOutWrite = 120, m_nClosedTap = 118;
  int m_nClosedBack = 2;
  int m_tapDelay[5] = {};
  float m_tapGain[5] = {}, m_fDirect = 2;
  Voicing m_v[6];
  Biquad m_tone[3];
  float m_toneAlpha[3] = {}, m_toneK[3] = {};
  float m_cb = 0, m_co = 0, m_cp = 0, m_ci = 0, m_fDrive = 1;
  int m_nCurve = 0;
  bool m_bRecompute = true;
  uint32_t m_nCounter = 0;
};
