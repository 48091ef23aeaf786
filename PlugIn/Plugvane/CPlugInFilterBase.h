// The part every plug-in wrapper filter shares: it owns the plug-in, keeps
// its state block as the filter's persistent data, names its pages and
// measures its load. The IUnknown methods of these parts go to the filter
// that derives from this (its controlling unknown).
//
// Persistent form: a version of 12 UTF-16 characters ("%011d ", 24 bytes),
// then the plug-in's state block exactly as GetState writes it.
#pragma once

#include <cfenv>
#include <cstdint>
#include <vector>

#include "ITarvelinPlugIn.h"
#include "PlugInCreate.h"
#include "com/Unknwn.h"
#include "dshow/CMediaType.h"

class CPlugInFilterBase : public IPersistStream, public ISpecifyPropertyPages, public IPlugInTiming {
 public:
  // IPersist / IPersistStream
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  // ISpecifyPropertyPages
  HRESULT GetPages(CAUUID* pages) override;
  // IPlugInTiming
  BOOL Enable(BOOL on) override;
  void Reset() override;
  double GetLoad() override;

  ITarvelinPlugIn* PlugIn() const { return m_pPlugIn; }

 protected:
  // Makes the plug-in through the factory; *hr tells how it went.
  CPlugInFilterBase(IPlugInFactory* factory, HRESULT* hr);
  virtual ~CPlugInFilterBase();

  // The parts above answered (IPersistStream, ISpecifyPropertyPages,
  // IPlugInTiming); E_NOINTERFACE for any other.
  HRESULT CommonQueryInterface(REFIID iid, void** out);
  // Audio, not temporally compressed, a format block of at least 16 bytes
  // that the plug-in takes; else E_INVALIDARG.
  HRESULT CheckInputTypeCommon(const CMediaType* pmt);
  // For the input the plug-in must take the format; both directions take
  // the block alignment and the rate from it.
  HRESULT SetMediaTypeCommon(PIN_DIRECTION direction, const CMediaType* pmt);
  HRESULT StartStreamingCommon();
  HRESULT StopStreamingCommon();

  // Around every call into the plug-in that processes audio: keeps the
  // thread's floating-point state as the plug-in found it and counts load
  // (frames of -1: a call that processes nothing and is not timed).
  struct CCall {
    CCall(CPlugInFilterBase* base, int64_t frames);
    ~CCall();
    CPlugInFilterBase* m_base;
    int64_t m_frames;
    int64_t m_start = 0;
#if defined(__x86_64__)
    // The control words only (rounding, precision, exception masks): what a
    // plug-in may change; the status flags it raised do not matter here.
    unsigned m_mxcsr;
    unsigned short m_x87;
#else
    fenv_t m_env;
#endif
  };

  static bool ReadWaveFormat(const CMediaType* pmt, WAVEFORMATEX* out);

  IPlugInFactory* m_pFactory;          // not owned
  ITarvelinPlugIn* m_pPlugIn = nullptr;   // one reference
  std::vector<BYTE> m_state;
  int m_nStateSize = 0;
  int m_nBlockAlign = 1;
  int m_nSampleRate = 0;
  DWORD m_dwFileVersion = 0;
  BOOL m_bDirty = FALSE;

 private:
  BOOL m_bTiming = FALSE;
  int64_t m_frequency = 0;
  std::atomic<int64_t> m_ticks{0};
  std::atomic<int64_t> m_frames{0};
  CPlugInObjectCounter m_counter;
};
