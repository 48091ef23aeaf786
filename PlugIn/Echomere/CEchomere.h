// Echomere's effects: a stereo pair of modulated fractional delay lines with
// their own and cross feedback, a sine or triangle LFO per line a quarter
// period apart, and a wet/dry mix. CDelay, CChorus and CFlanger differ only
// in their defaults, page and class id. 16-bit PCM or 32-bit float, mono or
// stereo; mono feeds line 1 only (line 2 runs from the cross feedback).
//
// One lock serialises the streaming thread's calls and the page's puts.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "IEchomereParams.h"
#include "ITarvelinPlugIn.h"
#include "ParamAccess.h"
#include "ParamsDispatch.h"

// The 72-byte state block, little-endian, held in memory in its stored layout.
struct EchomereState {
  int32_t Preset;        // 0   the last preset applied (only 0 exists)
  float DryMix;          // 4   %
  float WetMix;          // 8   %
  float LeftDelay;       // 12  ms, line 1
  float RightDelay;      // 16  ms, line 2
  float DelayMin;        // 20  ms, the page's range
  float DelayMax;        // 24  ms
  float RightFeedback;   // 28  %, 0 to 100
  float LeftFeedback;    // 32  %
  float CrossFeedback;   // 36  %
  float LfoDepth;        // 40  ms
  float LfoRate;         // 44  Hz
  int32_t Reserved;      // 48
  int32_t LfoShape;      // 52  83 sine, else triangle
  int32_t Bypass;        // 56
  int32_t ParamsChanged; // 60  set by the page, cleared by processing
  int32_t DryWetLink;    // 64  page switches
  int32_t DelayLink;     // 68
};
static_assert(sizeof(EchomereState) == 72);

extern const CLSID CLSID_EchomereDelay, CLSID_EchomereChorus, CLSID_EchomereFlanger;
extern const CLSID CLSID_EchomereChorusPage, CLSID_EchomereDelayPage, CLSID_EchomereFlangerPage;

struct EchomereTypeLib {
  static constexpr const GUID& kLibId = LIBID_EchomereTypeLibrary;
  static constexpr const IID& kIid = IID_IEchomereParams;
};

