// The property page of a cut-list source, the filter that decodes a video
// track ("Video Source"): its clips and gaps, the picture's size and rate,
// its length.
#pragma once

#include "CBasePropertyPage.h"

class CCutListSource;

extern const CLSID CLSID_CutListPropPage;   // {5E7C0A18-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CCutListPropPage : public CBasePropertyPage {
 public:
  explicit CCutListPropPage(IUnknown* outer);

 protected:
  // E_NOINTERFACE for an object that is no cut-list source.
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;

 private:
  CCutListSource* m_pSource = nullptr;   // the page's object, held by the base
};
