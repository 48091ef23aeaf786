// The parameters of the delay, chorus and flanger (this library's
// IPlugInParams), in slot order after the IDispatch members: the put-only
// preset, then get/put pairs. Mixes and feedbacks in percent, delays and
// depth in ms, the rate in Hz; LfoShape 83 ('S') is the sine, anything else
// the triangle.
#pragma once

#include "com/OleAuto.h"

// {A98DB646-55EA-11D1-811C-00600817C3C9}
inline constexpr IID IID_IEchomereParams = {0xA98DB646, 0x55EA, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};
// The type library {A98DB645-55EA-11D1-811C-00600817C3C9}, version 1.0.
inline constexpr GUID LIBID_EchomereTypeLibrary = {0xA98DB645, 0x55EA, 0x11D1, {0x81, 0x1C, 0x00, 0x60, 0x08, 0x17, 0xC3, 0xC9}};

class IEchomereParams : public IDispatch {
 public:
  virtual HRESULT put_Preset(LONG v) = 0;
  virtual HRESULT get_DryWetLink(LONG* v) = 0;
  virtual HRESULT put_DryWetLink(LONG v) = 0;
  virtual HRESULT get_DelayLink(LONG* v) = 0;
  virtual HRESULT put_DelayLink(LONG v) = 0;
  virtual HRESULT get_Bypass(LONG* v) = 0;
  virtual HRESULT put_Bypass(LONG v) = 0;
  virtual HRESULT get_ParamsChanged(LONG* v) = 0;
  virtual HRESULT put_ParamsChanged(LONG v) = 0;
  virtual HRESULT get_LfoShape(LONG* v) = 0;
  virtual HRESULT put_LfoShape(LONG v) = 0;
  virtual HRESULT get_DryMix(float* v) = 0;
  virtual HRESULT put_DryMix(float v) = 0;
  virtual HRESULT get_WetMix(float* v) = 0;
  virtual HRESULT put_WetMix(float v) = 0;
  virtual HRESULT get_DelayMin(float* v) = 0;
  virtual HRESULT put_DelayMin(float v) = 0;
  virtual HRESULT get_DelayMax(float* v) = 0;
  virtual HRESULT put_DelayMax(float v) = 0;
  virtual HRESULT get_LeftDelay(float* v) = 0;
  virtual HRESULT put_LeftDelay(float v) = 0;
  virtual HRESULT get_RightDelay(float* v) = 0;
  virtual HRESULT put_RightDelay(float v) = 0;
  virtual HRESULT get_LeftFeedback(float* v) = 0;
  virtual HRESULT put_LeftFeedback(float v) = 0;
  virtual HRESULT get_RightFeedback(float* v) = 0;
  virtual HRESULT put_RightFeedback(float v) = 0;
  virtual HRESULT get_CrossFeedback(float* v) = 0;
  virtual HRESULT put_CrossFeedback(float v) = 0;
  virtual HRESULT get_LfoDepth(float* v) = 0;
  virtual HRESULT put_LfoDepth(float v) = 0;
  virtual HRESULT get_LfoRate(float* v) = 0;
  virtual HRESULT put_LfoRate(float v) = 0;
};
