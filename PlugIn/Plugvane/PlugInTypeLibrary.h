// A plug-in library's type library: a table compiled into the library and
// exported under the name "PlugInTypeLibrary". Registration writes its key
// ("TypeLib\{libid}\major.minor"); an object's IDispatch serves names and
// property calls from the table once the registered library is found, so
// that scripts set a parameter by its name.
#pragma once

#include "com/OleAuto.h"
#include "win32/Guid.h"

// One property of the parameter interface: its get and put slots of the
// interface (the get slot first), its name, dispatch id, help string and
// type (VT_R8 for the doubles of every effect of this system).
struct PlugInTypeProperty {
  const char* name;
  DISPID dispid;
  const char* help;
  VARTYPE type;
  int getSlot, putSlot;
};

struct PlugInTypeLibrary {
  GUID libid;
  WORD major, minor;
  const char* name;   // "PlugInTypeLibrary"
  const char* help;
  const IID* iid;     // the parameter interface it describes
  const PlugInTypeProperty* properties;
  UINT count;
};

// The key of the library and its version: the help string, the library's
// file ("0\linux") and the interface. E_FAIL when a key cannot be written.
HRESULT RegisterPlugInTypeLib(const PlugInTypeLibrary* lib, const char* path);
HRESULT UnregisterPlugInTypeLib(const PlugInTypeLibrary* lib);
// S_OK when the library of that version is registered (and its file is the
// table's own module), TYPE_E_LIBNOTREGISTERED else.
constexpr HRESULT TYPE_E_LIBNOTREGISTERED = (HRESULT)0x8002801Du;
HRESULT PlugInLoadRegTypeLib(const PlugInTypeLibrary* lib, WORD major, WORD minor);

// Dispatch by the table. get(property index, &value) and put(index, value)
// call the object's own slots.
HRESULT PlugInGetIDsOfNames(const PlugInTypeLibrary* lib, OLECHAR** names, UINT count, DISPID* ids);
template <class Get, class Put>
HRESULT PlugInInvoke(const PlugInTypeLibrary* lib, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                     Get get, Put put) {
  for (UINT k = 0; k < lib->count; k++) {
    if (lib->properties[k].dispid != id) continue;
    if (flags & DISPATCH_PROPERTYPUT) {
      if (!params || params->cArgs != 1 || !params->rgvarg) return DISP_E_BADPARAMCOUNT;
      VARIANT v;
      VariantInit(&v);
      HRESULT hr = VariantChangeType(&v, &params->rgvarg[0], 0, VT_R8);
      if (FAILED(hr)) return hr;
      return put(k, v.dblVal);
    }
    if (flags & DISPATCH_PROPERTYGET) {
      if (params && params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
      double v = 0;
      HRESULT hr = get(k, &v);
      if (FAILED(hr)) return hr;
      if (result) {
        VariantInit(result);
        result->vt = VT_R8;
        result->dblVal = v;
      }
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  return DISP_E_MEMBERNOTFOUND;
}
