// The optional time-stretch component, as the engine uses it: created by
// class id when it is installed (AudOpen), configured through the
// properties below and run as a filter (its IBaseFilter, pins "In" and
// "Out") between the engine's offline source and renderer. What it does
// with the values is its own; the engine only sets them.
#pragma once

#include "com/OleAuto.h"

// Told what the component detects while it analyses: one call per cycle,
// with the cycle's period in samples and a confidence (0 none .. 1 sure).
class IPitchAdviseSink {
 public:
  virtual void OnPitch(double dPeriod, double dConfidence) = 0;

 protected:
  ~IPitchAdviseSink() = default;
};

// {C08251A1-F036-11CF-BBFF-00AA00A8658E}; the class is
// {D9F27F11-E138-11CF-BBFD-00AA00A8658E} (AudIds.h).
class IVariTimeStretch : public IDispatch {
 public:
  // Output length over input length.
  virtual HRESULT get_TimeRatio(double* p) = 0;
  virtual HRESULT put_TimeRatio(double d) = 0;
  virtual HRESULT get_OverlapRatio(double* p) = 0;
  virtual HRESULT put_OverlapRatio(double d) = 0;
  virtual HRESULT get_BlockRate(double* p) = 0;
  virtual HRESULT put_BlockRate(double d) = 0;
  virtual HRESULT get_CrossfadeRatio(double* p) = 0;
  virtual HRESULT put_CrossfadeRatio(double d) = 0;
  virtual HRESULT get_XcorrProc(int* p) = 0;
  virtual HRESULT put_XcorrProc(int n) = 0;
  virtual HRESULT get_Algorithm(int* p) = 0;
  virtual HRESULT put_Algorithm(int n) = 0;
  // The clip's material type (1..13, 0 unknown).
  virtual HRESULT get_SourceMaterial(int* p) = 0;
  virtual HRESULT put_SourceMaterial(int n) = 0;
  // In semitones.
  virtual HRESULT get_Transpose(double* p) = 0;
  virtual HRESULT put_Transpose(double d) = 0;
  // A second component whose settings this one follows (null: none). The
  // installed component (the Stretch effect) takes what it is given here
  // as the source of a time-varying ratio, whose first slot it calls.
  virtual HRESULT SetLinkedStretch(IVariTimeStretch* pOther) = 0;
  // Where an analysis reports (null: nowhere); no reference is held.
  virtual HRESULT SetPitchAdviseSink(IPitchAdviseSink* pSink) = 0;
  // The range SetPitchRange set; not used by the engine.
  virtual HRESULT GetPitchRange(double* pLow, double* pHigh) = 0;
  // The frequency range an analysis looks in, in Hz.
  virtual HRESULT SetPitchRange(double dLow, double dHigh) = 0;

 protected:
  ~IVariTimeStretch() = default;
};
