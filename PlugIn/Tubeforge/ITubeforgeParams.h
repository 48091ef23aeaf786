// The parameters of the amplifier simulator (this library's IPlugInParams):
// one get/put pair per parameter after the IDispatch members, in this
// order. Puts clamp to each parameter's range (NaN stores the lower bound).
#pragma once

#include "com/OleAuto.h"

// {9E590468-15BA-11D2-9A71-00A0C98AC018}
inline constexpr IID IID_ITubeforgeParams = {0x9E590468, 0x15BA, 0x11D2, {0x9A, 0x71, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};
// The type library {9E590467-15BA-11D2-9A71-00A0C98AC018}, version 1.0.
inline constexpr GUID LIBID_TubeforgeTypeLibrary = {0x9E590467, 0x15BA, 0x11D2, {0x9A, 0x71, 0x00, 0xA0, 0xC9, 0x8A, 0xC0, 0x18}};

// The order of declaration is a contract: kProperties in TubeforgeLibrary.cpp names each get and
// put by its slot number. IUnknown and IDispatch fill slots 0 to 6, so property n has its get at 5
// + 2n and its put at 6 + 2n; Mono, the 17th, has 39 and 40. Inserting, moving or removing a pair
// shifts the later slots, and the table must change with it.
class ITubeforgeParams : public IDispatch {
 public:
  virtual HRESULT get_Drive(float* v) = 0;
  virtual HRESULT put_Drive(float v) = 0;
  virtual HRESULT get_Bass(float* v) = 0;
  virtual HRESULT put_Bass(float v) = 0;
  virtual HRESULT get_Mid(float* v) = 0;
  virtual HRESULT put_Mid(float v) = 0;
  virtual HRESULT get_Treble(float* v) = 0;
  virtual HRESULT put_Treble(float v) = 0;
  virtual HRESULT get_Presence(float* v) = 0;
  virtual HRESULT put_Presence(float v) = 0;
  virtual HRESULT get_Volume(float* v) = 0;
  virtual HRESULT put_Volume(float v) = 0;
  virtual HRESULT get_AmpModel(LONG* v) = 0;
  virtual HRESULT put_AmpModel(LONG v) = 0;
  virtual HRESULT get_Cabinet(LONG* v) = 0;
  virtual HRESULT put_Cabinet(LONG v) = 0;
  virtual HRESULT get_OpenBack(LONG* v) = 0;
  virtual HRESULT put_OpenBack(LONG v) = 0;
  virtual HRESULT get_OffAxis(LONG* v) = 0;
  virtual HRESULT put_OffAxis(LONG v) = 0;
  // The switches keep the number they are given, not just 0 or 1: a Bright of 7 in a state block
  // is still 7 when read back.
  virtual HRESULT get_Bright(LONG* v) = 0;
  virtual HRESULT put_Bright(LONG v) = 0;
  virtual HRESULT get_Preset(LONG* v) = 0;
  virtual HRESULT put_Preset(LONG v) = 0;
  virtual HRESULT get_Bypass(LONG* v) = 0;
  virtual HRESULT put_Bypass(LONG v) = 0;
  // A period in milliseconds, so a larger value means a slower tremolo: 100 is 4410 frames a cycle
  // at 44100 frames a second.
  virtual HRESULT get_TremoloRate(float* v) = 0;
  virtual HRESULT put_TremoloRate(float v) = 0;
  virtual HRESULT get_TremoloDepth(float* v) = 0;
  virtual HRESULT put_TremoloDepth(float v) = 0;
  virtual HRESULT get_Bias(float* v) = 0;
  virtual HRESULT put_Bias(float v) = 0;
  virtual HRESULT get_Mono(LONG* v) = 0;
  virtual HRESULT put_Mono(LONG v) = 0;
};
