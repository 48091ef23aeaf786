// The AVI multiplexer's property page ("AVI Mux"): the file it writes, the
// picture and sound encoders it writes with, and the frame rate.
#pragma once

#include "CBasePropertyPage.h"

class CAviMuxFilter;

extern const CLSID CLSID_AviMuxPropPage;   // {5E7C0A17-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CAviMuxPropPage : public CBasePropertyPage {
 public:
  explicit CAviMuxPropPage(IUnknown* outer);

 protected:
  // E_NOINTERFACE for an object that is no AVI multiplexer.
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;

 private:
  CAviMuxFilter* m_pMux = nullptr;   // the page's object, held by the base
};
