// Property pages a filter names for its settings: the filter answers
// ISpecifyPropertyPages with the class ids of its pages.
#pragma once

#include "DShow.h"

struct CAUUID {
  ULONG cElems;
  GUID* pElems;   // task memory (CoTaskMemFree), null when cElems is 0
};

extern const IID IID_ISpecifyPropertyPages;

class ISpecifyPropertyPages : public IUnknown {
 public:
  virtual HRESULT GetPages(CAUUID* pages) = 0;
};
