// The parameters of the three-band equaliser (this library's IPlugInParams),
// in slot order after the IDispatch members. Bands is a block of four
// arrays of ten doubles (Freq in Hz, Gain in dB, Q, Type as a character
// code), bands 0 to 2 used, laid out as in the state block.
#pragma once

#include "com/OleAuto.h"

// {0FCB6386-3F0C-11D1-811C-00600817C3C9}
inline constexpr IID IID_IBandmereParams = {0x0FCB6386, 0x3F0C, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};
// The type library {0FCB6385-3F0C-11D1-811C-00600817C3C9}, version 1.0.
inline constexpr GUID LIBID_BandmereTypeLibrary = {0x0FCB6385, 0x3F0C, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};

struct BandmereBands {
  double Freq[10];
  double Gain[10];
  double Q[10];
  double Type[10];
};
static_assert(sizeof(BandmereBands) == 320);

class IBandmereParams : public IDispatch {
 public:
  virtual HRESULT get_SampleRate(double* v) = 0;
  virtual HRESULT put_Preset(LONG v) = 0;
  virtual HRESULT get_CurrentBand(short* v) = 0;
  virtual HRESULT put_CurrentBand(short v) = 0;
  virtual HRESULT get_Bypass(LONG* v) = 0;
  virtual HRESULT put_Bypass(LONG v) = 0;
  virtual HRESULT get_BandChanged(LONG* v) = 0;
  virtual HRESULT put_BandChanged(LONG v) = 0;
  virtual HRESULT get_Spare(LONG* v) = 0;
  virtual HRESULT put_Spare(LONG v) = 0;
  virtual HRESULT get_Bands(BandmereBands* v) = 0;
  virtual HRESULT put_Bands(const BandmereBands* v) = 0;
};
