// The parameters of the delay effects (this library's IPlugInParams): one
// double per property, get then put, in this order. Times in ms, gains as
// factors (1.0 = unity), the modulation rate in Hz.
#pragma once

#include "com/OleAuto.h"

// {DA753261-EB92-11CF-BBFE-00AA00A8658E}
inline constexpr IID IID_IDelayParams = {0xDA753261, 0xEB92, 0x11CF, {0xBB, 0xFE, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
// The type library {DA753260-EB92-11CF-BBFE-00AA00A8658E}, version 1.0.
inline constexpr GUID LIBID_DelayTypeLibrary = {0xDA753260, 0xEB92, 0x11CF, {0xBB, 0xFE, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};

class IDelayParams : public IDispatch {
 public:
  virtual HRESULT get_MinDelayTime(double* v) = 0;
  virtual HRESULT put_MinDelayTime(double v) = 0;
  virtual HRESULT get_MaxDelayTime(double* v) = 0;
  virtual HRESULT put_MaxDelayTime(double v) = 0;
  virtual HRESULT get_DelayTime(double* v) = 0;
  virtual HRESULT put_DelayTime(double v) = 0;
  virtual HRESULT get_GainDry(double* v) = 0;
  virtual HRESULT put_GainDry(double v) = 0;
  virtual HRESULT get_GainWet(double* v) = 0;
  virtual HRESULT put_GainWet(double v) = 0;
  virtual HRESULT get_GainFB(double* v) = 0;
  virtual HRESULT put_GainFB(double v) = 0;
  virtual HRESULT get_ModRate(double* v) = 0;
  virtual HRESULT put_ModRate(double v) = 0;
  virtual HRESULT get_ModWidth(double* v) = 0;
  virtual HRESULT put_ModWidth(double v) = 0;
};
