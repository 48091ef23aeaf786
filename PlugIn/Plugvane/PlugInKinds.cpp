// The creation routines of the kinds whose wrappers this build does not
// have yet: their rows register, but making one fails cleanly.
#include "PlugInCreate.h"

IUnknown* CreateBufToBufWrapper(IBufToBufFactory*, IUnknown*, HRESULT* hr) {
  *hr = E_NOTIMPL;
  return nullptr;
}

IUnknown* CreateAsyncWrapper(IAsyncFactory*, IUnknown*, HRESULT* hr) {
  *hr = E_NOTIMPL;
  return nullptr;
}

IUnknown* CreatePageWrapper(IPropPageFactory*, IUnknown*, HRESULT* hr) {
  *hr = E_NOTIMPL;
  return nullptr;
}