class CEchomere : public TParamsDispatch<IEchomereParams, EchomereTypeLib>,
                  public IStaticFilterPreset,
                  public IInPlaceFilter {
 public:
  enum Kind { kChorus = 0, kDelay = 1, kFlanger = 2 };
  static constexpr int kRing = 262144;   // samples per line
  static constexpr int kTable = 4096;    // LFO table entries
  static constexpr int kChunk = 256;     // frames the kernel reads positions for at once
  // A value of each line, line 1 first, computed side by side.
  typedef double Pair __attribute__((vector_size(16)));
  typedef int32_t Index __attribute__((vector_size(8)));
  static constexpr int kSine = 83;       // 'S'
  // The longest tail: beyond, a feedback near 100 % plays a minute.
  static constexpr int kMaxTailSeconds = 60;

  explicit CEchomere(Kind kind);
  virtual ~CEchomere() = default;
  // The kind's defaults (a new object's state).
  static EchomereState Defaults(Kind kind);

  // IUnknown (shared by the three parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return (int)sizeof(EchomereState); }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void* buffer, int room, int* written) override;
  BOOL StopStreaming() override;
  BOOL Process(void* buffer, int frames) override;

  // IEchomereParams
  HRESULT put_Preset(LONG v) override;
  HRESULT get_DryWetLink(LONG* v) override { return GetInt(v, &EchomereState::DryWetLink); }
  HRESULT put_DryWetLink(LONG v) override { return PutInt(v, &EchomereState::DryWetLink); }
  HRESULT get_DelayLink(LONG* v) override { return GetInt(v, &EchomereState::DelayLink); }
  HRESULT put_DelayLink(LONG v) override { return PutInt(v, &EchomereState::DelayLink); }
  HRESULT get_Bypass(LONG* v) override { return GetInt(v, &EchomereState::Bypass); }
  HRESULT put_Bypass(LONG v) override { return PutInt(v, &EchomereState::Bypass); }
  HRESULT get_ParamsChanged(LONG* v) override { return GetInt(v, &EchomereState::ParamsChanged); }
  HRESULT put_ParamsChanged(LONG v) override { return PutInt(v, &EchomereState::ParamsChanged); }
  HRESULT get_LfoShape(LONG* v) override { return GetInt(v, &EchomereState::LfoShape); }
  HRESULT put_LfoShape(LONG v) override { return PutInt(v, &EchomereState::LfoShape); }
  HRESULT get_DryMix(float* v) override { return GetFloat(v, &EchomereState::DryMix); }
  HRESULT put_DryMix(float v) override { return PutFloat(v, &EchomereState::DryMix); }
  HRESULT get_WetMix(float* v) override { return GetFloat(v, &EchomereState::WetMix); }
  HRESULT put_WetMix(float v) override { return PutFloat(v, &EchomereState::WetMix); }
  HRESULT get_DelayMin(float* v) override { return GetFloat(v, &EchomereState::DelayMin); }
  HRESULT put_DelayMin(float v) override { return PutFloat(v, &EchomereState::DelayMin); }
  HRESULT get_DelayMax(float* v) override { return GetFloat(v, &EchomereState::DelayMax); }
  HRESULT put_DelayMax(float v) override { return PutFloat(v, &EchomereState::DelayMax); }
  HRESULT get_LeftDelay(float* v) override { return GetFloat(v, &EchomereState::LeftDelay); }
  HRESULT put_LeftDelay(float v) override { return PutFloat(v, &EchomereState::LeftDelay); }
  HRESULT get_RightDelay(float* v) override { return GetFloat(v, &EchomereState::RightDelay); }
  HRESULT put_RightDelay(float v) override { return PutFloat(v, &EchomereState::RightDelay); }
  HRESULT get_LeftFeedback(float* v) override { return GetFloat(v, &EchomereState::LeftFeedback); }
  HRESULT put_LeftFeedback(float v) override { return PutFeedback(v, &EchomereState::LeftFeedback); }
  HRESULT get_RightFeedback(float* v) override { return GetFloat(v, &EchomereState::RightFeedback); }
  HRESULT put_RightFeedback(float v) override { return PutFeedback(v, &EchomereState::RightFeedback); }
  HRESULT get_CrossFeedback(float* v) override { return GetFloat(v, &EchomereState::CrossFeedback); }
  HRESULT put_CrossFeedback(float v) override { return PutFeedback(v, &EchomereState::CrossFeedback); }
  HRESULT get_LfoDepth(float* v) override { return GetFloat(v, &EchomereState::LfoDepth); }
  HRESULT put_LfoDepth(float v) override { return PutFloat(v, &EchomereState::LfoDepth); }
  HRESULT get_LfoRate(float* v) override { return GetFloat(v, &EchomereState::LfoRate); }
  HRESULT put_LfoRate(float v) override { return PutFloat(v, &EchomereState::LfoRate); }

  // IStaticFilterPreset
  HRESULT GetCount(int* count) override;
  HRESULT GetName(int index, WCHAR* buffer, int bufferChars) override;
  HRESULT Apply(int index) override;

  // For tests: the kind, the tail length (frames), the LFO values the
  // lines read at the next frame (line 1, line 2), the loaded shape.
  Kind GetKind() const { return m_kind; }
  int GetTailLength() const { return m_nTail; }
  void PeekLfo(double* lfo1, double* lfo2) const;
  int GetLoadedShape() const { return m_nLoadedShape; }

 private:
  HRESULT GetInt(LONG* out, int32_t EchomereState::*field) { return GetParam(m_lock, m_s, field, out); }
  HRESULT PutInt(LONG v, int32_t EchomereState::*field) { return PutParam(m_lock, m_s, field, v); }
  HRESULT GetFloat(float* out, float EchomereState::*field) { return GetParam(m_lock, m_s, field, out); }
  // Finite and not negative (mixes, delays, depth, rate).
  HRESULT PutFloat(float v, float EchomereState::*field);
  // 0 to 100 %.
  HRESULT PutFeedback(float v, float EchomereState::*field);
  static bool StateOk(const EchomereState& s);
  void LoadPreset();
  void Derive();
  void ResetLines();
  // The kernel over frames interleaved left/right floats, in place.
  void Kernel(float* lr, int frames);
  // The LFO over the next frames: use(i, the lines' read positions in
  // samples back, line 1 and line 2) for each, clamped to the ring or (when
  // no position can leave it) not.
  template <bool clamped, class Use>
  void Sweep(int frames, Use use);
  // Bounds below and above every position the settings give (samples).
  double NearestPosition() const;
  double FarthestPosition() const;
  // x samples back from the write index (before this frame's write).
  static float ReadLine(const float* ring, int w, double x);
  double LfoAt(const float* table, double phase) const;

  Kind m_kind;
  std::mutex m_lock;
  int m_refs = 0;
  EchomereState m_s{};
  int m_nLoadedShape = 32;
  std::unique_ptr<float[]> m_work;   // 2 x rate floats: one second of frames
  int m_nWorkFrames = 0;
  double m_fRate = 44100;
  // The lines: previous outputs, write indexes, rings.
  float m_y1 = 0, m_y2 = 0;
  int m_w1 = 0, m_w2 = 0;
  std::unique_ptr<float[]> m_ring1, m_ring2;
  // LFO tables: T (line 2) and R = T rotated by a quarter period (line 1);
  // the sources S (sine) and U (triangle). The phase, one for both lines
  // (line 1's quarter period ahead is in R), is kept in [0, 1).
  float m_T[kTable] = {}, m_R[kTable] = {}, m_S[kTable] = {}, m_U[kTable] = {};
  Pair m_RT[kTable] = {};   // R and T side by side, for the kernel
  double m_phase = 0;
  // Derived values.
  double m_lfoRate = 0, m_depth1 = 0, m_depth2 = 0;
  double m_fbL = 0, m_fbR = 0, m_fbX = 0, m_delayL = 0, m_delayR = 0, m_dry = 1, m_wet = 0;
  int m_nLongest = 0, m_nTail = 0, m_nTailLeft = 0;
  int m_nChannels = 2, m_nBits = 16;
};

class CDelay final : public CEchomere {
 public:
  CDelay() : CEchomere(kDelay) {}
};
class CChorus final : public CEchomere {
 public:
  CChorus() : CEchomere(kChorus) {}
};
class CFlanger final : public CEchomere {
 public:
  CFlanger() : CEchomere(kFlanger) {}
};
