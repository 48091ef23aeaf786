// Bandmere's three-band parametric equaliser: per channel three sections in
// series (low shelf, high shelf or peak each), in double precision, on
// 16-bit PCM or 32-bit float, mono or stereo.
//
// One lock serialises the streaming thread's calls and the page's puts. The
// page changes the bands as Bands + CurrentBand + BandChanged; the next
// block redesigns that band.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "CBandDesigner.h"
#include "IBandmereParams.h"
#include "ITarvelinPlugIn.h"
#include "ParamAccess.h"
#include "ParamsDispatch.h"

// The 352-byte state block, little-endian, held in memory in its stored layout.
struct BandmereState {
  int32_t Preset;          // 0   the last preset applied, 0 to 3
  uint8_t Reserved[12];    // 4
  BandmereBands Bands;     // 16  Freq, Gain, Q, Type; bands 0 to 2 used
  int16_t CurrentBand;     // 336 the band the next block redesigns, 0 to 2
  int16_t Reserved2;       // 338
  int32_t Bypass;          // 340
  int32_t Spare;           // 344 stored and returned only
  int32_t BandChanged;     // 348 set by the page, cleared by processing
};
static_assert(sizeof(BandmereState) == 352);
static_assert(offsetof(BandmereState, CurrentBand) == 336);

extern const CLSID CLSID_Bandmere, CLSID_BandmerePage;

struct BandmereTypeLib {
  static constexpr const GUID& kLibId = LIBID_BandmereTypeLibrary;
  static constexpr const IID& kIid = IID_IBandmereParams;
};

class CBandmere final : public TParamsDispatch<IBandmereParams, BandmereTypeLib>,
                        public IStaticFilterPreset,
                        public IInPlaceFilter {
 public:
  static constexpr int kBands = 3;
  static constexpr int kPresets = 4;
  struct PresetRecord {
    UINT nameId;
    double freq[kBands], gain[kBands], q[kBands], type[kBands];
  };
  static const PresetRecord kPresetTable[kPresets];

  CBandmere();

  // IUnknown (shared by the three parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return (int)sizeof(BandmereState); }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void* buffer, int room, int* written) override;
  BOOL StopStreaming() override { return TRUE; }
  BOOL Process(void* buffer, int frames) override;

  // IBandmereParams
  HRESULT get_SampleRate(double* v) override;
  HRESULT put_Preset(LONG v) override;
  HRESULT get_CurrentBand(short* v) override { return GetParam(m_lock, m_s, &BandmereState::CurrentBand, v); }
  HRESULT put_CurrentBand(short v) override;
  HRESULT get_Bypass(LONG* v) override { return GetParam(m_lock, m_s, &BandmereState::Bypass, v); }
  HRESULT put_Bypass(LONG v) override { return PutParam(m_lock, m_s, &BandmereState::Bypass, v); }
  HRESULT get_BandChanged(LONG* v) override { return GetParam(m_lock, m_s, &BandmereState::BandChanged, v); }
  HRESULT put_BandChanged(LONG v) override { return PutParam(m_lock, m_s, &BandmereState::BandChanged, v); }
  HRESULT get_Spare(LONG* v) override { return GetParam(m_lock, m_s, &BandmereState::Spare, v); }
  HRESULT put_Spare(LONG v) override { return PutParam(m_lock, m_s, &BandmereState::Spare, v); }
  HRESULT get_Bands(BandmereBands* v) override;
  HRESULT put_Bands(const BandmereBands* v) override;

  // IStaticFilterPreset
  HRESULT GetCount(int* count) override;
  HRESULT GetName(int index, WCHAR* buffer, int bufferChars) override;
  HRESULT Apply(int index) override;

  // For tests: a band's section as last designed.
  BandSection GetSection(int band) const { return m_section[band]; }

 private:
  // The defaults of band i for the rate: 16 Hz, the geometric middle, R/2.
  void SetDefaultBands();
  void LoadPreset(int index);
  void Design(int band);
  void DesignAll();
  static bool BandsOk(const BandmereBands& b);
  // The three sections over nc channels of T, in place.
  template <class T, int nc>
  void Run(T* io, int frames);

  std::mutex m_lock;
  int m_refs = 0;
  BandmereState m_s{};
  BandSection m_section[kBands];
  // Per channel and band: the section's two delayed values.
  double m_s1[2][kBands] = {}, m_s2[2][kBands] = {};
  std::unique_ptr<CBandDesigner> m_designer;
  int m_nRate = 44100, m_nBits = 16, m_nChannels = 2;
};
