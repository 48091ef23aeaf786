// The parameters of the time and pitch stretch (this library's
// IPlugInParams): get then put per property, in this order, then the two
// hooks of the audio engine and the pitch range. The audio engine reaches
// the same slots as its optional time-stretch component (IVariTimeStretch,
// same interface id).
#pragma once

#include "com/OleAuto.h"

// {C08251A1-F036-11CF-BBFF-00AA00A8658E}
inline constexpr IID IID_IStretchParams = {0xC08251A1, 0xF036, 0x11CF, {0xBB, 0xFF, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
// The type library {C08251A0-F036-11CF-BBFF-00AA00A8658E}, version 1.0.
inline constexpr GUID LIBID_StretchTypeLibrary = {0xC08251A0, 0xF036, 0x11CF, {0xBB, 0xFF, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};

// Asked for the ratio of a time-varying stretch: at each rebuild with
// position 0 and *length the pass length, and before each block with the
// current input position (frames). It answers the ratio (0.25 ... 4), the
// frames over which that ratio holds (0: no change) and, when it knows it,
// the output position the stretch should have reached (frames; left
// negative otherwise). The result is not looked at. A plain table: only the
// first slot is called.
class IStretchRatioSource {
 public:
  virtual HRESULT GetRatio(long position, double* ratio, int* length, int* target) = 0;

 protected:
  ~IStretchRatioSource() = default;
};

// Told each piece the formant-preserving analysis cuts: its length in
// samples and, for a pitch period, the match score x 0.05; -1.0 for an
// unpitched piece. Called with the effect's lock held. The same first slot
// as the audio engine's pitch sink.
class IStretchAnalysisSink {
 public:
  virtual void OnPiece(double length, double value) = 0;

 protected:
  ~IStretchAnalysisSink() = default;
};

class IStretchParams : public IDispatch {
 public:
  // Output length over input length; with the pitch factor the product
  // must lie in 0.25 ... 4.
  virtual HRESULT get_TimeRatio(double* p) = 0;
  virtual HRESULT put_TimeRatio(double d) = 0;
  // Of a block, 0 ... 0.49.
  virtual HRESULT get_OverlapRatio(double* p) = 0;
  virtual HRESULT put_OverlapRatio(double d) = 0;
  // Blocks per second (Hz).
  virtual HRESULT get_BlockRate(double* p) = 0;
  virtual HRESULT put_BlockRate(double d) = 0;
  // Of the overlap, 0 ... 1.
  virtual HRESULT get_CrossfadeRatio(double* p) = 0;
  virtual HRESULT put_CrossfadeRatio(double d) = 0;
  // The match measure: 0 sign agreement, 1 normalised correlation, 2 the
  // sign agreement over the run's length.
  virtual HRESULT get_XcorrProc(int* p) = 0;
  virtual HRESULT put_XcorrProc(int n) = 0;
  // 0 block stretch, 1 formant preserving (mono).
  virtual HRESULT get_Algorithm(int* p) = 0;
  virtual HRESULT put_Algorithm(int n) = 0;
  // A row of the source-material table, 0 ... 13.
  virtual HRESULT get_SourceMaterial(int* p) = 0;
  virtual HRESULT put_SourceMaterial(int n) = 0;
  // Semitones.
  virtual HRESULT get_Transpose(double* p) = 0;
  virtual HRESULT put_Transpose(double d) = 0;
  // Null forgets the source; no reference is taken (it is a plain table).
  virtual HRESULT SetRatioSource(IStretchRatioSource* source) = 0;
  virtual HRESULT SetAnalysisSink(IStretchAnalysisSink* sink) = 0;
  // The lowest and highest pitch searched, Hz.
  virtual HRESULT GetPitchRange(double* low, double* high) = 0;
  virtual HRESULT SetPitchRange(double low, double high) = 0;
};
