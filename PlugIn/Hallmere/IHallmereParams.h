// The parameters of the stereo reverb (this library's IPlugInParams): one
// get/put pair per property after the IDispatch members, in this order.
// Times in seconds, corners in Hz, gains as factors; the switches are ints.
#pragma once

#include "com/OleAuto.h"

// {F701EBE3-5CFB-11D1-811C-00600817C3C9}
inline constexpr IID IID_IHallmereParams = {0xF701EBE3, 0x5CFB, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};
// The type library {F701EBE2-5CFB-11D1-811C-00600817C3C9}, version 1.0.
inline constexpr GUID LIBID_HallmereTypeLibrary = {0xF701EBE2, 0x5CFB, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};

class IHallmereParams : public IDispatch {
 public:
  virtual HRESULT get_LinkMirror(LONG* v) = 0;
  virtual HRESULT put_LinkMirror(LONG v) = 0;
  virtual HRESULT get_Bypass(LONG* v) = 0;
  virtual HRESULT put_Bypass(LONG v) = 0;
  virtual HRESULT get_ParamsChanged(LONG* v) = 0;
  virtual HRESULT put_ParamsChanged(LONG v) = 0;
  virtual HRESULT get_Decay(double* v) = 0;
  virtual HRESULT put_Decay(double v) = 0;
  virtual HRESULT get_PresetValue(double* v) = 0;
  virtual HRESULT put_PresetValue(double v) = 0;
  virtual HRESULT get_HighPassFreq(double* v) = 0;
  virtual HRESULT put_HighPassFreq(double v) = 0;
  virtual HRESULT get_LowPassFreq(double* v) = 0;
  virtual HRESULT put_LowPassFreq(double v) = 0;
  virtual HRESULT get_DryMix(double* v) = 0;
  virtual HRESULT put_DryMix(double v) = 0;
  virtual HRESULT get_WetMix(double* v) = 0;
  virtual HRESULT put_WetMix(double v) = 0;
  virtual HRESULT get_EarlyReflections(double* v) = 0;
  virtual HRESULT put_EarlyReflections(double v) = 0;
  virtual HRESULT get_Preset(LONG* v) = 0;
  virtual HRESULT put_Preset(LONG v) = 0;
  virtual HRESULT get_HighPassActive(LONG* v) = 0;
  virtual HRESULT put_HighPassActive(LONG v) = 0;
  virtual HRESULT get_LowPassActive(LONG* v) = 0;
  virtual HRESULT put_LowPassActive(LONG v) = 0;
  virtual HRESULT get_Link(LONG* v) = 0;
  virtual HRESULT put_Link(LONG v) = 0;
};
