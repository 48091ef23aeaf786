// The creation routine of the page kind while its wrapper is not in this
// build: its rows register, but making one fails cleanly.
#include "PlugInCreate.h"

IUnknown* CreatePageWrapper(IPropPageFactory*, IUnknown*, HRESULT* hr) {
  *hr = E_NOTIMPL;
  return nullptr;
}
