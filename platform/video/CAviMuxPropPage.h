// The AVI multiplexer's property page ("AVI Mux"): the file it writes, the
// picture and sound encoders it writes with, and the frame rate.
#pragma once

#include "CBasePropertyPage.h"

class CAviMuxFilter;

extern const CLSID CLSID_AviMuxPropPage;   // {5E7C0A17-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CAviMuxPropPage : public CFilterPropPage<CAviMuxFilter> {
 public:
  explicit CAviMuxPropPage(IUnknown* outer);

 protected:
  HRESULT OnActivate() override;
};
