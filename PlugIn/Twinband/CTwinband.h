// The two-band equaliser: a mono in-place effect whose two bands (each a
// high-pass, low-pass, band-pass or band-stop filter of one or two corners,
// a pass-band gain and a stop-band level) run in series as one cascade of
// at most four biquads. 16-bit PCM runs the integer cascade (16.16
// coefficients, 64-bit products), 32-bit float the float cascade.
//
// One lock guards the parameters and the sections: the page's puts come
// from the UI thread while the streaming thread processes, and every
// changed put redesigns at once.
#pragma once

#include <cstdint>
#include <mutex>

#include "IirCascade.h"
#include "ITarvelinPlugIn.h"
#include "ITwinbandParams.h"
#include "ParamAccess.h"
#include "ParamsDispatch.h"

// The 48-byte state block: twelve little-endian int32, the bands interleaved.
struct TwinbandState {
  int32_t Enable1, Enable2;   // non-zero: the band is on
  int32_t Type1, Type2;       // 0 high-pass, 1 low-pass, 2 band-pass, 3 band-stop
  int32_t LoFreq1, LoFreq2;   // first corner, Hz
  int32_t HiFreq1, HiFreq2;   // second corner, Hz (band kinds only)
  int32_t Gain1, Gain2;       // pass-band gain, dB
  int32_t Cut1, Cut2;         // stop-band level, dB
};
static_assert(sizeof(TwinbandState) == 48);

extern const CLSID CLSID_Twinband, CLSID_TwinbandPage;

struct TwinbandTypeLib {
  static constexpr const GUID& kLibId = LIBID_TwinbandTypeLibrary;
  static constexpr const IID& kIid = IID_ITwinbandParams;
};

class CTwinband final : public IInPlaceFilter, public TParamsDispatch<ITwinbandParams, TwinbandTypeLib> {
 public:
  static constexpr TwinbandState kInitial = {1, 1, 0, 0, 1000, 1000, 2000, 2000, 0, 0, -60, -60};
  static constexpr int kMaxSections = 4;

  CTwinband();

  // IUnknown (shared by both parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int, long, long) override { return TRUE; }
  int GetStateSize() override { return (int)sizeof(TwinbandState); }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void*, int, int* written) override {
    if (written) *written = 0;
    return FALSE;
  }
  BOOL StopStreaming() override { return TRUE; }
  BOOL Process(void* buffer, int frames) override;

  // ITwinbandParams
  HRESULT get_Enable1(int* v) override { return Get(v, &TwinbandState::Enable1); }
  HRESULT put_Enable1(int v) override { return Put(v, &TwinbandState::Enable1); }
  HRESULT get_Type1(int* v) override { return Get(v, &TwinbandState::Type1); }
  HRESULT put_Type1(int v) override { return Put(v, &TwinbandState::Type1); }
  HRESULT get_LoFreq1(int* v) override { return Get(v, &TwinbandState::LoFreq1); }
  HRESULT put_LoFreq1(int v) override { return Put(v, &TwinbandState::LoFreq1); }
  HRESULT get_HiFreq1(int* v) override { return Get(v, &TwinbandState::HiFreq1); }
  HRESULT put_HiFreq1(int v) override { return Put(v, &TwinbandState::HiFreq1); }
  HRESULT get_Cut1(int* v) override { return Get(v, &TwinbandState::Cut1); }
  HRESULT put_Cut1(int v) override { return Put(v, &TwinbandState::Cut1); }
  HRESULT get_Gain1(int* v) override { return Get(v, &TwinbandState::Gain1); }
  HRESULT put_Gain1(int v) override { return Put(v, &TwinbandState::Gain1); }
  HRESULT get_Enable2(int* v) override { return Get(v, &TwinbandState::Enable2); }
  HRESULT put_Enable2(int v) override { return Put(v, &TwinbandState::Enable2); }
  HRESULT get_Type2(int* v) override { return Get(v, &TwinbandState::Type2); }
  HRESULT put_Type2(int v) override { return Put(v, &TwinbandState::Type2); }
  HRESULT get_LoFreq2(int* v) override { return Get(v, &TwinbandState::LoFreq2); }
  HRESULT put_LoFreq2(int v) override { return Put(v, &TwinbandState::LoFreq2); }
  HRESULT get_HiFreq2(int* v) override { return Get(v, &TwinbandState::HiFreq2); }
  HRESULT put_HiFreq2(int v) override { return Put(v, &TwinbandState::HiFreq2); }
  HRESULT get_Cut2(int* v) override { return Get(v, &TwinbandState::Cut2); }
  HRESULT put_Cut2(int v) override { return Put(v, &TwinbandState::Cut2); }
  HRESULT get_Gain2(int* v) override { return Get(v, &TwinbandState::Gain2); }
  HRESULT put_Gain2(int v) override { return Put(v, &TwinbandState::Gain2); }

  // For tests: the sections in use and a copy of them.
  int GetSectionCount();
  void CopySections(IirSection* out);

 private:
  HRESULT Get(int* out, int32_t TwinbandState::*field) { return GetParam(m_lock, m_s, field, out); }
  HRESULT Put(int v, int32_t TwinbandState::*field);
  // Rebuilds the cascade from the state (under the lock): S_OK, E_FAIL for a
  // band the designer refuses (that band and the later one are left out),
  // E_OUTOFMEMORY for more than four sections.
  HRESULT Design();

  std::mutex m_lock;
  int m_refs = 0;
  TwinbandState m_s = kInitial;
  int m_nRate = 44100;
  bool m_bFloat = false;
  int m_nSections = 0;
  IirSection m_aSection[kMaxSections] = {};
};

// The page class's factory (the page lives in its own files).
IPropPageFactory* TwinbandPageFactory();
