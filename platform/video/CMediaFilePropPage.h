// The property page of a media file source ("Audio Source"): the file,
// the sound it delivers (rate and channels) and its length.
#pragma once

#include "CBasePropertyPage.h"

class CMediaFileSource;

extern const CLSID CLSID_MediaFilePropPage;   // {5E7C0A19-6D2B-4F0E-9B1A-3C4D5E6F7A81}

class CMediaFilePropPage : public CFilterPropPage<CMediaFileSource> {
 public:
  explicit CMediaFilePropPage(IUnknown* outer);

 protected:
  HRESULT OnActivate() override;
};
