// The property page of a cut-list source, the filter that decodes a video
// track ("Video Source"): its clips and gaps, the picture's size and rate,
// its length.
#pragma once

#include "CBasePropertyPage.h"

class CCutListSource;

extern const CLSID CLSID_CutListPropPage;   // {5E7C0A18-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CCutListPropPage : public CFilterPropPage<CCutListSource> {
 public:
  explicit CCutListPropPage(IUnknown* outer);

 protected:
  HRESULT OnActivate() override;
};
