// The parameters of the mono reverb (this library's IPlugInParams): get then
// put per property, in this order. Decay and Delay in seconds, corners in
// Hz (negative: that filter is switched off, its corner kept), mixes as
// factors; EchoType 0 none, 1 sparse, any other value dense; RoomType the
// preset index.
#pragma once

#include "com/OleAuto.h"

// {DDE13501-2118-11D0-BBF5-444553540000}
inline constexpr IID IID_IReverbParams = {0xDDE13501, 0x2118, 0x11D0, {0xBB, 0xF5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// The type library {DDE13500-2118-11D0-BBF5-444553540000}, version 1.0.
inline constexpr GUID LIBID_ReverbTypeLibrary = {0xDDE13500, 0x2118, 0x11D0, {0xBB, 0xF5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

class IReverbParams : public IDispatch {
 public:
  virtual HRESULT get_Decay(double* v) = 0;
  virtual HRESULT put_Decay(double v) = 0;
  virtual HRESULT get_Delay(double* v) = 0;
  virtual HRESULT put_Delay(double v) = 0;
  virtual HRESULT get_FreqHPF(double* v) = 0;
  virtual HRESULT put_FreqHPF(double v) = 0;
  virtual HRESULT get_FreqLPF(double* v) = 0;
  virtual HRESULT put_FreqLPF(double v) = 0;
  virtual HRESULT get_DryMix(double* v) = 0;
  virtual HRESULT put_DryMix(double v) = 0;
  virtual HRESULT get_WetMix(double* v) = 0;
  virtual HRESULT put_WetMix(double v) = 0;
  virtual HRESULT get_EchoType(double* v) = 0;
  virtual HRESULT put_EchoType(double v) = 0;
  virtual HRESULT get_RoomType(LONG* v) = 0;
  virtual HRESULT put_RoomType(LONG v) = 0;
};
