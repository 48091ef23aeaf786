// The parameters of the two-band equaliser (this library's IPlugInParams):
// twelve ints, get then put, in this order. Enable non-zero switches a band
// on; Type 0 high-pass, 1 low-pass, 2 band-pass, 3 band-stop; frequencies in
// Hz (HiFreq used by the band kinds only); Cut and Gain in dB.
#pragma once

#include "com/OleAuto.h"

// {4DE409C1-5433-11D0-B2DE-444553540000}
inline constexpr IID IID_ITwinbandParams = {0x4DE409C1, 0x5433, 0x11D0, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The type library {4DE409C0-5433-11D0-B2DE-444553540000}, version 1.0.
inline constexpr GUID LIBID_TwinbandTypeLibrary = {0x4DE409C0, 0x5433, 0x11D0, {0xB2, 0xDE, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

class ITwinbandParams : public IDispatch {
 public:
  virtual HRESULT get_Enable1(int* v) = 0;
  virtual HRESULT put_Enable1(int v) = 0;
  virtual HRESULT get_Type1(int* v) = 0;
  virtual HRESULT put_Type1(int v) = 0;
  virtual HRESULT get_LoFreq1(int* v) = 0;
  virtual HRESULT put_LoFreq1(int v) = 0;
  virtual HRESULT get_HiFreq1(int* v) = 0;
  virtual HRESULT put_HiFreq1(int v) = 0;
  virtual HRESULT get_Cut1(int* v) = 0;
  virtual HRESULT put_Cut1(int v) = 0;
  virtual HRESULT get_Gain1(int* v) = 0;
  virtual HRESULT put_Gain1(int v) = 0;
  virtual HRESULT get_Enable2(int* v) = 0;
  virtual HRESULT put_Enable2(int v) = 0;
  virtual HRESULT get_Type2(int* v) = 0;
  virtual HRESULT put_Type2(int v) = 0;
  virtual HRESULT get_LoFreq2(int* v) = 0;
  virtual HRESULT put_LoFreq2(int v) = 0;
  virtual HRESULT get_HiFreq2(int* v) = 0;
  virtual HRESULT put_HiFreq2(int v) = 0;
  virtual HRESULT get_Cut2(int* v) = 0;
  virtual HRESULT put_Cut2(int v) = 0;
  virtual HRESULT get_Gain2(int* v) = 0;
  virtual HRESULT put_Gain2(int v) = 0;
};
